// A logbook written by the store, read back with the raw sqlite3 library.

#include "DataControl.h"
#include "StoreFixture.h"
#include "TestGroup.h"

#include <QDate>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using orvane::DataControl;
using orvane::Recordset;

// Each case makes a one-dive logbook in a temporary folder and changes that dive through Edit(),
// setValue() and Update() of a DataControl's record set. The data-driven test then asks
// StoreFixture::rawValue for the stored type and value, so an error the store makes alike in
// writing and reading still shows. The other test refreshes the same DataControl and checks which
// kinds of value Fields() gives back.
class StoreFileTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each data row, even one that failed, so the German locale set by valuesAsStored()
    // never reaches the next test.
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void valuesAsStored_data();
    void valuesAsStored();
    void valuesComeBackInTheirKinds();
};

namespace {
QByteArray awkwardBytes()
{
    QByteArray bytes("orvane-profile 1\n0 0\n");
    // The length must be given: the literal begins with a zero byte, where a QByteArray built
    // without it would stop and add nothing. The 8 counts the bytes after escaping.
    bytes += QByteArray("\0\xff\x80\r\n\"';", 8);
    return bytes;
}
} // namespace

void StoreFileTest::valuesAsStored_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("assigned"); // through Fields().setValue
    QTest::addColumn<QString>("type"); // as SQLite stores it
    QTest::addColumn<QVariant>("raw");

    QTest::newRow("date as ISO text") << "Date" << QVariant(QDate(2024, 3, 5)) << "text"
                                      << QVariant(QStringLiteral("2024-03-05"));
    // Read under the de_DE default locale, so 05.03. is 5 March, not 3 May.
    QTest::newRow("typed date as ISO text") << "Date" << QVariant(QStringLiteral("05.03.2024"))
                                            << "text" << QVariant(QStringLiteral("2024-03-05"));
    QTest::newRow("typed German number as REAL")
        << "Depth" << QVariant(QStringLiteral("12,5")) << "real" << QVariant(12.5);
    QTest::newRow("whole number as REAL")
        << "Dive Number" << QVariant(13) << "real" << QVariant(13.0);
    QTest::newRow("profile bytes unchanged")
        << "Dive Proffile" << QVariant(awkwardBytes()) << "blob" << QVariant(awkwardBytes());
    // QString("") is empty but not null. This row and the next keep the two apart: one is stored
    // as text, the other as NULL.
    QTest::newRow("empty memo is empty text")
        << "Memo" << QVariant(QString("")) << "text" << QVariant(QString(""));
    QTest::newRow("Null memo is NULL") << "Memo" << QVariant() << "null" << QVariant();
    QTest::newRow("long memo") << "Memo" << QVariant(QString(100000, u'x')) << "text"
                               << QVariant(QString(100000, u'x'));
    QTest::newRow("text with quotes kept as is")
        << "Site Name" << QVariant(QStringLiteral("Bob's \"Reef\"'); DROP TABLE x; --")) << "text"
        << QVariant(QStringLiteral("Bob's \"Reef\"'); DROP TABLE x; --"));
    QTest::newRow("web export's spelling")
        << "Surface Interval" << QVariant(45) << "real" << QVariant(45.0);
}

void StoreFileTest::valuesAsStored()
{
    QFETCH(QString, field);
    QFETCH(QVariant, assigned);
    QFETCH(QString, type);
    QFETCH(QVariant, raw);
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));

    QTemporaryDir dir;
    const QString path = StoreFixture::createLogbook(dir.path(), 1);
    {
        // The block destroys the DataControl before the raw reading, which therefore sees only
        // what reached the file.
        DataControl data;
        data.setDatabaseName(path);
        data.Refresh();
        data.recordset().Edit();
        data.recordset().Fields(field).setValue(assigned);
        data.recordset().Update();
    }
    const QString column = field.compare(QStringLiteral("Surface Interval")) == 0
        ? QStringLiteral("Surface interval")
        : field;
    const StoreFixture::RawValue stored = StoreFixture::rawValue(path, 1, column);
    // The type is compared apart from the value, so 13 stored as an integer would fail where 13.0
    // as REAL is wanted.
    QCOMPARE(stored.type, type);
    QCOMPARE(stored.value, raw);
}

void StoreFileTest::valuesComeBackInTheirKinds()
{
    QTemporaryDir dir;
    DataControl data;
    data.setDatabaseName(StoreFixture::createLogbook(dir.path(), 1));
    data.Refresh();
    Recordset& set = data.recordset();
    set.Edit();
    set.Fields(QStringLiteral("Date")).setValue(QDate(2025, 1, 11));
    set.Fields(QStringLiteral("Dive Proffile")).setValue(awkwardBytes());
    set.Fields(QStringLiteral("Memo")).setValue(QString(""));
    set.Update();

    data.Refresh();
    // Not assigned above: the fixture's own number has to come back as a double, too.
    QCOMPARE(set.Fields(QStringLiteral("Dive Number")).Value().typeId(), QMetaType::Double);
    QCOMPARE(set.Fields(QStringLiteral("Date")).Value(), QVariant(QDate(2025, 1, 11)));
    QCOMPARE(set.Fields(QStringLiteral("Dive Proffile")).Value(), QVariant(awkwardBytes()));
    QCOMPARE(set.Fields(QStringLiteral("Memo")).Value(), QVariant(QString("")));
    QVERIFY(set.Fields(QStringLiteral("Depth")).Value().isNull());
    QVERIFY(set.Fields(QStringLiteral("Location")).Value().isNull());
}

ORVANE_TEST_GUILESS_MAIN(StoreFileTest)
#include "tst_store_file.moc"
