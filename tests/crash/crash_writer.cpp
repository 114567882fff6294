// The crash test's writer: works on a logbook through the real store, the
// real memo window and the real settings store until it is killed, telling the test on stdout what
// it is about to do ("begin ...") and, once each call has returned, what is committed ("committed
// ...").
//
// crash_writer <logbook> <copy> <seed>

#include "CommonDialog.h"
#include "CommonDialogStandIn.h"
#include "CrashLedger.h"
#include "DataControl.h"
#include "DatabaseCommands.h"
#include "DetailsStore.h"
#include "DiveProfile.h"
#include "LogbookObserver.h"
#include "RuntimeError.h"
#include "frmMemo.h"
#include "modRegistry.h"

#include <QApplication>
#include <QList>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace orvane;
using CrashLedger::Step;

namespace {

// Writes one line per call, the verb and then the step's text, for the test to replay into its
// ledger.
void report(const char* verb, const Step& step)
{
    std::printf("%s %s\n", verb, CrashLedger::stepText(step).toUtf8().constData());
    // A pipe is buffered in full, so without this flush a kill would throw away lines already
    // printed and the test would judge the logbook by an outdated ledger.
    std::fflush(stdout);
}

// Learns the rowid of each dive the store appends.
class WriteWatch : public LogbookObserver
{
public:
    void rowWritten(qint64 rowId) override { lastWritten = rowId; }
    // Holds just the latest rowid, so insert() has to read it straight after its own Update().
    qint64 lastWritten = 0;
};

// Draws random steps from one seeded generator and puts each between a "begin" and a "committed"
// line. m_rows and m_details mirror the logbook, so that a step on an existing dive can name its
// rowid and its expected digest before the store is touched.
class Writer
{
public:
    Writer(QString logbook, QString copy, quint32 seed)
        : m_logbook(std::move(logbook))
        , m_copy(std::move(copy))
        , m_random(seed)
    {
        m_data.addObserver(&m_watch);
        // As the program does: a dive's details go with it.
        m_data.setRowRemovalStep(DetailsStore::remove);
        m_data.setDatabaseName(m_logbook);
        m_data.Refresh();
        Recordset& rs = m_data.recordset();
        if (!rs.Eof())
            rs.MoveFirst();
        // The logbook may already hold dives from earlier runs that were killed, so the rowids and
        // details are rebuilt from the file. Without this, the digest of an edit to such a dive
        // would leave out the details it already has.
        while (!rs.Eof()) {
            const qint64 rowId = rs.currentRowId();
            m_rows << rowId;
            DiveDetails details;
            m_data.readBeside([&](sqlite3* db) { details = DetailsStore::read(db, rowId); });
            m_details.insert(rowId, textOf(details));
            rs.MoveNext();
        }
    }

    // The window goes before the control it is bound to. m_watch is declared after m_data and so
    // dies first, which is why it has to be taken off the observer list here.
    ~Writer()
    {
        m_memo.reset();
        m_data.removeObserver(&m_watch);
    }

    void step()
    {
        // One roll from 0 to 99 picks the step: 40 in 100 insert, 10 edit, 8 write a field and
        // details, 7 close the memo window, 20 delete, 5 save and 10 write a setting. Inserts
        // outnumber deletes two to one, so the logbook tends to grow. An empty logbook forces an
        // insert, because pickRow() needs at least one row.
        const int roll = int(m_random.bounded(100));
        if (roll < 40 || m_rows.isEmpty())
            insert();
        else if (roll < 50)
            edit();
        else if (roll < 58)
            fieldAndDetail();
        else if (roll < 65)
            closeMemo();
        else if (roll < 85)
            remove();
        else if (roll < 90)
            save();
        else
            writeSetting();
    }

private:
    // Joins 0 to 2999 random entries of the list, so an empty memo is possible. The space is added
    // after the split because splitting at spaces would swallow it.
    QString memo()
    {
        // Whole characters only: the fish is two UTF-16 units.
        static const QStringList letters
            = QStringLiteral(
                  "a b c d e f g h i j k l m n o p q r s t u v w x y z . , \u00e9 \u00fc \u00df "
                  "\u20ac \U0001F420")
                  .split(u' ')
            + QStringList{QStringLiteral(" "), QStringLiteral("\n")};
        QString text;
        const int length = int(m_random.bounded(3000));
        for (int i = 0; i < length; ++i)
            text += letters.at(int(m_random.bounded(int(letters.size()))));
        return text;
    }

    // Makes 0 to 59 points. Each time adds a step of less than 5 to the one before, so the times
    // never run backwards.
    QByteArray profile()
    {
        QList<ProfilePoint> points;
        const int count = int(m_random.bounded(60));
        double minutes = 0;
        for (int i = 0; i < count; ++i) {
            minutes += m_random.bounded(5.0);
            points << ProfilePoint{minutes, m_random.bounded(40.0)};
        }
        return DiveProfile(points).serialize();
    }

