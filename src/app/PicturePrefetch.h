#pragma once

#include "FileStamp.h"

#include <QImage>
#include <QString>
#include <functional>
#include <future>

namespace orvane {

class SerialWorker;

// Reads the window's background picture on a worker thread while the window
// is being built, so that the start waits for it less or not at all.
// Whoever needs the picture asks for it by name: a picture read from that
// same file, unchanged since, is handed over; anything else (another name,
// a file changed or unreadable meanwhile) is read again as loadPictureFile
// reads it, with its errors.
class PicturePrefetch
{
public:
    // On the given worker, after what it was given before; on a thread of
    // its own without one.
    explicit PicturePrefetch(const QString& fileName, SerialWorker* worker = nullptr);
    // The same, for the file that fileName() names when the worker gets to
    // it: reading the name (a setting) is then the worker's work too.
    // fileName runs on the worker and must not throw.
    explicit PicturePrefetch(std::function<QString()> fileName, SerialWorker* worker = nullptr);
    // Waits for the worker, if it is still reading.
    ~PicturePrefetch();

    PicturePrefetch(const PicturePrefetch&) = delete;
    PicturePrefetch& operator=(const PicturePrefetch&) = delete;

    // Whether the worker is through with the file (or never started).
    bool isRead() const;

    // The picture in fileName; throws as loadPictureFile does. Only the
    // first call may take the early reading.
    QImage take(const QString& fileName);

private:
    // What the worker read, and from which file as it was then.
    struct Reading
    {
        QString fileName;
        FileStamp stamp;
        QImage picture;
    };

    std::future<Reading> m_reading;
};

} // namespace orvane
