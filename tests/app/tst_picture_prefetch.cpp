#include "PicturePrefetch.h"
#include "RuntimeError.h"
#include "TestGroup.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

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
};

namespace {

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
    if (!meanwhile.isEmpty())
        writePicture(early, QSize(30, 20), QColor(200, 40, 30));

    const QImage taken = prefetch.take(dir.filePath(asked));
    QVERIFY(!taken.isNull());
    QCOMPARE(taken.pixelColor(taken.width() - 1, taken.height() - 1), expected);
}

void TestPicturePrefetch::failsAsAReadAtTheTimeWould_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<int>("error");
    QTest::newRow("deleted") << "delete" << orvane::Err::FileNotFound;
    QTest::newRow("overwritten with text") << "text" << orvane::Err::InvalidPicture;
}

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

ORVANE_TEST_MAIN(TestPicturePrefetch)
#include "tst_picture_prefetch.moc"
