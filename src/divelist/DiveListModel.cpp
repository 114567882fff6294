#include "DiveListModel.h"

#include "CountText.h"
#include "DataControl.h"
#include "DiveListCells.h"
#include "DiveListColumns.h"
#include "ListCache.h"
#include "ListRowSource.h"
#include "LogbookFingerprint.h"
#include "LogbookUnits.h"
#include "ReadOnlyLogbook.h"
#include "SearchIndex.h"
#include "SearchText.h"
#include "SortOrder.h"

#include <QCoreApplication>
#include <QFont>
#include <QLocale>
#include <QThread>
#include <algorithm>

namespace orvane {

namespace {
// Rows kept in memory: a few screens of a tall window.
constexpr int CachedRows = 512;
// Rowids read on opening: a screen of the tallest window, and more.
constexpr int FirstRows = 256;
// A logbook up to this many rowids has its copy made before the list shows,
// in a few milliseconds; a larger one shows its first rows meanwhile.
constexpr qint64 DivesCopiedAtOnce = 2000;

} // namespace

DiveListModel::DiveListModel(QObject* parent)
    : QAbstractTableModel(parent)
    , m_rows(CachedRows)
{
}

DiveListModel::~DiveListModel()
{
    stopIndexing();
    if (m_data)
        m_data->removeObserver(this);
}

void DiveListModel::follow(DataControl& data)
{
    if (m_data)
        m_data->removeObserver(this);
    m_data = &data;
    data.addObserver(this);
    if (!data.isOpen()) {
        close();
        return;
    }
    open(data.DatabaseName());
    m_current = data.recordset().currentRowId();
}

void DiveListModel::dataControlDestroyed()
{
    m_data = nullptr;
}

void DiveListModel::forgetLogbook()
{
    stopIndexing();
    m_index.reset();
    m_sortKeys.reset();
    m_copy.reset();
    m_logbookRows.reset();
    m_building = false;
    m_cache.reset();
    m_logbook.reset();
    m_rows.clear();
    m_order.clear();
    m_orderComplete = false;
    m_total = 0;
    m_shown.clear();
    m_filtered = false;
}

void DiveListModel::open(const QString& path)
{
    beginResetModel();
    forgetLogbook();
    try {
        m_logbook = std::make_unique<ReadOnlyLogbook>(path);
        m_cache = std::make_unique<ListCache>(ListCache::pathFor(path));
        const QByteArray fingerprint = LogbookFingerprint::of(path);
        const QByteArray made = m_cache->fingerprint();
        // A copy never made is made now, once, when that is quick; else in
        // the background, the logbook's first rows shown meanwhile. One made
        // before is shown as it is while the background brings it up to date.
        m_building = made.isEmpty() && m_logbook->maxRowId() > DivesCopiedAtOnce;
        if (made.isEmpty() && !m_building)
            m_cache->refresh(*m_logbook, fingerprint);
        m_cacheCurrent = made == fingerprint || (made.isEmpty() && !m_building);
        if (m_building) {
            m_order = m_logbook->firstRowIds(FirstRows);
            m_orderComplete = true;
        } else {
            m_copy = std::make_unique<ReadOnlyLogbook>(m_cache->path());
            if (m_sortColumn < 0 && m_filter.isEmpty()) {
                m_total = m_cache->count();
                m_order = m_cache->firstRowIds(FirstRows);
                m_orderComplete = qint64(m_order.size()) == m_total;
            } else {
                m_order = orderedRowIds();
                m_orderComplete = true;
            }
        }
    } catch (...) {
        forgetLogbook();
        endResetModel();
        emit countChanged();
        throw;
    }
    endResetModel();
    startIndexing();
    applySearch();
}

void DiveListModel::close()
{
    beginResetModel();
    forgetLogbook();
    m_current = 0;
    endResetModel();
    emit countChanged();
    emit searchReadyChanged();
}

void DiveListModel::setMetric(bool metric)
{
    if (metric == m_metric)
        return;
    m_metric = metric;
    m_rows.clear();
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

std::vector<qint64> DiveListModel::orderedRowIds() const
{
    std::vector<qint64> ids
        = m_sortColumn < 0 ? m_copy->rowIds() : sortedRowIds(*m_copy, m_sortColumn);
    if (m_sortOrder == Qt::DescendingOrder)
        std::reverse(ids.begin(), ids.end());
    return ids;
}

void DiveListModel::completeOrder() const
{
    if (m_orderComplete || !m_copy)
        return;
    // Until now the order was the logbook's own, of which the first rows
    // are already shown: the rest follow them.
    m_order = orderedRowIds();
    m_orderComplete = true;
}

const std::vector<qint64>& DiveListModel::shown() const
{
    return m_filtered ? m_shown : m_order;
}

qint64 DiveListModel::totalDives() const
{
    return m_orderComplete ? qint64(m_order.size()) : m_total;
}

std::vector<qint64> DiveListModel::shownRowIds() const
{
    try {
        completeOrder();
    } catch (const RuntimeError&) {
        // What can be read is shown; the failure was told when it happened.
    }
    return shown();
}

// After the copy was brought up to date: the rows are read again in the
// order and the filter shown.
void DiveListModel::reload()
{
    if (!m_copy)
        return;
    m_sortKeys.reset();
    std::vector<qint64> ids = orderedRowIds();
    beginResetModel();
    m_rows.clear();
    m_order = std::move(ids);
    m_orderComplete = true;
    endResetModel();
    applySearch();
}

void DiveListModel::sort(int column, Qt::SortOrder order)
{
    if (column >= columnCount())
        column = -1;
    // The logbook's own order has no reverse: a header clicked a third time
    // goes back to it.
    if (column < 0)
        order = Qt::AscendingOrder;
    m_sortKeys.reset();
    m_sortColumn = column;
    m_sortOrder = order;
    if (!m_copy)
        return;
    try {
        std::vector<qint64> ids = orderedRowIds();
        beginResetModel();
        m_order = std::move(ids);
        m_orderComplete = true;
        endResetModel();
        applySearch();
    } catch (const RuntimeError& error) {
        reportFailure(error);
    }
}

void DiveListModel::setSearchText(const QString& text)
{
    m_searchText = text;
    applySearch();
}

void DiveListModel::setFilter(const ListFilter& filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    applySearch();
}

void DiveListModel::applySearch()
{
    const QString expression = SearchText::matchExpression(m_searchText);
    // While the copy is first made the list shows the logbook's first rows
    // as they are; the search and the filters apply once it is ready.
    const bool searching = !expression.isEmpty() && m_index && !m_building;
    const bool filtering = !m_filter.isEmpty() && m_cache && !m_building;
    std::vector<qint64> shown;
    bool filtered = false;
    if (searching || filtering) {
        try {
            completeOrder();
            // Both ascending by rowid.
            std::vector<qint64> allowed;
            if (filtering)
                allowed = m_cache->matching(m_filter);
            if (searching) {
                const std::vector<qint64> matches = m_index->match(expression);
                if (filtering) {
                    std::vector<qint64> both;
                    std::set_intersection(allowed.begin(), allowed.end(), matches.begin(),
                                          matches.end(), std::back_inserter(both));
                    allowed = std::move(both);
                } else {
                    allowed = matches;
                }
            }
            shown.reserve(allowed.size());
            for (qint64 id : m_order) {
                if (std::binary_search(allowed.begin(), allowed.end(), id))
                    shown.push_back(id);
            }
            filtered = true;
        } catch (const RuntimeError& error) {
            reportFailure(error);
        }
    }
    if (!filtered && !m_filtered) {
        emit countChanged();
        return;
    }
    beginResetModel();
    m_shown = std::move(shown);
    m_filtered = filtered;
    endResetModel();
    emit countChanged();
}

QString DiveListModel::countText() const
{
    if (m_building)
        return tr("The first %1 — preparing the list…").arg(CountText::dives(rowCount()));
    return tr("%1 of %2").arg(CountText::number(rowCount()), CountText::dives(totalDives()));
}

qint64 DiveListModel::rowIdAt(int row) const
{
    if (row < 0)
        return 0;
    if (!m_filtered && size_t(row) >= m_order.size()) {
        try {
            completeOrder();
        } catch (const RuntimeError&) {
            return 0;
        }
    }
    const std::vector<qint64>& ids = shown();
    return size_t(row) < ids.size() ? ids[size_t(row)] : 0;
}

int DiveListModel::rowOf(qint64 rowId) const
{
    const std::vector<qint64>& ids = shown();
    auto it = std::find(ids.begin(), ids.end(), rowId);
    if (it == ids.end() && !m_orderComplete) {
        try {
            completeOrder();
        } catch (const RuntimeError&) {
            return -1;
        }
        it = std::find(m_order.begin(), m_order.end(), rowId);
        return it == m_order.end() ? -1 : int(it - m_order.begin());
    }
    return it == ids.end() ? -1 : int(it - ids.begin());
}

int DiveListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return int(m_filtered ? m_shown.size() : totalDives());
}

int DiveListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : DiveListColumns::count();
}

