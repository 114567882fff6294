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

constexpr int FormatVersion = 1;

RuntimeError manifestError(const QString& fileName, const QString& cause)
{
    return RuntimeError(WebErr::FileAccess,
                        QStringLiteral("The publishing record \"%1\" %2")
                            .arg(QDir::toNativeSeparators(fileName), cause));
}

} // namespace

PublishManifest PublishManifest::load(const QString& fileName)
{
    PublishManifest manifest;
    if (!QFileInfo::exists(fileName))
        return manifest;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw manifestError(fileName, QStringLiteral("cannot be read: ") + file.errorString());
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    const QJsonObject root = document.object();
    if (parseError.error != QJsonParseError::NoError || !document.isObject()
        || root.value(QStringLiteral("version")).toInt() != FormatVersion)
        throw manifestError(fileName,
                            QStringLiteral("is damaged or from a newer Orvane. Move it away to "
                                           "publish into this folder afresh."));
    manifest.m_ownsIndex = root.value(QStringLiteral("index")).toBool();
    const QJsonObject pages = root.value(QStringLiteral("pages")).toObject();
    for (auto it = pages.begin(); it != pages.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        manifest.m_pages.insert(it.key(),
                                {entry.value(QStringLiteral("image")).toString(),
                                 entry.value(QStringLiteral("hash")).toString()});
    }
    return manifest;
}

void PublishManifest::save(const QString& fileName) const
{
    QJsonObject pages;
    for (auto it = m_pages.begin(); it != m_pages.end(); ++it)
        pages.insert(it.key(),
                     QJsonObject{{QStringLiteral("image"), it.value().image},
                                 {QStringLiteral("hash"), it.value().hash}});
    const QJsonObject root{{QStringLiteral("version"), FormatVersion},
                           {QStringLiteral("index"), m_ownsIndex},
                           {QStringLiteral("pages"), pages}};
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);

    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || !writeAndCommit(file, bytes))
        throw manifestError(fileName, QStringLiteral("cannot be written: ") + file.errorString());
}

} // namespace orvane
