#pragma once

#include "DiveProfile.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QMessageBox;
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

    // The profile now shown replaces one this version cannot read: OK with
    // anything drawn first asks the diver to confirm that the old one goes.
    void guardUnreadableProfile();

    // Called with the question once it is shown, before the diver answers:
    // lets a test answer it. Pass an empty function to unset.
    static void setReplaceQuestionHookForTesting(std::function<void(QMessageBox&)> hook);

public slots:
    void accept() override;

private slots:
    void on_addPointButton_clicked();
    void on_removePointButton_clicked();
    void on_pointTable_itemChanged(QTableWidgetItem* item);
    void on_pointTable_itemSelectionChanged();
    void on_drawingArea_profileEdited();

private:
    void fillTable();
    void fillTableLater();
    bool confirmReplacingUnreadable();

    std::unique_ptr<Ui::ProfileEditorDialog> m_ui;
    DiveProfile m_profile;
    bool m_guardsUnreadable = false;
    DiveProfile m_profileShownFirst;
};

} // namespace orvane
