// Bound controls: what the store shows in them and when it writes what the
// diver typed.

#include "DataControl.h"
#include "FieldKinds.h"
#include "RuntimeError.h"
#include "StoreFixture.h"

#include "RecordErrors.h"

#include <QDate>
#include <QLocale>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace RecordErrors = orvane::RecordErrors;

using orvane::DataControl;
using orvane::Recordset;
using orvane::RuntimeError;

namespace {

// A logbook of three dives with a depth and a site control bound to it.
struct BoundLogbook
{
    // Members are set up in the order they are declared: the folder before the path inside it, and
    // the controls before the data control that points to them. Destruction runs the other way, so
    // the data control goes first, while the controls it may still read from are alive and the
    // folder still exists.
    explicit BoundLogbook(int rows = 3)
        : path(StoreFixture::createLogbook(dir.path(), rows))
        , data(std::make_unique<DataControl>())
    {
        // The controls are bound before Refresh opens the logbook, so the first row is already
        // shown in them when the constructor ends.
        data->addBoundControl(&number);
        data->addBoundControl(&site);
        data->addBoundControl(&depth);
        data->setDatabaseName(path);
        data->Refresh();
    }

    Recordset& set() { return data->recordset(); }
    // Reads from the file and not from the record set, so it sees only what was really written. It
    // needs just the path and so works after the data control is closed or destroyed.
    QVariant stored(qint64 rowId, const QString& column) const
    {
        return StoreFixture::rawValue(path, rowId, column).value;
    }

    QTemporaryDir dir;
    QString path;
    FakeControl number{QStringLiteral("Dive Number")};
    FakeControl site{QStringLiteral("site name")}; // any case reaches the field
    FakeControl depth{QStringLiteral("Depth")};
    std::unique_ptr<DataControl> data;
};

// Leaves the current row, or closes the record set, in the named way.
void leave(BoundLogbook& book, const QString& how)
{
    // After "destruction" this reference is dangling and book.data is null, so callers may then
    // use only stored and the path. A name that matches no branch does nothing.
    Recordset& set = book.set();
    if (how == QLatin1String("MoveNext"))
        set.MoveNext();
    else if (how == QLatin1String("MovePrevious"))
        set.MovePrevious();
    else if (how == QLatin1String("MoveFirst"))
        set.MoveFirst();
    else if (how == QLatin1String("MoveLast"))
        set.MoveLast();
    else if (how == QLatin1String("AddNew"))
        set.AddNew();
    else if (how == QLatin1String("Edit+Update")) {
        // This way writes the row without moving off it.
        set.Edit();
        set.Update();
    } else if (how == QLatin1String("Refresh"))
        book.data->Refresh();
    else if (how == QLatin1String("Database.Close"))
        book.data->Database().Close();
    else if (how == QLatin1String("destruction"))
        book.data.reset();
}

// Gives 0 when the step raised nothing, so a test comparing with an error number also fails if the
// error never came. Exceptions of other types pass through.
int errorOf(const std::function<void()>& step)
{
    try {
        step();
    } catch (const RuntimeError& e) {
        return e.number();
    }
    return 0;
}

// Names the ways after which a refused value leaves the record set closed. Refresh is one of them:
// it closes but does not open again when a value was refused.
bool closes(const QString& how)
{
    return how == QLatin1String("Refresh") || how == QLatin1String("Database.Close")
        || how == QLatin1String("destruction");
}

} // namespace

// Each test builds its own BoundLogbook in a fresh temporary folder, so no test sees another's
// rows. Results are mostly checked twice, in what the fake controls were shown and in what the
// file holds.
class StoreBoundTest : public QObject
{
    Q_OBJECT

private slots:
    void showsTheRowAfterEachMove();
    void rowAvailability();
    void pendingValueIsWritten_data();
    void pendingValueIsWritten();
    void refusedValueStaysPending_data();
    void refusedValueStaysPending();
    void refusedValueOnANewRowKeepsTheRowOpen();
    void fieldValuesAndBoundValuesAtUpdate();
    void assignedEmptyTextIsNotTurnedIntoNull();
    void editWithoutUpdateIsWrittenWhenLeaving();
    void fieldsNeedEditOrAddNew();
    void deleteDropsWhatWasTypedOnTheRow();
    void newDiveAsTheForwardButtonMakesIt();
    void controlAddedLaterShowsTheCurrentRow();
};

