#pragma once

#include "RuntimeError.h"

#include <QString>

namespace orvane {

// The numbered errors of the record store, each with a text that tells the
// diver what went wrong and, where there is one, which file.
namespace RecordErrors {

constexpr int NoCurrentRecord = 3021;
constexpr int UpdateWithoutEdit = 3020;
constexpr int FileNotFound = 3024;
constexpr int DiskFull = 3026;
constexpr int InvalidPath = 3044;
constexpr int FileInUse = 3051;
constexpr int TableNotFound = 3078;
constexpr int FileLocked = 3218;
constexpr int ItemNotFound = 3265;
constexpr int DatabaseFailure = 3343;
constexpr int NoLogbookOpen = 3420;
constexpr int ConversionRefused = 3421;

RuntimeError invalidPath(const QString& path);
RuntimeError fileNotFound(const QString& path);
RuntimeError notALogbook(const QString& path);
RuntimeError tableMissing(const QString& path, const QString& table);
RuntimeError fileInUse(const QString& path);
RuntimeError fileReadOnly(const QString& path);
// A logbook in a folder where its journal cannot be written.
RuntimeError folderReadOnly(const QString& path);
RuntimeError diskFull(const QString& path);
// A write refused because the logbook was opened read-only, and why.
RuntimeError openedReadOnly(const QString& path, const QString& reason);
RuntimeError fileLocked(const QString& path);
RuntimeError databaseFailure(const QString& path, const QString& reason);
RuntimeError noLogbookOpen();
RuntimeError noCurrentRecord();
RuntimeError notEditing();
RuntimeError unknownField(const QString& fieldName);
RuntimeError notANumber(const QString& fieldName, const QString& text);
RuntimeError notADate(const QString& fieldName, const QString& text, const QString& format);

} // namespace RecordErrors
} // namespace orvane
