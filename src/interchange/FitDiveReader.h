#pragma once

#include "DiveReader.h"

#include <QList>

class QIODevice;

namespace orvane {

// Dives from a FIT activity file, as Garmin Descent watches and the Suunto
// Ocean write them: one dive per diving session, with its profile, gases,
// computer and what the dive summary holds. Sessions of other sports, and
// FIT files that are no activity, are named in notDives(). The file is
// read whole, within FitFile::MaxBytes.
class FitDiveReader : public DiveReader
{
public:
    explicit FitDiveReader(QIODevice* device);

    bool next(ImportedDive* dive) override;
    double progress() const override;
    QString formatName() const override { return QStringLiteral("FIT"); }
    QStringList notices() const override { return m_notices; }
    QStringList notDives() const override { return m_notDives; }

private:
    QList<ImportedDive> m_dives;
    QStringList m_notDives;
    QStringList m_notices;
    qsizetype m_next = 0;
};

} // namespace orvane
