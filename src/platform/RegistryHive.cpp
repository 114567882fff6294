#include "RegistryHive.h"

#include <QSet>
#include <QStringList>
#include <QtEndian>

namespace orvane {

namespace {

struct RootNames
{
    HKEY handle;
    const char* longName;
    const char* shortName;
};

constexpr RootNames rootNames[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT", "HKCR"},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER", "HKCU"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", "HKLM"},
    {HKEY_USERS, "HKEY_USERS", "HKU"},
    {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG", "HKCC"},
    {HKEY_DYN_DATA, "HKEY_DYN_DATA", "HKDD"},
};

const char* const header = "REGEDIT4";

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// ---- reading ----

// Reads a quoted string starting at text[pos] == '"'; on success pos is just
// past the closing quote. Only \\ and \" are escapes.
std::optional<QByteArray> readQuoted(const QByteArray& text, qsizetype& pos)
{
    // Most texts hold no escapes: take them in one piece.
    const qsizetype close = text.indexOf('"', pos + 1);
    const qsizetype escape = text.indexOf('\\', pos + 1);
    if (close > 0 && (escape < 0 || escape > close)) {
        const QByteArray plain = text.mid(pos + 1, close - pos - 1);
        pos = close + 1;
        return plain;
    }
    QByteArray out;
    for (++pos; pos < text.size(); ++pos) {
        const char c = text.at(pos);
        if (c == '"') {
            ++pos;
            return out;
        }
        if (c == '\\') {
            if (++pos >= text.size())
                return std::nullopt;
            const char escaped = text.at(pos);
            if (escaped != '\\' && escaped != '"')
                return std::nullopt;
            out.append(escaped);
        } else {
            out.append(c);
        }
    }
    return std::nullopt;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<quint32> readHexNumber(const QByteArray& digits)
{
    if (digits.isEmpty() || digits.size() > 8)
        return std::nullopt;
    quint32 value = 0;
    for (char c : digits) {
        const int d = hexDigit(c);
        if (d < 0)
            return std::nullopt;
        value = value * 16 + quint32(d);
    }
    return value;
}

// "ff,00, 1a" -> bytes; an empty list is no bytes.
std::optional<QByteArray> readHexBytes(const QByteArray& list)
{
    QByteArray out;
    const QByteArray trimmed = list.trimmed();
    if (trimmed.isEmpty())
        return out;
    for (const QByteArray& part : trimmed.split(',')) {
        const QByteArray byte = part.trimmed();
        if (byte.size() != 2 || hexDigit(byte[0]) < 0 || hexDigit(byte[1]) < 0)
            return std::nullopt;
        out.append(char(hexDigit(byte[0]) * 16 + hexDigit(byte[1])));
    }
    return out;
}

struct ParsedData
{
    DWORD type;
    QByteArray data;
};

std::optional<ParsedData> readData(const QByteArray& text)
{
    if (text.startsWith('"')) {
        qsizetype pos = 0;
        auto value = readQuoted(text, pos);
        if (!value || pos != text.size())
            return std::nullopt;
        value->append('\0');
        return ParsedData{REG_SZ, *value};
    }
    if (text.startsWith("dword:")) {
        const QByteArray digits = text.mid(6);
        if (digits.size() != 8)
            return std::nullopt;
        const auto number = readHexNumber(digits);
        if (!number)
            return std::nullopt;
        QByteArray bytes(4, '\0');
        qToLittleEndian<quint32>(*number, bytes.data());
        return ParsedData{REG_DWORD, bytes};
    }
    DWORD type = REG_BINARY;
    qsizetype listStart = 0;
    if (text.startsWith("hex:")) {
        listStart = 4;
    } else if (text.startsWith("hex(")) {
        const qsizetype close = text.indexOf("):");
        if (close < 0)
            return std::nullopt;
        const auto number = readHexNumber(text.mid(4, close - 4));
        if (!number)
            return std::nullopt;
        type = *number;
        listStart = close + 2;
    } else {
        return std::nullopt;
    }
    const auto bytes = readHexBytes(text.mid(listStart));
    if (!bytes)
        return std::nullopt;
    return ParsedData{type, *bytes};
}

// Splits into lines, joining the continuation lines of long hex data.
QList<QByteArray> logicalLines(const QByteArray& text)
{
    QList<QByteArray> lines;
    QByteArray pending;
    bool continuing = false;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (continuing)
            line = pending + line.trimmed();
        continuing = line.endsWith('\\');
        if (continuing) {
            line.chop(1);
            pending = line;
            continue;
        }
        lines.append(line);
    }
    if (continuing)
        lines.append(pending);
    return lines;
}

// ---- writing ----

void appendQuoted(QByteArray& out, const QByteArray& text)
{
    out.append('"');
    for (char c : text) {
        if (c == '\\' || c == '"')
            out.append('\\');
        out.append(c);
    }
    out.append('"');
}

// Text that ends in exactly one NUL and is plain UTF-8 on one line can be
// written as a quoted string; anything else is kept as hex(1).
bool fitsQuotedString(const QByteArray& data)
{
    if (data.isEmpty() || data.back() != '\0')
        return false;
    const QByteArray text = data.left(data.size() - 1);
    if (text.contains('\0') || text.contains('\n') || text.contains('\r'))
        return false;
    return QString::fromUtf8(text).toUtf8() == text;
}

void appendHexBytes(QByteArray& out, const QByteArray& data)
{
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (i > 0)
            out.append(',');
        out.append(QByteArray::number(quint8(data[i]), 16).rightJustified(2, '0'));
    }
}

void appendData(QByteArray& out, const HiveValue& value)
{
    if (value.type == REG_SZ && fitsQuotedString(value.data)) {
        appendQuoted(out, value.data.left(value.data.size() - 1));
    } else if (value.type == REG_DWORD && value.data.size() == 4) {
        out.append("dword:");
        out.append(QByteArray::number(qFromLittleEndian<quint32>(value.data.constData()), 16)
                       .rightJustified(8, '0'));
    } else {
        if (value.type == REG_BINARY)
            out.append("hex:");
        else
            out.append("hex(" + QByteArray::number(value.type, 16) + "):");
        appendHexBytes(out, value.data);
    }
}

} // namespace

const HiveValue* HiveKey::findValue(const QString& name) const
{
    for (auto value = values.crbegin(); value != values.crend(); ++value) {
        if (sameName(value->name, name))
            return &*value;
    }
    return nullptr;
}

void HiveKey::setValue(const QString& name, DWORD type, const QByteArray& data)
{
    if (auto* value = const_cast<HiveValue*>(findValue(name))) {
        value->type = type;
        value->data = data;
        return;
    }
    values.push_back(HiveValue{name, type, data});
}

RegistryHive::RegistryHive(HKEY root)
    : m_root(root)
{
}

std::optional<RegistryHive> RegistryHive::parse(HKEY root, const QByteArray& text)
{
    RegistryHive hive(root);
    const QString rootName = registryRootName(root);
    bool seenHeader = false;
    HiveKey* current = nullptr;

    QByteArray body = text;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);

