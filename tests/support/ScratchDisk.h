#pragma once

#include "ChildProcess.h"

#include <QString>
#include <QTemporaryDir>

// A folder of its own for a test that needs a disk in trouble. Where this
// process may mount a file system, a small tmpfs is mounted on it, which can
// be filled to the last byte or remounted read-only. Elsewhere it is a plain
// folder: it can be made read-only by taking its write permission away
// (which binds every user but root) and cannot be filled; a child process is
// given a limit on the size of every file it writes instead, which fails a
// write as a full disk does.
class ScratchDisk
{
public:
    explicit ScratchDisk(qint64 size = 2 * 1024 * 1024);
    ~ScratchDisk();

    ScratchDisk(const ScratchDisk&) = delete;
    ScratchDisk& operator=(const ScratchDisk&) = delete;

    QString folder() const { return m_dir.path(); }
    bool isMounted() const { return m_mounted; }

    // Whether fill() and makeReadOnly() can work here; a test skips when not.
    bool canFill() const { return m_mounted; }
    bool canMakeReadOnly() const;

    // Takes up all the room left, to the last byte.
    bool fill();
    // No file in the folder can be written or made any more.
    bool makeReadOnly();

    // Options for the child that is to meet the full disk: the file size
    // limit where the disk itself cannot be filled.
    ChildProcess::Options childOptions(qint64 fileSizeLimit) const;

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};
