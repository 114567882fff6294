/*
 * Checks to the byte what the memo window leaves in the logbook after Close. runSql() puts a memo
 * into the first row through SQLite itself, the real window opens it, some text may be typed, and
 * storedMemo() reads the row back with its storage class. Reading and writing past the program
 * keeps its own text conversion out of the comparison. Each data row holds the memo stored, the
 * text shown, the text typed and the memo expected afterwards.
 */
#include "AppFixture.h"

#include "frmOrvane.h"
#include "ui_frmOrvane.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <sqlite3.h>

namespace {

// A memo as the file holds it: SQLite's storage class and the exact bytes.
struct StoredMemo
{
    // Spelled as SQLite's typeof() gives it, "text" or "blob"; runSql() picks its way of binding
    // by the same words.
    QByteArray type;
    QByteArray bytes;
    // The type counts too, so a blob written back as text is a difference even when the bytes
    // agree.
    bool operator==(const StoredMemo& other) const
    {
        return type == other.type && bytes == other.bytes;
    }
};

// Found by QCOMPARE to print a mismatch, in hex so that line ends and broken characters can be
// seen, as in "text: 6f 6c 64". QCOMPARE frees the result, so it has to come from
// QTest::toString().
char* toString(const StoredMemo& memo)
{
    return QTest::toString(QByteArray(memo.type + ": " + memo.bytes.toHex(' ')));
}

// Runs one statement with the memo as its first parameter. With the default memo, whose type is
// empty, nothing is bound and SQLite takes the parameter as NULL.
void runSql(const QString& path, const char* sql, const StoredMemo& memo = {})
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        qFatal("%s", sqlite3_errmsg(db));
    // The explicit length passes the bytes on as they are, even where they are not valid UTF-8.
    // SQLITE_TRANSIENT makes SQLite keep a copy of its own.
    if (memo.type == "blob")
        sqlite3_bind_blob(statement, 1, memo.bytes.constData(), int(memo.bytes.size()),
                          SQLITE_TRANSIENT);
    else if (memo.type == "text")
        sqlite3_bind_text(statement, 1, memo.bytes.constData(), int(memo.bytes.size()),
                          SQLITE_TRANSIENT);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

StoredMemo storedMemo(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT typeof(Memo), Memo FROM \"Orvane Fields Table\" WHERE rowid = 1",
                       -1, &statement, nullptr);
    StoredMemo memo;
    if (sqlite3_step(statement) == SQLITE_ROW) {
        // Both values are copied out here, because the pointers from SQLite are no longer valid
        // once the statement is finalized.
        memo.type = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        memo.bytes = QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, 1)),
                                sqlite3_column_bytes(statement, 1));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return memo;
}

} // namespace

// The memo window on memos that other programs wrote: what the diver leaves
// alone stays byte for byte, what the diver edits keeps its line ends, and
// nothing shows or is stored as a replacement character.
class TestMemoBytes : public QObject
{
    Q_OBJECT

private slots:
    void closeKeepsTheStoredBytes_data();
    void closeKeepsTheStoredBytes();
};

void TestMemoBytes::closeKeepsTheStoredBytes_data()
{
    QTest::addColumn<StoredMemo>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed"); // appended before Close; empty: left alone
    QTest::addColumn<StoredMemo>("written");

    // The lone byte FC is "ü" in Windows-1252 and not valid UTF-8, whereas the blob below holds
    // proper UTF-8, with E2 82 AC for the euro sign.
    const StoredMemo latin1{"text", "M\xFCller\r\nRiff"};
    const StoredMemo blob{"blob", "Wrack \xE2\x82\xAC 5"};
    const StoredMemo crlf{"text", "Line one\r\nLine two\r\n"};
    const StoredMemo cr{"text", "old Mac\rsecond"};
    QTest::newRow("Windows-1252 text, left alone")
        << latin1 << QStringLiteral("M\u00fcller\nRiff") << QString() << latin1;
    QTest::newRow("blob, left alone")
        << blob << QStringLiteral("Wrack \u20ac 5") << QString() << blob;
    QTest::newRow("Windows line ends, left alone")
        << crlf << QStringLiteral("Line one\nLine two\n") << QString() << crlf;
    // An edit stores the whole memo as UTF-8, so the old FC becomes C3 BC, and the typed line end
    // becomes the CR LF that the memo already uses.
    QTest::newRow("Windows-1252 text, edited")
        << latin1 << QStringLiteral("M\u00fcller\nRiff") << QStringLiteral("\nNeu")
        << StoredMemo{"text", "M\xC3\xBCller\r\nRiff\r\nNeu"};
    QTest::newRow("Windows line ends, edited")
        << crlf << QStringLiteral("Line one\nLine two\n") << QStringLiteral("three\n")
        << StoredMemo{"text", "Line one\r\nLine two\r\nthree\r\n"};
    // This memo has only CR as its line end, so the typed one has to become CR as well.
    QTest::newRow("old Mac line ends, edited")
        << cr << QStringLiteral("old Mac\nsecond") << QStringLiteral("\nthird")
        << StoredMemo{"text", "old Mac\rsecond\rthird"};
}

void TestMemoBytes::closeKeepsTheStoredBytes()
{
    QFETCH(StoredMemo, stored);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(StoredMemo, written);

    AppFixture fixture;
    const QString path = fixture.logbookPath();
    TestLogbook::create(path, TestLogbook::numberedDives(2));
    runSql(path, "UPDATE \"Orvane Fields Table\" SET Memo = ?1 WHERE rowid = 1", stored);
    // Makes sure the memo went in as meant, since runSql() does not report a failed step.
    QCOMPARE(storedMemo(path), stored);

    auto window = fixture.startWindow();
    // A typed site name goes in with Close, which commits the row.
    window->ui()->txtSiteName->setText(QStringLiteral("Typed before the memo"));
    QString inBox;
    // The click does not return while the memo window is open, so the second function works on
    // that window and closes it. The text is carried out in inBox and compared later, because a
    // failed QCOMPARE in there would leave only the inner function.
    whileModal([&] { QTest::mouseClick(window->ui()->cmdOpenMemo, Qt::LeftButton); },
               [&](QWidget* memo) {
                   auto* box = memo->findChild<QPlainTextEdit*>(QStringLiteral("txtMemo"));
                   inBox = box->toPlainText();
                   if (!typed.isEmpty()) {
                       box->moveCursor(QTextCursor::End);
                       // Line ends are sent as the Return key: "\nNeu" splits into an empty part
                       // and "Neu", giving Return and then the letters, while "three\n" gives the
                       // letters and then Return.
                       const QStringList lines = typed.split(QLatin1Char('\n'));
                       for (qsizetype i = 0; i < lines.size(); ++i) {
                           if (i > 0)
                               QTest::keyClick(box, Qt::Key_Return);
                           QTest::keyClicks(box, lines.at(i));
                       }
                   }
                   memo->findChild<QPushButton*>(QStringLiteral("cmdCloseMemo"))->click();
               });
    QCOMPARE(inBox, shown);
    QVERIFY(!inBox.contains(QChar::ReplacementCharacter));
    QVERIFY(fixture.errors.isEmpty());

    QCOMPARE(storedMemo(path), written);
    QCOMPARE(AppFixture::value(path, 1, QStringLiteral("Site Name")),
             QVariant(QStringLiteral("Typed before the memo")));
}

QTEST_MAIN(TestMemoBytes)
#include "tst_memo_bytes.moc"
