/*
 * Plays the part of the store for a chart box: field values go in through showFieldValue, and the
 * tests then look at what the box shows, whether it has a change pending and which bytes it would
 * hand back. Editor tests go through editByDoubleClick, where a lambda works in the open dialog
 * and copies what it sees into locals that are compared once the dialog is closed. Bytes that
 * nobody changed have to come back exactly as they went in. init gives each test and each data row
 * a new box and unit label.
 */
#include "ChartBox.h"
#include "ProfileDrawingArea.h"
#include "ProfileEditorDialog.h"
#include "ProfileRenderer.h"
#include "SampleProfile.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>
#include <memory>

using orvane::ChartBox;
using orvane::DiveProfile;
using orvane::ProfileEditorDialog;
using orvane::ProfilePoint;

namespace {

// Tests rely on its layout: four points, a fractional depth at index 1, and a gap between minutes
// 3 and 38 in which a click at minute 20 lands at index 2.
const QByteArray TwoDives = QByteArrayLiteral("orvane-profile 1\n0 0\n3 12.5\n38 5\n41 0\n");

QByteArray randomBytes()
{
    QByteArray bytes;
    // The bytes look random but are the same in every run: 7, 158, 53 and so on. Since 151 is odd,
    // the first 256 cover every byte value once, zero included, and the last 44 repeat the start.
    for (int i = 0; i < 300; ++i)
        bytes.append(static_cast<char>((i * 151 + 7) % 256));
    return bytes;
}

// Opens the editor by double-clicking the box, lets `act` work in it, then
// closes it with the given button. Checks are made by the caller afterwards,
// so a failing check can never leave the dialog open.
bool editByDoubleClick(ChartBox& box, const std::function<void(ProfileEditorDialog&)>& act,
                       QDialogButtonBox::StandardButton closeWith)
{
    // Stays false when the double-click opens no editor, which is what noEditingWithoutRow looks
    // for. True says only that the editor opened: if the button did not close it, reject() did, so
    // callers still have to check the result.
    bool opened = false;
    const ChartBox::EditorHookForTesting hook([&](ProfileEditorDialog& dialog) {
        opened = true;
        act(dialog);
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QTest::mouseClick(buttons->button(closeWith), Qt::LeftButton);
        if (dialog.isVisible()) // never leave the test waiting on a modal loop
            dialog.reject();
    });
    QTest::mouseDClick(&box, Qt::LeftButton, {}, box.rect().center());
    return opened;
}

QString cellText(const QTableView* table, int row, int column)
{
    return table->model()->index(row, column).data().toString();
}

// A long profile, as a dive computer logs it: times in thousandths of a
// minute from 0.05 on, depths in a saw tooth from 1.25.
QByteArray longStoredProfile(int pointCount)
{
    QList<ProfilePoint> points;
    points.reserve(pointCount);
    // Whole numbers divided once give the double nearest to the decimal, where adding 0.001
    // repeatedly would drift. For i = 199999 the time is 200049 / 1000 = 200.049 and the depth,
    // with i % 400 = 399, is 4115 / 100 = 41.15. The depth falls back to 1.25 after every 400
    // points.
    for (int i = 0; i < pointCount; ++i)
        points.append({(50 + i) / 1000.0, (125 + (i % 400) * 10) / 100.0});
    return DiveProfile(points).serialize();
}

QPoint pixelOf(const orvane::ProfileDrawingArea& area, ProfilePoint point)
{
    return area.axes().toPixel(point).toPoint();
}

} // namespace

class ChartBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void nullFieldShowsEmptyChart();
    void storedProfileIsShown();
    void unreadableValueIsKept_data();
    void unreadableValueIsKept();
    void resetGivesFreshChart();
    void copyPutsChartPictureOnClipboard_data();
    void copyPutsChartPictureOnClipboard();
    void editorAcceptStoresProfile();
    void editorStartsWithShownProfile();
    void editorCancelChangesNothing_data();
    void editorCancelChangesNothing();
    void editorAcceptWithoutChangeIsNoChange();
    void tableTypingEditsProfile();
    void clickInDrawingAreaAddsPoint();
    void dragInDrawingAreaMovesPoint();
    void noEditingWithoutRow();
    void editorOpensLongProfile();

private:
    std::unique_ptr<QLabel> m_unit;
    std::unique_ptr<ChartBox> m_box;
};

