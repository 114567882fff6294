/*
 * Prepares a folder in the constructor and spoils it in arm(), so that a test can lay down its
 * files in between. A root process mounts the tmpfs at once, since files written before a mount
 * would be hidden under it. The test asks isReady() before it goes on.
 */
#include "TroubledFolder.h"

#include <QFile>
#include <QProcess>
#include <unistd.h>

TroubledFolder::TroubledFolder(Trouble trouble)
    : m_trouble(trouble)
{
    if (geteuid() != 0) {
        // Permissions can make a folder read-only but not full.
        m_ready = trouble == Trouble::ReadOnly;
        return;
    }
    m_mounted = QProcess::execute(QStringLiteral("mount"),
                                  {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                   QStringLiteral("-o"), QStringLiteral("size=2m,mode=0755"),
                                   QStringLiteral("orvane-test"), m_dir.path()})
        == 0;
    m_ready = m_mounted;
}

TroubledFolder::~TroubledFolder()
{
    // Undone before m_dir's destructor runs, which has to delete the folder.
    if (m_mounted)
        QProcess::execute(QStringLiteral("umount"), {m_dir.path()});
    else
        QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool TroubledFolder::arm()
{
    if (m_trouble == Trouble::ReadOnly) {
        if (!m_mounted)
            return QFile::setPermissions(path(), QFile::ReadOwner | QFile::ExeOwner);
        // Only the options and the path are given, as the file system is already mounted there.
        return QProcess::execute(QStringLiteral("mount"),
                                 {QStringLiteral("-o"), QStringLiteral("remount,ro"), path()})
            == 0;
    }
    // Fills the disk to the last byte.
    QFile filler(path() + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size()) { }
    // Fills the last part, smaller than a block.
    const QByteArray byte(1, 'x');
    while (filler.write(byte) == 1) { }
    return true;
}
