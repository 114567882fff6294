#pragma once

#include "DiveDetails.h"
#include "LogbookObserver.h"

#include <functional>
#include <optional>

namespace orvane {

class DataControl;

// The details of the dive the data control stands on, read when the cursor
// moves and written through the data control's own connection. Before the
// cursor leaves a dive, the logbook closes or the dive is deleted, the
// window is asked for what is still typed, so that it goes to the dive it
// was typed for.
class DetailsFollower : public LogbookObserver
{
public:
    explicit DetailsFollower(DataControl& data);
    ~DetailsFollower() override;

    DetailsFollower(const DetailsFollower&) = delete;
    DetailsFollower& operator=(const DetailsFollower&) = delete;

    // 0 when no dive is current.
    qint64 rowId() const { return m_rowId; }
    bool canWrite() const;
    const DiveDetails& stored() const { return m_stored; }

    // The dive's own fields that gas use needs: "Time (TBT)" in seconds and
    // the mean depth of its drawn profile, in metres.
    std::optional<double> tableDurationSeconds() const;
    std::optional<double> profileMeanDepth(bool metric) const;

    // Writes the dive's details in one transaction; throws the store's
    // RuntimeError and keeps the stored details when that fails.
    void write(const DiveDetails& details);

    // Asked to write what is typed for the dive being left.
    void setPendingWriter(std::function<void()> writer) { m_pendingWriter = std::move(writer); }
    // Told once a dive's details are loaded (or none is current).
    void setLoadedHandler(std::function<void()> handler) { m_loaded = std::move(handler); }

    void logbookOpened(const QString& path) override;
    void logbookClosing() override;
    void logbookClosed() override;
    void rowDeleting(const LogbookRow& row, const QStringList& columns) override;
    void rowDeleted(qint64 rowId) override;
    void currentRowChanged(qint64 rowId) override;
    void dataControlDestroyed() override;

private:
    void load(qint64 rowId);
    void writePending();

    DataControl* m_data;
    qint64 m_rowId = 0;
    DiveDetails m_stored;
    std::function<void()> m_pendingWriter;
    std::function<void()> m_loaded;
};

} // namespace orvane
