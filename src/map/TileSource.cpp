/*
 * Hands out map tiles of a web service, looking in memory first, then in the cache folder, then on
 * the network. A request does not hold up the caller: tile() gives a null image at once, and
 * received() later stores the answer and emits tileArrived, so that the caller can ask again. The
 * sets of pending and failed keys keep repeated calls from sending a request that is under way or
 * has failed. The static load and save deal with the stored settings; setSettings puts a set of
 * them to use in one object.
 */
#include "TileSource.h"

#include "ProgramSettings.h"
#include "RuntimeError.h"
#include "SaveFileCommit.h"
#include "modRegistry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

namespace orvane {

namespace {

constexpr int BadTemplate = 5;
// Tiles held in memory at once; a screen needs a few dozen.
constexpr qsizetype MemoryTiles = 512;

QString notSaved(qint32 status)
{
    return QStringLiteral("The map tile setting cannot be saved: %1")
        .arg(modRegistry::StatusText(status));
}

} // namespace

TileSource::TileSource(QObject* parent)
    : QObject(parent)
{
}

TileSource::~TileSource() = default;

TileSource::Settings TileSource::load()
{
    // The full path is needed: inside this class, plain Settings means the nested struct.
    return {readSetting(::orvane::Settings::TileUrl).toString(),
            readSetting(::orvane::Settings::TileAttribution).toString()};
}

// An empty template passes, since that is how tiles are turned off.
void TileSource::requireUsableTemplate(const QString& urlTemplate)
{
    const QString text = urlTemplate.trimmed();
    if (text.isEmpty())
        return;
    // Zeros stand in for the placeholders in a copy, so that QUrl judges an address shaped like a
    // real request: a template ending in /{z}/{x}/{y}.png is tried as /0/0/0.png. The placeholders
    // themselves are looked for in the text as given.
    const QUrl url(QString(text)
                       .replace(QLatin1String("{z}"), QLatin1String("0"))
                       .replace(QLatin1String("{x}"), QLatin1String("0"))
                       .replace(QLatin1String("{y}"), QLatin1String("0")));
    const bool web = url.isValid()
        && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
        && !url.host().isEmpty();
    if (!web || !text.contains(QLatin1String("{z}")) || !text.contains(QLatin1String("{x}"))
        || !text.contains(QLatin1String("{y}")))
        throw RuntimeError(BadTemplate,
                           QStringLiteral("\"%1\" is not a tile address: it must begin with "
                                          "https:// and hold {z}, {x} and {y}.")
                               .arg(text));
}

void TileSource::save(const Settings& settings)
{
    // Checked before either write, so a rejected template leaves the stored settings as they were.
    requireUsableTemplate(settings.urlTemplate);
    const qint32 url = writeSetting(::orvane::Settings::TileUrl, settings.urlTemplate.trimmed());
    if (url != 0)
        throw RuntimeError(url, notSaved(url));
    const qint32 attribution
        = writeSetting(::orvane::Settings::TileAttribution, settings.attribution.trimmed());
    if (attribution != 0)
        throw RuntimeError(attribution, notSaved(attribution));
}

void TileSource::setSettings(const Settings& settings)
{
    // Equal settings keep the tiles in memory; a difference in either field drops them and lets
    // failed tiles be asked for again.
    if (settings.urlTemplate == m_settings.urlTemplate
        && settings.attribution == m_settings.attribution)
        return;
    m_settings = settings;
    m_images.clear();
    m_failed.clear();
}

QString TileSource::cacheRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QStringLiteral("/orvane/tiles");
}

QString TileSource::cacheFile(int z, int x, int y) const
{
    // One folder per service, so that changing services never mixes tiles.
    const QByteArray service = QCryptographicHash::hash(m_settings.urlTemplate.trimmed().toUtf8(),
                                                        QCryptographicHash::Sha1)
                                   .toHex()
                                   .left(16);
    // Zoom 3, x 4, y 2 becomes 3/4/2.png below the folder named by the first 16 hex digits of the
    // hash.
    return QStringLiteral("%1/%2/%3/%4/%5.png")
        .arg(cacheRoot(), QString::fromLatin1(service))
        .arg(z)
        .arg(x)
        .arg(y);
}

QString TileSource::url(int z, int x, int y) const
{
    return m_settings.urlTemplate.trimmed()
        .replace(QLatin1String("{z}"), QString::number(z))
        .replace(QLatin1String("{x}"), QString::number(x))
        .replace(QLatin1String("{y}"), QString::number(y));
}

QImage TileSource::tile(int z, int x, int y)
{
    if (!isOn())
        return QImage();
    const QString key = QStringLiteral("%1/%2/%3").arg(z).arg(x).arg(y);
    if (const auto found = m_images.constFind(key); found != m_images.cend())
        return *found;
    const QString file = cacheFile(z, x, y);
    // A file that is absent or cannot be decoded gives a null image and falls through to the
    // network.
    QImage cached(file);
    if (!cached.isNull()) {
        // At the limit the whole store is emptied, not just one tile; tiles still needed are read
        // back from the cache folder if they were written there.
        if (m_images.size() >= MemoryTiles)
            m_images.clear();
        m_images.insert(key, cached);
        return cached;
    }
    if (m_pending.contains(key) || m_failed.contains(key))
        return QImage();
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request{QUrl(url(z, x, y))};
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Orvane dive log"));
    // In milliseconds: a stalled transfer is aborted and reaches received() as an error, which
    // frees its pending key.
    request.setTransferTimeout(15000);
    QNetworkReply* reply = m_network->get(request);
    m_pending.insert(key);
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, key, file] { received(reply, key, file); });
    return QImage();
}

void TileSource::received(QNetworkReply* reply, const QString& key, const QString& file)
{
    // Not deleted at once, because this runs inside the reply's own signal.
    reply->deleteLater();
    m_pending.remove(key);
    const QByteArray bytes = reply->readAll();
    QImage image;
    if (reply->error() != QNetworkReply::NoError || !image.loadFromData(bytes)) {
        // Not asked for again until the settings change: no network, or no
        // such tile; the offline map shows meanwhile.
        m_failed.insert(key);
        return;
    }
    // Stored in memory first, so the repaint after tileArrived finds the tile even when it could
    // not be written to disk.
    m_images.insert(key, image);
    // QSaveFile does not create missing folders.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile save(file);
    if (save.open(QIODevice::WriteOnly))
        writeAndCommit(save, bytes); // a tile not cached is asked for again next time
    emit tileArrived();
}

} // namespace orvane