void ChartBoxTest::init()
{
    m_unit = std::make_unique<QLabel>(QStringLiteral("M"));
    m_box = std::make_unique<ChartBox>();
    // The box is given the label, not its text: a text set afterwards still has to show up in the
    // copied picture. The label therefore outlives the box, in cleanup as in the member order.
    m_box->setDepthUnitLabel(m_unit.get());
    m_box->resize(405, 245);
    m_box->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_box.get()));
}

void ChartBoxTest::cleanup()
{
    m_box.reset();
    m_unit.reset();
}

void ChartBoxTest::nullFieldShowsEmptyChart()
{
    // A chart is shown first so that the Null has something to clear; a box that ignored Null
    // would still hold four points.
    m_box->showFieldValue(TwoDives);
    m_box->showFieldValue(QVariant());

    QCOMPARE(m_box->boundField(), QStringLiteral("Dive Proffile"));
    QVERIFY(m_box->isReadable());
    QVERIFY(m_box->profile().isEmpty());
    QVERIFY(m_box->storedValue().isNull());
    QVERIFY(!m_box->hasPendingChange());
    QVERIFY(m_box->pendingValue().isNull());
}

void ChartBoxTest::storedProfileIsShown()
{
    m_box->showFieldValue(TwoDives);

    QVERIFY(m_box->isReadable());
    QCOMPARE(m_box->profile().size(), 4);
    QCOMPARE(m_box->profile().points()[1], (ProfilePoint{3, 12.5}));
    QCOMPARE(m_box->storedValue(), TwoDives);
    QVERIFY(!m_box->hasPendingChange());
}

void ChartBoxTest::unreadableValueIsKept_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("random bytes") << randomBytes();
    QTest::newRow("newer version") << QByteArray("orvane-profile 2\n0 0\n10 5\n");
    // Cut in the middle of "3 12.5", the last line would still read as a depth of 1. The missing
    // line end is what marks it as damaged, so half a number is not taken for a reading.
    QTest::newRow("truncated") << QByteArray("orvane-profile 1\n0 0\n3 1");
    QTest::newRow("garbage numbers") << QByteArray("orvane-profile 1\n0 0\nx7 ?\n");
}

void ChartBoxTest::unreadableValueIsKept()
{
    QFETCH(QByteArray, stored);

    m_box->showFieldValue(stored);
    QVERIFY(!m_box->isReadable());
    QVERIFY(m_box->profile().isEmpty());
    QCOMPARE(m_box->storedValue(), stored);
    QVERIFY(!m_box->hasPendingChange());
    // Should the store collect it anyway, it gets the very same bytes.
    QCOMPARE(m_box->pendingValue().toByteArray(), stored);

    // The box shows the notice, not an empty chart.
    const QImage unreadable = m_box->grab().toImage();
    m_box->showFieldValue(QVariant());
    QVERIFY(m_box->grab().toImage() != unreadable);
    m_box->showFieldValue(stored);

    // The picture says so too, and copying it changes nothing.
    m_box->CopyProfileChart();
    // The expected picture is rendered from other unreadable bytes, so the notice must not depend
    // on the content of the value.
    QCOMPARE(QGuiApplication::clipboard()->image(),
             orvane::renderProfileImage("\xff not a profile", QSize(500, 400), "M"));
    QCOMPARE(m_box->storedValue(), stored);
    QVERIFY(!m_box->hasPendingChange());

    // Drawing a new profile replaces it, once the diver confirms that.
    const ProfileEditorDialog::ReplaceQuestionHookForTesting answerYes([](QMessageBox& question) {
        QTest::mouseClick(question.button(QMessageBox::Yes), Qt::LeftButton);
    });
    QVERIFY(editByDoubleClick(
        *m_box,
        [](ProfileEditorDialog& dialog) {
            dialog.setProfile(DiveProfile({{0, 0}, {5, 9}}));
        },
        QDialogButtonBox::Ok));
    QVERIFY(m_box->isReadable());
    QVERIFY(m_box->hasPendingChange());
    QCOMPARE(m_box->pendingValue().toByteArray(), QByteArray("orvane-profile 1\n0 0\n5 9\n"));
}

