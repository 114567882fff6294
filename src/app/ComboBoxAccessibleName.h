#pragma once

class QComboBox;

namespace orvane {

// On Linux Qt gives an editable drop-down list's value as its spoken name,
// so a screen reader says "Sunny" where the diver needs "Weather". After
// this call the list is spoken by its accessible name, with its text as the
// value.
void speakByAccessibleName(QComboBox* combo);

} // namespace orvane
