#pragma once

#include "XmlDiveReader.h"

#include <QHash>

namespace orvane {

// Reads the XML logbook of the most-used open-source dive log (root
// <divelog program=... version='2' or '3'>, files .ssrf or .xml): sites from
// <divesites>, dives alone or in <trip> groups, values with their units
// ('18.5 m', '62 ft', '12.0 C', '45:00 min'). Of several dive computers the
// first gives the profile, depth and temperatures.
class DivelogXmlReader : public XmlDiveReader
{
public:
    explicit DivelogXmlReader(QIODevice* device);

    bool next(ImportedDive* dive) override;
    QString formatName() const override { return QStringLiteral("XML dive log"); }

private:
    struct Site
    {
        QString name;
        QString location;
        QString gps;
    };
    struct Trip
    {
        QString location;
        QString notes;
    };

    bool isVersion2() const;
    void readSite();
    void readTripNotes();
    void readDive(ImportedDive* dive);
    void readDiveComputer(ImportedDive* dive, bool first,
                          std::optional<double>* lowestSampleTemperature);
    void readTemperatures(ImportedDive* dive, bool takeValues);
    void readCylinder(ImportedDive* dive);
    void readWeight(ImportedDive* dive);
    void readSample(ImportedDive* dive, bool keep, std::optional<double>* lowestSampleTemperature);
    void takeAttributeNumber(ImportedDive* dive, const QString& what,
                             const std::optional<double>& value, QStringView text,
                             std::optional<double>* into);

    QHash<QString, Site> m_sites;
    QList<Trip> m_trips; // the open <trip> elements, innermost last
};

} // namespace orvane
