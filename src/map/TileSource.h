#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

namespace orvane {

// Map tiles of an online service the diver chose, drawn over the offline
// map. Off unless the diver gave a URL template
// ("https://tile.example.org/{z}/{x}/{y}.png"); nothing is ever requested
// while it is off. Tiles are kept under $XDG_CACHE_HOME/orvane/tiles, one
// folder per service, and read from there first; a tile that cannot be had
// leaves the offline map showing.
class TileSource : public QObject
{
    Q_OBJECT

public:
    struct Settings
    {
        QString urlTemplate; // empty: off
        QString attribution; // the credit the service asks for
        bool isOn() const { return !urlTemplate.trimmed().isEmpty(); }
    };

    explicit TileSource(QObject* parent = nullptr);
    ~TileSource() override;

    // The settings of the logbook program (section "Software\Orvane\Map").
    static Settings load();
    // Throws RuntimeError when the settings cannot be written, or when the
    // template is not an http(s) address with {z}, {x} and {y}.
    static void save(const Settings& settings);
    static void requireUsableTemplate(const QString& urlTemplate);

    void setSettings(const Settings& settings);
    const Settings& settings() const { return m_settings; }
    bool isOn() const { return m_settings.isOn(); }

    // The folder of all services' tiles.
    static QString cacheRoot();
    // Where this service's tile is cached.
    QString cacheFile(int z, int x, int y) const;
    QString url(int z, int x, int y) const;

    // The tile when it is at hand (memory or cache folder); otherwise a null
    // image, and the tile is asked for: tileArrived follows when it comes.
    QImage tile(int z, int x, int y);

signals:
    void tileArrived();

private:
    void received(QNetworkReply* reply, const QString& key, const QString& file);

    Settings m_settings;
    QNetworkAccessManager* m_network = nullptr;
    QHash<QString, QImage> m_images;
    QSet<QString> m_pending;
    QSet<QString> m_failed;
};

} // namespace orvane