    QString site() { return QStringLiteral("Site %1").arg(m_random.bounded(100000)); }

    // Reduces details to cylinder descriptions and tags, in list order. The test builds the same
    // text in SQL in readDives(), so the two must change together.
    static QString textOf(const DiveDetails& details)
    {
        QStringList cylinders;
        for (const Cylinder& cylinder : details.cylinders)
            cylinders << cylinder.description;
        return CrashLedger::detailsText(cylinders, details.tags);
    }

    // A dive inserted in this run has no entry until fieldAndDetail() gives it one, so the
    // fallback is the text of empty details.
    QString detailsOf(qint64 rowId) const
    {
        return m_details.value(rowId, CrashLedger::detailsText({}, {}));
    }

    // Reports the digest before any store call, so that a kill during Update() leaves the test
    // knowing what the new dive would hold. The rowid is not known yet and stays 0 in the "begin"
    // step.
    void insert()
    {
        const double number = double(m_random.bounded(100000));
        const QString site = this->site();
        const QString memo = this->memo();
        const QByteArray profile = this->profile();
        Step step{
            QStringLiteral("insert"), 0, CrashLedger::diveDigest(number, site, memo, profile), {}};
        report("begin", step);
        Recordset& rs = m_data.recordset();
        rs.AddNew();
        rs.Fields(QStringLiteral("Dive Number")).setValue(number);
        rs.Fields(QStringLiteral("Site Name")).setValue(site);
        rs.Fields(QStringLiteral("Memo")).setValue(memo);
        rs.Fields(QStringLiteral("Dive Proffile")).setValue(profile);
        rs.Update();
        // The store has told m_watch the new rowid during Update(). The "committed" line needs it,
        // because from then on the test expects this digest under this rowid.
        step.rowId = m_watch.lastWritten;
        m_rows << step.rowId;
        report("committed", step);
    }

    // Needs a row to choose from: bounded(0) gives no usable index into an empty list. step() sees
    // to that by inserting when m_rows is empty.
    qint64 pickRow() { return m_rows.at(int(m_random.bounded(int(m_rows.size())))); }

    // Rewrites site and memo, and the profile in about half the cases. The digest covers the whole
    // dive, so the number, the details and a kept profile are taken as they stand.
    void edit()
    {
        Recordset& rs = m_data.recordset();
        const qint64 rowId = pickRow();
        rs.MoveTo(rowId);
        const double number = rs.Fields(QStringLiteral("Dive Number")).Value().toDouble();
        QByteArray profile = rs.Fields(QStringLiteral("Dive Proffile")).Value().toByteArray();
        const bool newProfile = m_random.bounded(2) == 0;
        if (newProfile)
            profile = this->profile();
        const QString site = this->site();
        const QString memo = this->memo();
        const Step step{QStringLiteral("edit"),
                        rowId,
                        CrashLedger::diveDigest(number, site, memo, profile, detailsOf(rowId)),
                        {}};
        report("begin", step);
        rs.Edit();
        rs.Fields(QStringLiteral("Site Name")).setValue(site);
        rs.Fields(QStringLiteral("Memo")).setValue(memo);
        if (newProfile)
            rs.Fields(QStringLiteral("Dive Proffile")).setValue(profile);
        rs.Update();
        report("committed", step);
    }

    // A field of a dive, then its details, each committed on its own: a kill
    // between the two leaves the field written and the details as they were.
    void fieldAndDetail()
    {
        // Relies on edit() leaving the recordset on the dive it changed, so that both commits
        // concern the same rowid.
        edit();
        Recordset& rs = m_data.recordset();
        const qint64 rowId = rs.currentRowId();
        DiveDetails details;
        // Gives 0 to 3 cylinders; with none, the text before the '|' is empty.
        const int cylinders = int(m_random.bounded(4));
        for (int i = 0; i < cylinders; ++i) {
            Cylinder cylinder;
            cylinder.description = QStringLiteral("Cylinder %1").arg(m_random.bounded(100000));
            cylinder.volume = 0.001 * double(m_random.bounded(1, 20));
            cylinder.startPressure = 2e7;
            details.cylinders << cylinder;
        }
        if (m_random.bounded(2) == 0)
            details.tags << QStringLiteral("tag %1").arg(m_random.bounded(1000))
                         << QStringLiteral("épave");
        details.suit = QStringLiteral("Suit %1").arg(m_random.bounded(1000));
        const QString text = textOf(details);
        // Combines the fields edit() has just committed with the new details. After a kill the
        // dive must match either the digest from edit() or this one.
        const Step step{QStringLiteral("detail"),
                        rowId,
                        CrashLedger::diveDigest(
                            rs.Fields(QStringLiteral("Dive Number")).Value().toDouble(),
                            rs.Fields(QStringLiteral("Site Name")).Value().toString(),
                            rs.Fields(QStringLiteral("Memo")).Value().toString(),
                            rs.Fields(QStringLiteral("Dive Proffile")).Value().toByteArray(), text),
                        {}};
        report("begin", step);
        m_data.writeBeside(rowId, [&](sqlite3* db) { DetailsStore::write(db, rowId, details); });
        // Updated only once the write has returned; later edits of this dive build their digests
        // from this entry.
        m_details.insert(rowId, text);
        report("committed", step);
    }

