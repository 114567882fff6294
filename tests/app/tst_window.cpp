/*
 * Starts the main window on small logbooks and checks it as a diver sees, types into and hears it:
 * whole texts, focus and keys, spoken names, growth with the desktop font and the fit remembered
 * between starts. Where a test sets them, font, fixture and logbook come in that order before
 * startWindow(), since the window takes them up as it starts. clippedTexts, scaled and lookOf turn
 * the shown window into lists and rectangles to compare. Modal dialogs are looked at inside
 * whileModal, while the command that opened them still waits, and must be closed there.
 */
#include "AppFixture.h"
#include "TestGroup.h"

#include "ChartBox.h"
#include "FormFitting.h"
#include "ProfileEditorDialog.h"
#include "ProfileRenderer.h"
#include "frmAbout.h"
#include "frmGetPath.h"
#include "frmOrvane.h"
#include "ui_frmOrvane.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>

namespace {

QString describe(const QWidget* widget, const QString& text)
{
    return QStringLiteral("%1 \"%2\"").arg(widget->objectName(), text);
}

bool fitsIn(const QRect& place, const QFont& font, int flags, const QString& text)
{
    // boundingRect lays the text out in the place by the same flags the widget uses, but may
    // return a rectangle larger than the place. With word wrap a long text grows downwards,
    // without it to the side; either way contains() then fails.
    return place.contains(QFontMetrics(font).boundingRect(place, flags, text));
}

// Every text of the form that does not show whole, measured on the widgets as
// they stand on screen.
QStringList clippedTexts(const QWidget* form)
{
    QStringList clipped;
    const QList<QWidget*> children = form->findChildren<QWidget*>();
    for (const QWidget* widget : children) {
        // isVisible() is also false for each child of a form that is not shown. Such a form gives
        // an empty list, which reads as "all fits", so callers have to show it first.
        if (!widget->isVisible())
            continue;
        // None of these widget classes derives from another, so the order of the branches does not
        // matter. Widgets of other kinds are passed over. The line edit inside a combo box is
        // itself among the children and reaches the last branch too.
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            int flags = int(label->alignment());
            if (label->wordWrap())
                flags |= Qt::TextWordWrap;
            if (!fitsIn(label->rect(), label->font(), flags, label->text()))
                clipped << describe(label, label->text());
        } else if (const auto* radio = qobject_cast<const QRadioButton*>(widget)) {
            // The text of a radio button starts after its round mark and the gap beside it. With a
            // mark of 13 and a gap of 6, a button 100 wide leaves 81 for the text.
            const int indicator = radio->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth)
                + radio->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
            const QRect place = radio->rect().adjusted(indicator, 0, 0, 0);
            // With TextShowMnemonic the & before a shortcut letter is not counted as a character
            // that takes up room.
            if (!fitsIn(place, radio->font(),
                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, radio->text()))
                clipped << describe(radio, radio->text());
        } else if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
            // Inside the button's frame.
            const QRect place = button->rect().adjusted(2, 2, -2, -2);
            if (!fitsIn(place, button->font(), Qt::AlignCenter | Qt::TextShowMnemonic,
                        button->text()))
                clipped << describe(button, button->text());
        } else if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
            // The drive list's items are the machine's; its list shows them whole.
            const QLineEdit* field = combo->lineEdit();
            // A combo box has a line edit only when it can be typed into, otherwise lineEdit() is
            // null.
            if (!field)
                continue;
            const QFontMetrics metrics(combo->font());
            // Each item is measured, not just the chosen one, because any of them can end up in
            // the box. Four pixels of the width stay free: a field 100 wide takes items up to 96.
            for (int i = 0; i < combo->count(); ++i) {
                if (metrics.horizontalAdvance(combo->itemText(i)) > field->width() - 4
                    || metrics.height() > field->height())
                    clipped << describe(combo, combo->itemText(i));
            }
        } else if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
            // A value may well be longer than its box, so only the height counts: a box 21 high
            // with a frame of 2 has 17 left for a line of text.
            const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
            if (QFontMetrics(edit->font()).height() > edit->height() - 2 * frame)
                clipped << describe(edit, QStringLiteral("a line of text"));
        }
    }
    return clipped;
}

