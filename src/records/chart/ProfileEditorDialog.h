#pragma once

#include "DiveProfile.h"

#include <QDialog>
#include <QString>
#include <memory>

class QTableWidget;
class QTableWidgetItem;

namespace Ui {
class ProfileEditorDialog;
}

namespace orvane {

class ProfileDrawingArea;

// The profile editor opened from the chart box: a table of points to type
// into and a drawing area to click and drag on, each showing the other's
// changes at once.
class ProfileEditorDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ProfileEditorDialog(const QString& depthUnit, QWidget* parent = nullptr);
    ~ProfileEditorDialog() override;

    void setProfile(const DiveProfile& profile);
    DiveProfile profile() const { return m_profile; }

    ProfileDrawingArea* drawingArea() const;
    QTableWidget* pointTable() const;

private slots:
    void on_addPointButton_clicked();
    void on_removePointButton_clicked();
    void on_pointTable_itemChanged(QTableWidgetItem* item);
    void on_pointTable_itemSelectionChanged();
    void on_drawingArea_profileEdited();

private:
    void fillTable();
    void fillTableLater();

    std::unique_ptr<Ui::ProfileEditorDialog> m_ui;
    DiveProfile m_profile;
};

} // namespace orvane
