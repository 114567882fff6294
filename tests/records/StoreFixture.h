#pragma once

#include "BoundControl.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

// Logbooks for the record store's tests, written and read back with the raw
// sqlite3 library so that the store under test checks nothing about itself.
namespace StoreFixture {

// A logbook made from the shipped schema with dives numbered 1..rows, each
// with the site name "Site <n>".
QString createLogbook(const QString& folder, int rows,
                      const QString& name = QStringLiteral("logbook.mdb"));

// A value as the file holds it, with its SQLite storage class
// ("null", "integer", "real", "text", "blob").
struct RawValue
{
    QVariant value;
    QString type;
};
RawValue rawValue(const QString& path, qint64 rowId, const QString& column);

// "Dive Number" of every row in table order, as whole numbers.
QList<int> diveNumbers(const QString& path);

QByteArray fileBytes(const QString& path);

// The journal mode the file keeps between connections ("delete" for the
// rollback journal, "wal"), as another program opening it would find it.
QString journalMode(const QString& path);
void setJournalMode(const QString& path, const QByteArray& mode);

// Puts the logbook in write-ahead mode and leaves it as a program that
// crashed would: with every row's site name set to `site` in its "-wal" log
// only.
void leaveCrashedLog(const QString& path, const QByteArray& site);

// The side files SQLite keeps beside a logbook ("-wal", "-shm", "-journal")
// that exist now.
QStringList sideFiles(const QString& path);

} // namespace StoreFixture

// A bound control as a test drives it: it records what the store showed and
// hands back what the "diver" typed.
class FakeControl : public orvane::BoundControl
{
public:
    explicit FakeControl(QString field)
        : m_field(std::move(field))
    {
    }

    QString boundField() const override { return m_field; }
    void showFieldValue(const QVariant& value) override
    {
        shown = value;
        m_pending = false;
        ++shows;
    }
    bool hasPendingChange() const override { return m_pending; }
    QVariant pendingValue() const override { return m_typed; }
    void setRowAvailable(bool isAvailable) override { available = isAvailable; }

    void type(const QVariant& typed)
    {
        m_typed = typed;
        m_pending = true;
    }
    QVariant typed() const { return m_typed; }

    QVariant shown;
    bool available = false;
    int shows = 0;

private:
    QString m_field;
    QVariant m_typed;
    bool m_pending = false;
};
