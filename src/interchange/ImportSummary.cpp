/*
 * Turns the counts and lists an import collected into one line of text for the diver. Each kind of
 * outcome adds its own part, and those with nothing to tell are left out; the parts are joined
 * with semicolons at the end. Two helpers keep the wording even: one picks singular or plural, the
 * other shortens long lists.
 */
#include "ImportSummary.h"

#include "ValueText.h"

namespace orvane {

namespace {

// Only 1 takes the singular, so a count of 0 reads "0 dives".
QString plural(qsizetype count, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

// The first few of a list, and how many more there are.
QString listed(const QStringList& items)
{
    // Ten items are shown in full; of 12, the first ten are followed by "and 2 more".
    constexpr int Listed = 10;
    QStringList shown = items.mid(0, Listed);
    if (items.size() > Listed)
        shown << QStringLiteral("and %1 more").arg(items.size() - Listed);
    return shown.join(QStringLiteral("; "));
}

} // namespace

QString ImportSummary::text() const
{
    // A cancelled import reports nothing else, whatever was counted before it stopped.
    if (cancelled)
        return QStringLiteral("Import cancelled; nothing was imported.");
    QStringList parts;
    // Added even when nothing came in ("Imported 0 dives"), so the text is never empty.
    parts << QStringLiteral("Imported ") + plural(imported, "dive", "dives");
    if (duplicates > 0)
        parts << QStringLiteral("%1 already in the logbook").arg(duplicates);
    // These dives were imported, unlike the duplicates above. Both texts go into one arg() call,
    // which fills them in a single pass, so a "%1" inside a label is not taken for a placeholder.
    if (!possibleDuplicates.isEmpty())
        parts << QStringLiteral("%1 may already be in the logbook (%2)")
                     .arg(plural(possibleDuplicates.size(), "imported dive", "imported dives"),
                          listed(possibleDuplicates));
    if (sharingDives > 0) {
        QStringList numbers;
        for (const double number : sharedNumbers)
            numbers << ValueText::shortest(number);
        // The verb follows the number of imported dives, not how many numbers are listed after it.
        parts << QStringLiteral("%1 a number with dives already here: %2")
                     .arg(sharingDives == 1
                              ? QStringLiteral("1 imported dive shares")
                              : QStringLiteral("%1 imported dives share").arg(sharingDives),
                          numbers.join(QStringLiteral(", ")));
    }
    if (!emptyEntries.isEmpty())
        parts << QStringLiteral("%1 without date, depth, duration or profile left out (%2)")
                     .arg(plural(emptyEntries.size(), "entry", "entries"), listed(emptyEntries));
    if (otherFiles > 0)
        parts << QStringLiteral("%1 passed over")
                     .arg(plural(otherFiles, "file that is no dive log",
                                 "files that are no dive logs"));
    if (!unreadableFiles.isEmpty())
        parts << QStringLiteral("%1 could not be read (%2)")
                     .arg(plural(unreadableFiles.size(), "file", "files"), listed(unreadableFiles));
    if (!notDives.isEmpty())
        parts << QStringLiteral("%1 skipped (%2)")
                     .arg(plural(notDives.size(), "activity that is not a dive",
                                 "activities that are not dives"),
                          listed(notDives));
    if (!notCarried.isEmpty())
        parts << QStringLiteral("not carried over, having no place in the logbook: %1")
                     .arg(listed(notCarried));
    if (!unreadable.isEmpty())
        parts << QStringLiteral("%1 could not be read (%2)")
                     .arg(plural(unreadable.size(), "value", "values"), listed(unreadable));
    if (!outOfRange.isEmpty())
        parts << QStringLiteral("%1 beyond what a dive can be left empty (%2)")
                     .arg(plural(outOfRange.size(), "value", "values"), listed(outOfRange));
    if (!cut.isEmpty())
        parts
            << QStringLiteral("%1 cut (%2)").arg(plural(cut.size(), "text", "texts"), listed(cut));
    // Notices are added as they are, one part each, and are not shortened to ten.
    parts << notices;
    return parts.join(QStringLiteral("; "));
}

} // namespace orvane
