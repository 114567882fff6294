#pragma once

#include "ListFilter.h"
#include "LogbookObserver.h"
#include "RuntimeError.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QPointer>
#include <QStringList>
#include <atomic>
#include <memory>
#include <set>
#include <vector>

class QThread;

namespace orvane {

class DataControl;
class ListCache;
class ListRowSource;
class ReadOnlyLogbook;
class RowSortKeys;
class SearchIndex;

// Every dive of a logbook as one row, read from the list's slim copy of the
// logbook (ListCache), never from the memos and profiles. The model holds
// only the rowids in the order shown (8 bytes a dive), and at first only
// those of the first screen; a row's values are read when a view asks for
// them and a few hundred rows are kept. It follows the logbook as an
// observer of the data control, and keeps the copy current with it.
//
// A large logbook whose copy was never made shows its first rows read from
// the logbook itself while the copy is made in the background; the list
// switches to the copy, with its sort, search and filters, once it is ready.
class DiveListModel : public QAbstractTableModel, public LogbookObserver
{
    Q_OBJECT

public:
    enum Role {
        RowIdRole = Qt::UserRole + 1,
        CurrentDiveRole, // true on the dive the main window shows
    };

    explicit DiveListModel(QObject* parent = nullptr);
    ~DiveListModel() override;

    // Follows a data control from now on: its logbook, its writes and its
    // current row. Throws when its logbook cannot be read.
    void follow(DataControl& data);
    DataControl* dataControl() const { return m_data; }

    // Opens a logbook (throws RuntimeError); the word index is brought up to
    // date in the background.
    void open(const QString& path);
    void close();
    bool isOpen() const { return m_logbook != nullptr; }

    void setMetric(bool metric);
    bool metric() const { return m_metric; }

    // Filters the rows to the dives that match every word; empty shows all.
    void setSearchText(const QString& text);
    QString searchText() const { return m_searchText; }
    // Filters the rows by the dives' values, together with the search.
    void setFilter(const ListFilter& filter);
    const ListFilter& filter() const { return m_filter; }
    // The list's slim copy of the open logbook, for what the filters offer;
    // null when no logbook is open or the copy is still being made.
    const ListCache* listCache() const { return m_building ? nullptr : m_cache.get(); }
    // The dives shown, in the order shown.
    std::vector<qint64> shownRowIds() const;
    // Whether the word index is ready; until then a search shows every dive.
    bool searchReady() const { return m_index != nullptr; }
    // Brings the list up to date in the background when the logbook was
    // changed elsewhere (another program) since the list last read it.
    void followChangesElsewhere();
    // Waits for the background indexing to end (tests and benchmarks).
    void waitForSearchIndex();
    // Whether the slim copy is still being made for the first time: the list
    // then shows only the logbook's first rows, in its own order.
    bool preparing() const { return m_building; }

    qint64 totalDives() const;
    // "37 of 1,204 dives"
    QString countText() const;

    qint64 rowIdAt(int row) const;
    int rowOf(qint64 rowId) const; // -1 when not shown
    qint64 currentDive() const { return m_current; }
    int sortColumn() const { return m_sortColumn; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // Column -1 is the logbook's own order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // LogbookObserver
    void logbookOpened(const QString& path) override;
    void logbookClosed() override;
    void rowWritten(qint64 rowId) override;
    void rowDeleted(qint64 rowId) override;
    void currentRowChanged(qint64 rowId) override;
    void dataControlDestroyed() override;

signals:
    void countChanged();
    void searchReadyChanged();
    // A step taken on behalf of the data control failed.
    void failed(const orvane::RuntimeError& error);

private:
    void forgetLogbook();
    const QStringList* fetch(qint64 rowId) const;
    QVariantList logbookRow(qint64 rowId) const;
    std::vector<qint64> orderedRowIds() const;
    // Reads every rowid in the order of the sort, once the first screen's
    // are not enough.
    void completeOrder() const;
    const std::vector<qint64>& shown() const;
    void reload();
    void applySearch();
    void startIndexing();
    void stopIndexing();
    void copyReady(const std::vector<qint64>& changed);
    void rowChanged(qint64 rowId);
    void placeRow(qint64 rowId);
    RowSortKeys& sortKeys();
    void reportFailure(const RuntimeError& error);

    DataControl* m_data = nullptr;
    std::unique_ptr<ReadOnlyLogbook> m_logbook;
    std::unique_ptr<ListCache> m_cache;
    std::unique_ptr<ReadOnlyLogbook> m_copy; // the slim copy, read as a logbook to sort
    bool m_cacheCurrent = false; // false while it is brought up to date
    bool m_building = false; // the copy is made for the first time meanwhile
    mutable std::unique_ptr<ListRowSource> m_logbookRows; // the rows shown meanwhile
    std::unique_ptr<SearchIndex> m_index;
    std::unique_ptr<RowSortKeys> m_sortKeys; // of the sort shown
    mutable QCache<qint64, QStringList> m_rows;

    // Every dive, in the order of the sort; until a view or a change needs
    // more, only the first screen's in the logbook's order.
    mutable std::vector<qint64> m_order;
    mutable bool m_orderComplete = false;
    qint64 m_total = 0; // dives in the logbook while the order is not complete
    std::vector<qint64> m_shown; // those that match the search and the filter
    bool m_filtered = false;
    ListFilter m_filter;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QString m_searchText;
    qint64 m_current = 0;
    bool m_metric = true;

    QThread* m_indexer = nullptr; // brings the copy (when needed) and the index up to date
    std::shared_ptr<std::atomic_bool> m_cancelIndexing;
    std::set<qint64> m_writtenWhileIndexing;
};

} // namespace orvane
