#include "FieldCaptions.h"
#include "ui_frmOrvane.h"

#include <utility>

namespace orvane {

void nameFieldsByCaptions(Ui::frmOrvane& ui, QWidget* chartBox)
{
    const std::pair<QLabel*, QWidget*> captions[] = {
        {ui.Label_0, ui.txtDiveNumber},
        {ui.Label_1, ui.txtDate},
        {ui.Label_2, ui.txtDiveBuddy},
        {ui.Label_3, ui.txtSiteName},
        {ui.Label_4, ui.txtLocation},
        {ui.Label_5, ui.cmbWeather},
        {ui.Label_6, ui.txtOutsideTemperature},
        {ui.Label_7, ui.cmbWater},
        {ui.Label_8, ui.txtWaterTemperature},
        {ui.Label_9, ui.cmbSurface},
        {ui.Label_10, ui.cmbSurf},
        {ui.Label_11, ui.cmbCurrent},
        {ui.Label_12, ui.txtDepth},
        {ui.Label_13, ui.txtTime},
        {ui.Label_14, ui.txtSurfaceInterval},
        {ui.Label_15, chartBox},
        {ui.Label_16, ui.txtLinkToPictures},
        {ui.Label_17, ui.cmdOpenMemo},
    };
    for (const auto& [caption, field] : captions) {
        caption->setBuddy(field);
        field->setAccessibleName(caption->text());
    }
    // The units change while the program runs; as buddies they are read as
    // they stand.
    const std::pair<QLabel*, QWidget*> units[] = {
        {ui.lblDepth, ui.txtDepth},
        {ui.lblOutsideTemp, ui.txtOutsideTemperature},
        {ui.lblWaterTemp, ui.txtWaterTemperature},
        {ui.Label_18, ui.txtTime},
        {ui.Label_19, ui.txtSurfaceInterval},
    };
    for (const auto& [unit, field] : units)
        unit->setBuddy(field);
}

} // namespace orvane
