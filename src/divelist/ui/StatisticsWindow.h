#pragma once

#include "StatisticsQueries.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTableWidget;

namespace orvane {

class CommonDialog;
class DataControl;

// The "Statistics" window: the figures of the whole logbook, the most dived
// sites and buddies, dives and hours per year, and the charts, which the
// diver can copy or save as a PNG picture.
class StatisticsWindow : public QWidget
{
    Q_OBJECT

public:
    StatisticsWindow(DataControl& store, std::function<bool()> metricUnits,
                     QWidget* parent = nullptr);
    ~StatisticsWindow() override;

    // Counts the logbook anew and shows the window, or raises it.
    void refreshAndRaise();
    // Counts the logbook anew; failures reach the diver as a message.
    void refresh();

    const LogbookStatistics& statistics() const { return m_stats; }
    QImage chartImage() const { return m_chart; }
    // The figures as shown, one line each.
    QStringList figureLines() const;
    QPushButton* copyButton() const { return m_copy; }
    QPushButton* saveButton() const { return m_save; }
    QTableWidget* yearTable() const { return m_years; }
    CommonDialog& fileDialog() { return *m_dialog; }

    void copyCharts();
    void saveChartsAsPng();

private:
    void show(const LogbookStatistics& stats, bool metric);

    DataControl& m_data;
    std::function<bool()> m_metricUnits;
    std::unique_ptr<CommonDialog> m_dialog;
    LogbookStatistics m_stats;
    QImage m_chart;
    QLabel* m_figures;
    QTableWidget* m_sites;
    QTableWidget* m_buddies;
    QTableWidget* m_years;
    QLabel* m_chartView;
    QPushButton* m_copy;
    QPushButton* m_save;
};

} // namespace orvane
