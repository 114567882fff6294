/*
 * Builds the text for the About window from a fixed list of lines, so the wording and its order
 * sit in one place and the window only has to show the result.
 */
#include "AboutText.h"

#include <QStringList>

namespace orvane {

QString AboutText()
{
    // An empty QString() entry makes a blank line between paragraphs. Adjacent literals inside one
    // QStringLiteral join into a single entry, so a long paragraph has no line break of its own.
    const QStringList lines = {
        QStringLiteral("Name of the application: Orvane "),
        QStringLiteral("Date: July 2000"),
        QStringLiteral("Version: 0.1"),
        QStringLiteral("Written by the Orvane developers"),
        QString(),
        QStringLiteral("Description: This program is an alternative to the old fashion way of "
                       "recording your dives. The program save its inputs in an Access database "
                       "so you can browse this database with the database browser of your choice"),
        QString(),
        QStringLiteral("Usage: open your database from the File menu and put your dive data in. "
                       "Double click on the Dive Profile box to manually enter your dive profile. "
                       "Use the '<' '>' '<<' '>>' buttons to get to the previous/next/first/last "
                       "record in the database. If you don't know to operate those buttons you "
                       "don't deserve to use this program."),
        QString(),
        QStringLiteral("Profile charts and web pages by the Orvane team"),
        QString(),
        QStringLiteral("Dive safe and have fun"),
    };
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace orvane
