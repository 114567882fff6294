#pragma once

#include "Registry.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace orvane {

struct HiveValue
{
    QString name; // empty: the key's default value, "@" in the file
    DWORD type;
    QByteArray data;
};

struct HiveKey
{
    QString path; // below the root, "\" between the key names; empty for the root itself
    std::vector<HiveValue> values;

    // A name given twice in a file: the later line wins, as on import.
    const HiveValue* findValue(const QString& name) const;
    void setValue(const QString& name, DWORD type, const QByteArray& data);
};

// What a read of one key takes from a hive text.
struct HiveLookup
{
    bool keyFound = false; // the key is in the text, itself or as a parent of one
    std::optional<HiveValue> value;
};

// The text of one root's hive file in the registry editor's REGEDIT4 export
// format, kept in the order in which its keys were added.
class RegistryHive
{
public:
    explicit RegistryHive(HKEY root);

    // Nothing when the text is not a hive of this root. Given damaged, the
    // reading is lenient instead: lines that cannot be read are passed over
    // (with the values of a key whose line cannot be read), everything else
    // is kept, and *damaged is set when any line was passed over.
    static std::optional<RegistryHive> parse(HKEY root, QByteArrayView text,
                                             bool* damaged = nullptr);
    // Reads only what a read of one value needs, yet still checks every line,
    // so a text that parse() refuses is refused here too, and a lenient read
    // finds what a lenient parse keeps.
    static std::optional<HiveLookup> lookUp(HKEY root, QByteArrayView text, const QString& path,
                                            const QString& valueName, bool* damaged = nullptr);
    QByteArray toText() const;

    const HiveKey* findKey(const QString& path) const;
    HiveKey* findKey(const QString& path);
    // Adds the key and any missing keys above it; true when anything was added.
    bool createKey(const QString& path);

private:
    HKEY m_root;
    std::vector<HiveKey> m_keys;
    // Each key's place in m_keys by its case-folded path, so that reading a
    // hive of many keys stays linear.
    QHash<QString, size_t> m_keyIndex;
};

// "HKEY_LOCAL_MACHINE" for HKEY_LOCAL_MACHINE, empty for any other handle.
QString registryRootName(HKEY root);
// "HKLM" for HKEY_LOCAL_MACHINE: the name of its hive file.
QString registryRootShortName(HKEY root);

// "a\\b\" and "a\b" name the same key: empty parts are dropped.
QString normalizedKeyPath(const QString& path);
QString joinedKeyPath(const QString& parent, const QString& child);

// Names that a hive file line cannot hold (line breaks).
bool isStorableRegistryName(const QString& name);

} // namespace orvane
