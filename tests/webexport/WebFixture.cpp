/*
 * Lays out a program folder with a template folder and an output folder for page tests, and
 * supplies the field values a page asks for. Files are written and read whole, and a failure ends
 * the program. A test picks one of the two template methods, which write the same file, and hands
 * a FixtureDive to the page code as a function through source().
 */
#include "WebFixture.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTest>

WebFixture::WebFixture()
{
    // The paths from these two methods end in a slash, so file names are added to them directly.
    QDir().mkpath(templateFolder());
    QDir().mkpath(outputFolder());
    writeFile(templateFolder() + QStringLiteral("orvane_web_background.gif"), backgroundBytes());
    writeFile(templateFolder() + QStringLiteral("orvane_web_title.gif"), titleBytes());
}

void WebFixture::writeTemplate(const QString& text) const
{
    writeFile(templateFolder() + QStringLiteral("orvane_web_page.htm"), text.toUtf8());
}

void WebFixture::installShippedTemplate() const
{
    writeFile(templateFolder() + QStringLiteral("orvane_web_page.htm"),
              readFile(QStringLiteral(ORVANE_WEB_TEMPLATE)));
}

QByteArray WebFixture::readFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(fileName));
    return file.readAll();
}

void WebFixture::writeFile(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    // A short write counts as a failure too, so a test never goes on with half a file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(fileName));
}

FixtureDive& FixtureDive::set(const QString& fieldName, const QVariant& value)
{
    // Setting a field again, in any spelling of its case, replaces the earlier value: "DEPTH" and
    // "Depth" share the key "depth".
    m_fields.insert(fieldName.toLower(), value);
    return *this;
}

QVariant FixtureDive::value(const QString& fieldName) const
{
    const auto found = m_fields.constFind(fieldName.toLower());
    // A field set to a null value is found and returned as null; only a name that was never set
    // ends the program. A misspelt field name therefore can't pass as an empty field.
    if (found == m_fields.cend())
        qFatal("the page asked for an unknown field %s", qPrintable(fieldName));
    return *found;
}

orvane::FieldValueSource FixtureDive::source() const
{
    // The function holds its own copy of the dive, so it may outlive this object and does not see
    // later calls of set().
    return [dive = *this](const QString& fieldName) { return dive.value(fieldName); };
}

FixtureDive FixtureDive::ordinary()
{
    // Returned by value, so a test can change single fields with set() without affecting other
    // tests.
    FixtureDive dive;
    dive.set(QStringLiteral("Dive Number"), 12.0)
        .set(QStringLiteral("Date"), QDate(2024, 5, 1))
        .set(QStringLiteral("Dive Buddy"), QStringLiteral("Mara"))
        .set(QStringLiteral("Site Name"), QStringLiteral("Blue Hole"))
        .set(QStringLiteral("Location"), QStringLiteral("Gozo"))
        .set(QStringLiteral("Weather"), QStringLiteral("Sunny"))
        .set(QStringLiteral("Outside Temperature"), 24.0)
        .set(QStringLiteral("Water"), QStringLiteral("Salt"))
        .set(QStringLiteral("Water Temperature"), 19.0)
        .set(QStringLiteral("Surface"), QStringLiteral("Calm"))
        .set(QStringLiteral("Surf"), QStringLiteral("Small"))
        .set(QStringLiteral("Current"), QStringLiteral("Slow"))
        .set(QStringLiteral("Depth"), 18.5)
        .set(QStringLiteral("Time (TBT)"), 45.0)
        .set(QStringLiteral("Surface interval"), 60.0)
        .set(QStringLiteral("Link to Pictures"), QStringLiteral("example.org/gozo"))
        .set(QStringLiteral("Memo"), QStringLiteral("Octopus under the arch."));
    return dive;
}
