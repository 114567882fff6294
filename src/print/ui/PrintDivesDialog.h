#pragma once

#include "PrintChoice.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace orvane {

// The first step of File > Print: which dives, by dive number or date, and
// in which layout. The printer is chosen after it, in the standard dialog.
class PrintDivesDialog : public QDialog
{
    Q_OBJECT

public:
    // shownDive: how the dive shown is named ("No. 12"); empty when no dive
    // is shown, and then that choice is not offered.
    PrintDivesDialog(const QString& shownDive, QWidget* parent = nullptr);

    void setChoice(const PrintChoice& choice);
    PrintChoice choice() const;

    void accept() override;

private:
    QRadioButton* m_shown;
    QRadioButton* m_all;
    QRadioButton* m_chosen;
    QLineEdit* m_range;
    QLabel* m_problem;
    QRadioButton* m_pagePerDive;
    QRadioButton* m_summary;
};

} // namespace orvane
