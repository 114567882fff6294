#pragma once

#include "DiveDetails.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace orvane {

class LogbookUnits;

// A dive's details as finished text for paper and web pages, in the units
// the window shows. SAC comes with its working, from the same values the
// details window uses: the details' duration and mean depth, or else the
// dive's bottom time and the mean depth of its profile. A dive without
// details gives an empty report.
class DetailsReport
{
public:
    struct Line
    {
        QString caption;
        QString text;
    };

    DetailsReport() = default;
    // tableMinutes: the dive's "Time (TBT)" as stored (a number, or text
    // that is none); profile: its stored profile.
    DetailsReport(const DiveDetails& details, const QVariant& tableMinutes,
                  const QByteArray& profile, const LogbookUnits& units);

    bool isEmpty() const { return m_lines.isEmpty(); }

    // One line a cylinder: "AL80, 11.1 l, 207 bar, 200 to 50 bar, EAN32,
    // breathed first".
    const QStringList& cylinders() const { return m_cylinders; }
    // The mixes breathed, each once, in the cylinders' order: "Air, EAN32".
    QString gases() const { return m_gases.join(QStringLiteral(", ")); }
    // The dive's SAC with its working; empty without cylinders.
    const QString& sac() const { return m_sac; }
    // "7.130000, 134.220000"; empty without both numbers.
    const QString& position() const { return m_position; }
    // "Perdix, serial 1234".
    const QString& computer() const { return m_computer; }
    // Every value with its caption, in the details window's order.
    const QList<Line>& lines() const { return m_lines; }

    // "Air", "EAN32", "Trimix 21/35", "Oxygen".
    static QString gasName(const Cylinder& cylinder);

private:
    QString cylinderText(const Cylinder& cylinder, const LogbookUnits& units) const;

    QStringList m_cylinders;
    QStringList m_gases;
    QString m_sac;
    QString m_position;
    QString m_computer;
    QList<Line> m_lines;
};

} // namespace orvane
