/*
 * Gives the Windows profile calls on top of INI files held as lists of lines. A call turns the
 * file name into a path, reads the whole file into a Profile, and finds the line through
 * findSection and then findEntry. A write changes that list in applyWrite and saves the whole file
 * again. No file contents are kept between calls; what lasts is lastError, one for each thread,
 * which the failing steps set and GetLastError returns.
 */
#include "PrivateProfile.h"

#include "ConfigFolder.h"
#include "SaveFileCommit.h"
#include "SystemErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <optional>

namespace orvane {

namespace {

// Cleared only by a write that saved the file. A look-up that finds no such section or entry
// leaves the earlier value, as does a write with nothing to change, so it tells something only
// after a write returned 0.
thread_local DWORD lastError = 0;

// Names are compared as text; the lines themselves stay bytes, so a line a
// write does not change is written back exactly as it was read, whatever its
// code page.
bool sameName(QByteArrayView a, const QString& b)
{
    return QString::fromUtf8(a).compare(b, Qt::CaseInsensitive) == 0;
}

// Names given to the calls match with their outer blanks dropped, as the
// names in the file do.
QString nameArgument(const char* name)
{
    return QString::fromUtf8(name).trimmed();
}

bool isBareFileName(const QString& name)
{
    return !name.contains(QLatin1Char('/'));
}

// A bare "dive.ini" is placed in the windows folder, while a name with a slash, such as
// "./dive.ini", is used as given. No path comes back for a null or empty name or one with
// wildcards, and callers report ERROR_INVALID_NAME.
std::optional<QString> profilePath(const char* fileName)
{
    const QString name = fileName ? QString::fromUtf8(fileName) : QString();
    if (name.isEmpty() || name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')))
        return std::nullopt;
    if (isBareFileName(name))
        return ConfigFolder::windowsFolder() + QLatin1Char('/') + name;
    return name;
}

// One line of the file: its bytes and the line end that followed them
// (empty for a last line without one).
struct Line
{
    QByteArray text;
    QByteArray end;
};

// The INI file as lines, with the line ending new lines get.
struct Profile
{
    QList<Line> lines;
    QByteArray lineEnd = QByteArrayLiteral("\n");
    // A byte order mark some editors put first; kept apart so the first line
    // still reads as a section header, and written back as it was.
    QByteArray byteOrderMark;
};

// A file that does not exist reads as an empty Profile, which lets a write create it. No Profile
// at all means the file is there but could not be opened, and lastError is then set.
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
    QByteArray bytes = file.readAll();
    static const QByteArray utf8Mark = QByteArrayLiteral("\xEF\xBB\xBF");
    if (bytes.startsWith(utf8Mark)) {
        profile.byteOrderMark = utf8Mark;
        bytes.remove(0, utf8Mark.size());
    }
    // One such pair anywhere decides the ending for new lines; lines already there keep their own.
    if (bytes.contains("\r\n"))
        profile.lineEnd = QByteArrayLiteral("\r\n");
    // "a=1\r\nb" becomes the text "a=1" with end "\r\n", then "b" with an empty end. Joining each
    // text and end again gives back the same bytes.
    for (qsizetype pos = 0; pos < bytes.size();) {
        qsizetype newline = bytes.indexOf('\n', pos);
        Line line;
        if (newline < 0) {
            line.text = bytes.mid(pos);
            pos = bytes.size();
        } else {
            const qsizetype textEnd
                = newline > pos && bytes[newline - 1] == '\r' ? newline - 1 : newline;
            line.text = bytes.mid(pos, textEnd - pos);
            line.end = bytes.mid(textEnd, newline + 1 - textEnd);
            pos = newline + 1;
        }
        profile.lines.append(line);
    }
    return profile;
}

// "[ Dive ] x" gives "Dive", and so does "[Dive", where the missing bracket makes the rest of the
// line the name. The result is a view into the line's bytes.
std::optional<QByteArrayView> sectionHeader(QByteArrayView line)
{
    const QByteArrayView trimmed = line.trimmed();
    if (!trimmed.startsWith('['))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(']');
    return trimmed.sliced(1, close < 0 ? trimmed.size() - 1 : close - 1).trimmed();
}

// Both views point into the line they were cut from, so they hold only while that line stays
// unchanged.
struct Entry
{
    QByteArrayView name;
    QByteArrayView text;
};

std::optional<Entry> entryLine(QByteArrayView line)
{
    const QByteArrayView trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(';'))
        return std::nullopt;
    // The first equals sign divides the line, so "a = b=c" gives the name "a" and the text "b=c".
    // A line without one is a name with an empty text.
    const qsizetype equals = trimmed.indexOf('=');
    if (equals < 0)
        return Entry{trimmed, QByteArrayView()};
    return Entry{trimmed.first(equals).trimmed(), trimmed.sliced(equals + 1).trimmed()};
}

// Where a section sits: its header line and the line just past its last line.
struct SectionSpan
{
    qsizetype header = -1;
    qsizetype end = -1;
};

SectionSpan findSection(const QList<Line>& lines, const QString& section)
{
    SectionSpan span;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto name = sectionHeader(lines[i].text);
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

qsizetype findEntry(const QList<Line>& lines, const SectionSpan& span, const QString& entry)
{
    // Begins just past the header; of entries with the same name, the first counts.
    for (qsizetype i = span.header + 1; i < span.end; ++i) {
        const auto found = entryLine(lines[i].text);
        if (found && sameName(found->name, entry))
            return i;
    }
    return -1;
}

// One matching outer pair is dropped, so blanks inside the quotes survive. A lone quote mark is
// both first and last character, and the size test keeps it.
QByteArray unquoted(QByteArrayView text)
{
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'')
        && text.back() == text.front())
        return text.sliced(1, text.size() - 2).toByteArray();
    return text.toByteArray();
}

