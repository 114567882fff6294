/*
 * Helpers for getting dives in and looking at what came out. rows() returns the logbook's table as
 * one map per row, in rowid order, readAll() runs the reader DiveFiles picks over bytes in memory,
 * and ListReader hands out a ready list in place of a file.
 */
#include "InterchangeFixture.h"

#include "TestLogbook.h"

#include "DiveFiles.h"
#include "LogbookUnits.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

namespace InterchangeFixture {

QList<QVariantMap> rows(const QString& path)
{
    const TestLogbook::Rows found = TestLogbook::query(
        path, QStringLiteral("SELECT * FROM \"Orvane Fields Table\" ORDER BY rowid"),
        TestLogbook::Numbers::AsDouble);
    QList<QVariantMap> result;
    for (const QVariantList& values : found.values) {
        QVariantMap row;
        for (int c = 0; c < found.columns.size(); ++c)
            row.insert(found.columns.at(c), values.at(c));
        result << row;
    }
    return result;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as a failure too, and qFatal ends the whole test program.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QList<orvane::ImportedDive> readAll(const QByteArray& bytes, const orvane::LogbookUnits& units)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The reader works on the buffer, which is declared first and so outlives it.
    auto reader = orvane::DiveFiles::readerFor(&buffer, QStringLiteral("test file"), units);
    QList<orvane::ImportedDive> dives;
    orvane::ImportedDive dive;
    while (reader->next(&dive))
        dives << dive;
    return dives;
}

bool ListReader::next(orvane::ImportedDive* dive)
{
    if (m_next >= m_dives.size())
        return false;
    *dive = m_dives.at(m_next++);
    // Taken after the increment, so the first dive is number 1.
    dive->ordinal = int(m_next);
    return true;
}

double ListReader::progress() const
{
    // An empty list counts as finished, which also avoids 0 / 0.
    return m_dives.isEmpty() ? 1.0 : double(m_next) / double(m_dives.size());
}

QString samplesFolder()
{
    const QDir folder(QStringLiteral(ORVANE_INTEROP_SAMPLES));
    // An empty string tells the caller that the samples are not there.
    return folder.exists() ? folder.absolutePath() : QString();
}

} // namespace InterchangeFixture
