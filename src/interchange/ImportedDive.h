#pragma once

#include "DiveDetails.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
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
    QString source; // the file, when the dives of many files come in at once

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
    // What the dive holds beside the fields of its row (cylinders, position,
    // computer, ...), in SI; the import writes it to the details tables.
    DiveDetails details;
    // What has no field here (label, text), kept in the memo.
    QList<QPair<QString, QString>> extras;
    // Values the file holds but that could not be read ("water temperature").
    QStringList unreadable;
    // Values no dive can have, left empty ("depth 1e+308 m").
    QStringList outOfRange;
    // Texts cut to the limits below ("notes, 196 MB left out").
    QStringList cut;
    // A dive from another logbook of ours: its row as stored there (field
    // name → value, in the units both logbooks share), copied as it is
    // instead of being mapped, with its details as they are.
    QMap<QString, QVariant> storedRow;
    // Values the file holds that have no place in the logbook, so that the
    // diver learns what stayed behind ("3 tank pressure sensors", "deco
    // model settings").
    QStringList notCarried;

    // How the summary names this dive: its number, or its place in the file.
    QString label() const;
    // An entry with no date, depth, duration or profile: nothing of a dive.
    bool isEmpty() const;

    // Readers add through these, which keep a hostile file from growing a
    // dive without bound: what is beyond the limits is listed as unread.
    // Two days at one sample a second; kept small enough that a dive and its
    // stored profile stay within a few megabytes.
    static constexpr qsizetype MaxSamples = 200'000;
    static constexpr qsizetype MaxEntries = 1000; // buddies, details
    static constexpr qsizetype MaxNotes = 16 * 1024 * 1024;
    void addSample(const DiveSample& sample);
    void addExtra(const QPair<QString, QString>& extra);
    void addBuddy(const QString& buddy);
    void appendNotes(const QString& text);
    // Names a value left behind, once however often the file holds it.
    void addNotCarried(const QString& what);
    // Notes that a text was cut by `left out` characters.
    void noteCut(const QString& what, qint64 leftOut);
};

} // namespace orvane
