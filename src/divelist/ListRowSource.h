#pragma once

#include "StatisticsRow.h"

#include <QVariantList>
#include <QtGlobal>

struct sqlite3_stmt;

namespace orvane {

class ReadOnlyLogbook;

// Reads the list's values of dives from a logbook: the fields the list
// shows, and the details (values, first cylinder, tags, gas use) of
// each, and what the statistics count of it. Never touches a memo; a drawn
// profile is read only for its mean depth. Each dive read comes with a hash
// of what was read, which changes whenever one of its values does.
class ListRowSource
{
public:
    // Dives are read by rowid: all after a rowid, a slice at a time, or one.
    enum class Reading { Slices, One };
    ListRowSource(const ReadOnlyLogbook& logbook, Reading reading);
    ~ListRowSource();

    ListRowSource(const ListRowSource&) = delete;
    ListRowSource& operator=(const ListRowSource&) = delete;

    static constexpr int RowsPerSlice = 1000;

    // Slices: starts the slice after rowId; One: reads that dive.
    void start(qint64 rowId);
    // Steps to the next dive of the slice; false at its end.
    bool next();
    qint64 rowId() const;
    quint64 hash() const { return m_hash; }
    // The dive's values, in DiveListColumns::storedValues() order. Reads
    // its cylinders and tags: call only for a dive that is to be written.
    QVariantList values();
    // What the statistics count of the dive; call after values().
    StatisticsRow statistics() const;

private:
    void finishSlice();

    const ReadOnlyLogbook& m_logbook;
    bool m_details = false;
    sqlite3_stmt* m_dives = nullptr;
    sqlite3_stmt* m_cylinders = nullptr;
    sqlite3_stmt* m_tags = nullptr;
    QList<Cylinder> m_cylindersRead; // the dive's, by values()
    quint64 m_hash = 0;
    bool m_stepping = false;
};

} // namespace orvane