// The application font for as long as it lives.
class ApplicationFont
{
public:
    // A size of 0 or less leaves the font alone. Declare the object before the fixture and the
    // window: they are then built with the new font and are gone before the old one comes back.
    explicit ApplicationFont(qreal pointSize)
        : m_previous(QApplication::font())
    {
        if (pointSize > 0) {
            QFont font = m_previous;
            font.setPointSizeF(pointSize);
            QApplication::setFont(font);
        }
    }
    // A failed check returns from the test at once; the destructor still runs then, so the next
    // row starts from the font the desktop gave.
    ~ApplicationFont() { QApplication::setFont(m_previous); }

private:
    QFont m_previous;
};

// A designed place at a scale, edges rounded as the form rounds them.
QRect scaled(const QRect& place, qreal factor)
{
    // Left and right edge are rounded, and the width is what lies between them. A box at 88, 89
    // wide, scaled by 1.0625 has its edges at 93.5 and 188.06, rounded to 94 and 188, so it is 94
    // wide; rounding the scaled width alone would give 95.
    const auto edge = [factor](int value) { return int(std::lround(value * factor)); };
    const int left = edge(place.left());
    const int top = edge(place.top());
    return QRect(left, top, edge(place.left() + place.width()) - left,
                 edge(place.top() + place.height()) - top);
}

// Where every control of the window stands and in which font, the window's
// own font and its menu bar's among them.
QStringList lookOf(frmOrvane& window)
{
    const auto describeFont = [](const QFont& font) {
        return QStringLiteral("%1 %2pt").arg(font.family()).arg(font.pointSizeF());
    };
    // One line of text for each thing, so that a comparison can name the first one that differs.
    QStringList look{
        QStringLiteral("window %1 %2x%3")
            .arg(describeFont(window.font()))
            .arg(window.width())
            .arg(window.height()),
        QStringLiteral("menu bar %1").arg(describeFont(window.menuBar()->font())),
        QStringLiteral("scale %1").arg(window.formScale()),
    };
    // The lines follow the order in which the controls were created. Two looks can be compared
    // line by line only because both windows are built the same way.
    const QList<QWidget*> controls = window.centralWidget()->findChildren<QWidget*>();
    for (const QWidget* control : controls) {
        // A drop-down list's own window is laid out when it opens.
        if (control->window() != &window)
            continue;
        const QRect place = control->geometry();
        look << QStringLiteral("%1 %2 %3,%4 %5x%6")
                    .arg(control->objectName(), describeFont(control->font()))
                    .arg(place.x())
                    .arg(place.y())
                    .arg(place.width())
                    .arg(place.height());
    }
    return look;
}

QWidget* field(frmOrvane& window, const QString& name)
{
    // A misspelt name ends the whole run here with that name in the message, so callers can use
    // the result without a null check.
    auto* widget = window.findChild<QWidget*>(name);
    if (!widget)
        qFatal("no field %s", qPrintable(name));
    return widget;
}

} // namespace

// The main window and its dialogs read right at any desktop font and scale
// (a second run of this test uses twice the scale), take the keyboard where a
// diver expects it and name every field for a screen reader.
class TestWindow : public QObject
{
    Q_OBJECT

private slots:
    void captionsFitTheirPlaces_data();
    void captionsFitTheirPlaces();
    void dialogTextsFit_data();
    void dialogTextsFit();
    void aboutShowsAllItsLines_data();
    void aboutShowsAllItsLines();
    void diveNumberHasTheFocusAtStart();
    void chartBoxTakesFocusAndOpensOnKeys_data();
    void chartBoxTakesFocusAndOpensOnKeys();
    void fieldsAreNamedByTheirCaptions_data();
    void fieldsAreNamedByTheirCaptions();
    void dropDownsAreSpokenByTheirCaptions();
    void buttonsAndChartHaveSpokenWords_data();
    void buttonsAndChartHaveSpokenWords();
    void longValuesShowTheirBeginning();
    void formGrowsWithTheDesktopFont_data();
    void formGrowsWithTheDesktopFont();
    void chartAtStartIsTheChartAsDrawn();
    void rememberedFitIsTheMeasuredOne_data();
    void rememberedFitIsTheMeasuredOne();
    void wrongRememberedFitIsMeasuredAgain();

private:
    // This stands outside the slots so that Qt Test does not run it as a test of its own.
    void fontSizes();
};