    for (const QByteArray& rawLine : logicalLines(body)) {
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (!seenHeader) {
            if (line != header)
                return std::nullopt;
            seenHeader = true;
            continue;
        }
        if (line.startsWith('[')) {
            if (!line.endsWith(']'))
                return std::nullopt;
            const QString name = QString::fromUtf8(line.mid(1, line.size() - 2));
            const qsizetype slash = name.indexOf(QLatin1Char('\\'));
            if (!sameName(name.left(slash), rootName))
                return std::nullopt;
            const QString path = slash < 0 ? QString() : normalizedKeyPath(name.mid(slash + 1));
            hive.createKey(path);
            current = hive.findKey(path);
            continue;
        }
        if (!current)
            return std::nullopt;

        QString valueName;
        qsizetype pos = 0;
        if (line.startsWith('@')) {
            pos = 1;
        } else if (line.startsWith('"')) {
            const auto quoted = readQuoted(line, pos);
            if (!quoted)
                return std::nullopt;
            valueName = QString::fromUtf8(*quoted);
        } else {
            return std::nullopt;
        }
        while (pos < line.size() && line.at(pos) == ' ')
            ++pos;
        if (pos >= line.size() || line.at(pos) != '=')
            return std::nullopt;
        const auto data = readData(line.mid(pos + 1).trimmed());
        if (!data)
            return std::nullopt;
        // Checking for repeated names here would make reading quadratic.
        current->values.push_back(HiveValue{valueName, data->type, data->data});
    }
    if (!seenHeader)
        return std::nullopt;
    return hive;
}

QByteArray RegistryHive::toText() const
{
    QByteArray out = QByteArray(header) + "\n\n";
    const QByteArray rootName = registryRootName(m_root).toUtf8();
    for (const HiveKey& key : m_keys) {
        out.append('[');
        out.append(rootName);
        if (!key.path.isEmpty())
            out.append('\\' + key.path.toUtf8());
        out.append("]\n");
        // Only the last of values with the same name is kept.
        std::vector<bool> kept(key.values.size());
        QSet<QString> names;
        for (size_t i = key.values.size(); i-- > 0;) {
            const QString folded = key.values[i].name.toCaseFolded();
            kept[i] = !names.contains(folded);
            names.insert(folded);
        }
        for (size_t i = 0; i < key.values.size(); ++i) {
            if (!kept[i])
                continue;
            const HiveValue& value = key.values[i];
            if (value.name.isEmpty())
                out.append('@');
            else
                appendQuoted(out, value.name.toUtf8());
            out.append('=');
            appendData(out, value);
            out.append('\n');
        }
        out.append('\n');
    }
    return out;
}

const HiveKey* RegistryHive::findKey(const QString& path) const
{
    for (const HiveKey& key : m_keys) {
        if (sameName(key.path, path))
            return &key;
    }
    return nullptr;
}

HiveKey* RegistryHive::findKey(const QString& path)
{
    return const_cast<HiveKey*>(std::as_const(*this).findKey(path));
}

bool RegistryHive::createKey(const QString& path)
{
    bool added = false;
    QString partial;
    const QStringList parts = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (parts.isEmpty() && !findKey(QString())) {
        m_keys.push_back(HiveKey{QString(), {}});
        return true;
    }
    for (const QString& part : parts) {
        partial = joinedKeyPath(partial, part);
        if (!findKey(partial)) {
            m_keys.push_back(HiveKey{partial, {}});
            added = true;
        }
    }
    return added;
}

QString registryRootName(HKEY root)
{
    for (const RootNames& names : rootNames) {
        if (names.handle == root)
            return QString::fromLatin1(names.longName);
    }
    return QString();
}

QString registryRootShortName(HKEY root)
{
    for (const RootNames& names : rootNames) {
        if (names.handle == root)
            return QString::fromLatin1(names.shortName);
    }
    return QString();
}

QString normalizedKeyPath(const QString& path)
{
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts).join(QLatin1Char('\\'));
}

QString joinedKeyPath(const QString& parent, const QString& child)
{
    return normalizedKeyPath(parent + QLatin1Char('\\') + child);
}

bool isStorableRegistryName(const QString& name)
{
    return !name.contains(QLatin1Char('\n')) && !name.contains(QLatin1Char('\r'))
        && !name.contains(QChar(0));
}

} // namespace orvane
