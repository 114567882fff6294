/*
 * Turns the status of a settings write into words and passes failures on. A command calls report()
 * with the status it got; the receiver can build the diver's message with notice(), which takes
 * its cause from cause().
 */
#include "SettingsWriteReport.h"

#include "modRegistry.h"

namespace orvane::SettingsWriteStatus {

void report(const SettingsWriteReport& report, const QString& valueName, qint32 status)
{
    // Inside this function the name report means the parameter, so the call below runs the handler
    // and does not recurse. An empty handler would throw if called.
    if (status != 0 && report)
        report(valueName, status);
}

QString cause(qint32 status)
{
    // The codes the settings store gives back, with the system's messages.
    switch (status) {
    // Each text is a fragment without a full stop, because notice() and the startup check set it
    // after a colon and end the sentence themselves.
    case 2:
        return QStringLiteral("the system cannot find the file specified (error 2)");
    case 3:
        return QStringLiteral("the system cannot find the path specified (error 3)");
    case 5:
        return QStringLiteral("the settings folder is read-only");
    case 6:
        return QStringLiteral("the handle is invalid (error 6)");
    case 29:
        return QStringLiteral("the system cannot write to the specified device (error 29)");
    case 33:
        return QStringLiteral("the process cannot access the file because another process has "
                              "locked a portion of the file (error 33)");
    case 87:
        return QStringLiteral("the parameter is incorrect (error 87)");
    case 112:
    case 39:
        return QStringLiteral("the disk is full");
    case modRegistry::StatusNotReached:
        return QStringLiteral("the settings store could not be reached (error 99)");
    case 267:
        return QStringLiteral("the settings file is a folder, not a file (error 267)");
    case 1009:
        return QStringLiteral("the settings file is damaged and could not be kept aside to be "
                              "repaired (error 1009)");
    default:
        return QStringLiteral("error %1").arg(status);
    }
}

QString notice(const QString& valueName, qint32 status)
{
    // Both arguments go in with one arg() call, so a "%2" inside the value name is not taken for a
    // placeholder.
    return QStringLiteral("The setting \"%1\" could not be saved: %2. The choice applies now but "
                          "will not be remembered.")
        .arg(valueName, cause(status));
}

} // namespace orvane::SettingsWriteStatus
