#pragma once

#include "ImportedDive.h"

#include <QHash>
#include <QXmlStreamWriter>
#include <optional>

class QIODevice;

namespace orvane {

// Writes UDDF 3.2 (namespaced) dive by dive: buddies and sites first, each
// once, then one repetition group per dive with its number, date, air and
// lowest water temperature (Kelvin), greatest depth, duration, surface
// interval, notes and the profile as waypoints (seconds, metres). Our fields
// that UDDF has no element for go into the notes as a paragraph of
// "Field: value" lines under fieldsHeading(), which our reader turns back
// into fields.
class UddfWriter
{
public:
    struct Site
    {
        QString name;
        QString location;
        std::optional<double> latitude;
        std::optional<double> longitude;
    };
    static constexpr double AirOxygen = 0.21;
    // A gas as fractions of oxygen and helium; a cylinder without an
    // oxygen fraction breathes air.
    struct Mix
    {
        double oxygen = AirOxygen;
        double helium = 0.0;
        bool operator==(const Mix& other) const
        {
            return oxygen == other.oxygen && helium == other.helium;
        }
    };

    explicit UddfWriter(QIODevice* device);

    // Sites are told apart by name, location and position.
    static QString siteKey(const Site& site);

    void begin(const QStringList& buddies, const QList<Site>& sites, const QList<Mix>& mixes = {});
    void writeDive(const ImportedDive& dive);
    void end();

    bool hasError() const { return m_failed || m_xml.hasError(); }

    static QString namespaceUri();

    // Our fields that UDDF has no element for travel in the notes, in one
    // paragraph of their own: this heading, then a line "Field: value" for
    // each. Only such a paragraph is read back into fields.
    static QString fieldsHeading();
    static const QStringList& paragraphFields();

private:
    static QString mixId(const Mix& mix);
    void writeDetails(const DiveDetails& details);
    void writeText(const QString& element, const QString& text);
    void writeNumber(const QString& element, double value);

    QXmlStreamWriter m_xml;
    QIODevice* m_device;
    QByteArray m_buffer; // the waypoints of a dive, reused
    bool m_failed = false;
    QHash<QString, QString> m_buddyIds;
    QHash<QString, QString> m_siteIds;
    int m_dives = 0;
};

} // namespace orvane
