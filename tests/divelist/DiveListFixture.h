#pragma once

#include "DetailsFixture.h"
#include "ScopedEnvironment.h"
#include "TestLogbook.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

// A temporary folder holding logbooks and the search cache ($XDG_CACHE_HOME
// points into it), so that no test touches the diver's own files.
class DiveListFixture
{
public:
    DiveListFixture();

    QString path(const QString& name = QStringLiteral("dives.mdb")) const;

    // The schema and every row, for proving a file was left as it was.
    static QByteArray contents(const QString& path);

private:
    QTemporaryDir m_dir;
    ScopedEnvironment m_cacheHome;
};
