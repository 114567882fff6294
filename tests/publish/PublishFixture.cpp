/*
 * Builds the logbooks that the publishing tests read and looks into the site they get back. A test
 * writes dives() or createManyDives() to the fixture's logbook path, calls publish(), then asks
 * for pages, links or file times. Everything it asks is answered from the files in the output
 * folder at that moment, so a later run changes later answers. The output folder's path ends in a
 * slash, which is why file names are simply appended to it.
 */
#include "PublishFixture.h"

#include "DiveProfile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>

PublishFixture::PublishFixture()
{
    QDir().mkpath(outputFolder());
}

orvane::PublishRequest PublishFixture::request() const
{
    orvane::PublishRequest request;
    request.logbookPath = logbookPath();
    request.programFolder = programFolder();
    request.outputFolder = outputFolder();
    // A fixed day and fixed units keep the published text independent of when and where the tests
    // run.
    request.today = QDate(2026, 12, 15);
    request.metricUnits = true;
    return request;
}

orvane::PublishResult PublishFixture::publish() const
{
    return orvane::LogbookPublisher(request()).run();
}

QList<QVariantMap> PublishFixture::dives(int count)
{
    QList<QVariantMap> rows;
    for (int n = 1; n <= count; ++n) {
        // The profile peaks at the same 10 + n metres as the Depth field and ends at minute 40,
        // the Time field. Dive 3, for example, is 13 m deep and dated 2024-01-04.
        const QByteArray profile
            = orvane::DiveProfile({{0, 0}, {3, 10.0 + n}, {30, 8}, {40, 0}}).serialize();
        rows.append({{QStringLiteral("Dive Number"), n},
                     {QStringLiteral("Date"), QDate(2024, 1, 1).addDays(n).toString(Qt::ISODate)},
                     {QStringLiteral("Dive Buddy"), QStringLiteral("Buddy %1").arg(n)},
                     {QStringLiteral("Site Name"), QStringLiteral("Site %1").arg(n)},
                     {QStringLiteral("Location"), QStringLiteral("Gozo")},
                     {QStringLiteral("Weather"), QStringLiteral("Sunny")},
                     {QStringLiteral("Outside Temperature"), 24},
                     {QStringLiteral("Water"), QStringLiteral("Salt")},
                     {QStringLiteral("Water Temperature"), 19},
                     {QStringLiteral("Surface"), QStringLiteral("Calm")},
                     {QStringLiteral("Surf"), QStringLiteral("Small")},
                     {QStringLiteral("Current"), QStringLiteral("Slow")},
                     {QStringLiteral("Depth"), 10.0 + n},
                     {QStringLiteral("Time (TBT)"), 40},
                     {QStringLiteral("Surface interval"), 60},
                     {QStringLiteral("Memo"), QStringLiteral("Memo of dive %1").arg(n)},
                     {QStringLiteral("Dive Proffile"), profile}});
    }
    return rows;
}

// Values are in SI units: 0.0111 m³ x (2e7 - 5e6) Pa is 11.1 l x 150 bar, or 1665 bar litres, and
// 0.003 m³ x 5e6 Pa is 150 more. The tag in the description would show up as markup if a page put
// it out unescaped.
orvane::DiveDetails PublishFixture::twoCylinders()
{
    orvane::DiveDetails d;
    d.durationSeconds = 2700;
    d.meanDepth = 15.0;
    d.latitude = 7.13;
    d.longitude = 134.22;
    d.computerModel = QStringLiteral("Perdix");
    d.computerSerial = QStringLiteral("1234");
    orvane::Cylinder first;
    first.description = QStringLiteral("AL80 <b>");
    first.volume = 0.0111;
    first.workingPressure = 2.07e7;
    first.startPressure = 2e7;
    first.endPressure = 5e6;
    first.oxygen = 0.32;
    first.breathedFirst = true;
    orvane::Cylinder second;
    second.volume = 0.003;
    second.startPressure = 2e7;
    second.endPressure = 1.5e7;
    second.oxygen = 1.0;
    d.cylinders = {first, second};
    return d;
}

void PublishFixture::createManyDives(const QString& logbook, int count)
{
    // Dive 1 is the pattern: the statement below copies its remaining fields and profile into
    // dives 2 to count, so count must be at least 2. The values are matched to the table's columns
    // by position and have to keep their order. Depth repeats every 30 dives: dive 31 is 11 m
    // again.
    TestLogbook::create(logbook, dives(1));
    TestLogbook::execute(
        logbook,
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO \"Orvane Fields Table\" SELECT i, date('2024-01-01', '+' || i || "
            "' days'), 'Buddy ' || i, 'Site ' || i, \"Location\", \"Weather\", "
            "\"Outside Temperature\", \"Water\", \"Water Temperature\", \"Surface\", "
            "\"Surf\", \"Current\", 10 + i % 30, \"Time (TBT)\", \"Surface interval\", "
            "\"Link to Pictures\", 'Memo of dive ' || i, \"Dive Proffile\" "
            "FROM n, \"Orvane Fields Table\" WHERE rowid = 1")
            .arg(count));
}

QStringList PublishFixture::pagesPresent() const
{
    // A folder that bears a page's name is not counted.
    return QDir(outputFolder()).entryList({QStringLiteral("orvane_web_page_*")}, QDir::Files);
}

QString PublishFixture::read(const QString& name) const
{
    QFile file(outputFolder() + name);
    // A missing file reads as empty text, just like an empty one; exists() tells them apart.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

bool PublishFixture::exists(const QString& name) const
{
    return QFile::exists(outputFolder() + name);
}

QStringList PublishFixture::indexLinks() const
{
    // Matches only a link that directly follows the opening of a number cell, so links elsewhere
    // on the page are left out.
    static const QRegularExpression link(
        QStringLiteral("<td class=\"number\"[^>]*><a href=\"([^\"]+)\">"));
    QStringList links;
    auto it = link.globalMatch(read(QStringLiteral("index.html")));
    while (it.hasNext())
        links.append(QUrl::fromPercentEncoding(it.next().captured(1).toUtf8()));
    return links;
}

QMap<QString, QDateTime> PublishFixture::fileTimes() const
{
    QMap<QString, QDateTime> times;
    const QDir folder(outputFolder());
    for (const QFileInfo& info : folder.entryInfoList(QDir::Files))
        times.insert(info.fileName(), info.lastModified());
    return times;
}

void PublishFixture::ageFiles() const
{
    const QDateTime past = QDateTime::currentDateTime().addDays(-3);
    const QDir folder(outputFolder());
    for (const QString& name : folder.entryList(QDir::Files)) {
        QFile file(folder.filePath(name));
        // ReadWrite opens the file without emptying it, which WriteOnly would do. Failure ends the
        // whole test program, since a file left with a fresh time would make a later comparison
        // meaningless.
        if (!file.open(QIODevice::ReadWrite)
            || !file.setFileTime(past, QFile::FileModificationTime))
            qFatal("cannot age %s", qPrintable(name));
    }
}
