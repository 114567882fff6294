#pragma once

#include <QVector>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QModelIndex;
class QTableView;

namespace orvane {

class DataControl;
class DiveListModel;

// The "Dive list" window: a search box, every dive as a row of a table and a
// count line. It follows the data control, and Enter or a double click on a
// row moves the main window to that dive.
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

    // The dives the table shows (its search applied), in its order.
    QVector<qint64> shownDiveKeys() const;

    // The dives selected in the table, in the table's order.
    QList<qint64> selectedRowIds() const;

    QLineEdit* searchBox() const { return m_search; }
    QTableView* table() const { return m_table; }
    QLabel* countLine() const { return m_count; }
    DiveListModel* model() const { return m_model; }

signals:
    // Other dives are shown: a search, a filter, or the logbook changed.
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
    QTableView* m_table;
    QLabel* m_count;
    qint64 m_selectedRowId = 0;
    bool m_columnsSized = false;
};

} // namespace orvane
