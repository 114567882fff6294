#pragma once

#include <QString>
#include <QStringList>

namespace orvane {

// What an import did, for the summary the diver reads. Every dive the file
// holds is accounted for: imported, already in the logbook, or left out as
// an empty entry; every value that did not arrive as the file has it is
// named with its dive.
struct ImportSummary
{
    int imported = 0;
    int duplicates = 0;
    QStringList unreadable; // "dive 17: water temperature"
    QStringList outOfRange; // "dive 4: depth 1e+308 m"
    QStringList cut; // "dive 3: notes, 196 MB left out"
    // Per imported dive, the values it had that have no place here:
    // "dive 12: 3 tank pressure sensors, deco model settings".
    QStringList notCarried;
    QStringList notDives; // "a run of 2023-08-17 08:51", passed over
    QStringList possibleDuplicates; // "dive 7: possible duplicate of dive 12"
    QStringList emptyEntries; // "2 in the file"
    QList<double> sharedNumbers; // numbers imported dives share with dives already here
    int sharingDives = 0; // how many imported dives share one
    QStringList notices;
    // Of a folder: files that are no dive logs, passed over, and those that
    // could not be read ("dive3.fit: The FIT file is damaged: ...").
    int otherFiles = 0;
    QStringList unreadableFiles; // what the reader assumed ("depths without a unit ...")
    qint64 firstRowId = 0; // the first imported dive in date order; 0 if none
    bool cancelled = false;

    // "Imported 29 dives; 2 already in the logbook; 1 value could not be
    // read (dive 17: water temperature)"
    QString text() const;
};

} // namespace orvane