const QStringList* DiveListModel::fetch(qint64 rowId) const
{
    if (const QStringList* cached = m_rows.object(rowId))
        return cached;
    if (!m_cache)
        return nullptr;
    QVariantList stored;
    try {
        stored = m_building ? logbookRow(rowId) : m_cache->row(rowId);
    } catch (const RuntimeError&) {
        // An unreadable row shows empty; the copy is made anew next time.
        return nullptr;
    }
    auto* texts = new QStringList;
    if (!stored.isEmpty()) {
        const LogbookUnits units(m_metric);
        for (int i = 0; i < DiveListColumns::count(); ++i)
            *texts << DiveListCells::text(stored, i, units);
    }
    m_rows.insert(rowId, texts);
    return texts;
}

// A dive's values read from the logbook, as the copy will hold them.
QVariantList DiveListModel::logbookRow(qint64 rowId) const
{
    if (!m_logbookRows)
        m_logbookRows = std::make_unique<ListRowSource>(*m_logbook, ListRowSource::Reading::One);
    m_logbookRows->start(rowId);
    QVariantList values;
    if (m_logbookRows->next())
        values = m_logbookRows->values();
    // Ends the read.
    while (m_logbookRows->next()) { }
    return values;
}

QVariant DiveListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const qint64 rowId = rowIdAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        const QStringList* values = fetch(rowId);
        return values ? values->value(index.column()) : QVariant();
    }
    case Qt::TextAlignmentRole:
        return DiveListColumns::kindOf(index.column()) == FieldKind::Number
            ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
            : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole:
        if (rowId == m_current) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return QVariant();
    case RowIdRole:
        return rowId;
    case CurrentDiveRole:
        return rowId == m_current;
    default:
        return QVariant();
    }
}

