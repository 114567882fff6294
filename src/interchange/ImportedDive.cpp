/*
 * Holds the parts of an imported dive that need logic: its name in messages, the test for an empty
 * entry, and the adders that enforce the size limits. Samples and notes beyond their limit leave a
 * trace for the summary.
 */
#include "ImportedDive.h"

#include "ValueText.h"

namespace orvane {

QString ImportedDive::label() const
{
    if (number)
        return ValueText::shortest(*number);
    if (!source.isEmpty())
        return QStringLiteral("%1 in %2").arg(ordinal).arg(source);
    return QStringLiteral("%1 in the file").arg(ordinal);
}

bool ImportedDive::isEmpty() const
{
    // A single one of these is enough to keep the entry; a number or notes alone are not.
    return !date.isValid() && !maxDepthMetres && !durationSeconds && samples.isEmpty();
}

void ImportedDive::noteCut(const QString& what, qint64 leftOut)
{
    // Whole units, rounded down: 1536 gives "1 kB", 1023 gives "1023 characters".
    const QString amount = leftOut >= 1024 * 1024
        ? QStringLiteral("%1 MB").arg(leftOut / (1024 * 1024))
        : leftOut >= 1024 ? QStringLiteral("%1 kB").arg(leftOut / 1024)
                          : QStringLiteral("%1 characters").arg(leftOut);
    if (cut.size() < MaxEntries)
        cut << QStringLiteral("%1, %2 left out").arg(what, amount);
}

void ImportedDive::addSample(const DiveSample& sample)
{
    // The first sample over the limit adds "samples" to the unread values; later ones find it
    // there and add nothing.
    if (samples.size() < MaxSamples)
        samples.append(sample);
    else if (samples.size() == MaxSamples && !unreadable.contains(QStringLiteral("samples")))
        unreadable << QStringLiteral("samples");
}

void ImportedDive::addExtra(const QPair<QString, QString>& extra)
{
    if (extras.size() < MaxEntries)
        extras.append(extra);
}

void ImportedDive::addBuddy(const QString& buddy)
{
    if (buddies.size() < MaxEntries)
        buddies << buddy;
}

void ImportedDive::addNotCarried(const QString& what)
{
    if (notCarried.size() < MaxEntries && !notCarried.contains(what))
        notCarried << what;
}

void ImportedDive::appendNotes(const QString& text)
{
    // One place is kept for the line break between texts: with 16,777,210 characters held of
    // 16,777,216 allowed, 5 more fit.
    const qsizetype room = MaxNotes - notes.size() - (notes.isEmpty() ? 0 : 1);
    if (room <= 0) {
        noteCut(QStringLiteral("notes"), text.size());
        return;
    }
    const QString kept = text.left(room);
    notes = notes.isEmpty() ? kept : notes + QLatin1Char('\n') + kept;
    if (kept.size() < text.size())
        noteCut(QStringLiteral("notes"), text.size() - kept.size());
}

} // namespace orvane
