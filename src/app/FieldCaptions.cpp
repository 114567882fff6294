/*
 * Walks three fixed tables once the form's widgets exist: captions with their fields, buttons with
 * spoken names, and unit labels with their fields. A caption's text is copied into its field as it
 * stands at the call, so a caption changed later needs another call. Unit labels are tied as
 * buddies alone, and their text is not copied.
 */
#include "FieldCaptions.h"
#include "ui_frmOrvane.h"

#include "ComboBoxAccessibleName.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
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
        // The box a drop-down list is typed into is named alike.
        if (auto* combo = qobject_cast<QComboBox*>(field)) {
            // The replaced interface reads the accessible name and the current text at each query,
            // so later changes to either are spoken.
            speakByAccessibleName(combo);
            // A list that is not editable has no line edit, and lineEdit() is then null.
            if (combo->lineEdit())
                combo->lineEdit()->setAccessibleName(caption->text());
        }
    }
    chartBox->setAccessibleDescription(
        QObject::tr("The dive's depth profile. Double-click it, or press Enter or Space, to "
                    "draw the profile."));

    // The buttons' captions are signs ("<<", "Del."); spoken, they are words.
    const std::pair<QWidget*, const char*> buttons[] = {
        {ui.cmdMoveFirst, QT_TRANSLATE_NOOP("FieldCaptions", "First dive")},
        {ui.cmdMoveBack, QT_TRANSLATE_NOOP("FieldCaptions", "Previous dive")},
        {ui.cmdMoveForward, QT_TRANSLATE_NOOP("FieldCaptions", "Next dive")},
        {ui.cmdMoveLast, QT_TRANSLATE_NOOP("FieldCaptions", "Last dive")},
        {ui.cmdDeleteRecord, QT_TRANSLATE_NOOP("FieldCaptions", "Delete dive")},
        {ui.cmdLinkToPictures, QT_TRANSLATE_NOOP("FieldCaptions", "Open the link to pictures")},
    };
    // The table holds marked source strings, translated only here. The context must be the one
    // they were marked with, or the lookup finds nothing and the English text stays.
    for (const auto& [button, name] : buttons)
        button->setAccessibleName(QCoreApplication::translate("FieldCaptions", name));
    // The units change while the program runs; as buddies they are read as
    // they stand.
    const std::pair<QLabel*, QWidget*> units[] = {
        {ui.lblDepth, ui.txtDepth},
        {ui.lblOutsideTemp, ui.txtOutsideTemperature},
        {ui.lblWaterTemp, ui.txtWaterTemperature},
        {ui.Label_18, ui.txtTime},
        {ui.Label_19, ui.txtSurfaceInterval},
    };
    // The buddy is stored in the label, not in the field, so a field can have two: txtDepth keeps
    // Label_12 from the first table and gains lblDepth here.
    for (const auto& [unit, field] : units)
        unit->setBuddy(field);
}

} // namespace orvane