void StoreBoundTest::showsTheRowAfterEachMove()
{
    BoundLogbook book;
    QCOMPARE(book.number.shown.toDouble(), 1.0);
    QCOMPARE(book.site.shown.toString(), QStringLiteral("Site 1"));
    QVERIFY(book.depth.shown.isNull());

    book.set().MoveLast();
    QCOMPARE(book.site.shown.toString(), QStringLiteral("Site 3"));
    book.set().MovePrevious();
    QCOMPARE(book.site.shown.toString(), QStringLiteral("Site 2"));
    // A row being added starts out blank in the boxes; nothing is carried over from dive 2.
    book.set().AddNew();
    QVERIFY(book.site.shown.isNull());
    QVERIFY(book.number.shown.isNull());
}

// A box can take typing only while there is a current row or one being added. The steps walk
// through the states in turn, each starting where the one before ended.
void StoreBoundTest::rowAvailability()
{
    BoundLogbook book;
    QVERIFY(book.site.available);
    book.set().MovePrevious(); // BOF
    QVERIFY(!book.site.available);
    QVERIFY(book.site.shown.isNull());
    book.set().AddNew(); // a row being added can take typing
    QVERIFY(book.site.available);
    // The add began before the first row, and Update goes back there and not to the new row.
    book.set().Update();
    QVERIFY(!book.site.available); // back at BOF
    book.set().MoveNext();
    QVERIFY(book.site.available);
    // Deleting leaves no current row until the next move.
    book.set().Delete();
    QVERIFY(!book.site.available);
    book.set().MoveLast();
    QVERIFY(book.site.available);
    book.data->Database().Close();
    QVERIFY(!book.site.available);
}

void StoreBoundTest::pendingValueIsWritten_data()
{
    QTest::addColumn<QString>("how");
    for (const char* how : {"MoveNext", "MovePrevious", "MoveFirst", "MoveLast", "AddNew",
                            "Edit+Update", "Refresh", "Database.Close", "destruction"})
        QTest::newRow(how) << QString::fromLatin1(how);
}

void StoreBoundTest::pendingValueIsWritten()
{
    QFETCH(QString, how);
    BoundLogbook book;
    // With three dives, the middle one has a neighbour on both sides, so each of the four moves
    // really leaves it.
    book.set().MoveNext(); // dive 2, rowid 2
    book.site.type(QStringLiteral("Shark Reef"));
    book.depth.type(QStringLiteral("18.5"));
    leave(book, how);

    QCOMPARE(book.stored(2, QStringLiteral("Site Name")).toString(), QStringLiteral("Shark Reef"));
    QCOMPARE(book.stored(2, QStringLiteral("Depth")).toDouble(), 18.5);
    // Nothing else changed.
    QCOMPARE(book.stored(1, QStringLiteral("Site Name")).toString(), QStringLiteral("Site 1"));
    QCOMPARE(book.stored(3, QStringLiteral("Site Name")).toString(), QStringLiteral("Site 3"));
    QCOMPARE(StoreFixture::diveNumbers(book.path), QList<int>({1, 2, 3}));
}

// Letters in a number field are tried with every way that writes; the impossible date only with
// one that keeps the record set open and one that closes it.
void StoreBoundTest::refusedValueStaysPending_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    const QList<const char*> ways = {"MoveNext", "MoveFirst",      "AddNew",     "Edit+Update",
                                     "Refresh",  "Database.Close", "destruction"};
    for (const char* how : ways)
        QTest::addRow("letters in Depth, %s", how) << how << "Depth"
                                                   << "deep";
    QTest::addRow("impossible date, MoveNext") << "MoveNext"
                                               << "Date"
                                               << "2024-02-30";
    QTest::addRow("impossible date, Refresh") << "Refresh"
                                              << "Date"
                                              << "2024-02-30";
}