void TestWindow::fontSizes()
{
    QTest::addColumn<qreal>("pointSize");
    // The 0 tells ApplicationFont to keep the font as it is.
    QTest::newRow("desktop font") << 0.0;
    QTest::newRow("14 pt") << 14.0;
    QTest::newRow("20 pt") << 20.0;
}

void TestWindow::captionsFitTheirPlaces_data()
{
    fontSizes();
}

void TestWindow::captionsFitTheirPlaces()
{
    QFETCH(qreal, pointSize);
    const ApplicationFont applicationFont(pointSize);
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(1));
    auto window = fixture.startWindow();

    // The captions are measured here whether they are visible or not, while clippedTexts below
    // passes over hidden ones.
    for (QLabel* label : window->captionLabels()) {
        QVERIFY2(fitsIn(label->rect(), label->font(),
                        int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0),
                        label->text()),
                 qPrintable(label->text()));
    }
    QVERIFY2(clippedTexts(window->centralWidget()).isEmpty(),
             qPrintable(clippedTexts(window->centralWidget()).join(u',')));
    // The places are the designed ones, grown with the desktop's font.
    QCOMPARE(window->ui()->Label_16->geometry(),
             scaled(QRect(416, 16, 73, 17), window->formScale()));
    // At a scale of 1.0625 the place expected here is 94,13 with a size of 94 by 22.
    QCOMPARE(window->ui()->txtDiveNumber->geometry(),
             scaled(QRect(88, 12, 89, 21), window->formScale()));

    // Imperial captions fit too.
    whileModal([&] { window->ui()->mnuSetupUnits->trigger(); },
               [](QWidget* units) {
                   // The captions follow the radio button as soon as it is clicked, and Cancel
                   // does not take that back: lblDepth has to read Ft once the dialog is closed.
                   units->findChild<QRadioButton*>(QStringLiteral("optUnitsImperial"))->click();
                   units->findChild<QPushButton*>(QStringLiteral("cmdUnitsCancel"))->click();
               });
    QCOMPARE(window->ui()->lblDepth->text(), QStringLiteral("Ft"));
    QVERIFY2(clippedTexts(window->centralWidget()).isEmpty(),
             qPrintable(clippedTexts(window->centralWidget()).join(u',')));
}

void TestWindow::dialogTextsFit_data()
{
    fontSizes();
}

void TestWindow::dialogTextsFit()
{
    QFETCH(qreal, pointSize);
    const ApplicationFont applicationFont(pointSize);
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(1));
    auto window = fixture.startWindow();

    const auto checkModal = [&](QAction* command, const char* closeButton) {
        whileModal([&] { command->trigger(); },
                   [&](QWidget* dialog) {
                       // The texts are measured while the dialog is on screen, and the result is
                       // checked only after the click that closes it. A failing QVERIFY2 returns
                       // from this function at once, and a dialog still open would keep trigger()
                       // from coming back.
                       const QStringList clipped = clippedTexts(dialog);
                       dialog->findChild<QPushButton*>(QString::fromLatin1(closeButton))->click();
                       QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u',')));
                   });
    };
    checkModal(window->ui()->mnuSetupUnits, "cmdUnitsCancel");
    checkModal(window->ui()->mnuAbout, "cmdCloseAboutForm");
    // The memo opens from a button and not from a menu command, so checkModal cannot take it.
    whileModal([&] { QTest::mouseClick(window->ui()->cmdOpenMemo, Qt::LeftButton); },
               [&](QWidget* memo) {
                   const QStringList clipped = clippedTexts(memo);
                   memo->findChild<QPushButton*>(QStringLiteral("cmdCloseMemo"))->click();
                   QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u',')));
               });

    window->ui()->mnuSetupHTMLPath->trigger();
    QVERIFY(window->pathChooser());
    // The path chooser is not modal: trigger() comes back at once with the window perhaps not on
    // screen yet. Its texts are measured after it is exposed, and it is closed by hand below.
    QVERIFY(QTest::qWaitForWindowExposed(window->pathChooser()));
    QVERIFY2(clippedTexts(window->pathChooser()).isEmpty(),
             qPrintable(clippedTexts(window->pathChooser()).join(u',')));
    window->pathChooser()->close();
}

void TestWindow::aboutShowsAllItsLines_data()
{
    fontSizes();
}

