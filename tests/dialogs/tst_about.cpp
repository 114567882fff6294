/*
 * Checks the wording of the About text line by line, then the window that shows it. showAbout does
 * not return until the window is closed, so each test that shows it first queues a zero timer,
 * which runs inside the window's event loop, looks at the window and presses its close button.
 * Without that timer the test would hang.
 */
#include "AboutText.h"
#include "TestGroup.h"
#include "frmAbout.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using orvane::AboutText;
using orvane::frmAbout;

class AboutWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void textHasTwelveLines();
    void textLines_data();
    void textLines();
    void windowShowsTheTextAfreshEveryTime();
    void windowIsFixedAndModal();
};

void AboutWindowTest::textHasTwelveLines()
{
    const QString text = AboutText();
    QVERIFY(text.startsWith(QStringLiteral("Name of the application: Orvane \r\n")));
    QVERIFY(text.endsWith(QStringLiteral("\r\nDive safe and have fun")));
    // Every line break is CR LF, with none after the last line.
    QCOMPARE(text.count(QStringLiteral("\r\n")), 11);
    // Equal counts of CR, LF and the pair prove that neither character stands alone. Eleven breaks
    // separate twelve lines.
    QCOMPARE(text.count(QLatin1Char('\r')), 11);
    QCOMPARE(text.count(QLatin1Char('\n')), 11);
    QCOMPARE(text.split(QStringLiteral("\r\n")).size(), 12);
}

void AboutWindowTest::textLines_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("expected"); // a null text: any wording but not empty

    QTest::newRow("1 name") << 1 << "Name of the application: Orvane ";
    QTest::newRow("2 date") << 2 << "Date: July 2000";
    QTest::newRow("3 version") << 3 << "Version: 0.1";
    QTest::newRow("4 credits") << 4 << QString();
    // Given as "" the text is empty but not null, so this line must be exactly blank, while a null
    // QString() accepts any wording.
    QTest::newRow("5") << 5 << "";
    QTest::newRow("6 description")
        << 6
        << "Description: This program is an alternative to the old fashion way of recording your "
           "dives. The program save its inputs in an Access database so you can browse this "
           "database with the database browser of your choice";
    QTest::newRow("7") << 7 << "";
    QTest::newRow("8 usage")
        << 8
        << "Usage: open your database from the File menu and put your dive data in. Double click "
           "on the Dive Profile box to manually enter your dive profile. Use the '<' '>' '<<' "
           "'>>' buttons to get to the previous/next/first/last record in the database. If you "
           "don't know to operate those buttons you don't deserve to use this program.";
    QTest::newRow("9") << 9 << "";
    QTest::newRow("10 credits") << 10 << QString();
    QTest::newRow("11") << 11 << "";
    QTest::newRow("12 greeting") << 12 << "Dive safe and have fun";
}

void AboutWindowTest::textLines()
{
    QFETCH(int, line);
    QFETCH(QString, expected);
    // The rows count from 1 and the list from 0. value() gives an empty text for a line that does
    // not exist instead of stopping the program.
    const QString actual = AboutText().split(QStringLiteral("\r\n")).value(line - 1);
    if (expected.isNull())
        QVERIFY(!actual.trimmed().isEmpty());
    else
        QCOMPARE(actual, expected);
}

void AboutWindowTest::windowShowsTheTextAfreshEveryTime()
{
    QWidget mainWindow;
    frmAbout about(&mainWindow);
    const QStringList lines = AboutText().split(QStringLiteral("\r\n"));

    QStringList firstShown;
    // The references captured here stay valid, because the timer fires while showAbout below is
    // still running.
    QTimer::singleShot(0, this, [&] {
        firstShown = about.txtAbout()->toPlainText().split(QLatin1Char('\n'));
        about.txtAbout()->setFocus();
        QTest::keyClicks(about.txtAbout(), QStringLiteral("typed by the diver"));
        QTest::mouseClick(about.cmdCloseAboutForm(), Qt::LeftButton);
    });
    about.showAbout();
    QCOMPARE(firstShown, lines);
    QVERIFY(!about.isVisible());
    // The typed text outlives the closing, which proves that typing worked and that the second
    // showing has to set the text again.
    QVERIFY(about.txtAbout()->toPlainText().contains(QStringLiteral("typed by the diver")));

    QString secondShown;
    QTimer::singleShot(0, this, [&] {
        secondShown = about.txtAbout()->toPlainText();
        about.cmdCloseAboutForm()->click();
    });
    about.showAbout();
    QCOMPARE(secondShown.split(QLatin1Char('\n')), lines);
}

void AboutWindowTest::windowIsFixedAndModal()
{
    frmAbout about;
    QCOMPARE(about.windowTitle(), QStringLiteral("About the Orvane program"));
    QVERIFY(!(about.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(about.windowFlags() & Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes leave the window nothing to be resized to.
    QCOMPARE(about.minimumSize(), about.maximumSize());

    // Stays null if the timer does not run or no window is modal, and the comparison at the end
    // then fails.
    QWidget* modal = nullptr;
    QTimer::singleShot(0, this, [&] {
        modal = QApplication::activeModalWidget();
        about.cmdCloseAboutForm()->click();
    });
    about.showAbout();
    QCOMPARE(modal, &about);
}

ORVANE_TEST_MAIN(AboutWindowTest)
#include "tst_about.moc"