void StoreBoundTest::refusedValueStaysPending()
{
    QFETCH(QString, how);
    QFETCH(QString, field);
    QFETCH(QString, text);

    BoundLogbook book;
    FakeControl refused(field);
    book.data->addBoundControl(&refused);
    // The extra control is declared after the logbook and so is destroyed before it; it has to be
    // unbound first or the data control would keep a dangling pointer. In the "destruction" case
    // the data control is already gone, hence the check.
    auto unbind = qScopeGuard([&] {
        if (book.data)
            book.data->removeBoundControl(&refused);
    });
    book.set().MoveNext(); // rowid 2
    book.site.type(QStringLiteral("Shark Reef"));
    refused.type(text);
    // FakeControl drops its pending flag whenever it is shown a value, so a repeated show would
    // lose the typed text. Comparing the count proves that none came.
    const int shownBefore = refused.shows;

    const int error = errorOf([&] { leave(book, how); });
    // A destructor doesn't report the refusal to its caller, so only the other ways are checked
    // for the error number. A closing step closes in spite of the error, while a move or an Update
    // leaves the record set open.
    if (how != QLatin1String("destruction")) {
        QCOMPARE(error, RecordErrors::ConversionRefused);
        QCOMPARE(book.data->isOpen(), !closes(how));
    }
    // The rest of the row is written; the refused field keeps its old value
    // and its text stays in its box.
    QCOMPARE(book.stored(2, QStringLiteral("Site Name")).toString(), QStringLiteral("Shark Reef"));
    QVERIFY(book.stored(2, field).isNull());
    QCOMPARE(refused.shows, shownBefore);
    QVERIFY(refused.hasPendingChange());
    QCOMPARE(refused.typed().toString(), text);
    if (closes(how))
        return;

    // The cursor stayed on the row; once corrected, the value goes in.
    QCOMPARE(book.set().currentRowId(), 2);
    // Typing again replaces the refused text, and the same kind of step then succeeds.
    refused.type(field == QLatin1String("Depth") ? QStringLiteral("21")
                                                 : QStringLiteral("2024-02-28"));
    book.set().MoveNext();
    QVERIFY(!book.stored(2, field).isNull());
}

// Unlike a refusal on an existing row, where the other fields are written, a refusal on a new row
// adds no row at all.
void StoreBoundTest::refusedValueOnANewRowKeepsTheRowOpen()
{
    BoundLogbook book;
    book.set().MoveLast();
    // Goes past the last dive, so that the add starts from the end and the new row can be reached
    // with MovePrevious after Update.
    book.set().MoveNext();
    book.set().AddNew();
    book.number.type(QStringLiteral("4"));
    book.depth.type(QStringLiteral("twelve"));

    QCOMPARE(errorOf([&] { book.set().Update(); }), RecordErrors::ConversionRefused);
    // Nothing half-written; the new row and everything typed on it stay open.
    QCOMPARE(StoreFixture::diveNumbers(book.path), QList<int>({1, 2, 3}));
    // Still adding, so correcting the one bad box and calling Update again is enough; the dive
    // number need not be typed twice.
    QCOMPARE(book.set().editMode(), Recordset::EditMode::Adding);
    QVERIFY(book.number.hasPendingChange());
    QVERIFY(book.depth.hasPendingChange());

    book.depth.type(QStringLiteral("12"));
    book.set().Update();
    book.set().MovePrevious();
    QCOMPARE(book.set().Fields(QStringLiteral("Dive Number")).Value().toInt(), 4);
    QCOMPARE(book.set().Fields(QStringLiteral("Depth")).Value().toDouble(), 12.0);
}

