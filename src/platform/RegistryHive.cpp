#include "RegistryHive.h"

#include <QSet>
#include <QStringList>
#include <QtEndian>
#include <cstring>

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
//
// A read scans the whole text on every call, so nothing here allocates per
// line: lines are views into the text, and only the data asked for is decoded.
// With a null output a reader only checks its text.

// Reads a quoted string starting at text[pos] == '"'; on success pos is just
// past the closing quote. Only \\ and \" are escapes.
bool readQuoted(QByteArrayView text, qsizetype& pos, QByteArray* out)
{
    const char* run = text.data() + pos + 1; // the characters not yet copied
    const char* const end = text.data() + text.size();
    for (;;) {
        // Find the closing quote, then any escape before it: most texts have none.
        const auto* quote = static_cast<const char*>(std::memchr(run, '"', size_t(end - run)));
        if (!quote)
            return false;
        const auto* escape = static_cast<const char*>(std::memchr(run, '\\', size_t(quote - run)));
        if (!escape) {
            if (out)
                out->append(run, quote - run);
            pos = quote + 1 - text.data();
            return true;
        }
        if (escape[1] != '\\' && escape[1] != '"')
            return false;
        if (out)
            out->append(run, escape - run).append(escape[1]);
        run = escape + 2;
    }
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

std::optional<quint32> readHexNumber(QByteArrayView digits)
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
bool readHexBytes(QByteArrayView list, QByteArray* out)
{
    list = list.trimmed();
    if (list.isEmpty())
        return true;
    for (qsizetype start = 0;;) {
        const qsizetype comma = list.indexOf(',', start);
        const qsizetype end = comma < 0 ? list.size() : comma;
        const QByteArrayView byte = list.sliced(start, end - start).trimmed();
        if (byte.size() != 2 || hexDigit(byte[0]) < 0 || hexDigit(byte[1]) < 0)
            return false;
        if (out)
            out->append(char(hexDigit(byte[0]) * 16 + hexDigit(byte[1])));
        if (comma < 0)
            return true;
        start = comma + 1;
    }
}

struct ParsedData
{
    DWORD type = REG_NONE;
    QByteArray data;
};

bool readData(QByteArrayView text, ParsedData* out)
{
    QByteArray* bytes = out ? &out->data : nullptr;
    if (text.startsWith('"')) {
        qsizetype pos = 0;
        if (!readQuoted(text, pos, bytes) || pos != text.size())
            return false;
        if (out) {
            out->type = REG_SZ;
            out->data.append('\0');
        }
        return true;
    }
    if (text.startsWith("dword:")) {
        const QByteArrayView digits = text.sliced(6);
        const auto number = readHexNumber(digits);
        if (digits.size() != 8 || !number)
            return false;
        if (out) {
            out->type = REG_DWORD;
            out->data.resize(4);
            qToLittleEndian<quint32>(*number, out->data.data());
        }
        return true;
    }
    DWORD type = REG_BINARY;
    qsizetype listStart = 0;
    if (text.startsWith("hex:")) {
        listStart = 4;
    } else if (text.startsWith("hex(")) {
        const qsizetype close = text.indexOf("):");
        if (close < 0)
            return false;
        const auto number = readHexNumber(text.sliced(4, close - 4));
        if (!number)
            return false;
        type = *number;
        listStart = close + 2;
    } else {
        return false;
    }
    if (out)
        out->type = type;
    return readHexBytes(text.sliced(listStart), bytes);
}

bool isAscii(QByteArrayView text)
{
    for (char c : text) {
        if (quint8(c) >= 0x80)
            return false;
    }
    return true;
}

// The name of a value line from its quoted form; empty for "@".
QString decodedName(QByteArrayView quoted)
{
    QByteArray name;
    qsizetype pos = 0;
    if (!quoted.isEmpty())
        readQuoted(quoted, pos, &name);
    return QString::fromUtf8(name);
}

// Compares the names of value lines, as written, with the name asked for.
// Plain ASCII on both sides, the usual case, is compared in place; anything
// else is decoded first, as Unicode case folding also matches some non-ASCII
// characters with ASCII ones.
class NameMatcher
{
public:
    explicit NameMatcher(const QString& name)
        : m_name(name)
        , m_utf8(name.toUtf8())
        , m_isAscii(isAscii(m_utf8))
    {
    }

    bool matches(QByteArrayView quoted) const
    {
        const QByteArrayView text = quoted.isEmpty() ? quoted : quoted.sliced(1, quoted.size() - 2);
        if (m_isAscii && isAscii(text) && !text.contains('\\'))
            return text.size() == m_utf8.size() && text.compare(m_utf8, Qt::CaseInsensitive) == 0;
        return sameName(decodedName(quoted), m_name);
    }

private:
    QString m_name;
    QByteArray m_utf8;
    bool m_isAscii;
};

// Hands out the logical lines of a text: a line that ends in a backslash goes
// on in the next, as long hex data does. Only such joined lines are copied.
class LineReader
{
public:
    explicit LineReader(QByteArrayView text)
        : m_text(text)
    {
    }

    bool next(QByteArrayView& line)
    {
        if (!nextPhysical(line))
            return false;
        if (!line.endsWith('\\'))
            return true;
        m_joined = line.chopped(1).toByteArray();
        QByteArrayView piece;
        while (nextPhysical(piece)) {
            m_joined.append(piece.trimmed());
            if (!m_joined.endsWith('\\'))
                break;
            m_joined.chop(1);
        }
        line = m_joined;
        return true;
    }

private:
    bool nextPhysical(QByteArrayView& line)
    {
        if (m_pos > m_text.size())
            return false;
        qsizetype end = m_text.indexOf('\n', m_pos);
        if (end < 0)
            end = m_text.size();
        line = m_text.sliced(m_pos, end - m_pos);
        m_pos = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        return true;
    }

    QByteArrayView m_text;
    qsizetype m_pos = 0;
    QByteArray m_joined;
};

// Checks every line of a hive text of the root, giving each key line's path to
// onKey(path) and each value line to onValue(name, data): the name as written,
// quotes and all (empty for "@"), and the data as written, both checked.
// Strict (damaged null), false when the text is not a hive of this root.
// Lenient, every line that cannot be read is passed over, with the values
// below a key line that cannot be read, and *damaged says whether any was.
template <typename OnKey, typename OnValue>
bool scanHive(HKEY root, QByteArrayView text, OnKey onKey, OnValue onValue, bool* damaged = nullptr)
{
    const QString rootName = registryRootName(root);
    bool seenHeader = false;
    bool inKey = false;
    auto unreadable = [damaged] {
        if (damaged)
            *damaged = true;
        return damaged != nullptr;
    };

    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);

    LineReader lines(text);
    for (QByteArrayView line; lines.next(line);) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (!seenHeader) {
            seenHeader = true;
            if (line == QByteArrayView(header))
                continue;
            // A damaged first line may still be followed by good ones.
            if (!unreadable())
                return false;
        }
        if (line.startsWith('[')) {
            inKey = false;
            if (!line.endsWith(']')) {
                if (!unreadable())
                    return false;
                continue;
            }
            const QString name = QString::fromUtf8(line.sliced(1, line.size() - 2));
            const qsizetype slash = name.indexOf(QLatin1Char('\\'));
            if (!sameName(name.left(slash), rootName)) {
                if (!unreadable())
                    return false;
                continue;
            }
            onKey(slash < 0 ? QString() : normalizedKeyPath(name.mid(slash + 1)));
            inKey = true;
            continue;
        }
        if (!inKey) {
            if (!unreadable())
                return false;
            continue;
        }

        QByteArrayView name;
        qsizetype pos = 0;
        bool readable = true;
        if (line.startsWith('@')) {
            pos = 1;
        } else if (line.startsWith('"') && readQuoted(line, pos, nullptr)) {
            name = line.first(pos);
        } else {
            readable = false;
        }
        while (readable && pos < line.size() && line[pos] == ' ')
            ++pos;
        readable = readable && pos < line.size() && line[pos] == '=';
        const QByteArrayView data = readable ? line.sliced(pos + 1).trimmed() : QByteArrayView();
        if (!readable || !readData(data, nullptr)) {
            if (!unreadable())
                return false;
            continue;
        }
        onValue(name, data);
    }
    if (!seenHeader)
        return unreadable();
    return true;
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

