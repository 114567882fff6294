#pragma once

#include <QString>
#include <QTemporaryDir>

// A temporary folder that can be made read-only or full after the test has
// laid its files down. As root it is a small file system of its own (tmpfs,
// remounted read-only or filled to the last byte), since root writes into
// any folder whatever its permissions; others get a folder whose write
// permission is taken away, and no full disk.
class TroubledFolder
{
public:
    enum class Trouble { ReadOnly, Full };

    explicit TroubledFolder(Trouble trouble);
    ~TroubledFolder();
    TroubledFolder(const TroubledFolder&) = delete;
    TroubledFolder& operator=(const TroubledFolder&) = delete;

    // False when this trouble cannot be made here (the test should skip).
    bool isReady() const { return m_ready; }
    QString path() const { return m_dir.path(); }

    // Brings the trouble on.
    bool arm();

private:
    QTemporaryDir m_dir;
    Trouble m_trouble;
    bool m_mounted = false;
    bool m_ready = false;
};
