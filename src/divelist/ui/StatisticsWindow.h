#pragma once

#include "StatisticsQueries.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace orvane {

class CommonDialog;
class DataControl;

// The "Statistics" window: the figures of the dives counted, the most dived
// sites and buddies, dives and hours per year, gas use (SAC over time and by
// cylinder size, the gases breathed) and the charts, which the diver can
// copy or save as a PNG picture. It counts the whole logbook, or the dives
// the dive list shows while its search or filters narrow them.
class StatisticsWindow : public QWidget
{
    Q_OBJECT

public:
    // The dives a list shows, when fewer than all.
    struct ListedDives
    {
        std::vector<qint64> rowIds;
        QString search; // the words that narrowed them, if any
    };
    using ListedDivesSource = std::function<std::optional<ListedDives>()>;

    StatisticsWindow(DataControl& store, std::function<bool()> metricUnits,
                     QWidget* parent = nullptr);
    ~StatisticsWindow() override;

    // Counts the logbook anew and shows the window, or raises it.
    void refreshAndRaise();
    // Counts the logbook anew; failures reach the diver as a message.
    void refresh();
    // Counts only what the source gives, while it gives something.
    void countListedDives(ListedDivesSource source) { m_listed = std::move(source); }

    const LogbookStatistics& statistics() const { return m_stats; }
    QImage chartImage() const { return m_chart; }
    // The figures as shown, one line each.
    QStringList figureLines() const;
    QPushButton* copyButton() const { return m_copy; }
    QPushButton* saveButton() const { return m_save; }
    QTableWidget* yearTable() const { return m_years; }
    QTableWidget* sacOverTimeTable() const { return m_sacOverTime; }
    QTableWidget* sacBySizeTable() const { return m_sacBySize; }
    QTableWidget* gasTable() const { return m_gases; }
    // "Counting the 37 dives the dive list shows...", empty for every dive.
    QString scopeText() const;
    QStringList gasUseLines() const;
    CommonDialog& fileDialog() { return *m_dialog; }

    void copyCharts();
    void saveChartsAsPng();

private:
    void show(const LogbookStatistics& stats, bool metric);
    QWidget* makeGasUse(QWidget* parent);

    DataControl& m_data;
    std::function<bool()> m_metricUnits;
    ListedDivesSource m_listed;
    std::unique_ptr<CommonDialog> m_dialog;
    LogbookStatistics m_stats;
    QImage m_chart;
    QLabel* m_figures;
    QTableWidget* m_sites;
    QTableWidget* m_buddies;
    QTableWidget* m_years;
    QLabel* m_scope;
    QLabel* m_gasUse;
    QTableWidget* m_sacOverTime;
    QTableWidget* m_sacBySize;
    QTableWidget* m_gases;
    QLabel* m_chartView;
    QPushButton* m_copy;
    QPushButton* m_save;
};

} // namespace orvane
