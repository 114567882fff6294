#pragma once

#include <QByteArray>
#include <QSaveFile>

namespace orvane {

// Writes the bytes into an open save file and commits it; on any failure the
// target stays as it was, false is returned with the file's error set, and
// the temporary file goes when the QSaveFile does.
// QSaveFile::commit() does not notice that flushing its own buffer failed
// (a full disk): the file would be committed short. So the buffer is
// flushed and checked first.
bool writeAndCommit(QSaveFile& file, const QByteArray& bytes);

} // namespace orvane
