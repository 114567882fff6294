// The INI layer on any file: reading never fails, and an entry written into
// the file reads back as written.

#include "FuzzCheck.h"
#include "PrivateProfile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>
#include <cstring>

using namespace orvane;

namespace {
const QByteArray& iniPath()
{
    // In memory where there is such a folder: every write syncs its file.
    static QTemporaryDir folder(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                    ? QStringLiteral("/dev/shm/orvane-fuzz-XXXXXX")
                                    : QDir::tempPath() + QStringLiteral("/orvane-fuzz-XXXXXX"));
    static const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("fuzz.ini")));
    return path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* path = iniPath().constData();
    {
        QFile file(QString::fromLocal8Bit(path));
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }

    char buffer[256];
    GetPrivateProfileStringA("Orvane", "OrvaneFileName", "none", buffer, sizeof buffer, path);
    FUZZ_CHECK(std::strlen(buffer) < sizeof buffer);
    GetPrivateProfileIntA("Orvane", "Metric", 7, path);
    // The input's first line as a section name, as a caller might pass any.
    const QByteArray firstLine = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))
                                     .left(40)
                                     .split('\n')
                                     .value(0)
                                     .replace('\0', ' ');
    GetPrivateProfileStringA(firstLine.constData(), "Key", "", buffer, 16, path);

    FUZZ_CHECK(WritePrivateProfileStringA("Orvane", "Fuzz", "written 1", path));
    GetPrivateProfileStringA("Orvane", "Fuzz", "", buffer, sizeof buffer, path);
    FUZZ_CHECK(std::strcmp(buffer, "written 1") == 0);

    // A delete removes one line, as on Windows, so a name the file holds more
    // than once takes more deletes; it is gone before the lines run out.
    const qsizetype lines
        = QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)).count('\n');
    bool gone = false;
    for (qsizetype i = 0; i <= lines + 1 && !gone; ++i) {
        FUZZ_CHECK(WritePrivateProfileStringA("Orvane", "Fuzz", nullptr, path));
        GetPrivateProfileStringA("Orvane", "Fuzz", "gone", buffer, sizeof buffer, path);
        gone = std::strcmp(buffer, "gone") == 0;
    }
    FUZZ_CHECK(gone);
    return 0;
}