QVariant DiveListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return DiveListColumns::header(section, m_metric);
    return QVariant();
}

void DiveListModel::startIndexing()
{
    const QString logbookPath = m_logbook->path();
    const QString indexPath = SearchIndex::pathFor(logbookPath);
    const QString cachePath = m_cache->path();
    const bool updateCopy = !m_cacheCurrent;
    auto cancel = std::make_shared<std::atomic_bool>(false);
    auto failure = std::make_shared<std::unique_ptr<RuntimeError>>();
    m_cancelIndexing = cancel;
    m_writtenWhileIndexing.clear();
    // The copy is handed over as soon as it is ready, before the index.
    DiveListModel* self = this; // outlives the thread: stopIndexing() waits for it
    m_indexer
        = QThread::create([self, logbookPath, indexPath, cachePath, updateCopy, cancel, failure] {
              try {
                  ReadOnlyLogbook logbook(logbookPath);
                  // The fingerprint before the reading: a change made meanwhile
                  // is found next time.
                  const QByteArray fingerprint = LogbookFingerprint::of(logbookPath);
                  if (updateCopy) {
                      ListCache copy(cachePath);
                      std::vector<qint64> changed;
                      if (!copy.refresh(logbook, fingerprint, cancel.get(), &changed))
                          return;
                      QMetaObject::invokeMethod(
                          self,
                          [self, cancel, changed = std::move(changed)] {
                              if (!cancel->load() && self->m_cancelIndexing == cancel)
                                  self->copyReady(changed);
                          },
                          Qt::QueuedConnection);
                  }
                  SearchIndex index(indexPath);
                  index.refresh(logbook, cancel.get(), fingerprint);
              } catch (const RuntimeError& error) {
                  *failure = std::make_unique<RuntimeError>(error);
              }
          });
    QThread* indexer = m_indexer;
    connect(indexer, &QThread::finished, this, [this, indexer, indexPath, cancel, failure] {
        indexer->deleteLater();
        if (cancel->load() || indexer != m_indexer)
            return;
        m_indexer = nullptr;
        if (*failure) {
            reportFailure(**failure);
            return;
        }
        try {
            m_index = std::make_unique<SearchIndex>(indexPath);
            for (qint64 rowId : m_writtenWhileIndexing)
                m_index->refreshRow(*m_logbook, rowId);
            m_writtenWhileIndexing.clear();
        } catch (const RuntimeError& error) {
            m_index.reset();
            reportFailure(error);
            return;
        }
        emit searchReadyChanged();
        applySearch();
    });
    m_indexer->start(QThread::LowPriority);
}

