#include "frmUnits.h"
#include "ui_frmUnits.h"

#include "FontFit.h"
#include "ProgramSettings.h"
#include "UnitCaptions.h"

namespace orvane {

frmUnits::frmUnits(QLabel* lblDepth, QLabel* lblOutsideTemp, QLabel* lblWaterTemp, QWidget* parent)
    : QDialog(parent)
    , m_ui(new Ui::frmUnits)
    , m_lblDepth(lblDepth)
    , m_lblOutsideTemp(lblOutsideTemp)
    , m_lblWaterTemp(lblWaterTemp)
    // Start from the units on screen, so that OK without a click keeps them.
    , m_metricChoice(UnitCaptions::showsMetric(lblDepth))
{
    m_ui->setupUi(this);
    setFixedSize(size());
    FontFit::fitForm(this);
    m_ui->optUnitsMetric->setChecked(m_metricChoice);
    m_ui->optUnitsImperial->setChecked(!m_metricChoice);
}

frmUnits::~frmUnits() = default;

QRadioButton* frmUnits::optUnitsMetric() const
{
    return m_ui->optUnitsMetric;
}

QRadioButton* frmUnits::optUnitsImperial() const
{
    return m_ui->optUnitsImperial;
}

QPushButton* frmUnits::cmdUnitsOk() const
{
    return m_ui->cmdUnitsOk;
}

QPushButton* frmUnits::cmdUnitsCancel() const
{
    return m_ui->cmdUnitsCancel;
}

void frmUnits::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_ui->cmdUnitsOk->setFocus(Qt::OtherFocusReason);
}

void frmUnits::choose(bool metric)
{
    UnitCaptions::apply(m_lblDepth, m_lblOutsideTemp, m_lblWaterTemp, metric);
    m_metricChoice = metric;
}

void frmUnits::on_optUnitsMetric_clicked()
{
    choose(true);
}

void frmUnits::on_optUnitsImperial_clicked()
{
    choose(false);
}

void frmUnits::on_cmdUnitsOk_clicked()
{
    // A failed write leaves the previous setting for the next start; the
    // captions on screen stay as chosen either way.
    SettingsWriteStatus::report(m_writeReport, Settings::MetricUnits.valueName(),
                                writeSetting(Settings::MetricUnits, QVariant(m_metricChoice)));
    accept();
}

void frmUnits::on_cmdUnitsCancel_clicked()
{
    reject();
}

} // namespace orvane
