#include "TestConfig.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>

TestConfig::TestConfig()
{
    point("XDG_CONFIG_HOME", configHome());
    point("XDG_DATA_HOME", dataHome());
    point("XDG_RUNTIME_DIR", runtimeDir());
    // The runtime folder must be the user's alone, or Qt will not use it.
    QFile::setPermissions(runtimeDir(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
                              | QFile::WriteUser | QFile::ExeUser);
}

TestConfig::~TestConfig()
{
    for (const Saved& saved : m_saved) {
        if (saved.wasSet)
            qputenv(saved.name, saved.value);
        else
            qunsetenv(saved.name);
    }
}

void TestConfig::point(const char* name, const QString& path)
{
    m_saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
    QDir().mkpath(path);
    qputenv(name, path.toLocal8Bit());
}

QString TestConfig::hivePath(const QString& root) const
{
    return m_dir.path() + QStringLiteral("/orvane/registry/") + root + QStringLiteral(".reg");
}
