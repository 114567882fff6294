#pragma once

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// What the crash test's writer reported, and the checks of a logbook against
// it. The writer prints "begin <step>" before each step and "committed <step>"
// once the call returned; a step begun and never reported is in flight and
// may or may not have reached the file.
namespace CrashLedger {

// The details the writer sets, as one text: the cylinders' descriptions and
// the tags, each in order. A dive without details has "|".
QString detailsText(const QStringList& cylinders, const QStringList& tags);

// The dive fields the writer sets, as one short fingerprint. Writer and
// checker both use it, the checker on values read with plain sqlite3.
// details is the dive's details as detailsText() writes them.
QByteArray diveDigest(double number, const QString& site, const QString& memo,
                      const QByteArray& profile, const QString& details = detailsText({}, {}));

struct Step
{
    QString kind; // "insert", "edit", "detail", "delete", "save", "setting"
    qint64 rowId = 0; // edit, detail, delete; insert once committed
    QByteArray digest; // insert, edit, detail
    QString value; // setting
};

std::optional<Step> parseStep(const QString& text);
QString stepText(const Step& step);

// Rowid to digest: the dives of a logbook.
using Dives = QMap<qint64, QByteArray>;

struct Ledger
{
    Dives live; // every committed dive as it was last written
    QSet<qint64> gone; // rowids of committed deletes
    QString setting; // the last committed setting value
    std::optional<Dives> savedCopy; // the dives at the last committed save
    std::optional<Step> inFlight;

    // Takes one line of the writer's output.
    void take(const QString& line);
};

// Problems found when a logbook holds `actual` while the ledger says what
// was committed; empty when it is sound. Any outcome of the step in flight
// is allowed.
QStringList checkDives(const Ledger& ledger, const Dives& actual);

// Adopts what the file holds after a sound check: the step in flight either
// happened or not, and the ledger now says which.
void settle(Ledger& ledger, const Dives& actual);

} // namespace CrashLedger
