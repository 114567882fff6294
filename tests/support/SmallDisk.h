#pragma once

#include "ChildProcess.h"

#include <QString>

// A disk with little room: a small tmpfs mounted on a folder where the test
// may mount one, else a limit on the size of every file a child writes
// (childOptions()), which fails writes as a full disk does.
class SmallDisk
{
public:
    SmallDisk(const QString& parent, qint64 size, qint64 childFileLimit);
    ~SmallDisk();

    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    QString folder() const { return m_folder; }
    bool isMounted() const { return m_mounted; }

    // Takes up whatever room is left on the tmpfs.
    void fill();

    // Options for the child that is to meet the full disk.
    ChildProcess::Options childOptions() const;

private:
    QString m_folder;
    qint64 m_childFileLimit;
    bool m_mounted = false;
};
