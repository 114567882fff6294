#pragma once

#include <QByteArray>
#include <QSaveFile>

namespace orvane {

// QSaveFile::commit() does not notice that flushing its own buffer failed (a
// full disk): the file would be committed short and reported written. So the
// buffer is flushed and checked first. On any failure the target stays as it
// was, false is returned with the file's error set, and the temporary file
// goes when the QSaveFile does.
bool commitFlushed(QSaveFile& file);

// Writes the bytes into an open save file and commits it as above.
bool writeAndCommit(QSaveFile& file, const QByteArray& bytes);

} // namespace orvane