// The background brought the copy up to date (or made it): the dives
// written meanwhile are read into it again, and the list shows it.
void DiveListModel::copyReady(const std::vector<qint64>& changed)
{
    const bool building = m_building;
    m_building = false;
    m_logbookRows.reset();
    try {
        for (qint64 rowId : m_writtenWhileIndexing)
            m_cache->refreshRow(*m_logbook, rowId);
        if (!m_copy)
            m_copy = std::make_unique<ReadOnlyLogbook>(m_cache->path());
    } catch (const RuntimeError& error) {
        reportFailure(error);
    }
    m_cacheCurrent = true;
    if (building || !changed.empty())
        reload();
    if (building)
        emit searchReadyChanged();
}

void DiveListModel::followChangesElsewhere()
{
    if (!m_cache || m_indexer)
        return;
    try {
        if (m_cache->isCurrent(m_logbook->path()))
            return;
    } catch (const RuntimeError& error) {
        reportFailure(error);
        return;
    }
    m_cacheCurrent = false;
    startIndexing();
}

void DiveListModel::stopIndexing()
{
    if (!m_indexer)
        return;
    m_cancelIndexing->store(true);
    m_indexer->wait();
    m_indexer = nullptr;
}

void DiveListModel::waitForSearchIndex()
{
    if (!m_indexer)
        return;
    QThread* indexer = m_indexer;
    indexer->wait();
    // Runs the queued hand-over to this thread.
    while (m_indexer == indexer)
        QCoreApplication::processEvents();
}

void DiveListModel::reportFailure(const RuntimeError& error)
{
    emit failed(error);
}

void DiveListModel::logbookOpened(const QString& path)
{
    try {
        open(path);
    } catch (const RuntimeError& error) {
        reportFailure(error);
    }
}

void DiveListModel::logbookClosed()
{
    close();
}

void DiveListModel::rowChanged(qint64 rowId)
{
    m_rows.remove(rowId);
    // The fingerprint after this dive's write: the copy and the index that
    // were current are so again once they hold it. While the background
    // brings them up to date it stays that of the older ones; the dive is
    // read again once it ends.
    const QByteArray now = LogbookFingerprint::of(m_logbook->path());
    try {
        m_cache->refreshRow(*m_logbook, rowId, m_cacheCurrent ? now : QByteArray());
    } catch (const RuntimeError& error) {
        reportFailure(error);
    }
    if (m_index) {
        try {
            m_index->refreshRow(*m_logbook, rowId, now);
        } catch (const RuntimeError& error) {
            reportFailure(error);
        }
    } else if (m_indexer) {
        m_writtenWhileIndexing.insert(rowId);
    }
}

