/*
 * Shows two groups of radio buttons, one for the dives and one for the layout, and converts
 * between them and a PrintChoice. setChoice fills the controls, choice reads them back, and accept
 * holds the dialog open while a typed range cannot be parsed. A caller sets a choice, runs the
 * dialog and reads the choice after it is accepted.
 */
#include "PrintDivesDialog.h"

#include "DiveRange.h"
#include "FieldKinds.h"
#include "RuntimeError.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace orvane {

// The buttons start without a parent and get one from the layouts: the three dive buttons end up
// in one group box and the two layout buttons in the other, and radio buttons with the same parent
// exclude one another.
PrintDivesDialog::PrintDivesDialog(const QString& shownDive, QWidget* parent)
    : QDialog(parent)
    , m_shown(new QRadioButton(QStringLiteral("The dive &shown (%1)").arg(shownDive)))
    , m_all(new QRadioButton(QStringLiteral("&All dives")))
    , m_chosen(new QRadioButton(QStringLiteral("&Dives:")))
    , m_range(new QLineEdit)
    , m_problem(new QLabel)
    , m_pagePerDive(
          new QRadioButton(QStringLiteral("&One dive a page, with a box for a signature")))
    , m_summary(new QRadioButton(QStringLiteral("Logbook s&ummary: many dives a page")))
{
    setWindowTitle(QStringLiteral("Print dives"));
    setObjectName(QStringLiteral("PrintDivesDialog"));
    m_range->setObjectName(QStringLiteral("txtPrintRange"));
    m_pagePerDive->setObjectName(QStringLiteral("optPrintPagePerDive"));
    m_summary->setObjectName(QStringLiteral("optPrintSummary"));
    const QString format = FieldKinds::shortDateFormat();
    m_range->setPlaceholderText(
        QStringLiteral("85-90, 102 or %1 - %2")
            .arg(QDate(2005, 2, 7).toString(format), QDate(2005, 11, 30).toString(format)));
    m_range->setAccessibleName(QStringLiteral("Dive numbers or dates"));
    // Wide enough to show the whole example, whose dates vary in length with the date format.
    m_range->setMinimumWidth(fontMetrics().horizontalAdvance(m_range->placeholderText()) + 24);
    m_problem->setObjectName(QStringLiteral("lblPrintRangeProblem"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #a00000;"));
    m_problem->hide();
    m_shown->setVisible(!shownDive.isEmpty());

    auto* dives = new QGroupBox(QStringLiteral("Dives"));
    auto* divesLayout = new QVBoxLayout(dives);
    divesLayout->addWidget(m_shown);
    divesLayout->addWidget(m_all);
    auto* chosenRow = new QHBoxLayout;
    chosenRow->addWidget(m_chosen);
    chosenRow->addWidget(m_range, 1);
    divesLayout->addLayout(chosenRow);
    divesLayout->addWidget(m_problem);

    auto* layout = new QGroupBox(QStringLiteral("Layout"));
    auto* layoutLayout = new QVBoxLayout(layout);
    layoutLayout->addWidget(m_pagePerDive);
    layoutLayout->addWidget(m_summary);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Print..."));
    // accept is virtual, so the Print button reaches the override below, which may refuse to
    // close.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Typing a range chooses it.
    connect(m_range, &QLineEdit::textEdited, this, [this] { m_chosen->setChecked(true); });

    auto* main = new QVBoxLayout(this);
    main->addWidget(dives);
    main->addWidget(layout);
    main->addWidget(buttons);
    setChoice(PrintChoice());
}

void PrintDivesDialog::setChoice(const PrintChoice& choice)
{
    // isVisibleTo also answers for a dialog not yet open, when isVisible would be false. A shown
    // dive that is not offered falls back to all dives.
    const bool shown = choice.dives == PrintChoice::Dives::Shown && m_shown->isVisibleTo(this);
    // Exactly one of these three calls gets true; false alone would not clear the checked button
    // of an exclusive group.
    m_shown->setChecked(shown);
    m_all->setChecked(!shown && choice.dives != PrintChoice::Dives::Chosen);
    m_chosen->setChecked(choice.dives == PrintChoice::Dives::Chosen);
    // setText does not emit textEdited, so filling in a range does not select its button.
    m_range->setText(choice.chosen);
    m_pagePerDive->setChecked(choice.layout == PrintChoice::Layout::PagePerDive);
    m_summary->setChecked(choice.layout == PrintChoice::Layout::Summary);
}

PrintChoice PrintDivesDialog::choice() const
{
    PrintChoice choice;
    choice.dives = m_chosen->isChecked() ? PrintChoice::Dives::Chosen
        : m_all->isChecked()             ? PrintChoice::Dives::All
                                         : PrintChoice::Dives::Shown;
    // Given back whichever button is checked.
    choice.chosen = m_range->text();
    choice.layout
        = m_summary->isChecked() ? PrintChoice::Layout::Summary : PrintChoice::Layout::PagePerDive;
    return choice;
}

void PrintDivesDialog::accept()
{
    // A range that cannot be read is said here, where it can be mended.
    if (m_chosen->isChecked()) {
        try {
            // Parsed for the exception alone; the result is dropped and the print command parses
            // the text again.
            DiveRange::parse(m_range->text());
        } catch (const RuntimeError& error) {
            m_problem->setText(error.text());
            m_problem->show();
            m_range->setFocus();
            return;
        }
    }
    QDialog::accept();
}

} // namespace orvane
