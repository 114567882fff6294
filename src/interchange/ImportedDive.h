#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>

namespace orvane {

// One point of a dive computer's profile, in SI units.
struct DiveSample
{
    double seconds = 0.0;
    double metres = 0.0;
};

// One dive as another program wrote it (or as our writers write it), in SI
// units: metres, degrees Celsius, seconds. Readers fill what the file holds;
// the mapper turns it into a logbook row.
struct ImportedDive
{
    int ordinal = 0; // position in the file, from 1

    std::optional<double> number;
    QDate date;
    QTime time; // invalid when the file logs no time of entry
    QStringList buddies;
    QString siteName;
    QString location;
    std::optional<double> airCelsius;
    std::optional<double> waterCelsius; // the lowest water temperature
    std::optional<double> waterDensity; // kg/m³
    std::optional<double> maxDepthMetres;
    std::optional<double> durationSeconds;
    std::optional<double> surfaceIntervalSeconds;
    QString notes;
    // Fields of ours with no element of their own in the file's format, by
    // field name ("Weather", "Water", "Link to Pictures", ...).
    QMap<QString, QString> textFields;
    QList<DiveSample> samples;
    // What has no field here (label, text), kept in the memo.
    QList<QPair<QString, QString>> extras;
    // Values the file holds but that could not be read ("water temperature").
    QStringList unreadable;

    // How the summary names this dive: its number, or its place in the file.
    QString label() const;
};

} // namespace orvane
