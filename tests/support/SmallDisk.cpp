/*
 * Mounts a tmpfs of the given size on a "disk" folder below the parent and remembers whether that
 * worked. Without the mount fill() does nothing, and the limit from childOptions() stands in for
 * the full disk, so a test uses both.
 */
#include "SmallDisk.h"

#include <QDir>
#include <QFile>

#include <sys/mount.h>

SmallDisk::SmallDisk(const QString& parent, qint64 size, qint64 childFileLimit)
    : m_folder(parent + QStringLiteral("/disk"))
    , m_childFileLimit(childFileLimit)
{
    QDir().mkpath(m_folder);
    const QByteArray options = "size=" + QByteArray::number(size);
    m_mounted
        = ::mount("tmpfs", QFile::encodeName(m_folder).constData(), "tmpfs", 0, options.constData())
        == 0;
}

SmallDisk::~SmallDisk()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

void SmallDisk::fill()
{
    if (!m_mounted)
        return;
    QFile filler(m_folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly))
        return;
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size() && filler.flush()) { }
}

ChildProcess::Options SmallDisk::childOptions() const
{
    ChildProcess::Options options;
    // On a mounted tmpfs the child gets no limit: the disk's own size stops it.
    if (!m_mounted)
        options.fileSizeLimit = m_childFileLimit;
    return options;
}
