/*
 * Shows a logbook's dives in a table with a search line, filters and a count line, and moves the
 * store's recordset to a dive the diver activates. Search text and filters go to the model; the
 * model's signals come back to refresh the filter choices and the count line and to announce that
 * the shown dives changed. The current dive is carried across a model reset by its row id, since
 * row numbers may then mean other dives. Units are read again when the window is shown.
 */
#include "DiveListWindow.h"

#include "ColumnChooser.h"
#include "DataControl.h"
#include "DiveListColumns.h"
#include "DiveListModel.h"
#include "ErrorReporter.h"
#include "FilterBar.h"
#include "LogbookUnits.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace orvane {

DiveListWindow::DiveListWindow(DataControl& store, std::function<bool()> metricUnits,
                               QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_model(new DiveListModel(this))
    , m_metricUnits(std::move(metricUnits))
    , m_search(new QLineEdit(this))
    , m_filters(new FilterBar(
          [this](ListCache::Choice choice) {
              // Asked of the model at each call, as there may be no cache yet; without one the
              // filter offers nothing.
              const ListCache* cache = m_model->listCache();
              return cache ? cache->choices(choice) : QStringList();
          },
          this))
    , m_table(new QTableView(this))
    , m_columns(nullptr)
    , m_count(new QLabel(this))
{
    setObjectName(QStringLiteral("frmDiveList"));
    setWindowTitle(tr("Dive list"));
    resize(820, 480);

    m_search->setObjectName(QStringLiteral("txtSearch"));
    m_search->setPlaceholderText(tr("Search"));
    m_search->setClearButtonEnabled(true);
    m_search->installEventFilter(this);

    m_table->setObjectName(QStringLiteral("tblDives"));
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Fitting the columns reads the rows on screen only, never the whole log.
    m_table->horizontalHeader()->setResizeContentsPrecision(0);
    // The dive's details are columns the diver chooses to show.
    QStringList names;
    for (int column = 0; column < DiveListColumns::count(); ++column)
        names << DiveListColumns::name(column);
    // Made after setModel(), because it hides columns of the model and takes the menu texts from
    // its headers.
    m_columns = new ColumnChooser(m_table, names, DiveListColumns::fieldCount());
    connect(m_columns, &ColumnChooser::notRemembered, this, [this](const QString& notice) {
        m_settingsNotice = notice;
        updateCountLine();
    });
    // The logbook's own order until a header is clicked; a third click on the
    // same header goes back to it.
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_table->horizontalHeader()->setSortIndicatorClearable(true);
    // Turning sorting on sorts at once by the header's indicator, which is why the indicator is
    // cleared before.
    m_table->setSortingEnabled(true);
    m_table->installEventFilter(this);

    m_count->setObjectName(QStringLiteral("lblCount"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_search);
    layout->addWidget(m_filters);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_count);
    setTabOrder(m_search, m_filters);
    setTabOrder(m_filters, m_table);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    connect(m_search, &QLineEdit::textChanged, m_model, &DiveListModel::setSearchText);
    connect(m_filters, &FilterBar::filterChanged, this,
            [this] { m_model->setFilter(m_filters->filter()); });
    connect(m_filters, &FilterBar::failed, this,
            [this](const RuntimeError& error) { ErrorReporter::report(this, error); });
    // What the filters offer follows the dives.
    connect(m_model, &DiveListModel::countChanged, m_filters, &FilterBar::choicesChanged);
    connect(m_model, &QAbstractItemModel::dataChanged, m_filters, &FilterBar::choicesChanged);
    connect(m_model, &DiveListModel::countChanged, this, &DiveListWindow::shownDivesChanged);
    connect(m_table, &QAbstractItemView::activated, this, &DiveListWindow::moveMainWindowTo);
    connect(m_model, &DiveListModel::countChanged, this, &DiveListWindow::updateCountLine);
    connect(m_model, &DiveListModel::searchReadyChanged, this, &DiveListWindow::updateCountLine);
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this,
            &DiveListWindow::rememberSelection);
    // setModel() connected the table's own reset earlier, and slots run in the order they were
    // connected, so the table has dropped its current row before this puts it back.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DiveListWindow::restoreSelection);
    // Sorting only reorders: the dives shown stay the same.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DiveListWindow::shownDivesChanged);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DiveListWindow::shownDivesChanged);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &DiveListWindow::shownDivesChanged);
    connect(m_model, &DiveListModel::failed, this,
            [this](const RuntimeError& error) { ErrorReporter::report(this, error); });

    m_model->setMetric(m_metricUnits ? m_metricUnits() : true);
    m_filters->setDepthUnit(LogbookUnits(m_model->metric()).depthUnit());
    // Comes after the connections and the units, so that signals of the first load find their
    // slots and the right unit.
    ErrorReporter::guarded(this, [&] { m_model->follow(store); });
    updateCountLine();
}