void TestWindow::aboutShowsAllItsLines()
{
    QFETCH(qreal, pointSize);
    const ApplicationFont applicationFont(pointSize);
    AppFixture fixture;
    auto window = fixture.startWindow();
    // The values are collected while the dialog is open and compared after it has closed. The -1
    // makes the check of scrolled fail if the dialog never came up.
    QRect last;
    QRect viewport;
    int scrolled = -1;
    QString shown;
    whileModal([&] { window->ui()->mnuAbout->trigger(); },
               [&](QWidget* about) {
                   auto* text = about->findChild<QPlainTextEdit*>(QStringLiteral("txtAbout"));
                   scrolled = text->verticalScrollBar()->value();
                   // textCursor() returns a copy. Moving that to the end does not move the cursor
                   // of the box, so nothing scrolls, and cursorRect tells where the last line
                   // stands in the view as first shown.
                   QTextCursor end = text->textCursor();
                   end.movePosition(QTextCursor::End);
                   last = text->cursorRect(end);
                   viewport = text->viewport()->rect();
                   shown = text->toPlainText();
                   about->findChild<QPushButton*>(QStringLiteral("cmdCloseAboutForm"))->click();
               });
    QCOMPARE(scrolled, 0);
    // This makes sure that the end measured above is the end of the whole text. An empty box would
    // pass the place check with its only line.
    QVERIFY(shown.endsWith(QStringLiteral("Dive safe and have fun")));
    QVERIFY2(viewport.contains(last),
             qPrintable(QStringLiteral("last line at %1..%2 of %3")
                            .arg(last.top())
                            .arg(last.bottom())
                            .arg(viewport.height())));
}

void TestWindow::diveNumberHasTheFocusAtStart()
{
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(1));
    auto window = fixture.startWindow();
    window->activateWindow();
    // focusWidget() is null as long as no window of the program is active, so the wait has to come
    // first.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QCOMPARE(QApplication::focusWidget(), window->ui()->txtDiveNumber);

    // Keys go straight into the box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    // The logbook holds dive 1, so a 0 typed after End makes 10. End also clears a selection,
    // which the key would otherwise replace.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0"));
    QCOMPARE(window->ui()->txtDiveNumber->text(), QStringLiteral("10"));
}

void TestWindow::chartBoxTakesFocusAndOpensOnKeys_data()
{
    QTest::addColumn<int>("key");
    // Return is the key of the main block and Enter that of the number pad. Qt gives them
    // different codes, so each needs its row.
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

void TestWindow::chartBoxTakesFocusAndOpensOnKeys()
{
    QFETCH(int, key);
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(1));
    auto window = fixture.startWindow();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    orvane::ChartBox* chart = window->chartBox();
    // Taken while the dive number has the focus, as it does after a start. It is the picture the
    // focused box has to differ from.
    const QImage unfocused = chart->grab().toImage();

    // In its tab position, after the surface interval.
    window->ui()->txtSurfaceInterval->setFocus();
    QTest::keyClick(window->ui()->txtSurfaceInterval, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), chart);
    QVERIFY2(chart->grab().toImage() != unfocused, "the focus does not show");

    int opened = 0;
    {
        // The hook gets the editor that the key opens, counts it and rejects it at once. Without
        // that the editor would wait for a diver and the test would not go on.
        const orvane::ChartBox::EditorHookForTesting hook(
            [&opened](orvane::ProfileEditorDialog& editor) {
                ++opened;
                editor.reject();
            });
        QTest::keyClick(chart, Qt::Key(key));
    }
    // Exactly one: a key handled twice, once pressed and once released, would be counted as 2.
    QCOMPARE(opened, 1);
    // Back from the editor, the box still has the focus.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QCOMPARE(QApplication::focusWidget(), chart);

    // Other keys leave the editor closed; Tab moves on to the first button.
    QTest::keyClick(chart, Qt::Key_A);
    QCOMPARE(opened, 1);
    // The Tab that brought the focus in must also lead it out again, or a diver without a mouse
    // would be stuck in the chart.
    QTest::keyClick(chart, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window->ui()->cmdMoveFirst);
}

