#pragma once

#include <QString>
#include <QVariant>

namespace orvane {

// Where the defaults of the settings point: the program's own folder (the
// background picture ships there) and the folder for the diver's files,
// which is the program's folder unless that one may not be written.
struct SettingDefaults
{
    QString programFolder;
    QString defaultsFolder;
};

// One remembered setting of the program: its name in the settings store, how
// it is stored ("S" text, "B" truth value, as modRegistry takes them), and
// what reading it gives when nothing is stored.
struct ProgramSetting
{
    const char* name;
    const char* kind;
    QVariant (*defaultValue)(const SettingDefaults& folders);
    // A key below the program's own for settings of one window, or none.
    const char* subKey = nullptr;

    QString valueName() const { return QString::fromLatin1(name); }
    QString key() const;
};

// Every setting of the program, stored as values of one key. To add one, add
// a line here and read and write it with readSetting() and writeSetting()
// (docs/settings.md).
namespace Settings {

inline const QString Root = QStringLiteral("HKLM");
inline const QString Key = QStringLiteral("Software\\Orvane");

// clang-format off
inline const ProgramSetting LogbookFile {"OrvaneFileName", "S", [](const SettingDefaults& f) { return QVariant(f.defaultsFolder + QStringLiteral("/orvane.mdb")); }};
inline const ProgramSetting MetricUnits {"metric",         "B", [](const SettingDefaults&) { return QVariant(true); }};
inline const ProgramSetting Background  {"Background",     "S", [](const SettingDefaults& f) { return QVariant(f.programFolder + QStringLiteral("/school of fish.jpg")); }};
inline const ProgramSetting CaptionColor{"Color",          "S", [](const SettingDefaults&) { return QVariant(0); }};
inline const ProgramSetting HtmlPath    {"HTMLPath",       "S", [](const SettingDefaults& f) { return QVariant(f.defaultsFolder + QStringLiteral("/Orvane Web/")); }};
// The dive list's shown columns by name, separated by "|"; none: the first few.
inline const ProgramSetting DiveListColumns{"DiveListColumns", "S", [](const SettingDefaults&) { return QVariant(QString()); }};
// The online map tiles, off while the address is empty.
inline const ProgramSetting TileUrl        {"TileUrl",         "S", [](const SettingDefaults&) { return QVariant(QString()); }, "Map"};
inline const ProgramSetting TileAttribution{"TileAttribution", "S", [](const SettingDefaults&) { return QVariant(QString()); }, "Map"};
// clang-format on

} // namespace Settings

// The stored value, or the setting's default when none can be read.
QVariant readSetting(const ProgramSetting& setting, const SettingDefaults& folders = {});
// The settings store's status: 0 when written, else why not (see modRegistry).
qint32 writeSetting(const ProgramSetting& setting, const QVariant& value);

} // namespace orvane