void ChartBoxTest::resetGivesFreshChart()
{
    m_box->showFieldValue(TwoDives);
    m_box->ResetProfileChart();

    QVERIFY(m_box->hasPendingChange());
    // A reset leaves a header line without points, a real value distinct from Null: the field is
    // to hold an empty chart instead of nothing.
    QCOMPARE(m_box->pendingValue().toByteArray(), QByteArray("orvane-profile 1\n"));
    QVERIFY(!m_box->pendingValue().isNull());
    QVERIFY(m_box->profile().isEmpty());

    // Also over a Null field and over an unreadable one.
    for (const QVariant& before : {QVariant(), QVariant(randomBytes())}) {
        m_box->showFieldValue(before);
        m_box->ResetProfileChart();
        QVERIFY(m_box->isReadable());
        QVERIFY(m_box->hasPendingChange());
        QCOMPARE(m_box->pendingValue().toByteArray(), QByteArray("orvane-profile 1\n"));
    }

    // Back on the earlier dive, its own chart shows again.
    m_box->showFieldValue(TwoDives);
    QCOMPARE(m_box->profile().size(), 4);
    QVERIFY(!m_box->hasPendingChange());
}

void ChartBoxTest::copyPutsChartPictureOnClipboard_data()
{
    QTest::addColumn<bool>("pending");
    QTest::addColumn<QString>("unit");
    QTest::newRow("stored chart, metres") << false << QStringLiteral("M");
    QTest::newRow("stored chart, feet") << false << QStringLiteral("Ft");
    QTest::newRow("pending chart") << true << QStringLiteral("M");
}

void ChartBoxTest::copyPutsChartPictureOnClipboard()
{
    QFETCH(bool, pending);
    QFETCH(QString, unit);

    m_unit->setText(unit);
    m_box->showFieldValue(TwoDives);
    if (pending)
        m_box->setProfile(sampleProfile(30));
    // Taken after setProfile, so the picture is compared with what storedValue reports at the
    // moment of copying, pending or not.
    const QByteArray storedBefore = m_box->storedValue();
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard outlives a single test, so it is filled with text first: a picture left by an
    // earlier row cannot pass, and the text must be gone afterwards.
    clipboard->setText(QStringLiteral("something else"));

    m_box->CopyProfileChart();

    QVERIFY(clipboard->mimeData()->hasImage());
    QVERIFY(clipboard->text().isEmpty());
    const QImage picture = clipboard->image();
    QCOMPARE(picture.size(), QSize(500, 400));
    // QImage counts images of different pixel formats as unequal, and the clipboard may return
    // another format than was put in, so the format is aligned before the pixels are compared.
    QCOMPARE(picture.convertToFormat(QImage::Format_RGB32),
             orvane::renderProfileImage(storedBefore, QSize(500, 400), unit));
    QCOMPARE(m_box->storedValue(), storedBefore);
    QCOMPARE(m_box->hasPendingChange(), pending);
}

void ChartBoxTest::editorAcceptStoresProfile()
{
    m_box->showFieldValue(QVariant());
    const DiveProfile drawn({{0, 0}, {2, 18}, {30, 18}, {41, 0}});

    QVERIFY(editByDoubleClick(
        *m_box, [&](ProfileEditorDialog& dialog) { dialog.setProfile(drawn); },
        QDialogButtonBox::Ok));

    QVERIFY(m_box->hasPendingChange());
    QCOMPARE(m_box->pendingValue().toByteArray(),
             QByteArray("orvane-profile 1\n0 0\n2 18\n30 18\n41 0\n"));
    QVERIFY(m_box->profile() == drawn);
}

void ChartBoxTest::editorStartsWithShownProfile()
{
    m_box->showFieldValue(TwoDives);
    DiveProfile seen;
    int tableRows = -1;
    QString depthHeader;

    QVERIFY(editByDoubleClick(
        *m_box,
        [&](ProfileEditorDialog& dialog) {
            seen = dialog.profile();
            tableRows = dialog.pointTable()->model()->rowCount();
            depthHeader = dialog.pointTable()->model()->headerData(1, Qt::Horizontal).toString();
        },
        QDialogButtonBox::Cancel));

    QVERIFY(seen == m_box->profile());
    QCOMPARE(tableRows, 4);
    QCOMPARE(depthHeader, QStringLiteral("Depth (M)"));
}

void ChartBoxTest::editorCancelChangesNothing_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("chart") << QVariant(TwoDives);
    QTest::newRow("null") << QVariant();
    QTest::newRow("unreadable") << QVariant(randomBytes());
}