void TestWindow::fieldsAreNamedByTheirCaptions_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("unit"); // empty for none
    QTest::newRow("dive number") << QStringLiteral("txtDiveNumber") << QStringLiteral("Dive Number")
                                 << QString();
    QTest::newRow("date") << QStringLiteral("txtDate") << QStringLiteral("Date") << QString();
    QTest::newRow("buddy") << QStringLiteral("txtDiveBuddy") << QStringLiteral("Dive Buddy")
                           << QString();
    QTest::newRow("site") << QStringLiteral("txtSiteName") << QStringLiteral("Site Name")
                          << QString();
    QTest::newRow("location") << QStringLiteral("txtLocation") << QStringLiteral("Location")
                              << QString();
    QTest::newRow("weather") << QStringLiteral("cmbWeather") << QStringLiteral("Weather")
                             << QString();
    // The units in these rows are the metric ones, which the window shows when nothing else is
    // set. The sign before the C is U+00BA, not the degree sign U+00B0, and the texts are compared
    // character by character.
    QTest::newRow("outside temperature")
        << QStringLiteral("txtOutsideTemperature") << QStringLiteral("Outside Temp.")
        << QStringLiteral("\u00baC");
    QTest::newRow("water") << QStringLiteral("cmbWater") << QStringLiteral("Water") << QString();
    QTest::newRow("water temperature")
        << QStringLiteral("txtWaterTemperature") << QStringLiteral("Water Temp.")
        << QStringLiteral("\u00baC");
    QTest::newRow("surface") << QStringLiteral("cmbSurface") << QStringLiteral("Surface")
                             << QString();
    QTest::newRow("surf") << QStringLiteral("cmbSurf") << QStringLiteral("Surf") << QString();
    QTest::newRow("current") << QStringLiteral("cmbCurrent") << QStringLiteral("Current")
                             << QString();
    QTest::newRow("depth") << QStringLiteral("txtDepth") << QStringLiteral("Depth")
                           << QStringLiteral("M");
    QTest::newRow("time") << QStringLiteral("txtTime") << QStringLiteral("Time (TBT)")
                          << QStringLiteral("Min");
    QTest::newRow("surface interval")
        << QStringLiteral("txtSurfaceInterval") << QStringLiteral("Surface Int. (before)")
        << QStringLiteral("Min");
    QTest::newRow("profile") << QStringLiteral("OLE1") << QStringLiteral("Dive Profile")
                             << QString();
    QTest::newRow("picture link") << QStringLiteral("txtLinkToPictures")
                                  << QStringLiteral("Link to Pictures") << QString();
}

void TestWindow::fieldsAreNamedByTheirCaptions()
{
    QFETCH(QString, field);
    QFETCH(QString, caption);
    QFETCH(QString, unit);
    AppFixture fixture;
    auto window = fixture.startWindow();
    // The :: is needed because QFETCH has made a local variable called field, which hides the
    // function.
    QWidget* widget = ::field(*window, field);
    QCOMPARE(widget->accessibleName(), caption);

    // The caption, and the unit beside a number, are labels of the field.
    QStringList labels;
    // A label knows its buddy, but a widget does not know the labels that point to it, so all
    // labels of the window are asked.
    const QList<QLabel*> all = window->findChildren<QLabel*>();
    for (const QLabel* label : all) {
        if (label->buddy() == widget)
            labels << label->text();
    }
    QStringList expected{caption};
    if (!unit.isEmpty())
        expected << unit;
    // findChildren gives the labels in the order of the form, which may put the unit before the
    // caption. Both lists are sorted so that only their content counts. For the depth they are
    // "Depth" and "M".
    labels.sort();
    expected.sort();
    QCOMPARE(labels, expected);
}

