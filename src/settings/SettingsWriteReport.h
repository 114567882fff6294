#pragma once

#include <QString>
#include <functional>

namespace orvane {

// How a setup command tells the window that its choice could not be stored:
// the value name and the status WriteSettingValue gave back. The command
// itself goes on as before; the choice applies for this run.
using SettingsWriteReport = std::function<void(const QString& valueName, qint32 status)>;

namespace SettingsWriteStatus {

// Hands a non-zero status to the report, when there is one.
void report(const SettingsWriteReport& report, const QString& valueName, qint32 status);

// The cause of a failed write in words: "the settings folder is read-only",
// "the disk is full", or the message of the error code.
QString cause(qint32 status);

// The whole notice for the diver.
QString notice(const QString& valueName, qint32 status);

} // namespace SettingsWriteStatus
} // namespace orvane
