#pragma once

#include <QString>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace orvane {

// An SQLite file of the program's cache folder, made from a logbook and
// never part of it: opened for writing, with no syncing (a crash costs the
// cache's last writes, which are made again from the logbook), and made anew
// when it cannot be read. Errors are RuntimeError naming the file.
class CacheFile
{
public:
    // Opens the file, creating it and its folder when missing, and runs
    // setUp on it (the schema); a file that fails either is replaced once.
    CacheFile(const QString& path, const std::function<void(CacheFile&)>& setUp);
    ~CacheFile();

    CacheFile(const CacheFile&) = delete;
    CacheFile& operator=(const CacheFile&) = delete;

    // $XDG_CACHE_HOME/orvane/search/<hash of the logbook's canonical path>
    // followed by the suffix: each cache of a logbook has a suffix of its own.
    static QString pathFor(const QString& logbookPath, const QString& suffix);

    const QString& path() const { return m_path; }
    sqlite3* handle() const { return m_db; }
    void exec(const char* sql) const;
    void exec(const QString& sql) const;
    // A statement on the file; throws when SQLite refuses it.
    sqlite3_stmt* prepare(const QString& sql) const;
    [[noreturn]] void fail() const;
    // The logbook's fingerprint (LogbookFingerprint) when the cache last held
    // all of it; empty for a cache never completed.
    QByteArray fingerprint() const;
    void setFingerprint(const QByteArray& fingerprint) const;

    // Steps a statement of this file to its end and gives its first column,
    // a rowid, of each row.
    std::vector<qint64> rowIds(sqlite3_stmt* statement) const;

private:
    void open();
    void close();

    QString m_path;
    sqlite3* m_db = nullptr;
};

// The rows a cache holds, each with a hash of what was read of it: while the
// logbook is read again, tells which of its rows changed, and at the end which
// rows are gone from it.
class KnownRows
{
public:
    // hashesSql selects the rowid and the hash of every row the cache holds.
    KnownRows(const CacheFile& file, const QString& hashesSql);

    // Whether a row read with this hash is new or changed.
    bool changed(qint64 rowId, quint64 hash);
    // The rows held but not read since.
    std::vector<qint64> gone() const;

private:
    std::unordered_map<qint64, quint64> m_known;
    std::unordered_set<qint64> m_seen;
};

// A long write to a cache in transactions of a few thousand rows each, so
// that the cache's readers are never kept waiting long.
class WriteBatches
{
public:
    WriteBatches(const CacheFile& file, int rowsPerCommit);
    // A row was written.
    void wrote();
    void commit();
    void rollback();

private:
    const CacheFile& m_file;
    int m_rowsPerCommit;
    int m_written = 0;
};

} // namespace orvane
