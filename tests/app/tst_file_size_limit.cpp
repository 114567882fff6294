#include "AppFixture.h"

#include "BackupShelf.h"

#include <QDir>
#include <QProcess>
#include <QTest>
#include <sqlite3.h>
#include <sys/resource.h>

// The program itself under a limit on the size of the files it writes
// (ulimit -f): a write past the limit fails as on a full disk and is
// reported; the program is not ended by the signal such a write raises.
class TestFileSizeLimit : public QObject
{
    Q_OBJECT

private slots:
    void backupPastTheLimitFailsAndTheProgramGoesOn();
};

void TestFileSizeLimit::backupPastTheLimitFailsAndTheProgramGoesOn()
{
    AppFixture fixture;
    const QString path = fixture.logbookPath();
    TestLogbook::create(path, TestLogbook::numberedDives(400));
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, "UPDATE \"Orvane Fields Table\" SET Memo = printf('%.*c', 2000, 'm')",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(db);
    QVERIFY(QFileInfo(path).size() > 512 * 1024);
    fixture.writeSetting(QStringLiteral("OrvaneFileName"), QStringLiteral("S"), path);

    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.setChildProcessModifier([] {
        const rlimit limit{256 * 1024, 256 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    program.start(QStringLiteral(ORVANE_PROGRAM), {});
    QVERIFY(program.waitForStarted());

    // The start-up backup meets the limit.
    QByteArray output;
    QTRY_VERIFY_WITH_TIMEOUT((output += program.readAll()).contains("No backup of")
                                 || program.state() == QProcess::NotRunning,
                             60000);
    QVERIFY2(program.state() == QProcess::Running,
             qPrintable(QStringLiteral("ended by signal: %1; %2")
                            .arg(program.exitCode())
                            .arg(QString::fromLocal8Bit(output))));
    program.kill();
    program.waitForFinished();

    // Nothing of the failed copy is left.
    const QStringList left = QDir(orvane::BackupShelf::defaultFolder())
                                 .entryList({QStringLiteral("*.partial*")}, QDir::Files);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(u',')));
}

QTEST_MAIN(TestFileSizeLimit)
#include "tst_file_size_limit.moc"
