#pragma once

#include "ErrorReporter.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

// Helpers for the dialog tests: raw logbook edits, settings read back through
// the store, and the error messages the diver would have seen.
namespace DialogsFixture {

// Sets one value of a logbook row with the raw sqlite3 library.
void setRawValue(const QString& path, qint64 rowId, const QString& column, const QVariant& value);

// A remembered setting under HKLM "Software\Orvane", or an invalid QVariant
// when none is stored.
QVariant storedSetting(const QString& name, const QString& kind);
void storeSetting(const QString& name, const QString& kind, const QVariant& value);

} // namespace DialogsFixture

// Collects the error messages reported while it lives, instead of showing
// them.
class ReportedErrors
{
public:
    ReportedErrors();

    ReportedErrors(const ReportedErrors&) = delete;
    ReportedErrors& operator=(const ReportedErrors&) = delete;

    QList<int> numbers() const;
    const QList<QPair<int, QString>>& all() const { return m_reports; }

private:
    QList<QPair<int, QString>> m_reports;
    orvane::ErrorReporter::SinkForTesting m_sink;
};