std::optional<RegistryHive> RegistryHive::parse(HKEY root, QByteArrayView text, bool* damaged)
{
    RegistryHive hive(root);
    HiveKey* current = nullptr;
    const bool parsed = scanHive(
        root, text,
        [&](const QString& path) {
            hive.createKey(path);
            current = hive.findKey(path);
        },
        [&](QByteArrayView name, QByteArrayView data) {
            ParsedData value;
            readData(data, &value);
            // Checking for repeated names here would make reading quadratic.
            current->values.push_back(HiveValue{decodedName(name), value.type, value.data});
        },
        damaged);
    if (!parsed)
        return std::nullopt;
    return hive;
}

std::optional<HiveLookup> RegistryHive::lookUp(HKEY root, QByteArrayView text, const QString& path,
                                               const QString& valueName, bool* damaged)
{
    HiveLookup found;
    const NameMatcher matcher(valueName);
    bool inKey = false;
    const bool parsed = scanHive(
        root, text,
        [&](const QString& keyPath) {
            inKey = sameName(keyPath, path);
            // A key is there too when only keys below it are written.
            found.keyFound = found.keyFound || inKey
                || (!path.isEmpty() && keyPath.size() > path.size()
                    && keyPath[path.size()] == QLatin1Char('\\')
                    && keyPath.startsWith(path, Qt::CaseInsensitive));
        },
        [&](QByteArrayView name, QByteArrayView data) {
            if (!inKey || !matcher.matches(name))
                return;
            // The later of two lines with the same name wins.
            ParsedData value;
            readData(data, &value);
            found.value = HiveValue{decodedName(name), value.type, value.data};
        },
        damaged);
    if (!parsed)
        return std::nullopt;
    return found;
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
    const auto found = m_keyIndex.constFind(path.toCaseFolded());
    return found == m_keyIndex.cend() ? nullptr : &m_keys[*found];
}

HiveKey* RegistryHive::findKey(const QString& path)
{
    return const_cast<HiveKey*>(std::as_const(*this).findKey(path));
}

bool RegistryHive::createKey(const QString& path)
{
    const QString full = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts).join(QLatin1Char('\\'));
    if (findKey(full))
        return false;
    // The keys above, from the nearest down to the first that exists: a hive
    // lists a key after its parent, so reading one usually looks up only its
    // parent, and a deep path does not cost a walk from the root for every key.
    QList<qsizetype> missingEnds{full.size()};
    for (qsizetype end = full.lastIndexOf(QLatin1Char('\\')); end > 0 && !findKey(full.left(end));
         end = full.lastIndexOf(QLatin1Char('\\'), end - 1))
        missingEnds.append(end);
    for (auto keyEnd = missingEnds.crbegin(); keyEnd != missingEnds.crend(); ++keyEnd) {
        const QString keyPath = full.left(*keyEnd);
        m_keyIndex.insert(keyPath.toCaseFolded(), m_keys.size());
        m_keys.push_back(HiveKey{keyPath, {}});
    }
    return true;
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