    // The memo window's Close on a dive: a new text, or the one it has.
    void closeMemo()
    {
        Recordset& rs = m_data.recordset();
        const qint64 rowId = pickRow();
        rs.MoveTo(rowId);
        const double number = rs.Fields(QStringLiteral("Dive Number")).Value().toDouble();
        const QString site = rs.Fields(QStringLiteral("Site Name")).Value().toString();
        const QByteArray profile = rs.Fields(QStringLiteral("Dive Proffile")).Value().toByteArray();
        // Two times in three a new text is typed. Otherwise the memo closes unchanged, and the
        // digest equals the one the dive already has.
        const bool retype = m_random.bounded(3) != 0;
        const QString memo
            = retype ? this->memo() : rs.Fields(QStringLiteral("Memo")).Value().toString();
        const Step step{QStringLiteral("edit"),
                        rowId,
                        CrashLedger::diveDigest(number, site, memo, profile, detailsOf(rowId)),
                        {}};
        report("begin", step);
        // The window is made on first use and kept, so later steps reopen the same one.
        if (!m_memo)
            m_memo = std::make_unique<frmMemo>(m_data);
        frmMemo* window = m_memo.get();
        // Queued before OpenMemo() because a timer fires only when an event loop runs. The
        // "committed" line below relies on OpenMemo() not returning until the click has been
        // handled. The lambda holds its own copy of the memo text.
        QTimer::singleShot(0, window, [window, retype, memo] {
            if (retype)
                window->txtMemo()->setPlainText(memo);
            window->cmdCloseMemo()->click();
        });
        window->OpenMemo();
        report("committed", step);
    }

    void remove()
    {
        Recordset& rs = m_data.recordset();
        const qint64 rowId = pickRow();
        rs.MoveTo(rowId);
        const Step step{QStringLiteral("delete"), rowId, {}, {}};
        report("begin", step);
        rs.Delete();
        m_rows.removeOne(rowId);
        // A later insert may get this rowid again; a leftover entry would then put the old dive's
        // details into the new dive's digest.
        m_details.remove(rowId);
        report("committed", step);
    }

    // File > Save, then back to the logbook: the copy is what the diver keeps.
    void save()
    {
        const Step step{QStringLiteral("save"), 0, {}, {}};
        report("begin", step);
        // Answers the file dialog with m_copy, so SaveAs() runs with nobody at the screen. It has
        // to live until that call returns.
        CommonDialogStandIn answers;
        answers.acceptFile(m_copy);
        CommonDialog dialog;
        DatabaseCommands::SaveAs(dialog, m_data, nullptr);
        report("committed", step);
        // Points the control back at the logbook; the steps that follow, and the rowids in m_rows,
        // belong to that file and not to the copy.
        m_data.setDatabaseName(m_logbook);
        m_data.Refresh();
    }

    void writeSetting()
    {
        const Step step{
            QStringLiteral("setting"), 0, {}, QStringLiteral("v%1").arg(m_random.bounded(1000000))};
        report("begin", step);
        const qint32 status = modRegistry::WriteSettingValue(
            QStringLiteral("HKLM"), QStringLiteral("Software\\Orvane\\CrashTest"),
            QStringLiteral("Value"), QStringLiteral("S"), step.value);
        // The exception ends the run with exit code 1, which the test reports as a writer that
        // stopped by itself.
        if (status != 0)
            throw RuntimeError(status, QStringLiteral("the setting was not written"));
        report("committed", step);
    }

    QString m_logbook;
    QString m_copy;
    // Every choice and every value comes from here, so the same seed on the same logbook repeats
    // the same steps.
    QRandomGenerator m_random;
    DataControl m_data;
    WriteWatch m_watch;
    QList<qint64> m_rows;
    QMap<qint64, QString> m_details; // each dive's details, as the digest takes them

    std::unique_ptr<frmMemo> m_memo; // bound to m_data: goes first
};

} // namespace

int main(int argc, char** argv)
{
    // Comes before the argument count because Qt takes its own options out of argc and argv, and
    // because the memo window needs an application object.
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: crash_writer <logbook> <copy> <seed>\n");
        return 2;
    }
    try {
        Writer writer(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                      quint32(QByteArray(argv[3]).toUInt()));
        // Printed only after the constructor has opened the logbook and read its dives; the test
        // usually starts its kill delay at this line.
        std::printf("ready\n");
        std::fflush(stdout);
        // Bounded, so that a writer whose test is gone does not run on.
        for (int i = 0; i < 100000; ++i)
            writer.step();
    } catch (const RuntimeError& error) {
        std::fprintf(stderr, "error %d: %s\n", error.number(), error.text().toUtf8().constData());
        return 1;
    }
    return 0;
}
