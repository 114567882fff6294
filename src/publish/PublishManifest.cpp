/*
 * Keeps the record of a publish as a JSON file: load() turns it into entries by page name and
 * save() turns them back. Names are checked before an entry is accepted, because later publishes
 * replace and remove files by them. The raw bytes last read or written are held as well, so that
 * save() can tell whether anything changed.
 */
#include "PublishManifest.h"

#include "SaveFileCommit.h"
#include "WebExportErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace orvane {

namespace {

// load() accepts exactly this number. A version that is missing or not a number reads as 0 and is
// refused too.
constexpr int FormatVersion = 1;

// Only builds the error; the caller throws it. The cause continues the sentence after the file
// name, so it starts with a verb.
RuntimeError manifestError(const QString& fileName, const QString& cause)
{
    return RuntimeError(WebErr::FileAccess,
                        QStringLiteral("The publishing record \"%1\" %2")
                            .arg(QDir::toNativeSeparators(fileName), cause));
}

// What a publish itself writes into its folder: a plain file name. Anything
// that could reach another folder ("../notes.txt", "/etc/x", "a/b") means the
// record was damaged or made elsewhere, and nothing it lists may be touched.
bool isBareFileName(const QString& name)
{
    // The backslash is refused on every system, not only where it separates folders, so a record
    // is judged alike wherever it is read.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QChar(u'\0'));
}

} // namespace

PublishManifest PublishManifest::load(const QString& fileName)
{
    PublishManifest manifest;
    // A first publish starts here, with no pages and an index that does not count as its own.
    if (!QFileInfo::exists(fileName))
        return manifest;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw manifestError(fileName, QStringLiteral("cannot be read: ") + file.errorString());
    QJsonParseError parseError;
    // Kept exactly as read, since save() compares whole bytes and not the parsed content.
    manifest.m_saved = file.readAll();
    const QJsonDocument document = QJsonDocument::fromJson(manifest.m_saved, &parseError);
    const QJsonObject root = document.object();
    // Reading root before this test does no harm: a document that is not an object gives an empty
    // one.
    if (parseError.error != QJsonParseError::NoError || !document.isObject()
        || root.value(QStringLiteral("version")).toInt() != FormatVersion)
        throw manifestError(fileName,
                            QStringLiteral("is damaged or from a newer Orvane. Move it away to "
                                           "publish into this folder afresh."));
    manifest.m_ownsIndex = root.value(QStringLiteral("index")).toBool();
    const QJsonObject pages = root.value(QStringLiteral("pages")).toObject();
    for (auto it = pages.begin(); it != pages.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        const QString image = entry.value(QStringLiteral("image")).toString();
        const QJsonObject files = entry.value(QStringLiteral("files")).toObject();
        // The page, its picture and each listed file are checked together. An entry without an
        // image gives an empty name, which refuses the whole record, whereas one without "files"
        // passes with an empty list.
        QStringList names{it.key(), image};
        names.append(files.keys());
        for (const QString& name : std::as_const(names))
            if (!isBareFileName(name))
                throw manifestError(fileName,
                                    QStringLiteral("is damaged: it names \"%1\", which is not a "
                                                   "file of this folder. Move it away to publish "
                                                   "into this folder afresh.")
                                        .arg(name));
        Entry read{image, entry.value(QStringLiteral("hash")).toString(), {}};
        for (auto written = files.begin(); written != files.end(); ++written)
            read.files.insert(written.key(), WrittenFile::fromJson(written.value().toObject()));
        manifest.m_pages.insert(it.key(), read);
    }
    return manifest;
}

void PublishManifest::save(const QString& fileName)
{
    // QJsonObject keeps its keys sorted, so the changing order of the hashes does not reach the
    // file. Without that, the same content could give other bytes and the comparison below would
    // fail.
    QJsonObject pages;
    for (auto it = m_pages.begin(); it != m_pages.end(); ++it) {
        QJsonObject files;
        for (auto file = it->files.begin(); file != it->files.end(); ++file)
            files.insert(file.key(), file->toJson());
        pages.insert(it.key(),
                     QJsonObject{{QStringLiteral("image"), it.value().image},
                                 {QStringLiteral("hash"), it.value().hash},
                                 {QStringLiteral("files"), files}});
    }
    const QJsonObject root{{QStringLiteral("version"), FormatVersion},
                           {QStringLiteral("index"), m_ownsIndex},
                           {QStringLiteral("pages"), pages}};
    // The layout takes part in the comparison, so changing it rewrites each record once. A record
    // deleted since it was loaded is written again even though its bytes match.
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
    // A publish with nothing to do leaves the file, and the disk, alone.
    if (bytes == m_saved && QFileInfo::exists(fileName))
        return;

    // QSaveFile puts the new content in place only on commit, so a failure before that leaves the
    // previous record as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || !writeAndCommit(file, bytes))
        throw manifestError(fileName, QStringLiteral("cannot be written: ") + file.errorString());
    // Set only after a successful commit; after a failure the next save() still sees a difference
    // and tries again.
    m_saved = bytes;
}

} // namespace orvane
