/*
 * The constructor reads the old value, and whether there was one, before writing the new one; the
 * destructor depends on both.
 */
#include "ScopedEnvironment.h"

#include <QFile>
#include <QtGlobal>

ScopedEnvironment::ScopedEnvironment(const char* name, const QString& value)
    : m_name(name)
    , m_previous(qgetenv(name))
    , m_wasSet(qEnvironmentVariableIsSet(name))
{
    qputenv(name, QFile::encodeName(value));
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (m_wasSet)
        qputenv(m_name, m_previous);
    else
        qunsetenv(m_name);
}
