/*
 * Keeps one dive's details in memory, in step with the data control's cursor. Notices from the
 * data control end in load(), which replaces the row id and the stored details together and then
 * tells the window. Where a dive is about to be left, writePending() runs first and lets the
 * window save through write(). A row id of 0 means no dive and turns writing off.
 */
#include "DetailsFollower.h"

#include "DataControl.h"
#include "DetailsStore.h"
#include "DiveProfile.h"
#include "GasUse.h"
#include "LogbookFile.h"
#include "LogbookUnits.h"
#include "RuntimeError.h"

#include <QDebug>

namespace orvane {

DetailsFollower::DetailsFollower(DataControl& data)
    : m_data(&data)
{
    m_data->addObserver(this);
    // A logbook may already be open, so its current dive is loaded here. The loaded handler cannot
    // be set yet, so nobody is told of this first load.
    if (m_data->isOpen())
        load(m_data->recordset().currentRowId());
}

DetailsFollower::~DetailsFollower()
{
    if (m_data)
        m_data->removeObserver(this);
}

bool DetailsFollower::canWrite() const
{
    return m_data && m_data->isOpen() && !m_data->isReadOnly() && m_rowId > 0;
}

std::optional<double> DetailsFollower::tableDurationSeconds() const
{
    // When the cursor has moved on but this object has not yet followed, the recordset's fields
    // belong to another dive, so no value is given.
    if (!m_data || !m_data->isOpen() || m_rowId <= 0
        || m_data->recordset().currentRowId() != m_rowId)
        return std::nullopt;
    const QVariant minutes = m_data->recordset().Fields(QStringLiteral("Time (TBT)")).Value();
    if (minutes.isNull())
        return std::nullopt;
    return LogbookUnits::secondsFromMinutes(minutes.toDouble());
}

std::optional<double> DetailsFollower::profileMeanDepth(bool metric) const
{
    if (!m_data || !m_data->isOpen() || m_rowId <= 0
        || m_data->recordset().currentRowId() != m_rowId)
        return std::nullopt;
    const QVariant stored = m_data->recordset().Fields(QStringLiteral("Dive Proffile")).Value();
    const std::optional<DiveProfile> profile = DiveProfile::parse(stored.toByteArray());
    if (!profile)
        return std::nullopt;
    return GasUse::meanDepthOf(*profile, LogbookUnits(metric));
}

void DetailsFollower::write(const DiveDetails& details)
{
    if (!m_data || m_rowId <= 0 || details == m_stored)
        return;
    const qint64 rowId = m_rowId;
    m_data->writeBeside(rowId, [&](sqlite3* db) { DetailsStore::write(db, rowId, details); });
    // Reached only when the write did not throw. After a failure the typed details still differ
    // from the stored ones, so the next call tries again.
    m_stored = details;
}

void DetailsFollower::load(qint64 rowId)
{
    m_rowId = rowId;
    m_stored = DiveDetails();
    if (m_data && m_data->isOpen() && rowId > 0) {
        try {
            m_data->readBeside([&](sqlite3* db) { m_stored = DetailsStore::read(db, rowId); });
        } catch (const RuntimeError& error) {
            // Shown empty and not writable: nothing is written over details
            // that could not be read.
            qWarning("Reading the dive's details: %s", error.what());
            // This makes canWrite() false, and a later notice for the same row no longer matches
            // m_rowId, so it reads again.
            m_rowId = 0;
        }
    }
    if (m_loaded)
        m_loaded();
}

void DetailsFollower::writePending()
{
    if (m_pendingWriter && canWrite())
        m_pendingWriter();
}

void DetailsFollower::logbookOpened(const QString&)
{
    load(m_data->recordset().currentRowId());
}

void DetailsFollower::logbookClosing()
{
    writePending();
}

void DetailsFollower::logbookClosed()
{
    load(0);
}

void DetailsFollower::rowDeleting(const LogbookRow& row, const QStringList&)
{
    if (row.rowId == m_rowId)
        writePending();
}

void DetailsFollower::rowDeleted(qint64 rowId)
{
    if (rowId == m_rowId)
        load(0);
}

void DetailsFollower::currentRowChanged(qint64 rowId)
{
    // Loading the same row again would replace the stored details and notify the window without
    // first saving what is typed.
    if (rowId == m_rowId)
        return;
    // The row being left is still there: what was typed for it goes to it.
    writePending();
    load(rowId);
}

void DetailsFollower::dataControlDestroyed()
{
    // The destructor tests this pointer, so it does not call removeObserver() on a destroyed
    // object.
    m_data = nullptr;
    m_rowId = 0;
}

} // namespace orvane
