#pragma once

#include "EarlyReading.h"

#include <QImage>
#include <QString>
#include <functional>

namespace orvane {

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

    // Whether the worker is through with the file.
    bool isRead() const;

    // The picture in fileName; throws as loadPictureFile does. Only the
    // first call may take the early reading.
    QImage take(const QString& fileName);

private:
    EarlyReading<QImage> m_reading;
};

} // namespace orvane
