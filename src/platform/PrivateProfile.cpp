#include "PrivateProfile.h"

#include "ConfigFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <cstring>
#include <optional>

namespace orvane {

namespace {

constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_INVALID_NAME = 123;

thread_local DWORD lastError = 0;

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isBareFileName(const QString& name)
{
    return !name.contains(QLatin1Char('/'));
}

std::optional<QString> profilePath(const char* fileName)
{
    const QString name = fileName ? QString::fromUtf8(fileName) : QString();
    if (name.isEmpty() || name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')))
        return std::nullopt;
    if (isBareFileName(name))
        return ConfigFolder::windowsFolder() + QLatin1Char('/') + name;
    return name;
}

// The INI file as lines, with the line ending it uses.
struct Profile
{
    QStringList lines;
    QString lineEnd = QStringLiteral("\n");
};

std::optional<Profile> readProfile(const QString& path)
{
    Profile profile;
    QFile file(path);
    if (!file.exists())
        return profile;
    if (!file.open(QIODevice::ReadOnly)) {
        lastError = ERROR_ACCESS_DENIED;
        return std::nullopt;
    }
    const QString text = QString::fromUtf8(file.readAll());
    if (text.contains(QStringLiteral("\r\n")))
        profile.lineEnd = QStringLiteral("\r\n");
    profile.lines = text.split(QLatin1Char('\n'));
    for (QString& line : profile.lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    if (!profile.lines.isEmpty() && profile.lines.last().isEmpty())
        profile.lines.removeLast();
    return profile;
}

std::optional<QString> sectionHeader(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    return trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
}

struct Entry
{
    QString name;
    QString text;
};

std::optional<Entry> entryLine(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
        return std::nullopt;
    const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
    if (equals < 0)
        return Entry{trimmed, QString()};
    return Entry{trimmed.left(equals).trimmed(), trimmed.mid(equals + 1).trimmed()};
}

// Where a section sits: its header line and the line just past its last line.
struct SectionSpan
{
    qsizetype header = -1;
    qsizetype end = -1;
};

SectionSpan findSection(const QStringList& lines, const QString& section)
{
    SectionSpan span;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto name = sectionHeader(lines[i]);
        if (!name)
            continue;
        if (span.header >= 0) {
            span.end = i;
            return span;
        }
        if (sameName(*name, section))
            span.header = i;
    }
    if (span.header >= 0)
        span.end = lines.size();
    return span;
}

qsizetype findEntry(const QStringList& lines, const SectionSpan& span, const QString& entry)
{
    for (qsizetype i = span.header + 1; i < span.end; ++i) {
        const auto found = entryLine(lines[i]);
        if (found && sameName(found->name, entry))
            return i;
    }
    return -1;
}

QString unquoted(const QString& text)
{
    if (text.size() >= 2 && (text.front() == QLatin1Char('"') || text.front() == QLatin1Char('\''))
        && text.back() == text.front())
        return text.mid(1, text.size() - 2);
    return text;
}

std::optional<QString> lookUpEntry(const char* section, const char* entry, const char* fileName)
{
    const auto path = profilePath(fileName);
    if (!path) {
        lastError = ERROR_INVALID_NAME;
        return std::nullopt;
    }
    if (!QFileInfo::exists(*path)) {
        lastError = ERROR_FILE_NOT_FOUND;
        return std::nullopt;
    }
    const auto profile = readProfile(*path);
    if (!profile)
        return std::nullopt;
    const SectionSpan span = findSection(profile->lines, QString::fromUtf8(section));
    if (span.header < 0)
        return std::nullopt;
    const qsizetype line = findEntry(profile->lines, span, QString::fromUtf8(entry));
    if (line < 0)
        return std::nullopt;
    return unquoted(entryLine(profile->lines[line])->text);
}

// The first `limit` bytes of the text, less any character they would split.
qsizetype cutWithoutSplitting(const QByteArray& text, qsizetype limit)
{
    if (text.size() <= limit)
        return text.size();
    qsizetype cut = limit;
    while (cut > 0 && (quint8(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

bool saveProfile(const QString& path, const Profile& profile)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        lastError = QFileInfo(path).absoluteDir().exists() ? DWORD(ERROR_ACCESS_DENIED)
                                                           : ERROR_PATH_NOT_FOUND;
        return false;
    }
    QString text;
    for (const QString& line : profile.lines)
        text += line + profile.lineEnd;
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        lastError = ERROR_WRITE_FAULT;
        return false;
    }
    return true;
}

// Applies one write to the lines; false when nothing changed.
bool applyWrite(Profile& profile, const QString& section, const char* entry, const char* text)
{
    QStringList& lines = profile.lines;
    const SectionSpan span = findSection(lines, section);
    if (!entry) {
        if (span.header < 0)
            return false;
        lines.remove(span.header, span.end - span.header);
        return true;
    }
    const QString entryName = QString::fromUtf8(entry);
    const qsizetype existing = span.header < 0 ? -1 : findEntry(lines, span, entryName);
    if (!text) {
        if (existing < 0)
            return false;
        lines.removeAt(existing);
        return true;
    }
    const QString value = QString::fromUtf8(text);
    if (existing >= 0) {
        lines[existing] = entryLine(lines[existing])->name + QLatin1Char('=') + value;
        return true;
    }
    const QString newLine = entryName + QLatin1Char('=') + value;
    if (span.header < 0) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QString());
        lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        lines.append(newLine);
        return true;
    }
    qsizetype insertAt = span.end;
    while (insertAt > span.header + 1 && lines[insertAt - 1].trimmed().isEmpty())
        --insertAt;
    lines.insert(insertAt, newLine);
    return true;
}

} // namespace

DWORD GetPrivateProfileStringA(const char* lpAppName, const char* lpKeyName, const char* lpDefault,
                               char* lpReturnedString, DWORD nSize, const char* lpFileName)
{
    if (!lpReturnedString || nSize == 0)
        return 0;
    QByteArray text;
    if (lpAppName && lpKeyName) {
        if (const auto found = lookUpEntry(lpAppName, lpKeyName, lpFileName)) {
            text = found->toUtf8();
        } else {
            text = lpDefault ? QByteArray(lpDefault) : QByteArray();
            while (text.endsWith(' '))
                text.chop(1);
        }
    }
    const qsizetype count = cutWithoutSplitting(text, qsizetype(nSize) - 1);
    std::memcpy(lpReturnedString, text.constData(), size_t(count));
    lpReturnedString[count] = '\0';
    return DWORD(count);
}

UINT GetPrivateProfileIntA(const char* lpAppName, const char* lpKeyName, int nDefault,
                           const char* lpFileName)
{
    if (!lpAppName || !lpKeyName)
        return UINT(nDefault);
    const auto found = lookUpEntry(lpAppName, lpKeyName, lpFileName);
    if (!found || found->isEmpty())
        return UINT(nDefault);

    const QString& text = *found;
    qsizetype pos = 0;
    bool negative = false;
    if (text.front() == QLatin1Char('-') || text.front() == QLatin1Char('+')) {
        negative = text.front() == QLatin1Char('-');
        ++pos;
    }
    UINT value = 0;
    for (; pos < text.size() && text[pos] >= QLatin1Char('0') && text[pos] <= QLatin1Char('9');
         ++pos)
        value = value * 10 + UINT(text[pos].unicode() - '0');
    return negative ? UINT(0) - value : value;
}

BOOL WritePrivateProfileStringA(const char* lpAppName, const char* lpKeyName, const char* lpString,
                                const char* lpFileName)
{
    if (!lpAppName) {
        lastError = ERROR_INVALID_PARAMETER;
        return 0;
    }
    const auto path = profilePath(lpFileName);
    if (!path) {
        lastError = ERROR_INVALID_NAME;
        return 0;
    }
    if (isBareFileName(QString::fromUtf8(lpFileName)))
        QDir().mkpath(ConfigFolder::windowsFolder());

    auto profile = readProfile(*path);
    if (!profile)
        return 0;
    if (!applyWrite(*profile, QString::fromUtf8(lpAppName), lpKeyName, lpString))
        return 1;
    if (!saveProfile(*path, *profile))
        return 0;
    lastError = ERROR_SUCCESS;
    return 1;
}

DWORD GetLastError()
{
    return lastError;
}

} // namespace orvane