void DiveListModel::rowWritten(qint64 rowId)
{
    if (!m_logbook)
        return;
    rowChanged(rowId);
    if (m_building) {
        // Placed once the copy is ready; a row shown is read again.
        const int row = rowOf(rowId);
        if (row >= 0)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        return;
    }
    try {
        completeOrder();
        placeRow(rowId);
    } catch (const RuntimeError& error) {
        reportFailure(error);
    }
}

RowSortKeys& DiveListModel::sortKeys()
{
    if (!m_sortKeys)
        m_sortKeys = std::make_unique<RowSortKeys>(*m_copy, m_sortColumn);
    return *m_sortKeys;
}

// A written row goes where the sort puts it, found by halving, and moves
// there; the rest of the list stays as it is, and so do the view's
// selection and scroll position.
void DiveListModel::placeRow(qint64 rowId)
{
    const auto found = std::find(m_order.begin(), m_order.end(), rowId);
    const bool known = found != m_order.end();
    const size_t from = known ? size_t(found - m_order.begin()) : m_order.size();
    if (known)
        m_order.erase(found);
    size_t to = 0;
    try {
        to = sortKeys().placeOf(rowId, m_order, m_sortOrder == Qt::DescendingOrder);
    } catch (...) {
        if (known)
            m_order.insert(m_order.begin() + qsizetype(from), rowId);
        throw;
    }
    if (m_filtered) {
        // The rows shown are the search's and the filter's: they are found
        // again over the new order.
        m_order.insert(m_order.begin() + qsizetype(to), rowId);
        applySearch();
        return;
    }
    if (!known) {
        beginInsertRows(QModelIndex(), int(to), int(to));
        m_order.insert(m_order.begin() + qsizetype(to), rowId);
        endInsertRows();
        emit countChanged();
    } else if (to == from) {
        m_order.insert(m_order.begin() + qsizetype(to), rowId);
        emit dataChanged(index(int(to), 0), index(int(to), columnCount() - 1));
    } else {
        m_order.insert(m_order.begin() + qsizetype(from), rowId);
        beginMoveRows(QModelIndex(), int(from), int(from), QModelIndex(),
                      int(to > from ? to + 1 : to));
        m_order.erase(m_order.begin() + qsizetype(from));
        m_order.insert(m_order.begin() + qsizetype(to), rowId);
        endMoveRows();
        emit dataChanged(index(int(to), 0), index(int(to), columnCount() - 1));
    }
    // A search typed before the index was ready may find the row now.
    if (!SearchText::matchExpression(m_searchText).isEmpty() || !m_filter.isEmpty())
        applySearch();
}

void DiveListModel::rowDeleted(qint64 rowId)
{
    if (!m_logbook)
        return;
    rowChanged(rowId);
    try {
        if (!m_building)
            completeOrder();
    } catch (const RuntimeError& error) {
        reportFailure(error);
    }
    const int row = rowOf(rowId);
    if (row >= 0)
        beginRemoveRows(QModelIndex(), row, row);
    m_order.erase(std::remove(m_order.begin(), m_order.end(), rowId), m_order.end());
    m_shown.erase(std::remove(m_shown.begin(), m_shown.end(), rowId), m_shown.end());
    if (row >= 0)
        endRemoveRows();
    emit countChanged();
}

void DiveListModel::currentRowChanged(qint64 rowId)
{
    const qint64 previous = m_current;
    m_current = rowId;
    for (qint64 id : {previous, rowId}) {
        const int row = id ? rowOf(id) : -1;
        if (row >= 0)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
}

} // namespace orvane
