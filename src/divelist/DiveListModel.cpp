#include "DiveListModel.h"

#include "CountText.h"
#include "DataControl.h"
#include "DiveListColumns.h"
#include "ReadOnlyLogbook.h"
#include "SearchIndex.h"
#include "SearchText.h"
#include "SortOrder.h"
#include "StoredValues.h"

#include <QCoreApplication>
#include <QFont>
#include <QLocale>
#include <QThread>
#include <algorithm>
#include <sqlite3.h>

namespace orvane {

namespace {
// Rows kept in memory: a few screens of a tall window.
constexpr int CachedRows = 512;

} // namespace

struct DiveListModel::RowStatement
{
    sqlite3_stmt* statement = nullptr;
    ~RowStatement() { sqlite3_finalize(statement); }
};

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
    m_rowStatement.reset();
    m_logbook.reset();
    m_rows.clear();
    m_order.clear();
    m_shown.clear();
    m_filtered = false;
}

void DiveListModel::open(const QString& path)
{
    beginResetModel();
    forgetLogbook();
    try {
        auto logbook = std::make_unique<ReadOnlyLogbook>(path);
        QStringList columns;
        for (const QString& field : DiveListColumns::fields())
            columns << logbook->columnOrNull(field);
        auto statement = std::make_unique<RowStatement>();
        statement->statement = logbook->prepare(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1")
                                                    .arg(columns.join(u','), logbook->table()));
        m_logbook = std::move(logbook);
        m_rowStatement = std::move(statement);
        m_order = orderedRowIds();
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
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

std::vector<qint64> DiveListModel::orderedRowIds() const
{
    std::vector<qint64> ids
        = m_sortColumn < 0 ? m_logbook->rowIds() : sortedRowIds(*m_logbook, m_sortColumn);
    if (m_sortOrder == Qt::DescendingOrder)
        std::reverse(ids.begin(), ids.end());
    return ids;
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
    if (!m_logbook)
        return;
    try {
        std::vector<qint64> ids = orderedRowIds();
        beginResetModel();
        m_order = std::move(ids);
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

void DiveListModel::applySearch()
{
    const QString expression = SearchText::matchExpression(m_searchText);
    std::vector<qint64> shown;
    bool filtered = false;
    if (!expression.isEmpty() && m_index) {
        try {
            const std::vector<qint64> matches = m_index->match(expression);
            shown.reserve(matches.size());
            for (qint64 id : m_order) {
                if (std::binary_search(matches.begin(), matches.end(), id))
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
    return tr("%1 of %2")
        .arg(CountText::number(rowCount()), CountText::dives(qint64(m_order.size())));
}

qint64 DiveListModel::rowIdAt(int row) const
{
    const std::vector<qint64>& shown = m_filtered ? m_shown : m_order;
    return row >= 0 && size_t(row) < shown.size() ? shown[size_t(row)] : 0;
}

int DiveListModel::rowOf(qint64 rowId) const
{
    const std::vector<qint64>& shown = m_filtered ? m_shown : m_order;
    const auto it = std::find(shown.begin(), shown.end(), rowId);
    return it == shown.end() ? -1 : int(it - shown.begin());
}

int DiveListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return int(m_filtered ? m_shown.size() : m_order.size());
}

int DiveListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : DiveListColumns::count();
}

const QStringList* DiveListModel::fetch(qint64 rowId) const
{
    if (const QStringList* cached = m_rows.object(rowId))
        return cached;
    if (!m_rowStatement)
        return nullptr;
    sqlite3_stmt* statement = m_rowStatement->statement;
    sqlite3_bind_int64(statement, 1, rowId);
    auto* values = new QStringList;
    if (sqlite3_step(statement) == SQLITE_ROW) {
        for (int i = 0; i < DiveListColumns::count(); ++i) {
            const FieldKind kind = DiveListColumns::kindOf(i);
            *values << FieldKinds::toDisplayText(
                kind, StoredValues::toFieldValue(kind, storedValue(statement, i)));
        }
    }
    sqlite3_reset(statement);
    m_rows.insert(rowId, values);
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
    auto cancel = std::make_shared<std::atomic_bool>(false);
    auto failure = std::make_shared<std::unique_ptr<RuntimeError>>();
    m_cancelIndexing = cancel;
    m_writtenWhileIndexing.clear();
    m_indexer = QThread::create([logbookPath, indexPath, cancel, failure] {
        try {
            ReadOnlyLogbook logbook(logbookPath);
            SearchIndex index(indexPath);
            index.refresh(logbook, cancel.get());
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
    if (m_index) {
        try {
            m_index->refreshRow(*m_logbook, rowId);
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
    m_rows.remove(rowId);
    rowChanged(rowId);
    try {
        placeRow(rowId);
    } catch (const RuntimeError& error) {
        reportFailure(error);
    }
}

RowSortKeys& DiveListModel::sortKeys()
{
    if (!m_sortKeys)
        m_sortKeys = std::make_unique<RowSortKeys>(*m_logbook, m_sortColumn);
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
        // The rows shown are the search's: it is run again over the new order.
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
    if (!SearchText::matchExpression(m_searchText).isEmpty())
        applySearch();
}

void DiveListModel::rowDeleted(qint64 rowId)
{
    if (!m_logbook)
        return;
    m_rows.remove(rowId);
    rowChanged(rowId);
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
