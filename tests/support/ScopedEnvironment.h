#pragma once

#include <QByteArray>
#include <QString>

// Sets an environment variable for as long as it lives, then puts back what
// was there before (or unsets it again).
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const QString& value);
    ~ScopedEnvironment();

    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* m_name;
    QByteArray m_previous;
    bool m_wasSet;
};
