/*
 * Clicks the record buttons of a real window and checks the dive on show as well as the rows in
 * the file. buttons() plays a click string from its data table through click(), then closes the
 * window and compares the column of dive numbers. The other tests follow typed values, memo and
 * dive chart as the window moves between dives, and the last one also starts a second window on
 * the same file. A move or a close comes before the file is read, as that is when typed values are
 * written.
 */
#include "AppFixture.h"

#include "ChartBox.h"
#include "DataControl.h"
#include "FieldKinds.h"
#include "frmOrvane.h"
#include "ui_frmOrvane.h"

#include <QDate>
#include <QLocale>
#include <QPushButton>
#include <QTest>

// The five buttons on the real window, over empty, one-dive and many-dive
// logbooks. Clicks are written as a string: "<<", "<", ">", ">>" and "D".
class TestNavigation : public QObject
{
    Q_OBJECT

private slots:
    void buttons_data();
    void buttons();
    void typedValuesStayWithTheirDive();
    void newDiveHasFreshChartAndEmptyMemo();
    void chartSurvivesRestartAndUnreadableIsKept();

private:
    static void click(frmOrvane& window, const QString& button);
};

void TestNavigation::click(frmOrvane& window, const QString& button)
{
    Ui::frmOrvane* ui = window.ui();
    // Whatever is not one of the four arrows means delete, so a mistyped click string would remove
    // a dive.
    QPushButton* target = button == QLatin1String("<<") ? ui->cmdMoveFirst
        : button == QLatin1String("<")                  ? ui->cmdMoveBack
        : button == QLatin1String(">")                  ? ui->cmdMoveForward
        : button == QLatin1String(">>")                 ? ui->cmdMoveLast
                                                        : ui->cmdDeleteRecord;
    QTest::mouseClick(target, Qt::LeftButton);
}

void TestNavigation::buttons_data()
{
    QTest::addColumn<int>("dives");
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QString>("shown"); // txtDiveNumber afterwards
    QTest::addColumn<QVariantList>("table"); // dive numbers in the file afterwards
    QTest::addColumn<bool>("reported"); // the diver was told of a failure

    // Turns a braced list into the QVariantList that AppFixture::column() is compared with.
    auto numbers = [](std::initializer_list<double> list) {
        QVariantList values;
        for (double n : list)
            values << n;
        return values;
    };
    const QVariantList three = numbers({1, 2, 3});

    QTest::newRow("start shows the first dive") << 3 << ""
                                                << "1" << three << false;
    QTest::newRow("< on the first dive stays") << 3 << "<"
                                               << "1" << three << false;
    QTest::newRow("<< from the middle") << 3 << "> <<"
                                        << "1" << three << false;
    QTest::newRow("< from the middle") << 3 << "> > <"
                                       << "2" << three << false;
    QTest::newRow("> to the next") << 3 << ">"
                                   << "2" << three << false;
    QTest::newRow(">> to the last") << 3 << ">>"
                                    << "3" << three << false;
    QTest::newRow(">> on the last stays") << 3 << ">> >>"
                                          << "3" << three << false;
    // ">>" reaches dive 12, the first ">" finds no next dive and makes 13, and the second makes 14
    // in the same way.
    QTest::newRow("> past the last of 12 makes 13, then 14")
        << 12 << ">> > >"
        << "14" << numbers({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}) << false;
    QTest::newRow("> on the only dive makes 2") << 1 << ">"
                                                << "2" << numbers({1, 2}) << false;
    QTest::newRow("> on an empty logbook makes 1") << 0 << ">"
                                                   << "1" << numbers({1}) << false;
    QTest::newRow("<< and < on an empty logbook do nothing") << 0 << "<< <"
                                                             << "" << QVariantList() << false;
    // Unlike "<<" and "<", which do nothing without a word on an empty logbook, ">>" is expected
    // to report an error.
    QTest::newRow(">> on an empty logbook is reported") << 0 << ">>"
                                                        << "" << QVariantList() << true;
    // ">" goes to 2, "D" removes it and falls back to 1, ">" goes to 3 and the last ">" makes a
    // new dive. Its number agrees with the two dives left plus one, 2 + 1 = 3, and not with the
    // highest number plus one, so 3 is there twice.
    QTest::newRow("delete 2, then > twice makes a second 3") << 3 << "> D > >"
                                                             << "3" << numbers({1, 3, 3}) << false;
    QTest::newRow("delete the last shows the one before") << 3 << ">> D"
                                                          << "2" << numbers({1, 2}) << false;
    // There is no dive before the first to fall back to, so the number box is empty although 2 and
    // 3 remain. The next three rows show that "<", "<<" and ">" each lead from this state to 2,
    // the first dive left.
    QTest::newRow("delete the first leaves none current") << 3 << "D"
                                                          << "" << numbers({2, 3}) << false;
    QTest::newRow("delete the first, then <") << 3 << "D <"
                                              << "2" << numbers({2, 3}) << false;
    QTest::newRow("delete the first, then <<") << 3 << "D <<"
                                               << "2" << numbers({2, 3}) << false;
    QTest::newRow("delete the first, then >") << 3 << "D >"
                                              << "2" << numbers({2, 3}) << false;
    // The first "D" leaves no dive current, so the second has nothing to delete: it is reported,
    // and 2 and 3 stay in the file.
    QTest::newRow("delete with no dive current is reported") << 3 << "D D"
                                                             << "" << numbers({2, 3}) << true;
    // Once its only dive is gone the logbook acts like an empty one, and numbering starts again at
    // 1.
    QTest::newRow("delete the only dive, then > makes 1") << 1 << "D >"
                                                          << "1" << numbers({1}) << false;
}

