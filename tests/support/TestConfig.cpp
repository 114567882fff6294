/*
 * Redirects the four XDG variables to paths in one temporary folder. That folder is the first
 * member, so it exists before the variables name it and is deleted after they are restored.
 */
#include "TestConfig.h"

#include <QDir>
#include <QFile>

TestConfig::TestConfig()
    : m_configHome("XDG_CONFIG_HOME", configHome())
    , m_dataHome("XDG_DATA_HOME", dataHome())
    , m_cacheHome("XDG_CACHE_HOME", cacheHome())
    , m_runtimeDir("XDG_RUNTIME_DIR", runtimeDir())
{
    // The variables only name paths; these two folders are made in advance.
    for (const QString& folder : {dataHome(), runtimeDir()})
        QDir().mkpath(folder);
    // The runtime folder must be the user's alone, or Qt will not use it.
    QFile::setPermissions(runtimeDir(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
                              | QFile::WriteUser | QFile::ExeUser);
}

QString TestConfig::hivePath(const QString& root) const
{
    return m_dir.path() + QStringLiteral("/orvane/registry/") + root + QStringLiteral(".reg");
}
