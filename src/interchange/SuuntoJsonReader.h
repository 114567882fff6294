#pragma once

#include "DiveReader.h"

#include <QList>

class QIODevice;

namespace orvane {

// The dive of a Suunto app export (JSON with a "DeviceLog": a header, one
// sample object per moment). The file is parsed as a stream, a chunk at a
// time, and refused beyond MaxBytes: whatever its size, only one dive and
// its samples are held.
class SuuntoJsonReader : public DiveReader
{
public:
    // One dive's export is a few megabytes.
    static constexpr qint64 MaxBytes = 256 * 1024 * 1024;

    explicit SuuntoJsonReader(QIODevice* device);

    static bool recognises(const QByteArray& head);

    bool next(ImportedDive* dive) override;
    double progress() const override { return m_done ? 1.0 : 0.0; }
    QString formatName() const override { return QStringLiteral("Suunto app JSON"); }
    QStringList notDives() const override { return m_notDives; }

private:
    QList<ImportedDive> m_dives;
    QStringList m_notDives;
    bool m_done = false;
};

} // namespace orvane