void StoreBoundTest::fieldValuesAndBoundValuesAtUpdate()
{
    BoundLogbook book;
    book.set().Edit();
    book.set().Fields(QStringLiteral("Location")).setValue(QStringLiteral("Red Sea"));
    book.set().Fields(QStringLiteral("Site Name")).setValue(QStringLiteral("from code"));
    book.site.type(QStringLiteral("typed")); // the box wins over the assignment
    // An assigned value can be read back before Update has written it.
    QCOMPARE(book.set().Fields(QStringLiteral("Location")).Value().toString(),
             QStringLiteral("Red Sea"));
    book.set().Update();

    QCOMPARE(book.stored(1, QStringLiteral("Location")).toString(), QStringLiteral("Red Sea"));
    QCOMPARE(book.stored(1, QStringLiteral("Site Name")).toString(), QStringLiteral("typed"));
    // Update on an existing row keeps the cursor there and shows the written values, which also
    // clears the box's pending state.
    QCOMPARE(book.set().currentRowId(), 1);
    QCOMPARE(book.site.shown.toString(), QStringLiteral("typed"));
    QVERIFY(!book.site.hasPendingChange());
}

void StoreBoundTest::assignedEmptyTextIsNotTurnedIntoNull()
{
    // A memo box emptied by the diver, with the empty text assigned to the
    // field before Update: the row keeps the empty text, not Null.
    BoundLogbook book;
    FakeControl memo(QStringLiteral("Memo"));
    book.data->addBoundControl(&memo);
    auto unbind = qScopeGuard([&] { book.data->removeBoundControl(&memo); });
    book.set().Edit();
    // Gives the memo a text first, so the result checked further down can't be the state the row
    // started with.
    book.set().Fields(QStringLiteral("Memo")).setValue(QStringLiteral("Long drift"));
    book.set().Update();

    memo.type(QString(""));
    book.set().Edit();
    book.set().Fields(QStringLiteral("Memo")).setValue(QString(""));
    book.set().Update();
    const StoreFixture::RawValue stored
        = StoreFixture::rawValue(book.path, 1, QStringLiteral("Memo"));
    // The storage class has to be compared too, because the text of a Null variant is empty as
    // well.
    QCOMPARE(stored.type, QStringLiteral("text"));
    QCOMPARE(stored.value.toString(), QString());

    // A box that says something else still wins over the assignment.
    memo.type(QStringLiteral("typed"));
    book.set().Edit();
    book.set().Fields(QStringLiteral("Memo")).setValue(QStringLiteral("assigned"));
    book.set().Update();
    QCOMPARE(book.stored(1, QStringLiteral("Memo")).toString(), QStringLiteral("typed"));
}

// A move finishes an open edit just as Update would: the assigned Location is written and the edit
// mode is over.
void StoreBoundTest::editWithoutUpdateIsWrittenWhenLeaving()
{
    BoundLogbook book;
    book.set().Edit();
    book.set().Fields(QStringLiteral("Memo")).setValue(QVariant());
    book.set().Fields(QStringLiteral("Location")).setValue(QStringLiteral("Dahab"));
    book.set().MoveNext();
    QCOMPARE(book.set().editMode(), Recordset::EditMode::None);
    QCOMPARE(book.stored(1, QStringLiteral("Location")).toString(), QStringLiteral("Dahab"));
}

void StoreBoundTest::fieldsNeedEditOrAddNew()
{
    BoundLogbook book;
    QCOMPARE(
        errorOf([&] { book.set().Fields(QStringLiteral("Memo")).setValue(QStringLiteral("x")); }),
        3020);
    QCOMPARE(errorOf([&] { book.set().Update(); }), RecordErrors::UpdateWithoutEdit);
    // Fields raises the error itself for an unknown name, before any value is assigned.
    QCOMPARE(errorOf([&] { book.set().Fields(QStringLiteral("No Such Field")); }),
             RecordErrors::ItemNotFound);
    // From the first dive this goes before the first row, where there is nothing to edit.
    book.set().MovePrevious();
    QCOMPARE(errorOf([&] { book.set().Edit(); }), RecordErrors::NoCurrentRecord);
}

