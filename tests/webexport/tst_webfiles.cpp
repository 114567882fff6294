/*
 * Writes a picture over an existing one through WebFiles::writeFile in six data rows, two flush
 * modes times three causes, and then looks at the folder as a reader would find it. The data
 * function supplies flush mode and cause; the test prepares the folder or the small disk, provokes
 * the failure, and compares the error number, the bytes and the file list.
 */
#include "RuntimeError.h"
#include "ScratchDisk.h"
#include "WebFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using orvane::RuntimeError;
using orvane::WebFiles::Flush;

Q_DECLARE_METATYPE(Flush)

// A file written for the web is whole or not there: whether it reaches the
// disk at once or with the others later, a failed write keeps what the
// file held and leaves nothing beside it.
class TestWebFiles : public QObject
{
    Q_OBJECT

private slots:
    void writesWholeOrNothing_data();
    void writesWholeOrNothing();
};

void TestWebFiles::writesWholeOrNothing_data()
{
    QTest::addColumn<Flush>("flush");
    QTest::addColumn<QString>("cause");
    for (const auto& [name, flush] : {std::pair{"at once", Flush::Now}, {"later", Flush::Later}}) {
        for (const char* cause : {"none", "no folder", "disk full"})
            QTest::addRow("%s, %s", name, cause) << flush << QString::fromLatin1(cause);
    }
}

void TestWebFiles::writesWholeOrNothing()
{
    QFETCH(Flush, flush);
    QFETCH(QString, cause);
    QTemporaryDir folder;
    std::unique_ptr<ScratchDisk> disk;
    QString where = folder.path();
    if (cause == QLatin1String("disk full")) {
        disk = std::make_unique<ScratchDisk>(256 * 1024);
        if (!disk->canFill())
            QSKIP("a full disk needs a small file system of its own (run as root)");
        where = disk->folder();
    }
    const QString file = where + QStringLiteral("/dive_7.gif");
    const QByteArray old("GIF89a the old picture");
    {
        // The inner scope closes the file, so the old bytes have left Qt's buffer before the disk
        // is filled.
        QFile existing(file);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write(old);
    }
    if (disk)
        QVERIFY(disk->fill());
    const QString target
        = cause == QLatin1String("no folder") ? where + QStringLiteral("/gone/dive_7.gif") : file;

    // 512 KiB plus the 6-byte header cannot fit on the 256 KiB disk, whatever room the filler
    // leaves.
    const QByteArray picture = QByteArray("GIF89a") + QByteArray(512 * 1024, 'p');
    int thrown = 0;
    try {
        orvane::WebFiles::writeFile(target, picture, flush);
        // A deferred write may report its failure only at the flush, so the flush belongs inside
        // the try.
        if (flush == Flush::Later)
            orvane::WebFiles::flushFolder(where);
    } catch (const RuntimeError& error) {
        thrown = error.number();
        QVERIFY2(error.text().contains(QLatin1String("dive_7.gif")), qPrintable(error.text()));
    }
    // The filler has to go before the listing below, which accepts dive_7.gif and nothing else,
    // hidden files included.
    if (disk)
        QFile::remove(disk->folder() + QStringLiteral("/filler"));

    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(thrown, cause == QLatin1String("none") ? 0 : 75);
    QCOMPARE(written.readAll(), cause == QLatin1String("none") ? picture : old);
    QCOMPARE(QDir(where).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("dive_7.gif")});
}

QTEST_GUILESS_MAIN(TestWebFiles)
#include "tst_webfiles.moc"
