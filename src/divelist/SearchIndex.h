#pragma once

#include "CacheFile.h"

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <vector>

struct sqlite3;

namespace orvane {

class ReadOnlyLogbook;

// The word index of a logbook's dives: an SQLite FTS5 file of its own in the
// cache folder, never inside the logbook. Each dive is kept with a hash of
// what was indexed of it, so that bringing the index up to date after the
// logbook changed (here or behind the program's back) re-reads every row but
// re-indexes only the rows that changed. Errors are RuntimeError.
class SearchIndex
{
public:
    // Opens the index file, creating it (and its folder) when missing; a
    // file that is not a usable index is replaced.
    explicit SearchIndex(const QString& indexPath);

    SearchIndex(const SearchIndex&) = delete;
    SearchIndex& operator=(const SearchIndex&) = delete;

    // $XDG_CACHE_HOME/orvane/search/<hash of the logbook's canonical path>.fts
    static QString pathFor(const QString& logbookPath);

    // Brings every row up to date with the logbook, and records the
    // logbook's fingerprint when it ran to the end; an index made at that
    // fingerprint is left as it is, its logbook unread. Returns false when
    // cancelled part way (what was done so far stays valid).
    bool refresh(const ReadOnlyLogbook& logbook, const std::atomic_bool* cancel = nullptr,
                 const QByteArray& fingerprint = QByteArray());
    // Re-reads one row; a row no longer in the logbook leaves the index. A
    // fingerprint given is recorded with it (the index was current before).
    void refreshRow(const ReadOnlyLogbook& logbook, qint64 rowId,
                    const QByteArray& fingerprint = QByteArray());
    // The logbook's fingerprint when the index last held all of it.
    QByteArray fingerprint() const { return m_file.fingerprint(); }

    // Rowids, ascending, of the dives that match an expression made by
    // SearchText::matchExpression.
    std::vector<qint64> match(const QString& expression) const;

private:
    CacheFile m_file;
};

} // namespace orvane
