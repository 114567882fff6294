#pragma once

#include "CacheFile.h"
#include "ListFilter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace orvane {

class ReadOnlyLogbook;

// The list's slim copy of a logbook: for each dive, the values the dive list
// can show (its fields and its details, DiveListColumns::storedValues()) in a
// table a few dozen bytes a row, so that opening, sorting and filtering the
// list, and the statistics, never read the memos and profiles. It lives in
// the cache folder beside the word index, never in the logbook; its table
// has the dive table's name and the fields' column names, so that it can be
// read as a logbook (ReadOnlyLogbook) by whatever sorts the list.
//
// Beside it, in tables of their own, what the statistics count of each dive
// (a few numbers, and its cylinders), worked out when the dive is written:
// the mean depth of its drawn profile among them, so that the statistics
// never read a profile.
//
// Like the word index, each dive is kept with a hash of what was read of
// it: bringing the copy up to date re-reads the list's values of every
// dive (never its memo; its profile only to hash it) and rewrites only the
// dives that changed.
// The logbook's fingerprint at the last complete update tells whether one is
// needed at all. Errors are RuntimeError.
class ListCache
{
public:
    // Opens the copy, creating it (and its folder) when missing; a file that
    // is not a usable copy is replaced.
    explicit ListCache(const QString& cachePath);
    ~ListCache();

    ListCache(const ListCache&) = delete;
    ListCache& operator=(const ListCache&) = delete;

    // $XDG_CACHE_HOME/orvane/search/<hash of the logbook's canonical path>.list
    static QString pathFor(const QString& logbookPath);
    const QString& path() const { return m_file.path(); }

    // The logbook's fingerprint when the copy was last complete; empty for
    // a copy never completed.
    QByteArray fingerprint() const;
    void setFingerprint(const QByteArray& fingerprint);
    // Whether the copy holds the logbook as it is now.
    bool isCurrent(const QString& logbookPath) const;

    // Brings every dive up to date and, when it ran to the end, records
    // fingerprint. Returns false when cancelled part way (what was done so
    // far stays valid). changed, when given, receives the rowids written or
    // removed.
    bool refresh(const ReadOnlyLogbook& logbook, const QByteArray& fingerprint,
                 const std::atomic_bool* cancel = nullptr, std::vector<qint64>* changed = nullptr);
    // Re-reads one dive; a dive no longer in the logbook leaves the copy.
    // A fingerprint given is recorded with it: the copy was current before
    // and the dive is the only change since.
    void refreshRow(const ReadOnlyLogbook& logbook, qint64 rowId,
                    const QByteArray& fingerprint = QByteArray());

    // ---- reading ----
    qint64 count() const;
    // The first rowids in the logbook's order.
    std::vector<qint64> firstRowIds(int limit) const;
    // Rowids, ascending, of the dives the filter lets through.
    std::vector<qint64> matching(const ListFilter& filter) const;
    // Every stored value of one dive, in DiveListColumns::storedValues()
    // order; empty when the copy lacks it.
    QVariantList row(qint64 rowId) const;
    // The named values of each dive the filter lets through, in rowid order.
    void forEach(const ListFilter& filter, const QStringList& values,
                 const std::function<void(qint64 rowId, const QVariantList& values)>& take) const;
    // One value of every dive the filter lets through, in rowid order.
    QVariantList values(const QString& value, const ListFilter& filter = ListFilter()) const;

    // What the filters offer: the distinct trips, tags, sites, buddies and
    // years (newest first) of the dives, the others sorted.
    enum class Choice { Trip, Tag, Year, Site, Buddy };
    QStringList choices(Choice choice) const;

private:
    static void setUp(CacheFile& file);

    CacheFile m_file;
    struct RowStatement;
    std::unique_ptr<RowStatement> m_row;
};

} // namespace orvane
