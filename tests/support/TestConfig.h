#pragma once

#include <QString>
#include <QTemporaryDir>

// Points the user's configuration folder ($XDG_CONFIG_HOME) at a fresh
// temporary folder for as long as it lives, so a test never touches the
// diver's real settings.
class TestConfig
{
public:
    TestConfig();
    ~TestConfig();

    TestConfig(const TestConfig&) = delete;
    TestConfig& operator=(const TestConfig&) = delete;

    QString configHome() const { return m_dir.path(); }
    QString hivePath(const QString& root = QStringLiteral("HKLM")) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious;
};