void TestNavigation::buttons()
{
    QFETCH(int, dives);
    QFETCH(QString, clicks);
    QFETCH(QString, shown);
    QFETCH(QVariantList, table);
    QFETCH(bool, reported);

    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(dives));
    auto window = fixture.startWindow();
    // Skipping empty parts turns the empty string of the first row into no clicks at all, where a
    // plain split would give one empty click and so a delete.
    for (const QString& button : clicks.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        click(*window, button);

    QCOMPARE(window->ui()->txtDiveNumber->text(), shown);
    QCOMPARE(!fixture.errors.isEmpty(), reported);
    // The window is closed before the file is read, so the column shows what is left after the
    // program has finished with it.
    window->close();
    QCOMPARE(AppFixture::column(fixture.logbookPath(), QStringLiteral("Dive Number")), table);
}

void TestNavigation::typedValuesStayWithTheirDive()
{
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(2));
    auto window = fixture.startWindow();
    // Goes to dive 2, the last one, so that the later ">" both leaves the edited dive and makes
    // dive 3.
    click(*window, QStringLiteral(">>"));
    QTest::keyClicks(window->ui()->txtDepth, QStringLiteral("18.5"));
    window->ui()->cmbWeather->setCurrentIndex(1);
    click(*window, QStringLiteral(">"));

    QCOMPARE(window->ui()->txtDiveNumber->text(), QStringLiteral("3"));
    QCOMPARE(window->ui()->txtDepth->text(), QString());
    // The box shows the date in the short form of the user's locale, while the file is checked
    // further down for the ISO form of the same day.
    QCOMPARE(window->ui()->txtDate->text(),
             QLocale().toString(QDate::currentDate(), orvane::FieldKinds::shortDateFormat()));
    QCOMPARE(AppFixture::value(fixture.logbookPath(), 2, QStringLiteral("Depth")), QVariant(18.5));
    // The spelling is that of the program's own list, where this is the entry at index 1; the test
    // has to follow it.
    QCOMPARE(AppFixture::value(fixture.logbookPath(), 2, QStringLiteral("Weather")),
             QVariant(QStringLiteral("Clowdy")));
    // An empty QVariant stands for NULL: a field nobody filled in is stored as no value, neither
    // as 0 nor as the depth of the dive before.
    QCOMPARE(AppFixture::value(fixture.logbookPath(), 3, QStringLiteral("Depth")), QVariant());
    QCOMPARE(AppFixture::value(fixture.logbookPath(), 3, QStringLiteral("Date")),
             QVariant(QDate::currentDate().toString(Qt::ISODate)));
    QCOMPARE(AppFixture::value(fixture.logbookPath(), 3, QStringLiteral("Site Name")), QVariant());
}

