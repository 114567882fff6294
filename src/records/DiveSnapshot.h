#pragma once

#include <functional>

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

namespace orvane {

// A dive's value of a field, by the table's field name in any case.
using DiveFieldSource = std::function<QVariant(const QString& fieldName)>;

// Every dive of a logbook as it stood when read, for work that needs all of
// them at once (publishing, printing). Values are the fields' values as the
// store gives them: Number as double, Date as QDate, Text as QString, the
// profile as its stored bytes.
class DiveSnapshot
{
public:
    struct Dive
    {
        qint64 rowId = 0;
        QList<QVariant> values; // in the table's column order
    };

    // Which dives and fields to read, for work that needs only some: the
    // dive shown, or a list's few columns of every dive.
    struct Selection
    {
        QStringList fields; // in any case; empty: every field
        std::optional<QList<qint64>> rowIds; // only these dives; unset: all
    };

    // Reads the logbook through a read-only connection of its own, so the
    // file is left exactly as it was. Dives come in the order of entry; a
    // selected row that is not there is left out. Throws RuntimeError: 3044
    // when the file is missing, 3343 when it is not a logbook.
    static DiveSnapshot read(const QString& logbookPath, const Selection& selection = {});

    const QStringList& columns() const { return *m_columns; }
    const QList<Dive>& dives() const { return m_dives; }

    // A field of a dive by its name in any case; Null when the table has no
    // such field.
    QVariant value(const Dive& dive, const QString& fieldName) const;
    DiveFieldSource source(const Dive& dive) const;

    // Oldest first: by date, then dive number, then the order of entry.
    // Dives without a date come first.
    QList<int> chronologicalOrder() const;

private:
    std::shared_ptr<QStringList> m_columns = std::make_shared<QStringList>();
    std::shared_ptr<QHash<QString, int>> m_columnByFoldedName
        = std::make_shared<QHash<QString, int>>();
    QList<Dive> m_dives;
};

} // namespace orvane
