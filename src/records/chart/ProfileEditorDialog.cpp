#include "ProfileEditorDialog.h"

#include "ProfileDrawingArea.h"
#include "ui_ProfileEditorDialog.h"

#include <QLocale>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <optional>

namespace orvane {

namespace {

enum Column { MinutesColumn = 0, DepthColumn = 1 };

// Minutes between the last point and one added with the button.
constexpr double AddedPointSpacing = 5.0;

QString numberText(double value)
{
    return QLocale().toString(value, 'f', QLocale::FloatingPointShortest);
}

// A typed value: the diver's own notation or a plain "."; never negative.
std::optional<double> typedNumber(const QString& text)
{
    bool ok = false;
    double value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value) || value < 0.0)
        return std::nullopt;
    return value;
}

QTableWidgetItem* numberItem(double value)
{
    auto* item = new QTableWidgetItem(numberText(value));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

std::function<void(QMessageBox&)>& replaceQuestionHook()
{
    static std::function<void(QMessageBox&)> hook;
    return hook;
}

} // namespace

ProfileEditorDialog::ProfileEditorDialog(const QString& depthUnit, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::ProfileEditorDialog>())
{
    m_ui->setupUi(this);
    m_ui->pointTable->setHorizontalHeaderLabels({tr("Minutes"), tr("Depth (%1)").arg(depthUnit)});
    m_ui->drawingArea->setDepthUnit(depthUnit);
    m_ui->drawingArea->setMinimumSize(m_ui->drawingArea->minimumSizeHint());
}

ProfileEditorDialog::~ProfileEditorDialog() = default;

ProfileDrawingArea* ProfileEditorDialog::drawingArea() const
{
    return m_ui->drawingArea;
}

QTableWidget* ProfileEditorDialog::pointTable() const
{
    return m_ui->pointTable;
}

void ProfileEditorDialog::setProfile(const DiveProfile& profile)
{
    m_profile = profile;
    m_ui->drawingArea->setProfile(m_profile);
    fillTable();
}

void ProfileEditorDialog::guardUnreadableProfile()
{
    m_guardsUnreadable = true;
    m_profileShownFirst = m_profile;
}

void ProfileEditorDialog::setReplaceQuestionHookForTesting(std::function<void(QMessageBox&)> hook)
{
    replaceQuestionHook() = std::move(hook);
}

void ProfileEditorDialog::accept()
{
    if (m_guardsUnreadable && m_profile != m_profileShownFirst && !confirmReplacingUnreadable())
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
    if (const auto hook = replaceQuestionHook())
        QTimer::singleShot(0, &question, [hook, &question] { hook(question); });
    return question.exec() == QMessageBox::Yes;
}

void ProfileEditorDialog::fillTable()
{
    const QSignalBlocker blocker(m_ui->pointTable);
    m_ui->pointTable->setRowCount(m_profile.size());
    for (int row = 0; row < m_profile.size(); ++row) {
        const ProfilePoint& point = m_profile.points()[row];
        m_ui->pointTable->setItem(row, MinutesColumn, numberItem(point.minutes));
        m_ui->pointTable->setItem(row, DepthColumn, numberItem(point.depth));
    }
    m_ui->removePointButton->setEnabled(!m_ui->pointTable->selectedItems().isEmpty());
}

void ProfileEditorDialog::fillTableLater()
{
    // The table is still inside the edit that got us here; rebuild it after.
    QMetaObject::invokeMethod(this, &ProfileEditorDialog::fillTable, Qt::QueuedConnection);
}

void ProfileEditorDialog::on_addPointButton_clicked()
{
    ProfilePoint point;
    if (!m_profile.isEmpty()) {
        point = m_profile.points().last();
        point.minutes += AddedPointSpacing;
    }
    const int row = m_profile.insertPoint(point);
    m_ui->drawingArea->setProfile(m_profile);
    fillTable();
    m_ui->pointTable->setCurrentCell(row, DepthColumn);
    m_ui->pointTable->editItem(m_ui->pointTable->item(row, DepthColumn));
}

void ProfileEditorDialog::on_removePointButton_clicked()
{
    QList<int> rows;
    for (const QTableWidgetItem* item : m_ui->pointTable->selectedItems())
        rows.append(item->row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // From the bottom up, so the rows above keep their indices.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        m_profile.removePoint(*it);
    m_ui->drawingArea->setProfile(m_profile);
    fillTable();
}

void ProfileEditorDialog::on_pointTable_itemChanged(QTableWidgetItem* item)
{
    const int row = item->row();
    const auto value = typedNumber(item->text());
    if (row < 0 || row >= m_profile.size() || !value) {
        fillTableLater();
        return;
    }
    // A new time may move the point among the others, so sort afresh.
    QList<ProfilePoint> points = m_profile.points();
    (item->column() == MinutesColumn ? points[row].minutes : points[row].depth) = *value;
    m_profile = DiveProfile(points);
    m_ui->drawingArea->setProfile(m_profile);
    fillTableLater();
}

void ProfileEditorDialog::on_pointTable_itemSelectionChanged()
{
    m_ui->removePointButton->setEnabled(!m_ui->pointTable->selectedItems().isEmpty());
}

void ProfileEditorDialog::on_drawingArea_profileEdited()
{
    m_profile = m_ui->drawingArea->profile();
    fillTable();
}

} // namespace orvane
