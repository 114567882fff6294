#pragma once

#include "DiveDetails.h"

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
    ~DiveListFixture();

    QString path(const QString& name = QStringLiteral("dives.mdb")) const;

    // A logbook with the shipped schema and one row per map. With
    // textColumns every column is declared TEXT, as in a logbook written by
    // another program, so that numbers stay text.
    static void createLogbook(const QString& path, const QList<QVariantMap>& rows,
                              bool textColumns = false);
    static void execute(const QString& path, const QString& sql);
    // Gives the dive at rowId these details, as the details window writes them.
    static void writeDetails(const QString& path, qint64 rowId, const orvane::DiveDetails& details);
    // The schema and every row, for proving a file was left as it was.
    static QByteArray contents(const QString& path);

private:
    QTemporaryDir m_dir;
    QByteArray m_previousCache;
};
