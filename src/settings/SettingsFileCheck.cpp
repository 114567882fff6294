/*
 * Checks the settings file at startup and turns the outcome of a repair into a message for the
 * diver, and tells whether a stored value has a type other than text. Both work on ProgramRoot,
 * which must stay the same root as Settings::Root.
 */
#include "SettingsFileCheck.h"

#include "ProgramSettings.h"
#include "Registry.h"
#include "SettingsWriteReport.h"

#include <QDir>

namespace orvane::SettingsFileCheck {

namespace {
// The root and key of the program's settings (Settings::Root, Settings::Key).
constexpr HKEY ProgramRoot = HKEY_LOCAL_MACHINE;
} // namespace

QString atStartup()
{
    const QString file = QDir::toNativeSeparators(hiveFilePath(ProgramRoot));
    const HiveRepair repair = repairDamagedHive(ProgramRoot);
    // Tested before the damage flag, since a folder in the file's place needs its own advice
    // whatever that flag says.
    if (repair.status == ERROR_DIRECTORY)
        return QStringLiteral("The settings file \"%1\" is a folder, not a file: no setting can be "
                              "read or remembered, and the defaults are used. Move that folder "
                              "away to keep settings again.")
            .arg(file);
    if (!repair.damaged)
        return QString();
    // A name in keptAs marks a finished repair; without one, the status supplies the cause.
    if (!repair.keptAs.isEmpty())
        return QStringLiteral("The settings file \"%1\" was damaged. The settings that could be "
                              "read are used and kept; the damaged file was kept as \"%2\".")
            .arg(file, QDir::toNativeSeparators(repair.keptAs));
    return QStringLiteral("The settings file \"%1\" is damaged. The settings that could be read "
                          "are used, but it could not be repaired: %2.")
        .arg(file, SettingsWriteStatus::cause(repair.status));
}

bool isStoredAsNonText(const QString& valueName)
{
    HKEY key = 0;
    if (RegOpenKeyExA(ProgramRoot, Settings::Key.toLatin1().constData(), 0, KEY_QUERY_VALUE, &key)
        != ERROR_SUCCESS)
        return false;
    DWORD type = REG_NONE;
    const QByteArray name = valueName.toUtf8();
    // Asks for the type alone, with no data buffer. A missing value fails here and so counts as
    // not non-text.
    const LONG status = RegQueryValueExA(key, name.constData(), nullptr, &type, nullptr, nullptr);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && type != REG_SZ;
}

} // namespace orvane::SettingsFileCheck
