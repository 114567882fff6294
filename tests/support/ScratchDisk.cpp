/*
 * Makes a full or read-only disk for a test, by a tmpfs mounted over the temporary folder or,
 * where the mount fails, by folder permissions and a child's file size limit. The constructor's
 * mount result decides which way the other methods take.
 */
#include "ScratchDisk.h"

#include <QFile>

#include <sys/mount.h>
#include <unistd.h>

ScratchDisk::ScratchDisk(qint64 size)
{
    const QByteArray options = "size=" + QByteArray::number(size) + ",mode=0755";
    m_mounted
        = ::mount("tmpfs", QFile::encodeName(folder()).constData(), "tmpfs", 0, options.constData())
        == 0;
}

ScratchDisk::~ScratchDisk()
{
    // The folder must be unmounted, or writable again, before m_dir's own destructor deletes it.
    // MNT_DETACH lets the unmount succeed while files are still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(folder()).constData(), MNT_DETACH);
    else
        QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool ScratchDisk::canMakeReadOnly() const
{
    // Root writes into a folder whatever its permissions say.
    return m_mounted || ::geteuid() != 0;
}

bool ScratchDisk::fill()
{
    if (!m_mounted)
        return false;
    QFile filler(folder() + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size()) { }
    // A block fails once fewer than 4096 bytes are left; single bytes use up that rest.
    const QByteArray byte(1, 'x');
    while (filler.write(byte) == 1) { }
    return true;
}

bool ScratchDisk::makeReadOnly()
{
    const QByteArray path = QFile::encodeName(folder());
    if (m_mounted)
        return ::mount("tmpfs", path.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    return QFile::setPermissions(folder(), QFile::ReadOwner | QFile::ExeOwner)
        && ::access(path.constData(), W_OK) != 0;
}

ChildProcess::Options ScratchDisk::childOptions(qint64 fileSizeLimit) const
{
    ChildProcess::Options options;
    if (!m_mounted)
        options.fileSizeLimit = fileSizeLimit;
    return options;
}
