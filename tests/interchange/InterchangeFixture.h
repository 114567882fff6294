#pragma once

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

// Every row in table order, field name → stored value (numbers as double).
QList<QVariantMap> rows(const QString& path);
QByteArray fileBytes(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

// Every dive a reader gives for these bytes.
QList<orvane::ImportedDive> readAll(const QByteArray& bytes, const orvane::LogbookUnits& units);

// The folder of real files from other programs, or empty when absent.
QString samplesFolder();

} // namespace InterchangeFixture
