/*
 * Checks the units dialog together with the three caption labels it is handed and rewrites when an
 * option is clicked. A test sets the captions or keeps the metric ones from setup, and the dialog
 * is expected to start with the matching option selected. It then clicks an option, OK or Cancel
 * and compares the captions, MetricChoice or the stored metric setting. The labels belong to
 * m_window, so they last as long as that window does.
 */
#include "DialogsFixture.h"
#include "TestConfig.h"
#include "TestGroup.h"
#include "frmUnits.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

using orvane::frmUnits;

class UnitsDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void clickSwitchesCaptionsAtOnce_data();
    void clickSwitchesCaptionsAtOnce();
    void okStoresTheChoice_data();
    void okStoresTheChoice();
    void choiceLastsBetweenShowings();
    void okHasTheFocus();

private:
    void setCaptions(bool metric);
    // Same order as the caption lists below: depth, outside, water. The comparisons rely on it.
    QStringList captions() const { return {m_depth->text(), m_outside->text(), m_water->text()}; }
    QVariant storedMetric() const
    {
        // An invalid variant means that nothing was stored, which is not the same as a stored
        // false.
        return DialogsFixture::storedSetting(QStringLiteral("metric"), QStringLiteral("B"));
    }

    std::unique_ptr<TestConfig> m_config;
    std::unique_ptr<QWidget> m_window;
    // Not owned here: m_window deletes the labels, and init assigns new ones before each test.
    QLabel* m_depth = nullptr;
    QLabel* m_outside = nullptr;
    QLabel* m_water = nullptr;
};

namespace {
// This is U+00BA, the ordinal indicator, not the similar-looking degree sign U+00B0; captions must
// match it exactly. It has to stay above the lists, since objects in one source file are
// initialised in order.
const QString ordinal = QString(QChar(0x00BA));
const QStringList metricCaptions{QStringLiteral("M"), ordinal + QLatin1Char('C'),
                                 ordinal + QLatin1Char('C')};
const QStringList imperialCaptions{QStringLiteral("Ft"), ordinal + QLatin1Char('F'),
                                   ordinal + QLatin1Char('F')};
} // namespace

void UnitsDialogTest::init()
{
    m_config = std::make_unique<TestConfig>();
    m_window = std::make_unique<QWidget>();
    m_depth = new QLabel(m_window.get());
    m_outside = new QLabel(m_window.get());
    m_water = new QLabel(m_window.get());
    // Tests that do not choose a unit themselves start from metric captions.
    setCaptions(true);
}

void UnitsDialogTest::cleanup()
{
    m_window.reset();
    m_config.reset();
}

void UnitsDialogTest::setCaptions(bool metric)
{
    const QStringList& set = metric ? metricCaptions : imperialCaptions;
    m_depth->setText(set[0]);
    m_outside->setText(set[1]);
    m_water->setText(set[2]);
}

void UnitsDialogTest::clickSwitchesCaptionsAtOnce_data()
{
    QTest::addColumn<bool>("startMetric");
    QTest::addColumn<bool>("clickMetric");
    // Each row clicks the unit that is not shown, so matching captions prove that the click
    // changed them.
    QTest::newRow("metric shown, imperial clicked") << true << false;
    QTest::newRow("imperial shown, metric clicked") << false << true;
}