// A screen reader says the caption of a drop-down list, not its value, and
// the box it is typed into is named alike.
void TestWindow::dropDownsAreSpokenByTheirCaptions()
{
    AppFixture fixture;
    QList<QVariantMap> dives = TestLogbook::numberedDives(1);
    // Two of the lists get a value that differs from their caption, so a name that by mistake
    // spoke the value would show.
    dives[0].insert(QStringLiteral("Weather"), QStringLiteral("Sunny"));
    dives[0].insert(QStringLiteral("Current"), QStringLiteral("Slow"));
    TestLogbook::create(fixture.logbookPath(), dives);
    auto window = fixture.startWindow();
    const std::pair<QComboBox*, QString> combos[] = {
        {window->ui()->cmbWeather, QStringLiteral("Weather")},
        {window->ui()->cmbWater, QStringLiteral("Water")},
        {window->ui()->cmbSurface, QStringLiteral("Surface")},
        {window->ui()->cmbSurf, QStringLiteral("Surf")},
        {window->ui()->cmbCurrent, QStringLiteral("Current")},
    };
    for (const auto& [combo, caption] : combos) {
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(combo);
        QVERIFY(spoken);
        QCOMPARE(spoken->role(), QAccessible::ComboBox);
        QCOMPARE(spoken->text(QAccessible::Name), caption);
        QCOMPARE(spoken->text(QAccessible::Value), combo->currentText());
        // The line edit inside the list has an accessible object of its own, and it does not take
        // over the name of the list around it by itself.
        QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(combo->lineEdit());
        QVERIFY(edit);
        QCOMPARE(edit->text(QAccessible::Name), caption);
    }
    // The loop compares the spoken value with currentText(), which would also hold if both were
    // empty. This one compares with the text put into the logbook.
    QCOMPARE(
        QAccessible::queryAccessibleInterface(window->ui()->cmbWeather)->text(QAccessible::Value),
        QStringLiteral("Sunny"));
}

void TestWindow::buttonsAndChartHaveSpokenWords_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("<<") << "cmdMoveFirst"
                        << "First dive";
    QTest::newRow("<") << "cmdMoveBack"
                       << "Previous dive";
    QTest::newRow(">") << "cmdMoveForward"
                       << "Next dive";
    QTest::newRow(">>") << "cmdMoveLast"
                        << "Last dive";
    QTest::newRow("Del.") << "cmdDeleteRecord"
                          << "Delete dive";
    QTest::newRow("Go") << "cmdLinkToPictures"
                        << "Open the link to pictures";
}

void TestWindow::buttonsAndChartHaveSpokenWords()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    AppFixture fixture;
    auto window = fixture.startWindow();
    QWidget* button = ::field(*window, control);
    QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), name);
    // The tip the button shows stays its own.
    QVERIFY(button->toolTip() != name);

    // The chart opens its editor on keys, which nobody can see from its name, so the description
    // has to tell them.
    const QString description
        = QAccessible::queryAccessibleInterface(window->chartBox())->text(QAccessible::Description);
    QVERIFY2(description.contains(QStringLiteral("Enter"))
                 && description.contains(QStringLiteral("Space")),
             qPrintable(description));
}

// A value longer than its box shows its beginning, on the first dive shown
// and on the next.
void TestWindow::longValuesShowTheirBeginning()
{
    AppFixture fixture;
    QList<QVariantMap> dives = TestLogbook::numberedDives(2);
    const QString place
        = QStringLiteral("Hoodsport, WA, USA, Hood Canal, Sund Rock Marine Preserve");
    // Both dives get the same long texts, so the loop below can expect the same on each.
    for (QVariantMap& dive : dives) {
        dive.insert(QStringLiteral("Location"), place);
        dive.insert(QStringLiteral("Weather"),
                    QStringLiteral("Sunny with a light breeze from the west"));
    }
    TestLogbook::create(fixture.logbookPath(), dives);
    auto window = fixture.startWindow();
    QLineEdit* location = window->ui()->txtLocation;
    // If the text fitted its box, the checks of the cursor would say nothing about which part is
    // shown.
    QVERIFY(location->fontMetrics().horizontalAdvance(place) > location->width());
    for (int dive = 0; dive < 2; ++dive) {
        QCOMPARE(location->text(), place);
        // A line edit scrolls to keep its cursor in view, so a cursor at 0 means the beginning
        // shows. Setting a text leaves the cursor at the end, so each change of dive has to bring
        // it back.
        QCOMPARE(location->cursorPosition(), 0);
        QCOMPARE(window->ui()->cmbWeather->lineEdit()->cursorPosition(), 0);
        window->ui()->cmdMoveForward->click();
    }
}

void TestWindow::formGrowsWithTheDesktopFont_data()
{
    fontSizes();
}

