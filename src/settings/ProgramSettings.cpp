/*
 * Turns a ProgramSetting description into reads and writes of the settings store, so callers never
 * name a root, key or kind themselves.
 */
#include "ProgramSettings.h"

#include "modRegistry.h"

namespace orvane {

QString ProgramSetting::key() const
{
    // With subKey "Map" this gives Software\Orvane\Map.
    return subKey ? Settings::Key + QLatin1Char('\\') + QString::fromLatin1(subKey) : Settings::Key;
}

QVariant readSetting(const ProgramSetting& setting, const SettingDefaults& folders)
{
    QVariant value;
    // The status can be dropped: a failed read leaves the default in value.
    modRegistry::ReadSettingValue(Settings::Root, setting.key(), setting.valueName(),
                                  QString::fromLatin1(setting.kind), setting.defaultValue(folders),
                                  value);
    return value;
}

qint32 writeSetting(const ProgramSetting& setting, const QVariant& value)
{
    return modRegistry::WriteSettingValue(Settings::Root, setting.key(), setting.valueName(),
                                          QString::fromLatin1(setting.kind), value);
}

} // namespace orvane
