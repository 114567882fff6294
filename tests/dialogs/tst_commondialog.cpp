/*
 * Checks how CommonDialog treats the diver's answers, and the two helpers that translate filter
 * texts and colour numbers. A CommonDialogStandIn, created before the dialog is shown, holds a
 * queue of prepared answers, hands out one for each dialog shown, and records the kind, title and
 * filter of each. The dialog object keeps its title, filter, file name and colour from one command
 * to the next, and the tests rely on that.
 */
#include "ColorNumber.h"
#include "CommonDialog.h"
#include "CommonDialogStandIn.h"
#include "NameFilters.h"
#include "TestGroup.h"

#include <QRegularExpression>
#include <QTest>

using orvane::CommonDialog;
using orvane::CommonDialogStandIn;

Q_DECLARE_METATYPE(CommonDialog::Kind)

class CommonDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void keepsTitleAndFilterBetweenCommands();
    void nameFilters_data();
    void nameFilters();
    void colorNumbers_data();
    void colorNumbers();
};

namespace {
// Maps a row's kind to the matching command, so one test body can serve all four. The return after
// the switch is reached only by a value outside the enum.
bool show(CommonDialog& dlg, CommonDialog::Kind kind)
{
    switch (kind) {
    case CommonDialog::Kind::Open:
        return dlg.ShowOpen(nullptr);
    case CommonDialog::Kind::Save:
        return dlg.ShowSave(nullptr);
    case CommonDialog::Kind::Color:
        return dlg.ShowColor(nullptr);
    case CommonDialog::Kind::Folder:
        return dlg.ShowFolder(nullptr);
    }
    return false;
}
} // namespace

void CommonDialogTest::answers_data()
{
    QTest::addColumn<CommonDialog::Kind>("kind");
    QTest::addColumn<QString>("script"); // "file", "color", "cancel" or "" for no answer
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<quint32>("color");

    const QString old = QStringLiteral("/logs/old.mdb");
    const QString chosen = QStringLiteral("/logs/new.mdb");
    using K = CommonDialog::Kind;
    QTest::newRow("open chosen") << K::Open << "file" << true << chosen << 0x123456u;
    QTest::newRow("save chosen") << K::Save << "file" << true << chosen << 0x123456u;
    QTest::newRow("open cancelled") << K::Open << "cancel" << false << old << 0x123456u;
    // An empty queue counts as a cancelled dialog, so a test that forgets an answer gets false and
    // unchanged values instead of waiting for a user.
    QTest::newRow("save with no answer left") << K::Save << "" << false << old << 0x123456u;
    QTest::newRow("colour chosen") << K::Color << "color" << true << old << 0xFFFFFFu;
    QTest::newRow("colour cancelled") << K::Color << "cancel" << false << old << 0x123456u;
    QTest::newRow("folder chosen") << K::Folder << "file" << true << chosen << 0x123456u;
    QTest::newRow("folder cancelled") << K::Folder << "cancel" << false << old << 0x123456u;
    // An answer of the wrong sort is used up, but has the effect of Cancel: neither the file name
    // nor the colour changes.
    QTest::newRow("file answer to a colour dialog")
        << K::Color << "file" << false << old << 0x123456u;
}

void CommonDialogTest::answers()
{
    QFETCH(CommonDialog::Kind, kind);
    QFETCH(QString, script);
    QFETCH(bool, accepted);
    QFETCH(QString, fileName);
    QFETCH(quint32, color);

    CommonDialogStandIn standIn;
    if (script == QLatin1String("file"))
        standIn.acceptFile(QStringLiteral("/logs/new.mdb"));
    else if (script == QLatin1String("color"))
        standIn.acceptColor(0xFFFFFF);
    else if (script == QLatin1String("cancel"))
        standIn.cancel();

    CommonDialog dlg;
    dlg.setDialogTitle(QStringLiteral("A title"));
    dlg.setFilter(QStringLiteral("Text (*.txt)|*.txt"));
    dlg.setFileName(QStringLiteral("/logs/old.mdb"));
    dlg.setColor(0x123456);

    // The mismatch is reported as a warning. ignoreMessage expects it as well as hiding it, so the
    // test fails if the warning does not come.
    if (kind == CommonDialog::Kind::Color && script == QLatin1String("file"))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cancelled")));
    QCOMPARE(show(dlg, kind), accepted);
    QCOMPARE(dlg.FileName(), fileName);
    QCOMPARE(dlg.Color(), color);

    // The dialog is recorded with its title and filter whatever the answer was, for the colour and
    // folder kinds too.
    QCOMPARE(standIn.shown().size(), 1);
    QCOMPARE(standIn.shown().first().kind, kind);
    QCOMPARE(standIn.shown().first().title, QStringLiteral("A title"));
    QCOMPARE(standIn.shown().first().filter, QStringLiteral("Text (*.txt)|*.txt"));
    QCOMPARE(standIn.answersLeft(), 0);
}

