// The importers of SQLite dive logs (Suunto Dive Manager, Diving Log,
// another logbook of ours) on any bytes, through File > Import's choice of
// reader: they read the bytes as a file, since SQLite opens files itself.

#include "DiveFiles.h"
#include "ImportFuzz.h"

#include <QFile>
#include <QTemporaryDir>

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.db"));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    return fuzzImport(
        data, size, [&](QIODevice*) { return DiveFiles::openForImport(path, LogbookUnits(true)); });
}
