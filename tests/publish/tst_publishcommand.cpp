#include "PublishCommand.h"
#include "PublishFixture.h"
#include "frmOrvane.h"
#include "ui_frmOrvane.h"

#include <QAction>
#include <QLocale>
#include <QMenu>
#include <QTest>

using namespace orvane;

// Tools > Publish logbook in the real window.
class TestPublishCommand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void entryEndsTheToolsMenu();
    void publishesPendingEditsAfterConfirmation();
    void declinedPublishWritesNothing();
    void errorReachesTheDiver();
};

namespace {

QAction* publishAction(frmOrvane& window)
{
    return window.toolsMenu()->findChild<QAction*>(QStringLiteral("mnuPublishLogbook"));
}

} // namespace

void TestPublishCommand::initTestCase()
{
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
}

void TestPublishCommand::cleanup()
{
    PublishCommand::setPromptsForTesting({});
}

void TestPublishCommand::entryEndsTheToolsMenu()
{
    PublishFixture fixture;
    auto window = fixture.startWindow();
    const QList<QAction*> actions = window->toolsMenu()->actions();
    // Only the entries of capabilities added later follow it.
    const qsizetype publish = actions.indexOf(publishAction(*window));
    QVERIFY(publish >= 0);
    QCOMPARE(actions.at(publish)->text(), QStringLiteral("&Publish logbook..."));
    for (qsizetype later = publish + 1; later < actions.size(); ++later)
        QCOMPARE(actions.at(later)->objectName(), QStringLiteral("mnuDiveDetails"));
    QCOMPARE(actions.first()->objectName(), QStringLiteral("mnuGenerateHTML"));
}

void TestPublishCommand::publishesPendingEditsAfterConfirmation()
{
    PublishFixture fixture;
    AppFixture::createLogbook(fixture.logbookPath(), PublishFixture::dives(3));
    auto window = fixture.startWindow();
    window->setHTMLPath(fixture.outputFolder());
    window->ui()->txtSiteName->setFocus();
    window->ui()->txtSiteName->clear();
    QTest::keyClicks(window->ui()->txtSiteName, QStringLiteral("Blue Hole"));

    QStringList questions, messages;
    PublishCommand::setPromptsForTesting({[&](const QString& q) {
                                              questions.append(q);
                                              return true;
                                          },
                                          [&](const QString& m) { messages.append(m); }});
    publishAction(*window)->trigger();

    QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.value(0).second));
    QCOMPARE(questions.size(), 1);
    QVERIFY(questions.first().contains(QLatin1String("all 3 dives")));
    QVERIFY(questions.first().contains(fixture.outputFolder()));
    QCOMPARE(messages.size(), 1);
    QCOMPARE(AppFixture::value(fixture.logbookPath(), 1, QStringLiteral("Site Name")).toString(),
             QStringLiteral("Blue Hole"));
    QVERIFY(fixture.read(QStringLiteral("orvane_web_page_ 1.htm")).contains("Blue Hole"));
    QVERIFY(fixture.read(QStringLiteral("index.html")).contains("Blue Hole"));
    // The window stays on the dive it showed.
    QCOMPARE(window->orvaneData().recordset().currentRowId(), 1);
    QCOMPARE(window->ui()->txtSiteName->text(), QStringLiteral("Blue Hole"));
}

void TestPublishCommand::declinedPublishWritesNothing()
{
    PublishFixture fixture;
    AppFixture::createLogbook(fixture.logbookPath(), PublishFixture::dives(2));
    auto window = fixture.startWindow();
    window->setHTMLPath(fixture.outputFolder());
    PublishCommand::setPromptsForTesting({[](const QString&) { return false; }, {}});
    publishAction(*window)->trigger();
    QVERIFY(fixture.fileTimes().isEmpty());
    QVERIFY(fixture.errors.isEmpty());
}

void TestPublishCommand::errorReachesTheDiver()
{
    PublishFixture fixture;
    AppFixture::createLogbook(fixture.logbookPath(), PublishFixture::dives(2));
    auto window = fixture.startWindow();
    window->setHTMLPath(fixture.programFolder() + QStringLiteral("/gone/"));
    bool asked = false;
    PublishCommand::setPromptsForTesting({[&](const QString&) { return asked = true; }, {}});
    publishAction(*window)->trigger();
    QVERIFY(!asked);
    QCOMPARE(fixture.errors.size(), 1);
    QCOMPARE(fixture.errors.first().first, 76);
    QVERIFY(fixture.errors.first().second.contains(QLatin1String("gone")));
    QVERIFY(window->isVisible());
}

QTEST_MAIN(TestPublishCommand)
#include "tst_publishcommand.moc"
