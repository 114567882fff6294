// The chart box bound to a real logbook: a stored profile it cannot read
// keeps its bytes unless the diver draws a new one and confirms the
// replacement.

#include "ChartBox.h"
#include "DataControl.h"
#include "ProfileEditorDialog.h"
#include "StoreFixture.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using orvane::ChartBox;
using orvane::DataControl;
using orvane::DiveProfile;
using orvane::ProfileEditorDialog;

namespace {

// What another program left in the field: an embedded object of its own.
const char ForeignBytes[] = "\x15\x00\x02\x00MSGraph.Chart.8\x00\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1"
                            "\x00\x00\xff\xfe";
// The length is passed because the bytes contain zeros: a length found by strlen would stop after
// the first byte. The -1 drops the literal's own terminator.
const QByteArray ForeignObject(ForeignBytes, sizeof ForeignBytes - 1);
// Serves both as the text parsed into the drawn profile and as the bytes expected in the store, so
// writing a profile has to reproduce its parsed text exactly.
const QByteArray Drawn("orvane-profile 1\n0 0\n4 18\n40 0\n");

enum class Answer { NotAsked, Yes, No };

} // namespace

class ChartBoxStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void profileKeptUnlessReplaced_data();
    void profileKeptUnlessReplaced();

private:
    // Goes to the logbook by path instead of asking m_data or the box, so a value that is still
    // pending in the box does not count as stored.
    QByteArray storedProfile(qint64 rowId)
    {
        return StoreFixture::rawValue(m_path, rowId, QStringLiteral("Dive Proffile"))
            .value.toByteArray();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    std::unique_ptr<DataControl> m_data;
    std::unique_ptr<ChartBox> m_box;
};

void ChartBoxStoreTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = StoreFixture::createLogbook(m_dir->path(), 2);
    m_data = std::make_unique<DataControl>();
    m_data->setDatabaseName(m_path);
    m_data->Refresh();
    m_box = std::make_unique<ChartBox>();
    m_box->resize(405, 245);
    m_box->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_box.get()));
    m_data->addBoundControl(m_box.get());
}

// The box is unbound while both it and the data control exist. The directory goes last, because
// destroying a QTemporaryDir removes the logbook in it.
void ChartBoxStoreTest::cleanup()
{
    m_data->removeBoundControl(m_box.get());
    m_box.reset();
    m_data.reset();
    m_dir.reset();
}

void ChartBoxStoreTest::profileKeptUnlessReplaced_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("draw");
    QTest::addColumn<int>("answer"); // Answer, when the question comes
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("unreadable, OK without drawing")
        << ForeignObject << false << int(Answer::Yes) << false << ForeignObject;
    QTest::newRow("unreadable, drawn, replacement declined")
        << ForeignObject << true << int(Answer::No) << true << ForeignObject;
    QTest::newRow("unreadable, drawn, replacement confirmed")
        << ForeignObject << true << int(Answer::Yes) << true << Drawn;
    // With No as the answer, the Drawn bytes can be reached only if no question stands in the way.
    QTest::newRow("readable, drawn over without a question")
        << QByteArray("orvane-profile 1\n0 0\n9 9\n") << true << int(Answer::No) << false << Drawn;
    QTest::newRow("empty field, OK without drawing")
        << QByteArray() << false << int(Answer::Yes) << false << QByteArray();
}

void ChartBoxStoreTest::profileKeptUnlessReplaced()
{
    QFETCH(QByteArray, stored);
    QFETCH(bool, draw);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(QByteArray, expected);

    orvane::Recordset& set = m_data->recordset();
    set.Edit();
    // A null QByteArray stands for an empty field and becomes an invalid QVariant, so Null is
    // written instead of a blob of no bytes.
    set.Fields(QStringLiteral("Dive Proffile"))
        .setValue(stored.isNull() ? QVariant() : QVariant(stored));
    set.Update();
    QCOMPARE(storedProfile(1), stored);

    bool questionAsked = false;
    const ProfileEditorDialog::ReplaceQuestionHookForTesting replaceQuestion(
        [&](QMessageBox& question) {
            questionAsked = true;
            const auto button = Answer(answer) == Answer::Yes ? QMessageBox::Yes : QMessageBox::No;
            QTest::mouseClick(question.button(button), Qt::LeftButton);
        });
    bool stillOpenAfterOk = false;
    // Works on the open editor from within the double-click, which does not return until the
    // dialog is closed; results go into locals and are checked afterwards.
    const ChartBox::EditorHookForTesting closeWithOk([&](ProfileEditorDialog& dialog) {
        if (draw)
            dialog.setProfile(*DiveProfile::parse(Drawn));
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        // A declined replacement leaves the diver in the editor; Cancel
        // then keeps the old profile.
        stillOpenAfterOk = dialog.isVisible();
        if (stillOpenAfterOk)
            QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    QTest::mouseDClick(m_box.get(), Qt::LeftButton, {}, m_box->rect().center());

    QCOMPARE(questionAsked, asked);
    // Only the drawn and declined row gives true. In the readable row the answer is No too, but
    // asked is false, so OK has to close the editor.
    QCOMPARE(stillOpenAfterOk, asked && Answer(answer) == Answer::No);
    // Moving on writes whatever the box holds.
    set.MoveNext();
    set.MoveFirst();
    QCOMPARE(storedProfile(1), expected);
    // QCOMPARE treats a null byte array and an empty one as equal, so the column type is compared
    // too, to tell a Null field from an empty blob.
    QCOMPARE(StoreFixture::rawValue(m_path, 1, QStringLiteral("Dive Proffile")).type,
             expected.isNull() ? QStringLiteral("null") : QStringLiteral("blob"));
}

QTEST_MAIN(ChartBoxStoreTest)
#include "ChartBoxStoreTest.moc"
