#pragma once

#include <QVector>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QModelIndex;
class QTableView;

namespace orvane {

class ColumnChooser;
class DataControl;
class DiveListModel;
class FilterBar;

// The "Dive list" window: a search box and filters, every dive as a row of a
// table whose columns the diver chooses, and a count line. It follows the
// data control, and Enter or a double click on a row moves the main window
// to that dive.
class DiveListWindow : public QWidget
{
    Q_OBJECT

public:
    // metricUnits tells the units the main window shows, for the headers.
    DiveListWindow(DataControl& store, std::function<bool()> metricUnits,
                   QWidget* parent = nullptr);
    ~DiveListWindow() override;

    // Shows the window with the search box focused, or raises it.
    void showAndRaise();

    // The dives selected in the table, in the table's order.
    QList<qint64> selectedRowIds() const;

    // The dives the list shows now, its search and filters applied, in the
    // order shown: what other windows (the map) show alike.
    QVector<qint64> shownDiveKeys() const;

    QLineEdit* searchBox() const { return m_search; }
    FilterBar* filterBar() const { return m_filters; }
    ColumnChooser* columnChooser() const { return m_columns; }
    QTableView* table() const { return m_table; }
    QLabel* countLine() const { return m_count; }
    DiveListModel* model() const { return m_model; }

signals:
    // The dives shown changed: another search or filter, a dive added,
    // deleted or changed, another logbook.
    void shownDivesChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void moveMainWindowTo(const QModelIndex& index);
    void updateCountLine();
    void rememberSelection();
    void restoreSelection();

    DiveListModel* m_model;
    std::function<bool()> m_metricUnits;
    QLineEdit* m_search;
    FilterBar* m_filters;
    QTableView* m_table;
    ColumnChooser* m_columns;
    QLabel* m_count;
    QString m_settingsNotice;
    qint64 m_selectedRowId = 0;
    bool m_columnsSized = false;
};

} // namespace orvane
