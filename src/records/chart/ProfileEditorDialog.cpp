/*
 * Keeps a table of points and a drawing of them in step, with the model behind the table as the
 * source of the result. An edit in the table is passed on to the drawing area, and an edit in the
 * drawing refills the table alone. The buttons copy the profile from the model, change the copy
 * and hand it to setProfile(), which fills both. When the guard is set, accept() may ask a
 * question first and keep the dialog open.
 */
#include "ProfileEditorDialog.h"

#include "ProfileDrawingArea.h"
#include "ProfilePointModel.h"
#include "ui_ProfileEditorDialog.h"

#include <QItemSelectionModel>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>

namespace orvane {

namespace {

// Minutes between the last point and one added with the button.
constexpr double AddedPointSpacing = 5.0;

ProfileEditorDialog::QuestionHook& replaceQuestionHook()
{
    static ProfileEditorDialog::QuestionHook hook;
    return hook;
}

} // namespace

ProfileEditorDialog::ProfileEditorDialog(const QString& depthUnit, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::ProfileEditorDialog>())
    , m_points(new ProfilePointModel(this))
{
    m_ui->setupUi(this);
    m_points->setHeaders({tr("Minutes"), tr("Depth (%1)").arg(depthUnit)});
    m_ui->pointTable->setModel(m_points);
    // The table has a selection model only once setModel() has run, so this connection must come
    // after it.
    connect(m_ui->pointTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ProfileEditorDialog::updateRemoveButton);
    // Neither setProfile() emits profileEdited, so the two views cannot set each other off in a
    // loop.
    connect(m_points, &ProfilePointModel::profileEdited, this,
            [this] { m_ui->drawingArea->setProfile(m_points->profile()); });
    m_ui->drawingArea->setDepthUnit(depthUnit);
    m_ui->drawingArea->setMinimumSize(m_ui->drawingArea->minimumSizeHint());
}

ProfileEditorDialog::~ProfileEditorDialog() = default;

ProfileDrawingArea* ProfileEditorDialog::drawingArea() const
{
    return m_ui->drawingArea;
}

QTableView* ProfileEditorDialog::pointTable() const
{
    return m_ui->pointTable;
}

DiveProfile ProfileEditorDialog::profile() const
{
    return m_points->profile();
}

void ProfileEditorDialog::setProfile(const DiveProfile& profile)
{
    m_ui->drawingArea->setProfile(profile);
    showPointsInTable(profile);
}

// Call this after setProfile(): the profile held at this moment is the one accept() compares with,
// and a different one set later would count as drawn.
void ProfileEditorDialog::guardUnreadableProfile()
{
    m_guardsUnreadable = true;
    m_profileShownFirst = profile();
}

ProfileEditorDialog::ReplaceQuestionHookForTesting::ReplaceQuestionHookForTesting(QuestionHook hook)
    : ScopedTestHook(replaceQuestionHook(), std::move(hook))
{
}

void ProfileEditorDialog::accept()
{
    // The points are compared, not the edits: one added and removed again raises no question.
    if (m_guardsUnreadable && profile() != m_profileShownFirst && !confirmReplacingUnreadable())
        return; // back to the drawing; Cancel keeps the old profile
    QDialog::accept();
}

bool ProfileEditorDialog::confirmReplacingUnreadable()
{
    QMessageBox question(QMessageBox::Warning, tr("Replace the dive profile?"),
                         tr("The profile stored with this dive cannot be read by this version "
                            "of Orvane. Replace it with the profile you drew? The old profile "
                            "will be lost."),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setDefaultButton(QMessageBox::No);
    // The timer fires only when exec() below runs its event loop, so the hook meets a question
    // already open.
    if (const auto hook = replaceQuestionHook())
        QTimer::singleShot(0, &question, [hook, &question] { hook(question); });
    return question.exec() == QMessageBox::Yes;
}

void ProfileEditorDialog::showPointsInTable(const DiveProfile& profile)
{
    m_points->setProfile(profile);
    // The model reset drops the selection without a selectionChanged signal, so the button has to
    // be updated by hand.
    updateRemoveButton();
}

void ProfileEditorDialog::updateRemoveButton()
{
    m_ui->removePointButton->setEnabled(m_ui->pointTable->selectionModel()->hasSelection());
}

void ProfileEditorDialog::on_addPointButton_clicked()
{
    DiveProfile profile = m_points->profile();
    ProfilePoint point;
    if (!profile.isEmpty()) {
        // The new point also takes over the last depth: after 26 minutes at 9.5 comes 31 minutes
        // at 9.5.
        point = profile.points().last();
        point.minutes += AddedPointSpacing;
    }
    const int row = profile.insertPoint(point);
    setProfile(profile);
    // Made only now, because the model reset in setProfile() invalidates earlier indexes.
    const QModelIndex depth = m_points->index(row, ProfilePointModel::DepthColumn);
    m_ui->pointTable->setCurrentIndex(depth);
    m_ui->pointTable->edit(depth);
}

void ProfileEditorDialog::on_removePointButton_clicked()
{
    QList<int> rows;
    for (const QModelIndex& index : m_ui->pointTable->selectionModel()->selectedIndexes())
        rows.append(index.row());
    // A row with both cells selected is listed twice, so 2, 1, 2 must become 1, 2; otherwise the
    // second removal would hit the point that moved up into row 2.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    DiveProfile profile = m_points->profile();
    // From the bottom up, so the rows above keep their indices.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        profile.removePoint(*it);
    setProfile(profile);
}

void ProfileEditorDialog::on_drawingArea_profileEdited()
{
    // Only the table is refilled: setProfile() on the drawing area would reset its drag index and
    // end the drag that sent this signal.
    showPointsInTable(m_ui->drawingArea->profile());
}

} // namespace orvane