DiveListWindow::~DiveListWindow() = default;

// A window already visible gets no show event from show(), so raising it and focusing the search
// are done here as well.
void DiveListWindow::showAndRaise()
{
    show();
    raise();
    activateWindow();
    m_search->setFocus();
}

void DiveListWindow::showEvent(QShowEvent* event)
{
    // The units may have changed while the window was hidden.
    m_model->followChangesElsewhere();
    if (m_metricUnits) {
        m_model->setMetric(m_metricUnits());
        // Takes the unit from the model, so setMetric() has to come first.
        m_filters->setDepthUnit(LogbookUnits(m_model->metric()).depthUnit());
    }
    m_search->setFocus();
    QWidget::showEvent(event);
    // The columns take the width of what they show, once: later the diver's
    // own widths stay.
    if (!m_columnsSized && m_model->rowCount() > 0) {
        m_table->resizeColumnsToContents();
        // Stays false while the list is empty, so the sizing waits for a showing that has rows to
        // measure.
        m_columnsSized = true;
    }
}

// Sees the events of the search line and the table before they do. Returning true ends a key's
// handling here; what is not handled goes on to the widget as usual.
bool DiveListWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (watched == m_search && key->key() == Qt::Key_Down && m_model->rowCount() > 0) {
        m_table->setFocus();
        // Coming back from the search keeps the dive that was current; only without one does the
        // first row become it.
        if (!m_table->currentIndex().isValid())
            m_table->setCurrentIndex(m_model->index(0, 0));
        return true;
    }
    // Rows, not cells, are what the diver moves through: Home and End go to
    // the first and last dive.
    if (watched == m_table && (key->key() == Qt::Key_Home || key->key() == Qt::Key_End)
        && key->modifiers() == Qt::NoModifier && m_model->rowCount() > 0) {
        const int row = key->key() == Qt::Key_Home ? 0 : m_model->rowCount() - 1;
        // With no current cell column() is -1, which max() turns into column 0. In a list of 120
        // dives End goes to row 119.
        const int column = std::max(0, m_table->currentIndex().column());
        m_table->setCurrentIndex(m_model->index(row, column));
        return true;
    }
    if (watched == m_search && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        const QModelIndex current = m_table->currentIndex();
        // In an empty list index(0, 0) is invalid and moveMainWindowTo() moves nothing.
        moveMainWindowTo(current.isValid() ? current : m_model->index(0, 0));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void DiveListWindow::moveMainWindowTo(const QModelIndex& index)
{
    DataControl* store = m_model->dataControl();
    // Asked before the index is checked, so rowIdAt() is also called with row -1; a row id of 0
    // means no dive.
    const qint64 rowId = m_model->rowIdAt(index.row());
    if (!store || !index.isValid() || rowId == 0)
        return;
    ErrorReporter::guarded(this, [&] { store->recordset().MoveTo(rowId); });
}

QVector<qint64> DiveListWindow::shownDiveKeys() const
{
    const std::vector<qint64> ids = m_model->shownRowIds();
    return QVector<qint64>(ids.begin(), ids.end());
}

QList<qint64> DiveListWindow::selectedRowIds() const
{
    QList<int> rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        rows.append(index.row());
    // The selection need not list its rows from top to bottom: 5, then 2 becomes 2, 5 here, so the
    // ids come in the order shown.
    std::sort(rows.begin(), rows.end());
    QList<qint64> rowIds;
    rowIds.reserve(rows.size());
    for (int row : rows) {
        if (const qint64 rowId = m_model->rowIdAt(row))
            rowIds.append(rowId);
    }
    return rowIds;
}

// Builds the line anew from the current state at each call, so a settings notice is appended again
// and not lost when the count changes.
void DiveListWindow::updateCountLine()
{
    QString text = m_model->countText();
    if (!m_model->searchText().trimmed().isEmpty() && !m_model->searchReady() && m_model->isOpen())
        text += tr(" (preparing the search\u2026)");
    if (!m_settingsNotice.isEmpty())
        text += QStringLiteral(" \u2014 ") + m_settingsNotice;
    m_count->setText(text);
}

void DiveListWindow::rememberSelection()
{
    m_selectedRowId = m_model->rowIdAt(m_table->currentIndex().row());
}

void DiveListWindow::restoreSelection()
{
    // A remembered id of 0 means there was no current dive, and a negative row that the dive is no
    // longer shown; either way nothing is selected.
    const int row = m_selectedRowId ? m_model->rowOf(m_selectedRowId) : -1;
    if (row < 0)
        return;
    const QModelIndex index = m_model->index(row, 0);
    m_table->setCurrentIndex(index);
    m_table->scrollTo(index);
}

} // namespace orvane
