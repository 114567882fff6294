#pragma once

#include "WriterLease.h"

#include <QString>
#include <memory>

class QLockFile;

namespace orvane {

// One writer per logbook on this machine: a lock file in the user's runtime
// folder ($XDG_RUNTIME_DIR/orvane/), named by the logbook file's device and
// inode, so that every path to the file (a link, a bind mount) meets the same
// lock, and nothing is left beside the logbook. A lock left by a
// program that died is noticed by its process id and taken over.
class LogbookLock : public WriterLease
{
public:
    ~LogbookLock() override;

    // Takes the lock for the logbook at path. Returns nothing, with *refusal
    // saying who holds it, when another program has it. When no lock can be
    // made at all (no runtime folder), the logbook is not kept from being
    // written: the returned lease then holds nothing.
    static std::unique_ptr<LogbookLock> take(const QString& path, QString* refusal);

    // The lock file that stands for the logbook at path.
    static QString lockFilePath(const QString& path);

    // What a record set asks at each open.
    static WriterLeaseSource source();

    bool holdsLock() const { return m_file != nullptr; }

private:
    explicit LogbookLock(std::unique_ptr<QLockFile> file);
    std::unique_ptr<QLockFile> m_file;
};

} // namespace orvane
