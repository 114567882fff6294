/*
 * Turns the writer's output lines into a record of what a logbook must hold, and compares that
 * record with the dives actually found. Ledger::take() reads each line through parseStep() and
 * updates the ledger; checkDives() then lists the differences, excusing those the step in flight
 * explains. settle() comes after the check, because it overwrites the ledger's dives with the
 * found ones and would hide any difference.
 */
#include "CrashLedger.h"

#include <QCryptographicHash>

namespace CrashLedger {

namespace {
// "ab" and "c" go in as 2:ab1:c, "a" and "bc" as 1:a2:bc.
void addField(QCryptographicHash& hash, const QByteArray& bytes)
{
    // Lengths first, so that no two different field splits hash alike.
    hash.addData(QByteArray::number(bytes.size()) + ':');
    hash.addData(bytes);
}
} // namespace

QString detailsText(const QStringList& cylinders, const QStringList& tags)
{
    return cylinders.join(u',') + u'|' + tags.join(u',');
}

QByteArray diveDigest(double number, const QString& site, const QString& memo,
                      const QByteArray& profile, const QString& details)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // 17 significant digits tell any two different doubles apart, so a small change of the number
    // still changes the digest.
    addField(hash, QByteArray::number(number, 'g', 17));
    addField(hash, site.toUtf8());
    addField(hash, memo.toUtf8());
    addField(hash, profile);
    addField(hash, details.toUtf8());
    return hash.result().toHex().left(16);
}

std::optional<Step> parseStep(const QString& text)
{
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    Step step;
    step.kind = parts.at(0);
    // Stays true for steps without a row id; a row id that is no number clears it and the step is
    // refused below.
    bool ok = true;
    if (step.kind == QLatin1String("insert") && parts.size() == 2) {
        step.digest = parts.at(1).toLatin1();
    } else if (step.kind == QLatin1String("insert") && parts.size() == 3) {
        step.rowId = parts.at(1).toLongLong(&ok);
        step.digest = parts.at(2).toLatin1();
    } else if ((step.kind == QLatin1String("edit") || step.kind == QLatin1String("detail"))
               && parts.size() == 3) {
        step.rowId = parts.at(1).toLongLong(&ok);
        step.digest = parts.at(2).toLatin1();
    } else if (step.kind == QLatin1String("delete") && parts.size() == 2) {
        step.rowId = parts.at(1).toLongLong(&ok);
    } else if (step.kind == QLatin1String("setting") && parts.size() == 2) {
        step.value = parts.at(1);
    } else if (step.kind != QLatin1String("save") || parts.size() != 1) {
        // Reached by unknown kinds and by known ones with the wrong number of parts. A setting
        // value therefore has to be a single word without spaces.
        return std::nullopt;
    }
    if (!ok)
        return std::nullopt;
    return step;
}

QString stepText(const Step& step)
{
    QString text = step.kind;
    if (step.kind == QLatin1String("insert")) {
        // Row id 0 means not yet known, as for an insert that has only begun; the text then has
        // two parts, which parseStep() accepts.
        if (step.rowId)
            text += u' ' + QString::number(step.rowId);
        text += u' ' + QString::fromLatin1(step.digest);
    } else if (step.kind == QLatin1String("edit") || step.kind == QLatin1String("detail")) {
        text += QStringLiteral(" %1 %2").arg(step.rowId).arg(QString::fromLatin1(step.digest));
    } else if (step.kind == QLatin1String("delete")) {
        text += u' ' + QString::number(step.rowId);
    } else if (step.kind == QLatin1String("setting")) {
        text += u' ' + step.value;
    }
    return text;
}

void Ledger::take(const QString& line)
{
    const qsizetype space = line.indexOf(u' ');
    const QString verb = line.left(space);
    // A line without a space gives an empty text, hence no step, and is ignored further down.
    const std::optional<Step> step = parseStep(space < 0 ? QString() : line.mid(space + 1));
    if (verb == QLatin1String("begin") && step) {
        inFlight = step;
        return;
    }
    if (verb != QLatin1String("committed") || !step)
        return;
    inFlight.reset();
    if (step->kind == QLatin1String("insert") || step->kind == QLatin1String("edit")
        || step->kind == QLatin1String("detail")) {
        live.insert(step->rowId, step->digest);
        // A row id can be used again after a delete, so a written dive must leave the deleted
        // ones.
        gone.remove(step->rowId);
    } else if (step->kind == QLatin1String("delete")) {
        live.remove(step->rowId);
        gone.insert(step->rowId);
    } else if (step->kind == QLatin1String("save")) {
        // A copy by value: later steps change live but not the saved state.
        savedCopy = live;
    } else if (step->kind == QLatin1String("setting")) {
        setting = step->value;
    }
}

QStringList checkDives(const Ledger& ledger, const Dives& actual)
{
    const std::optional<Step>& flight = ledger.inFlight;
    auto inFlight = [&flight](const char* kind, qint64 rowId) {
        return flight && flight->kind == QLatin1String(kind) && flight->rowId == rowId;
    };
    QStringList problems;
    for (auto it = ledger.live.cbegin(); it != ledger.live.cend(); ++it) {
        const qint64 rowId = it.key();
        if (!actual.contains(rowId)) {
            if (!inFlight("delete", rowId))
                problems << QStringLiteral("committed dive %1 is lost").arg(rowId);
            continue;
        }
        const QByteArray found = actual.value(rowId);
        const bool changing = inFlight("edit", rowId) || inFlight("detail", rowId);
        // While an edit or detail step is in flight, both the committed digest and the step's new
        // one are accepted, but no third.
        if (found != it.value() && !(changing && found == flight->digest))
            problems << QStringLiteral("dive %1 holds %2, committed %3")
                            .arg(rowId)
                            .arg(QString::fromLatin1(found), QString::fromLatin1(it.value()));
    }
    int strangers = 0;
    for (auto it = actual.cbegin(); it != actual.cend(); ++it) {
        if (ledger.live.contains(it.key()))
            continue;
        // An insert in flight has no row id to go by, so it is recognised by its digest. The count
        // comes last in the condition and so rises only for a matching dive: the first is excused,
        // a second with the same digest is reported.
        const bool inserting = flight && flight->kind == QLatin1String("insert")
            && flight->digest == it.value() && strangers++ == 0;
        if (inserting)
            continue;
        if (ledger.gone.contains(it.key()))
            problems << QStringLiteral("deleted dive %1 is back").arg(it.key());
        else
            problems << QStringLiteral("dive %1 (%2) was never written")
                            .arg(it.key())
                            .arg(QString::fromLatin1(it.value()));
    }
    return problems;
}

void settle(Ledger& ledger, const Dives& actual)
{
    // Has to run before live is replaced: a dive the ledger knew and the file lacks counts as
    // deleted from now on.
    for (auto it = ledger.live.cbegin(); it != ledger.live.cend(); ++it)
        if (!actual.contains(it.key()))
            ledger.gone.insert(it.key());
    // An insert that did happen may have taken the row id of a deleted dive; left in gone, it
    // would count as both.
    for (auto it = actual.cbegin(); it != actual.cend(); ++it)
        ledger.gone.remove(it.key());
    ledger.live = actual;
    ledger.inFlight.reset();
}

} // namespace CrashLedger