// The whole form grows with the desktop's font, so that the text keeps the
// desktop's size and still fits; on a screen too small for that the form
// stays on the screen. A run of this test on a large screen checks the
// growth; every run checks the screen.
void TestWindow::formGrowsWithTheDesktopFont()
{
    QFETCH(qreal, pointSize);
    const ApplicationFont applicationFont(pointSize);
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(1));
    auto window = fixture.startWindow();
    // QFontInfo gives the size really in use. The font itself only knows the size asked for, and
    // answers -1 when that was given in pixels.
    const qreal desktop = QFontInfo(QApplication::font()).pointSizeF();
    const qreal factor = window->formScale();
    QVERIFY(factor >= 1);
    // The form is designed 656 by 452. A factor of 1.0625 makes it 697 by 480, with 480.25 rounded
    // down.
    QCOMPARE(window->centralWidget()->size(), scaled(QRect(0, 0, 656, 452), factor).size());
    QCOMPARE(window->chartBox()->geometry(), scaled(QRect(208, 144, 405, 245), factor));
    QVERIFY2(clippedTexts(window->centralWidget()).isEmpty(),
             qPrintable(clippedTexts(window->centralWidget()).join(u',')));

    const QRect screen = window->screen()->availableGeometry();
    // At factor 1 the form stands at its designed size and does not shrink further, so on a tiny
    // screen it may reach past the edge. Once it has grown, the whole window with its frame has to
    // lie within the part of the screen left free by panels.
    if (factor > 1)
        QVERIFY(screen.contains(window->frameGeometry()));
    // The checks above have run by now, so a skip here leaves out only the ones on growth.
    if (screen.width() < 2000 || screen.height() < 1400)
        QSKIP("The growth is checked on the large test screen");
    // A desktop font of 16.5 pt asks for a factor of 2, one of 14 pt for about 1.697. The 0.001
    // leaves room for rounding.
    QVERIFY2(factor >= desktop / 8.25 - 0.001,
             qPrintable(QStringLiteral("%1 at %2 pt").arg(factor).arg(desktop)));
    QCOMPARE(QFontInfo(window->ui()->Label_16->font()).pointSizeF(), desktop);
    QCOMPARE(QFontInfo(window->ui()->txtLocation->font()).pointSizeF(), desktop);
}

// The chart's first paint copies a picture drawn on another thread while the
// window came up: on the screen it is the chart the box draws itself.
void TestWindow::chartAtStartIsTheChartAsDrawn()
{
    AppFixture fixture;
    QList<QVariantMap> dives = TestLogbook::numberedDives(2);
    // A header line and six points. The dive needs a profile of its own, or there would be no line
    // to look for at the end.
    dives[0][QStringLiteral("Dive Proffile")]
        = QByteArray("orvane-profile 1\n0 0\n3 12.5\n9 21\n31 17.2\n44 5\n47 0\n");
    TestLogbook::create(fixture.logbookPath(), dives);
    auto window = fixture.startWindow();
    orvane::ChartBox* chart = window->chartBox();
    QVERIFY(!chart->profile().isEmpty());
    const qreal ratio = window->devicePixelRatioF();
    const QRect place(chart->mapTo(window.get(), QPoint(0, 0)), chart->size());
    // Widgets are placed in logical pixels, the grabbed image in those of the screen. At a ratio
    // of 2 a chart of 405 by 245 is cut out as 810 by 490. RGB32 carries no transparency, so the
    // comparison is one of colours alone.
    const auto onScreen = [&] {
        return window->screen()
            ->grabWindow(window->winId())
            .toImage()
            .copy(QRect(place.topLeft() * ratio, place.size() * ratio))
            .convertToFormat(QImage::Format_RGB32);
    };
    // Grabbed before anything asks the box to paint again; after a repaint the picture of the
    // first paint could no longer be seen.
    const QImage first = onScreen();
    QVERIFY(!first.isNull());
    // Painted again, the box draws the chart itself.
    chart->repaint();
    const QImage again = onScreen();
    QCOMPARE(first.size(), again.size());
    QVERIFY(first == again);
    // And it is the dive's chart, its line drawn.
    bool lineShown = false;
    // rgb() gives the colour as fully opaque, as pixel() does for an RGB32 image, so the two can
    // be compared directly. One pixel of the pure line colour is enough, and the search stops
    // there.
    const QRgb line = orvane::ProfileRenderer::lineColor().rgb();
    for (int y = 0; y < first.height() && !lineShown; ++y) {
        for (int x = 0; x < first.width() && !lineShown; ++x)
            lineShown = first.pixel(x, y) == line;
    }
    QVERIFY(lineShown);
}

void TestWindow::rememberedFitIsTheMeasuredOne_data()
{
    fontSizes();
}

