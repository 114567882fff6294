#include "TestConfig.h"

#include <QtGlobal>

TestConfig::TestConfig()
    : m_previous(qgetenv("XDG_CONFIG_HOME"))
    , m_hadPrevious(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
{
    qputenv("XDG_CONFIG_HOME", m_dir.path().toLocal8Bit());
}

TestConfig::~TestConfig()
{
    if (m_hadPrevious)
        qputenv("XDG_CONFIG_HOME", m_previous);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

QString TestConfig::hivePath(const QString& root) const
{
    return m_dir.path() + QStringLiteral("/orvane/registry/") + root + QStringLiteral(".reg");
}
