/*
 * Loads a local checker page in headless Chromium and returns the JSON object that the page leaves
 * in its "result" element. The browser prints the final DOM, from which findings() cuts the
 * element's text, undoes the HTML escaping and parses it. missingReason() and required() tell
 * callers whether the browser is there and whether the run is under CI.
 */
#include "HeadlessBrowser.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

namespace HeadlessBrowser {

namespace {

const QString chromium = QStringLiteral("/usr/bin/chromium");

QString htmlUnescaped(QString text)
{
    // The ampersand comes last: "&amp;lt;" must become "&lt;", and replacing it first would turn
    // it into "<".
    return text.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
}

} // namespace

QString missingReason()
{
    if (QFileInfo(chromium).isExecutable())
        return QString();
    return QStringLiteral(
        "/usr/bin/chromium is not installed (scripts/install-deps.sh --with-test-tools)");
}

bool required()
{
    // Only the presence of the variable counts, so CI=0 also makes it true.
    return qEnvironmentVariableIsSet("CI");
}

QJsonObject findings(const QString& checkerFile, int virtualTimeMs, QString* failure)
{
    QTemporaryDir profileDir;
    QProcess browser;
    browser.start(chromium,
                  {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                   QStringLiteral("--disable-gpu"), QStringLiteral("--no-first-run"),
                   QStringLiteral("--disable-background-networking"),
                   QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
                   QStringLiteral("--allow-file-access-from-files"),
                   QStringLiteral("--user-data-dir=") + profileDir.path(),
                   QStringLiteral("--virtual-time-budget=%1").arg(virtualTimeMs),
                   QStringLiteral("--dump-dom"), QUrl::fromLocalFile(checkerFile).toString()});
    // Waits up to three minutes of real time, apart from the page's virtual time. `failure` is
    // written without a check, so it must not be null.
    if (!browser.waitForFinished(180000) || browser.exitCode() != 0) {
        *failure = QStringLiteral("the browser did not finish: ")
            + QString::fromUtf8(browser.readAllStandardError().right(2000));
        return {};
    }
    const QString dom = QString::fromUtf8(browser.readAllStandardOutput());
    // The lazy match stops at the first closing tag, and the dot has to match line breaks for JSON
    // spread over several lines.
    static const QRegularExpression result(QStringLiteral("<pre id=\"result\">(.*?)</pre>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch found = result.match(dom);
    const QJsonObject object
        = QJsonDocument::fromJson(htmlUnescaped(found.captured(1)).toUtf8()).object();
    // A missing element, broken JSON and a plain {} all end up here, so a page must report at
    // least one key even when it found no problem.
    if (object.isEmpty())
        *failure = QStringLiteral("the checker page reported nothing: ") + dom.left(2000);
    return object;
}

} // namespace HeadlessBrowser
