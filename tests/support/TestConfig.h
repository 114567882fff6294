#pragma once

#include "ScopedEnvironment.h"

#include <QString>
#include <QTemporaryDir>

// Points the user's configuration, data, cache and runtime folders
// ($XDG_CONFIG_HOME, $XDG_DATA_HOME, $XDG_CACHE_HOME, $XDG_RUNTIME_DIR) at a
// fresh temporary folder for as long as it lives, so a test never touches
// the diver's real settings, backups, cached files or logbook locks.
class TestConfig
{
public:
    TestConfig();

    TestConfig(const TestConfig&) = delete;
    TestConfig& operator=(const TestConfig&) = delete;

    QString configHome() const { return m_dir.path(); }
    QString dataHome() const { return m_dir.path() + QStringLiteral("/data"); }
    QString cacheHome() const { return m_dir.path() + QStringLiteral("/cache"); }
    QString runtimeDir() const { return m_dir.path() + QStringLiteral("/runtime"); }
    QString hivePath(const QString& root = QStringLiteral("HKLM")) const;

private:
    QTemporaryDir m_dir;
    ScopedEnvironment m_configHome;
    ScopedEnvironment m_dataHome;
    ScopedEnvironment m_cacheHome;
    ScopedEnvironment m_runtimeDir;
};
