#include "ProgramSettings.h"

#include "modRegistry.h"

namespace orvane {

QVariant readSetting(const ProgramSetting& setting, const SettingDefaults& folders)
{
    QVariant value;
    modRegistry::ReadSettingValue(Settings::Root, Settings::Key, setting.valueName(),
                                  QString::fromLatin1(setting.kind), setting.defaultValue(folders),
                                  value);
    return value;
}

qint32 writeSetting(const ProgramSetting& setting, const QVariant& value)
{
    return modRegistry::WriteSettingValue(Settings::Root, Settings::Key, setting.valueName(),
                                          QString::fromLatin1(setting.kind), value);
}

} // namespace orvane
