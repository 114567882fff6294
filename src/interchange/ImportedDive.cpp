#include "ImportedDive.h"

#include "ValueText.h"

namespace orvane {

QString ImportedDive::label() const
{
    if (number)
        return ValueText::shortest(*number);
    return QStringLiteral("%1 in the file").arg(ordinal);
}

void ImportedDive::addSample(const DiveSample& sample)
{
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

void ImportedDive::appendNotes(const QString& text)
{
    if (notes.size() + text.size() >= MaxNotes)
        return;
    notes = notes.isEmpty() ? text : notes + QLatin1Char('\n') + text;
}

} // namespace orvane