// The typed text must go with its row; left pending, it could be written to whichever row becomes
// current next.
void StoreBoundTest::deleteDropsWhatWasTypedOnTheRow()
{
    BoundLogbook book;
    book.set().MoveNext();
    book.site.type(QStringLiteral("typed on a row about to go"));
    book.set().Delete();
    QVERIFY(!book.site.hasPendingChange());
    // With dive 2 gone, the move lands on dive 1, whose own site name must be shown and unchanged.
    book.set().MovePrevious();
    QCOMPARE(StoreFixture::diveNumbers(book.path), QList<int>({1, 3}));
    QCOMPARE(book.site.shown.toString(), QStringLiteral("Site 1"));
}

// Runs the whole chain for a new dive: finish the last dive, go past it, add, fill the boxes,
// update and step back onto the new row.
void StoreBoundTest::newDiveAsTheForwardButtonMakesIt()
{
    BoundLogbook book;
    FakeControl date(QStringLiteral("Date"));
    FakeControl profile(QStringLiteral("Dive Proffile"));
    book.data->addBoundControl(&date);
    book.data->addBoundControl(&profile);
    auto unbind = qScopeGuard([&] {
        book.data->removeBoundControl(&date);
        book.data->removeBoundControl(&profile);
    });
    Recordset& set = book.set();

    set.MoveLast();
    book.site.type(QStringLiteral("typed on the last dive"));
    // This move does two things: it writes the text typed on dive 3 and takes the cursor to the
    // end, where AddNew begins.
    set.MoveNext();
    set.AddNew();
    // Three dives are stored at this point, so the new one gets number 4.
    book.number.type(QString::number(set.RecordCount() + 1));
    // Formatted with the default locale and the format the field reads, so the text is understood
    // whatever locale the test runs under.
    date.type(QLocale().toString(QDate(2025, 7, 14), orvane::FieldKinds::shortDateFormat()));
    profile.type(QByteArray("orvane-profile 1\n"));
    set.Fields(QStringLiteral("Memo")).setValue(QString(""));
    set.Update();
    // Update returns to where the add began, the end, so one step back reaches the new row.
    QVERIFY(set.Eof());
    set.MovePrevious();

    QCOMPARE(book.stored(3, QStringLiteral("Site Name")).toString(),
             QStringLiteral("typed on the last dive"));
    QCOMPARE(set.Fields(QStringLiteral("Dive Number")).Value().toInt(), 4);
    QCOMPARE(set.Fields(QStringLiteral("Date")).Value().toDate(), QDate(2025, 7, 14));
    QCOMPARE(set.Fields(QStringLiteral("Memo")).Value(), QVariant(QString("")));
    // Text typed on the last dive stayed with that dive and didn't spill into the new one.
    QVERIFY(set.Fields(QStringLiteral("Site Name")).Value().isNull());
    QCOMPARE(profile.shown.toByteArray(), QByteArray("orvane-profile 1\n"));
}

// Binding a control while a row is current fills and enables it at once, with no move or Refresh
// needed.
void StoreBoundTest::controlAddedLaterShowsTheCurrentRow()
{
    BoundLogbook book;
    book.set().MoveLast();
    FakeControl late(QStringLiteral("Site Name"));
    book.data->addBoundControl(&late);
    // Runs before the control is destroyed, since the guard is declared after it.
    auto unbind = qScopeGuard([&] { book.data->removeBoundControl(&late); });
    QCOMPARE(late.shown.toString(), QStringLiteral("Site 3"));
    QVERIFY(late.available);
}

QTEST_GUILESS_MAIN(StoreBoundTest)
#include "tst_store_bound.moc"
