#pragma once

#include "DiveReader.h"
#include "ImportedDive.h"
#include "TestLogbook.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>

namespace orvane {
class DiveReader;
class LogbookUnits;
} // namespace orvane

// Small logbooks and files for the interchange tests.
namespace InterchangeFixture {

// Yields the dives it is given, as a reader of a file would.
class ListReader : public orvane::DiveReader
{
public:
    explicit ListReader(QList<orvane::ImportedDive> dives, QStringList notDives = {})
        : m_dives(std::move(dives))
        , m_notDives(std::move(notDives))
    {
    }
    bool next(orvane::ImportedDive* dive) override;
    double progress() const override;
    QString formatName() const override { return QStringLiteral("list"); }
    QStringList notDives() const override { return m_notDives; }

private:
    QList<orvane::ImportedDive> m_dives;
    QStringList m_notDives;
    qsizetype m_next = 0;
};
// Every row in table order, field name → stored value (numbers as double).
QList<QVariantMap> rows(const QString& path);
QByteArray fileBytes(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

// Every dive a reader gives for these bytes.
QList<orvane::ImportedDive> readAll(const QByteArray& bytes, const orvane::LogbookUnits& units);

// The folder of real files from other programs, or empty when absent.
QString samplesFolder();

} // namespace InterchangeFixture
