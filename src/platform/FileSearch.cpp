/*
 * Splits the search at its last slash into a folder and a name pattern. A plain name is checked
 * directly, while a pattern is matched against the folder's listing; both routes turn down hidden
 * names and non-files by the same test.
 */
#include "FileSearch.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace orvane {

namespace {

bool hasWildcards(const QString& text)
{
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'));
}

bool isOrdinaryFile(const QFileInfo& info)
{
    return info.isFile() && !info.fileName().startsWith(QLatin1Char('.'));
}

// Only * and ? are wildcards; every other character stands for itself.
QRegularExpression wildcardPattern(const QString& pattern)
{
    QString expression;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('*'))
            expression += QStringLiteral(".*");
        else if (c == QLatin1Char('?'))
            expression += QLatin1Char('.');
        else
            expression += QRegularExpression::escape(QString(c));
    }
    // Anchored at both ends, so "a?" finds "ab" but not "abc"; the option lets a wildcard match a
    // newline within a name too.
    return QRegularExpression(QRegularExpression::anchoredPattern(expression),
                              QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

QString findOrdinaryFile(const QString& fileSpec)
{
    const qsizetype slash = fileSpec.lastIndexOf(QLatin1Char('/'));
    // The slash stays with the folder, so "/a*" searches "/". Without a slash the index is -1, and
    // mid(0) below takes the whole text as the pattern.
    const QString folder = slash < 0 ? QStringLiteral(".") : fileSpec.left(slash + 1);
    const QString pattern = fileSpec.mid(slash + 1);
    if (pattern.isEmpty() || hasWildcards(folder))
        return QString();

    if (!hasWildcards(pattern)) {
        const QFileInfo info(fileSpec);
        return isOrdinaryFile(info) ? info.fileName() : QString();
    }

    const QRegularExpression matcher = wildcardPattern(pattern);
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& info : entries) {
        if (isOrdinaryFile(info) && matcher.match(info.fileName()).hasMatch())
            return info.fileName();
    }
    return QString();
}

} // namespace orvane