void TestNavigation::newDiveHasFreshChartAndEmptyMemo()
{
    AppFixture fixture;
    QList<QVariantMap> rows = TestLogbook::numberedDives(1);
    // After the heading line come three lines of two numbers, hence the three points expected
    // below.
    rows[0][QStringLiteral("Dive Proffile")] = QByteArray("orvane-profile 1\n0 0\n5 18\n40 0\n");
    TestLogbook::create(fixture.logbookPath(), rows);
    auto window = fixture.startWindow();
    QCOMPARE(window->chartBox()->profile().points().size(), 3);

    click(*window, QStringLiteral(">"));
    // A new dive's chart is the heading line alone, with no points carried over from dive 1. Going
    // back must then bring the three points into view again.
    QCOMPARE(window->chartBox()->storedValue(), QByteArray("orvane-profile 1\n"));
    click(*window, QStringLiteral("<"));
    QCOMPARE(window->chartBox()->profile().points().size(), 3);

    window->close();
    const QString path = fixture.logbookPath();
    QCOMPARE(AppFixture::value(path, 2, QStringLiteral("Dive Proffile")),
             QVariant(QByteArray("orvane-profile 1\n")));
    QCOMPARE(AppFixture::value(path, 2, QStringLiteral("Memo")), QVariant(QString()));
    // The comparison above may not tell an empty text from a missing one, so this makes sure that
    // the memo is stored as empty text and not as NULL.
    QVERIFY(!AppFixture::value(path, 2, QStringLiteral("Memo")).isNull());
    QCOMPARE(AppFixture::value(path, 1, QStringLiteral("Dive Proffile")),
             QVariant(QByteArray("orvane-profile 1\n0 0\n5 18\n40 0\n")));
}

void TestNavigation::chartSurvivesRestartAndUnreadableIsKept()
{
    AppFixture fixture;
    QList<QVariantMap> rows = TestLogbook::numberedDives(2);
    // The length is given by hand: 8 bytes and 17 characters make 25, so 26 takes in the closing
    // zero byte of the literal too. That byte has to survive like the others.
    const QByteArray foreign("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1 old chart object", 26);
    rows[1][QStringLiteral("Dive Proffile")] = foreign;
    TestLogbook::create(fixture.logbookPath(), rows);
    {
        // The block destroys the first window before the file is read and before the second window
        // opens it.
        auto window = fixture.startWindow();
        // The new chart belongs to dive 1, and the move to dive 2 that follows takes the window
        // off it.
        window->chartBox()->setProfile(orvane::DiveProfile({{0, 0}, {10, 21.5}, {35, 0}}));
        click(*window, QStringLiteral(">"));
        // The box has to say that it cannot read these bytes, rather than pass them off as an
        // empty chart.
        QVERIFY(!window->chartBox()->isReadable());
        // Editing another field of the dive keeps its chart as it was.
        QTest::keyClicks(window->ui()->txtLocation, QStringLiteral("Reef"));
        click(*window, QStringLiteral("<"));
        window->close();
    }
    QCOMPARE(AppFixture::value(fixture.logbookPath(), 2, QStringLiteral("Dive Proffile")),
             QVariant(foreign));
    // Shows that the row really was written after the edit, without which the unchanged chart
    // would prove little.
    QCOMPARE(AppFixture::value(fixture.logbookPath(), 2, QStringLiteral("Location")),
             QVariant(QStringLiteral("Reef")));

    // The second window starts on dive 1 and has nothing but the file to get the three points
    // from.
    auto window = fixture.startWindow();
    QCOMPARE(window->chartBox()->profile().points().size(), 3);
}

QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