// The first start measures the form and remembers the fit; the next starts
// take it as remembered and must show the very same window.
void TestWindow::rememberedFitIsTheMeasuredOne()
{
    QFETCH(qreal, pointSize);
    const ApplicationFont applicationFont(pointSize);
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(1));
    // With a fit left over, the first start would not measure, and the test would compare one
    // remembered fit with another.
    QVERIFY(!QFile::exists(orvane::FormFitting::memoryFile()));
    QStringList measured;
    {
        // The first window is gone at the end of this block, before the second start. The fixture
        // stays, so both starts use the same logbook and the same remembered fit.
        auto window = fixture.startWindow();
        measured = lookOf(*window);
    }
    QVERIFY(QFile::exists(orvane::FormFitting::memoryFile()));
    auto window = fixture.startWindow();
    const QStringList remembered = lookOf(*window);
    // Checked before the loop, which goes by the length of measured and would otherwise read past
    // the end of a shorter list.
    QCOMPARE(remembered.size(), measured.size());
    for (qsizetype i = 0; i < measured.size(); ++i)
        QCOMPARE(remembered.at(i), measured.at(i));
}

// A remembered fit that no longer holds (a font changed under its name) is
// shown at first, then measured again once the window is left alone.
void TestWindow::wrongRememberedFitIsMeasuredAgain()
{
    AppFixture fixture;
    TestLogbook::create(fixture.logbookPath(), TestLogbook::numberedDives(1));
    qreal measuredSize = 0;
    qreal measuredScale = 0;
    QSize measuredForm;
    {
        auto window = fixture.startWindow();
        measuredSize = window->ui()->Label_16->font().pointSizeF();
        measuredScale = window->formScale();
        measuredForm = window->centralWidget()->size();
    }
    const qreal wrongSize = measuredSize - 1;
    // The wrong scale has to differ from the measured one in each case: a measured 1.5 gives 1, a
    // measured 1 gives 1.0625. Both survive being written as text and read back without a change.
    const qreal wrongScale = measuredScale > 1 ? 1.0 : 1.0625;
    QVERIFY(wrongSize >= 5);
    QFile memory(orvane::FormFitting::memoryFile());
    QVERIFY(memory.open(QIODevice::ReadOnly));
    // The remembered fit is one line of four words, with the scale third and the point size last.
    // Only these two are changed; the first two go back as they were, so that the fit is still
    // taken up at the next start.
    QList<QByteArray> words = memory.readAll().trimmed().split(' ');
    memory.close();
    QCOMPARE(words.size(), 4);
    words[2] = QByteArray::number(wrongScale);
    words[3] = QByteArray::number(wrongSize);
    // The new line may be shorter than the old, and Truncate keeps no rest of it behind. The file
    // is closed before the window starts, so that all of it is on disk by then.
    QVERIFY(memory.open(QIODevice::WriteOnly | QIODevice::Truncate));
    memory.write(words.join(' ') + '\n');
    memory.close();

    auto window = fixture.startWindow();
    // Checked without waiting, since the new measuring would replace these values.
    QCOMPARE(window->ui()->Label_16->font().pointSizeF(), wrongSize);
    QCOMPARE(window->formScale(), wrongScale);
    QCOMPARE(window->centralWidget()->size(), scaled(QRect(0, 0, 656, 452), wrongScale).size());

    // The wait lets events run, and the new measuring comes in that time. The scale is compared
    // right after it without a wait, as it has to change together with the font.
    QTRY_COMPARE_WITH_TIMEOUT(window->ui()->Label_16->font().pointSizeF(), measuredSize, 15000);
    QCOMPARE(window->formScale(), measuredScale);
    // The window takes its new size as the window system hands it over.
    QTRY_COMPARE(window->centralWidget()->size(), measuredForm);
    QVERIFY(clippedTexts(window->centralWidget()).isEmpty());
    // The right fit must have been written back as well, or each later start would show the wrong
    // one first. value() gives an empty word if one is missing, which reads as 0 and fails the
    // check.
    QVERIFY(memory.open(QIODevice::ReadOnly));
    const QList<QByteArray> kept = memory.readAll().trimmed().split(' ');
    QCOMPARE(kept.value(3).toDouble(), measuredSize);
    QCOMPARE(kept.value(2).toDouble(), measuredScale);
}

ORVANE_TEST_MAIN(TestWindow)
#include "tst_window.moc"
