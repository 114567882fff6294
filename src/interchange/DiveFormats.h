#pragma once

#include "DiveReader.h"
#include "LogbookUnits.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QIODevice;

namespace orvane {

// The kinds of file File > Import reads, each told apart by its content:
// one entry per format, with a reader class of its own. A file is given to
// the first format that recognises its first bytes, so formats with a
// signature of their own come before those recognised by shape alone (the
// CSV dive list takes whatever text nothing else claims).
struct DiveFormat
{
    QString name; // "FIT", "UDDF", ...
    // Whether a file starting with these bytes is of this format. head holds
    // up to HeadBytes bytes, fewer for a short file.
    std::function<bool(const QByteArray& head)> recognises;
    // The reader of the file: device is open at its start and stays open
    // while the reader reads; path is for messages and for formats read
    // through a library that opens the file itself.
    std::function<std::unique_ptr<DiveReader>(QIODevice* device, const QString& path,
                                              const LogbookUnits& units)>
        open;
    // Whether a folder import takes files of this format that nothing else
    // claims. A text file nothing else recognises is not taken for a dive
    // list when it merely lies in the folder.
    bool inFolders = true;
};

namespace DiveFormats {

constexpr qint64 HeadBytes = 64 * 1024;

// Every format, in the order they are tried.
const QList<DiveFormat>& all();

// The format of a file from its first bytes; nullptr when none claims it.
const DiveFormat* recognise(const QByteArray& head);

// The head with a UTF-8 byte order mark and leading white space removed.
QByteArray textStart(const QByteArray& head);

} // namespace DiveFormats
} // namespace orvane