void ChartBoxTest::editorCancelChangesNothing()
{
    QFETCH(QVariant, stored);
    m_box->showFieldValue(stored);
    const DiveProfile before = m_box->profile();

    QVERIFY(editByDoubleClick(
        *m_box,
        [](ProfileEditorDialog& dialog) {
            // Two kinds of edit, a replaced profile and a click in the drawing, and Cancel must
            // discard both. No answer to the replace question is set up for the unreadable row, so
            // Cancel must not raise it.
            dialog.setProfile(DiveProfile({{0, 0}, {9, 9}}));
            QTest::mouseClick(dialog.drawingArea(), Qt::LeftButton, {},
                              dialog.drawingArea()->rect().center());
        },
        QDialogButtonBox::Cancel));

    QVERIFY(!m_box->hasPendingChange());
    QCOMPARE(m_box->storedValue(), stored.isNull() ? QByteArray() : stored.toByteArray());
    QVERIFY(m_box->profile() == before);
}

void ChartBoxTest::editorAcceptWithoutChangeIsNoChange()
{
    m_box->showFieldValue(TwoDives);
    // OK is pressed, but the profile equals the one the editor started with, so the box must not
    // mark the field as changed, or merely looking at a dive would rewrite it.
    QVERIFY(editByDoubleClick(
        *m_box, [](ProfileEditorDialog&) {}, QDialogButtonBox::Ok));
    QVERIFY(!m_box->hasPendingChange());
    QCOMPARE(m_box->storedValue(), TwoDives);
}

void ChartBoxTest::tableTypingEditsProfile()
{
    m_box->showFieldValue(QVariant());
    DiveProfile previewed;
    QStringList secondRow;

    QVERIFY(editByDoubleClick(
        *m_box,
        [&](ProfileEditorDialog& dialog) {
            auto* add = dialog.findChild<QPushButton*>(QStringLiteral("addPointButton"));
            QTableView* table = dialog.pointTable();
            // Rows are addressed by their number at the moment of typing, so events are processed
            // after each entry to let posted work finish before the next row number is used.
            const auto type = [table](int row, int column, const QString& text) {
                table->model()->setData(table->model()->index(row, column), text);
                QCoreApplication::processEvents();
            };
            QTest::mouseClick(add, Qt::LeftButton); // 0 0
            QTest::mouseClick(add, Qt::LeftButton); // 5 0
            QTest::mouseClick(add, Qt::LeftButton); // 10 0
            // Adding gave 0 0, 5 0 and 10 0. Row 1 becomes 5 17.5 and row 2 becomes 44 0; the text
            // and the -3 are refused, so that depth stays 0. Time 50 then sends the 17.5 point
            // behind 44, to row 2, which is why the next time is typed in row 2: 30 brings it back
            // to row 1.
            type(1, 1, QStringLiteral("17.5"));
            type(2, 0, QStringLiteral("44"));
            type(2, 1, QStringLiteral("not a depth"));
            type(2, 1, QStringLiteral("-3"));
            // A later time moves the point behind the others, a sooner one
            // back between them.
            type(1, 0, QStringLiteral("50"));
            type(2, 0, QStringLiteral("30"));
            previewed = dialog.drawingArea()->profile();
            secondRow = {cellText(table, 1, 0), cellText(table, 1, 1)};
        },
        QDialogButtonBox::Ok));

    const DiveProfile expected({{0, 0}, {30, 17.5}, {44, 0}});
    QVERIFY(previewed == expected);
    QCOMPARE(secondRow, (QStringList{QStringLiteral("30"), QStringLiteral("17.5")}));
    QVERIFY(m_box->profile() == expected);
    QCOMPARE(m_box->pendingValue().toByteArray(),
             QByteArray("orvane-profile 1\n0 0\n30 17.5\n44 0\n"));
}

void ChartBoxTest::clickInDrawingAreaAddsPoint()
{
    m_box->showFieldValue(TwoDives);

    QVERIFY(editByDoubleClick(
        *m_box,
        [](ProfileEditorDialog& dialog) {
            orvane::ProfileDrawingArea* area = dialog.drawingArea();
            QTest::mouseClick(area, Qt::LeftButton, {}, pixelOf(*area, {20, 15}));
        },
        QDialogButtonBox::Ok));

    QCOMPARE(m_box->profile().size(), 5);
    QCOMPARE(m_box->profile().points()[2], (ProfilePoint{20, 15}));
    QVERIFY(m_box->hasPendingChange());
}

