#pragma once

#include "SettingsWriteReport.h"

#include <QDialog>
#include <memory>

namespace Ui {
class frmUnits;
}

class QLabel;
class QPushButton;
class QRadioButton;

namespace orvane {

// The units dialog: switches the main window's three unit captions between
// metric and imperial and remembers the choice for the next start. The main
// window creates it once and shows it again and again; the choice clicked
// last stays selected for the rest of the run.
class frmUnits : public QDialog
{
    Q_OBJECT

public:
    frmUnits(QLabel* lblDepth, QLabel* lblOutsideTemp, QLabel* lblWaterTemp,
             QWidget* parent = nullptr);
    ~frmUnits() override;

    bool MetricChoice() const { return m_metricChoice; }

    // Told when OK cannot store the choice.
    void setWriteReport(SettingsWriteReport report) { m_writeReport = std::move(report); }

    QRadioButton* optUnitsMetric() const;
    QRadioButton* optUnitsImperial() const;
    QPushButton* cmdUnitsOk() const;
    QPushButton* cmdUnitsCancel() const;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void on_optUnitsMetric_clicked();
    void on_optUnitsImperial_clicked();
    void on_cmdUnitsOk_clicked();
    void on_cmdUnitsCancel_clicked();

private:
    void choose(bool metric);

    std::unique_ptr<Ui::frmUnits> m_ui;
    QLabel* m_lblDepth;
    QLabel* m_lblOutsideTemp;
    QLabel* m_lblWaterTemp;
    bool m_metricChoice;
    SettingsWriteReport m_writeReport;
};

} // namespace orvane