std::optional<QByteArray> lookUpEntry(const char* section, const char* entry, const char* fileName)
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
    const SectionSpan span = findSection(profile->lines, nameArgument(section));
    if (span.header < 0)
        return std::nullopt;
    const qsizetype line = findEntry(profile->lines, span, nameArgument(entry));
    if (line < 0)
        return std::nullopt;
    // The entry's views point into the profile, which ends with this function, so unquoted returns
    // a copy. findEntry has matched this line, so entryLine is sure to give an entry.
    return unquoted(entryLine(profile->lines[line].text)->text);
}

// The first `limit` bytes of the text, less any character they would split.
qsizetype cutWithoutSplitting(const QByteArray& text, qsizetype limit)
{
    if (text.size() <= limit)
        return text.size();
    qsizetype cut = limit;
    // Bytes of the form 10xxxxxx continue a UTF-8 character. In "aé", bytes 61 C3 A9, a limit of 2
    // lands on A9, and the cut moves back to 1 so that C3 is not left alone.
    while (cut > 0 && (quint8(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

bool saveProfile(const QString& path, const Profile& profile)
{
    const QString folder = QFileInfo(path).absolutePath();
    QSaveFile file(path);
    // Cleared first, so that a value left by an earlier call is not taken for the cause of a
    // failed open.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        lastError = DWORD(writeFailureCause(folder, errno));
        return false;
    }
    QByteArray bytes = profile.byteOrderMark;
    for (const Line& line : profile.lines)
        bytes += line.text + line.end;
    if (!writeAndCommit(file, bytes)) {
        // Copied at once, before further calls can change errno.
        const int cause = errno;
        lastError = file.error() == QFileDevice::ResourceError
            ? DWORD(ERROR_DISK_FULL)
            : DWORD(writeFailureCause(folder, cause));
        return false;
    }
    return true;
}

// Adds a line before `at`; the line before it gets a line end if it had none.
void insertLine(Profile& profile, qsizetype at, const QByteArray& text)
{
    if (at > 0 && profile.lines[at - 1].end.isEmpty())
        profile.lines[at - 1].end = profile.lineEnd;
    profile.lines.insert(at, Line{text, profile.lineEnd});
}

bool isBlank(const Line& line)
{
    return line.text.trimmed().isEmpty();
}

// Applies one write to the lines; false when nothing changed.
bool applyWrite(Profile& profile, const QString& section, const char* entry, const char* text)
{
    QList<Line>& lines = profile.lines;
    const SectionSpan span = findSection(lines, section);
    // Without an entry name the whole section goes, including the comments and blank lines up to
    // the next header.
    if (!entry) {
        if (span.header < 0)
            return false;
        lines.remove(span.header, span.end - span.header);
        return true;
    }
    const QString entryName = nameArgument(entry);
    const qsizetype existing = span.header < 0 ? -1 : findEntry(lines, span, entryName);
    // A null text removes the entry, whereas an empty text keeps it as "name=".
    if (!text) {
        if (existing < 0)
            return false;
        lines.removeAt(existing);
        return true;
    }
    const QByteArray value(text);
    if (existing >= 0) {
        // The name keeps its bytes as the file has them.
        Line& line = lines[existing];
        // Blanks around the name and the value are not kept: writing 7 over "  Depth = 5" gives
        // "Depth=7". The line's own end stays.
        line.text = entryLine(line.text)->name.toByteArray() + '=' + value;
        return true;
    }
    const QByteArray newLine = entryName.toUtf8() + '=' + value;
    // A new section goes at the end of the file, set off by an empty line unless the file is empty
    // or already ends in a blank one.
    if (span.header < 0) {
        if (!lines.isEmpty() && !isBlank(lines.last()))
            insertLine(profile, lines.size(), QByteArray());
        insertLine(profile, lines.size(), '[' + section.toUtf8() + ']');
        insertLine(profile, lines.size(), newLine);
        return true;
    }
    qsizetype insertAt = span.end;
    while (insertAt > span.header + 1 && isBlank(lines[insertAt - 1]))
        --insertAt;
    insertLine(profile, insertAt, newLine);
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
        // An entry that is there but empty gives an empty text, not the default.
        if (const auto found = lookUpEntry(lpAppName, lpKeyName, lpFileName)) {
            text = *found;
        } else {
            text = lpDefault ? QByteArray(lpDefault) : QByteArray();
            while (text.endsWith(' '))
                text.chop(1);
        }
    }
    // One byte is kept for the closing zero, so a buffer of 4 takes at most 3 bytes of text; the
    // count returned leaves the zero out.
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

    const QByteArray& text = *found;
    qsizetype pos = 0;
    bool negative = false;
    if (text.front() == '-' || text.front() == '+') {
        negative = text.front() == '-';
        ++pos;
    }
    // Digits are read until the first other character: "12m" gives 12 and "abc" gives 0, not the
    // default. Unsigned arithmetic wraps, so "-5" comes back as the value that converts to -5 as
    // an int.
    UINT value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
        value = value * 10 + UINT(text[pos] - '0');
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
    // Just the folder for bare names is made here; a name with a slash needs its folder to be
    // there already.
    if (isBareFileName(QString::fromUtf8(lpFileName)))
        QDir().mkpath(ConfigFolder::windowsFolder());

    auto profile = readProfile(*path);
    if (!profile)
        return 0;
    // Removing what is not there counts as success, and the file is left untouched.
    if (!applyWrite(*profile, nameArgument(lpAppName), lpKeyName, lpString))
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