void ChartBoxTest::dragInDrawingAreaMovesPoint()
{
    m_box->showFieldValue(QByteArray("orvane-profile 1\n0 0\n10 20\n30 0\n"));
    int rowsWhileDragging = -1;
    QString depthShownWhileDragging;

    QVERIFY(editByDoubleClick(
        *m_box,
        [&](ProfileEditorDialog& dialog) {
            orvane::ProfileDrawingArea* area = dialog.drawingArea();
            // Slightly off the point is still picking it up.
            QTest::mousePress(area, Qt::LeftButton, {}, pixelOf(*area, {10, 20}) + QPoint(3, -2));
            QTest::mouseMove(area, pixelOf(*area, {11, 22}));
            QTest::mouseMove(area, pixelOf(*area, {12, 25}));
            // Read before the button is released: the table has to follow the drag as it goes,
            // still with three rows because the press picked up the existing point instead of
            // adding one.
            rowsWhileDragging = dialog.pointTable()->model()->rowCount();
            depthShownWhileDragging = cellText(dialog.pointTable(), 1, 1);
            QTest::mouseRelease(area, Qt::LeftButton, {}, pixelOf(*area, {12, 25}));
        },
        QDialogButtonBox::Ok));

    QCOMPARE(rowsWhileDragging, 3);
    QCOMPARE(depthShownWhileDragging, QStringLiteral("25"));
    // Picked up 3 pixels to the right and 2 above, the point still ends exactly where the pointer
    // was released; the grab offset is not carried along.
    QVERIFY(m_box->profile() == DiveProfile({{0, 0}, {12, 25}, {30, 0}}));
}

void ChartBoxTest::noEditingWithoutRow()
{
    m_box->showFieldValue(TwoDives);
    m_box->setRowAvailable(false);

    QVERIFY(!editByDoubleClick(
        *m_box, [](ProfileEditorDialog& dialog) { dialog.setProfile(DiveProfile()); },
        QDialogButtonBox::Ok));
    QVERIFY(!m_box->hasPendingChange());

    m_box->setRowAvailable(true);
    QVERIFY(editByDoubleClick(
        *m_box, [](ProfileEditorDialog&) {}, QDialogButtonBox::Cancel));
}

void ChartBoxTest::editorOpensLongProfile()
{
    constexpr int PointCount = 200000;
    m_box->showFieldValue(longStoredProfile(PointCount));
    int rows = -1;
    QStringList firstRow;
    QStringList lastRow;
    ProfilePoint previewedLast;

    QVERIFY(editByDoubleClick(
        *m_box,
        [&](ProfileEditorDialog& dialog) {
            QTableView* table = dialog.pointTable();
            rows = table->model()->rowCount();
            firstRow = {cellText(table, 0, 0), cellText(table, 0, 1)};
            lastRow = {cellText(table, PointCount - 1, 0), cellText(table, PointCount - 1, 1)};
            // The diver scrolls to the end and types a new last depth.
            const QModelIndex lastDepth = table->model()->index(PointCount - 1, 1);
            table->scrollTo(lastDepth);
            table->setCurrentIndex(lastDepth);
            table->edit(lastDepth);
            auto* editor = table->findChild<QLineEdit*>();
            // A failed check in here returns from the lambda alone; editByDoubleClick then still
            // closes the dialog.
            QVERIFY(editor);
            editor->selectAll();
            QTest::keyClicks(editor, QStringLiteral("7.75"));
            QTest::keyClick(editor, Qt::Key_Return);
            // The preview may catch up some time after the Return key, so the comparison is
            // retried while events run. OK is clicked only after it matches or the retry times
            // out.
            QTRY_COMPARE(dialog.drawingArea()->profile().points().last().depth, 7.75);
            previewedLast = dialog.drawingArea()->profile().points().last();
        },
        QDialogButtonBox::Ok));

    QCOMPARE(rows, PointCount);
    QCOMPARE(firstRow, (QStringList{QStringLiteral("0.05"), QStringLiteral("1.25")}));
    QCOMPARE(lastRow, (QStringList{QStringLiteral("200.049"), QStringLiteral("41.15")}));
    QCOMPARE(previewedLast, (ProfilePoint{200.049, 7.75}));
    QCOMPARE(m_box->profile().size(), PointCount);
    QCOMPARE(m_box->profile().points().last(), (ProfilePoint{200.049, 7.75}));
    // The leading line break makes the match cover the whole last line, so a longer time ending in
    // the same digits would not pass.
    QVERIFY(m_box->pendingValue().toByteArray().endsWith("\n200.049 7.75\n"));
}

QTEST_MAIN(ChartBoxTest)
#include "ChartBoxTest.moc"