// A command that sets no title or filter shows the dialog as the last one left it.
void CommonDialogTest::keepsTitleAndFilterBetweenCommands()
{
    // Four answers for five dialogs: the first Save is cancelled, Open gets /a.mdb, the second
    // Save is cancelled, the colour dialog gets 255, and the last Save finds the queue empty.
    CommonDialogStandIn standIn;
    standIn.cancel();
    standIn.acceptFile(QStringLiteral("/a.mdb"));
    standIn.cancel();
    standIn.acceptColor(255);

    CommonDialog dlg;
    dlg.ShowSave(nullptr);
    dlg.setDialogTitle(QStringLiteral("Open Background Picture"));
    dlg.setFilter(QStringLiteral("Jpg files (*.jpg)|*.jpg"));
    dlg.ShowOpen(nullptr);
    dlg.ShowSave(nullptr);
    dlg.setDialogTitle(QStringLiteral("Chose collor for the text"));
    dlg.ShowColor(nullptr);
    dlg.ShowSave(nullptr);

    const auto& shown = standIn.shown();
    QCOMPARE(shown.size(), 5);
    QCOMPARE(shown[0].title, QString());
    QCOMPARE(shown[0].filter, QString());
    QCOMPARE(shown[2].kind, CommonDialog::Kind::Save);
    QCOMPARE(shown[2].title, QStringLiteral("Open Background Picture"));
    QCOMPARE(shown[2].filter, QStringLiteral("Jpg files (*.jpg)|*.jpg"));
    // The title comes from the colour command and the filter still from the earlier Open, since
    // each is kept until it is set again.
    QCOMPARE(shown[4].title, QStringLiteral("Chose collor for the text"));
    QCOMPARE(shown[4].filter, QStringLiteral("Jpg files (*.jpg)|*.jpg"));
    // The file chosen earlier is still the dialog's file name.
    QCOMPARE(dlg.FileName(), QStringLiteral("/a.mdb"));
    QCOMPARE(dlg.Color(), 255u);
}

void CommonDialogTest::nameFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");

    // The text alternates between description and pattern, divided by bars. The pattern *.*
    // becomes *, which also matches names without a dot.
    QTest::newRow("logbooks") << "Database files (*.mdb)|*.mdb|All Files (*.*)|*.*"
                              << QStringList{"Database files (*.mdb)", "All Files (*)"};
    QTest::newRow("pictures")
        << "Jpg files (*.jpg)|*.jpg|Bmp files (*.bmp)|*.bmp|Gif files (*.gif)|*.gif|"
           "All files (*.*)|*.*"
        << QStringList{"Jpg files (*.jpg)", "Bmp files (*.bmp)", "Gif files (*.gif)",
                       "All files (*)"};
    QTest::newRow("description without patterns")
        << "Logbooks|*.mdb;*.db" << QStringList{"Logbooks (*.mdb *.db)"};
    // What stands in brackets is replaced by the real pattern, so (jpeg) does not end up as
    // something to match.
    QTest::newRow("description unlike its pattern")
        << "Pictures (jpeg)|*.jpg" << QStringList{"Pictures (*.jpg)"};
    QTest::newRow("empty") << "" << QStringList();
    // Without a bar there is no pattern to go with the description, so the entry is dropped.
    QTest::newRow("description with no pattern") << "Lonely" << QStringList();
}

void CommonDialogTest::nameFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(orvane::NameFilters::fromFilterText(filter), expected);
}

void CommonDialogTest::colorNumbers_data()
{
    QTest::addColumn<quint32>("number");
    QTest::addColumn<QColor>("color");

    QTest::newRow("black") << 0u << QColor(0, 0, 0);
    QTest::newRow("red is the low byte") << 255u << QColor(255, 0, 0);
    QTest::newRow("green") << 0xFF00u << QColor(0, 255, 0);
    QTest::newRow("blue is the third byte") << 0xFF0000u << QColor(0, 0, 255);
    QTest::newRow("white") << 16777215u << QColor(255, 255, 255);
    // Read from the low byte upwards, 0x336699 is red 0x99, green 0x66 and blue 0x33, the reverse
    // of the usual web order.
    QTest::newRow("mixed") << 0x00336699u << QColor(0x99, 0x66, 0x33);
}

void CommonDialogTest::colorNumbers()
{
    QFETCH(quint32, number);
    QFETCH(QColor, color);
    QCOMPARE(orvane::ColorNumber::toColor(number), color);
    QCOMPARE(orvane::ColorNumber::fromColor(color), number);
    // The high byte carries no colour.
    QCOMPARE(orvane::ColorNumber::toColor(number | 0x7F000000u), color);
}

ORVANE_TEST_MAIN(CommonDialogTest)
#include "tst_commondialog.moc"
