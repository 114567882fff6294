/*
 * Checks that a picture read ahead of time is handed out only while it still matches the file on
 * disk. Each test makes small pictures in a temporary folder, lets PicturePrefetch finish its
 * early reading, changes something, and then calls take(). The result must be what a fresh read
 * would give, whether a picture or a RuntimeError. The last test holds up the worker to control
 * when the name is read, and disguises a change to the file to prove that the early reading is
 * really used.
 */
#include "PicturePrefetch.h"
#include "RuntimeError.h"
#include "SerialWorker.h"
#include "TestGroup.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <thread>

using orvane::PicturePrefetch;
using orvane::RuntimeError;

class TestPicturePrefetch : public QObject
{
    Q_OBJECT

private slots:
    void takesWhatTheFileHoldsWhenAsked_data();
    void takesWhatTheFileHoldsWhenAsked();
    void failsAsAReadAtTheTimeWould_data();
    void failsAsAReadAtTheTimeWould();
    void readsTheFileNamedWhenTheWorkerGetsToIt();
};

namespace {

// BMP stores these colours without loss, so the tests can compare pixels exactly. A failed QVERIFY
// here marks the test as failed but returns only from this function, and the caller goes on.
void writePicture(const QString& fileName, QSize size, QColor colour)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QVERIFY(picture.save(fileName, "BMP"));
}

} // namespace

// What happens to the file between the early reading and the request.
void TestPicturePrefetch::takesWhatTheFileHoldsWhenAsked_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("asked"); // the file asked for
    QTest::addColumn<QColor>("expected");
    QTest::newRow("unchanged") << ""
                               << "reef.bmp" << QColor(20, 90, 160);
    QTest::newRow("replaced by a larger picture") << "replace"
                                                  << "reef.bmp" << QColor(200, 40, 30);
    QTest::newRow("another picture asked for") << ""
                                               << "wreck.bmp" << QColor(10, 150, 60);
    // The file does not exist during the early reading, so isRead() must turn true after a failed
    // reading too.
    QTest::newRow("written only after the start") << "create"
                                                  << "late.bmp" << QColor(200, 40, 30);
}

void TestPicturePrefetch::takesWhatTheFileHoldsWhenAsked()
{
    QFETCH(QString, meanwhile);
    QFETCH(QString, asked);
    QFETCH(QColor, expected);
    QTemporaryDir dir;
    writePicture(dir.filePath(QStringLiteral("reef.bmp")), QSize(12, 8), QColor(20, 90, 160));
    writePicture(dir.filePath(QStringLiteral("wreck.bmp")), QSize(6, 4), QColor(10, 150, 60));
    const QString early = meanwhile == QLatin1String("create")
        ? dir.filePath(QStringLiteral("late.bmp"))
        : dir.filePath(QStringLiteral("reef.bmp"));

    PicturePrefetch prefetch(early);
    // The early reading is over before the file changes.
    QTRY_VERIFY(prefetch.isRead());
    // The new picture is 30 by 20 instead of 12 by 8, so the file's size changes even if its time
    // stamp does not.
    if (!meanwhile.isEmpty())
        writePicture(early, QSize(30, 20), QColor(200, 40, 30));

    const QImage taken = prefetch.take(dir.filePath(asked));
    QVERIFY(!taken.isNull());
    // The corner is taken from the picture's own size: (29, 19) for the replacement, a point the
    // early picture does not have.
    QCOMPARE(taken.pixelColor(taken.width() - 1, taken.height() - 1), expected);
}

void TestPicturePrefetch::failsAsAReadAtTheTimeWould_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<int>("error");
    QTest::newRow("deleted") << "delete" << orvane::Err::FileNotFound;
    QTest::newRow("overwritten with text") << "text" << orvane::Err::InvalidPicture;
}

// The early reading succeeded, yet take() must throw the error that a read at this moment would
// meet, not return the picture it holds.
void TestPicturePrefetch::failsAsAReadAtTheTimeWould()
{
    QFETCH(QString, meanwhile);
    QFETCH(int, error);
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("reef.bmp"));
    writePicture(picture, QSize(12, 8), QColor(20, 90, 160));

    PicturePrefetch prefetch(picture);
    QTRY_VERIFY(prefetch.isRead());
    if (meanwhile == QLatin1String("delete")) {
        QVERIFY(QFile::remove(picture));
    } else {
        QFile file(picture);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not a picture, only its name");
    }
    try {
        prefetch.take(picture);
        QFAIL("the picture was taken");
    } catch (const RuntimeError& failure) {
        QCOMPARE(failure.number(), error);
    }
}

// The setting that names the picture is read on the worker when it gets to
// it; the picture read is the one that name gives.
void TestPicturePrefetch::readsTheFileNamedWhenTheWorkerGetsToIt()
{
    QTemporaryDir dir;
    const QString reef = dir.filePath(QStringLiteral("reef.bmp"));
    const QString wreck = dir.filePath(QStringLiteral("wreck.bmp"));
    writePicture(reef, QSize(12, 8), QColor(20, 90, 160));
    writePicture(wreck, QSize(6, 4), QColor(10, 150, 60));

    std::promise<void> release;
    orvane::SerialWorker worker;
    // Occupies the worker until release is set, so the prefetch queues behind it. share() makes
    // the future copyable, and the lambda with it.
    worker.run([gate = release.get_future().share()] { gate.wait(); });
    // Both variables are used by reference on the worker, so they are declared before the prefetch
    // and outlive it.
    QString setting = reef;
    std::thread::id readOn;
    PicturePrefetch prefetch(
        [&] {
            readOn = std::this_thread::get_id();
            return setting;
        },
        &worker);
    // Changed while the worker still waits. set_value() comes after the change, so the worker is
    // certain to see the new name.
    setting = wreck;
    release.set_value();
    QTRY_VERIFY(prefetch.isRead());
    QVERIFY(readOn != std::this_thread::get_id());
    // Spoilt behind the stamp's back (same size, same time), so that only
    // the early reading can give the picture.
    struct stat before {};
    QVERIFY(::stat(QFile::encodeName(wreck).constData(), &before) == 0);
    {
        // Opened without truncating and filled with as many bytes as it had, so its length stays
        // the same. The block closes the file before the times are put back, as a later write
        // would change them again.
        QFile file(wreck);
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.write(QByteArray(int(file.size()), 'x'));
    }
    const timespec times[2] = {before.st_atim, before.st_mtim};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(wreck).constData(), times, 0) == 0);
    const QImage taken = prefetch.take(wreck);
    // 6 by 4 is the size of wreck; reef, the name set at first, would give 12 by 8.
    QCOMPARE(taken.size(), QSize(6, 4));
    QCOMPARE(taken.pixelColor(0, 0), QColor(10, 150, 60));
}

ORVANE_TEST_MAIN(TestPicturePrefetch)
#include "tst_picture_prefetch.moc"
