#pragma once

#include "DiveReader.h"
#include "ZipArchive.h"

#include <QXmlStreamReader>
#include <memory>

class QIODevice;

namespace orvane {

// Reads a divelogs.de export (.DLD): a zip archive holding one XML file a
// dive, root <DIVELOGSDATA>. Each entry is unpacked with a bound on its
// size; an entry that is not such a dive is skipped and named in the
// notices.
class DivelogsDeReader : public DiveReader
{
public:
    // Reads the archive from the device (at most MaxArchive bytes); throws
    // when it is no zip archive or holds no divelogs.de dive.
    DivelogsDeReader(QIODevice* device, const QString& path);

    // Whether the first bytes of an archive's first entry are a
    // divelogs.de dive.
    static bool recognises(const QByteArray& archiveHead);

    bool next(ImportedDive* dive) override;
    double progress() const override;
    QString formatName() const override { return QStringLiteral("divelogs.de"); }
    QStringList notices() const override;

    static constexpr qint64 MaxArchive = 256LL * 1024 * 1024;
    static constexpr qint64 MaxEntry = 32LL * 1024 * 1024;

private:
    bool readDive(const QByteArray& xml, ImportedDive* dive);
    void readSample(QXmlStreamReader& xml, double at, ImportedDive* dive,
                    std::optional<double>* lowest);
    void readCylinder(QXmlStreamReader& xml, ImportedDive* dive);

    QString m_path;
    std::unique_ptr<ZipArchive> m_zip;
    qint64 m_next = 0;
    int m_dives = 0;
    QStringList m_skipped;
};

} // namespace orvane