// A click changes the captions while the dialog is open; Cancel keeps them on
// screen but stores nothing.
void UnitsDialogTest::clickSwitchesCaptionsAtOnce()
{
    QFETCH(bool, startMetric);
    QFETCH(bool, clickMetric);
    setCaptions(startMetric);

    // The dialog is a local with m_window as parent. It is destroyed when the test returns, before
    // cleanup deletes the window, so the parent never tries to delete it.
    frmUnits dialog(m_depth, m_outside, m_water, m_window.get());
    dialog.show();
    QTest::mouseClick(clickMetric ? dialog.optUnitsMetric() : dialog.optUnitsImperial(),
                      Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    QCOMPARE(captions(), clickMetric ? metricCaptions : imperialCaptions);
    QCOMPARE(dialog.MetricChoice(), clickMetric);

    QTest::mouseClick(dialog.cmdUnitsCancel(), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(captions(), clickMetric ? metricCaptions : imperialCaptions);
    // Setup made a new TestConfig, so a valid value here could only have come from this dialog.
    QVERIFY(!storedMetric().isValid());
}

void UnitsDialogTest::okStoresTheChoice_data()
{
    QTest::addColumn<bool>("startMetric");
    QTest::addColumn<QString>("click"); // "metric", "imperial" or "" for none
    QTest::addColumn<bool>("stored");

    QTest::newRow("imperial clicked") << true << "imperial" << false;
    QTest::newRow("metric clicked") << false << "metric" << true;
    // OK stores the selected option even if it was not touched: starting metric with no click
    // stores true, starting imperial stores false.
    QTest::newRow("no click keeps metric") << true << "" << true;
    QTest::newRow("no click keeps imperial") << false << "" << false;
}

void UnitsDialogTest::okStoresTheChoice()
{
    QFETCH(bool, startMetric);
    QFETCH(QString, click);
    QFETCH(bool, stored);
    setCaptions(startMetric);

    frmUnits dialog(m_depth, m_outside, m_water, m_window.get());
    dialog.show();
    // Checked before any click, so this covers the option the dialog picks from the captions
    // alone.
    QCOMPARE(dialog.optUnitsMetric()->isChecked(), startMetric);
    QCOMPARE(dialog.optUnitsImperial()->isChecked(), !startMetric);
    if (click == QLatin1String("metric"))
        QTest::mouseClick(dialog.optUnitsMetric(), Qt::LeftButton);
    else if (click == QLatin1String("imperial"))
        QTest::mouseClick(dialog.optUnitsImperial(), Qt::LeftButton);

    QTest::mouseClick(dialog.cmdUnitsOk(), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    // Compared as a variant, so a missing setting does not pass for false.
    QCOMPARE(storedMetric(), QVariant(stored));
    QCOMPARE(captions(), stored ? metricCaptions : imperialCaptions);
}

// The dialog is hidden, never destroyed: the option last clicked is still
// selected at the next showing, and OK then stores it.
void UnitsDialogTest::choiceLastsBetweenShowings()
{
    // Starting from imperial makes the metric click a real change of option.
    setCaptions(false);
    frmUnits dialog(m_depth, m_outside, m_water, m_window.get());
    dialog.show();
    QTest::mouseClick(dialog.optUnitsMetric(), Qt::LeftButton);
    QTest::mouseClick(dialog.cmdUnitsCancel(), Qt::LeftButton);

    dialog.show();
    QVERIFY(dialog.optUnitsMetric()->isChecked());
    QVERIFY(dialog.MetricChoice());
    // No option is clicked in this showing, so the stored true comes from the click made before
    // Cancel.
    QTest::mouseClick(dialog.cmdUnitsOk(), Qt::LeftButton);
    QCOMPARE(storedMetric(), QVariant(true));
}

void UnitsDialogTest::okHasTheFocus()
{
    frmUnits dialog(m_depth, m_outside, m_water, m_window.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // focusWidget gives the child that holds the focus within this dialog, even if another window
    // is the active one.
    QCOMPARE(dialog.focusWidget(), dialog.cmdUnitsOk());
    // Clicking the option can take the focus off OK, so the next showing has to give it back.
    QTest::mouseClick(dialog.optUnitsImperial(), Qt::LeftButton);
    QTest::mouseClick(dialog.cmdUnitsCancel(), Qt::LeftButton);

    dialog.show();
    QCOMPARE(dialog.focusWidget(), dialog.cmdUnitsOk());
}

ORVANE_TEST_MAIN(UnitsDialogTest)
#include "tst_units.moc"
