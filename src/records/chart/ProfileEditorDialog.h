#pragma once

#include "DiveProfile.h"
#include "ScopedTestHook.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QMessageBox;
class QTableView;

namespace Ui {
class ProfileEditorDialog;
}

namespace orvane {

class ProfileDrawingArea;
class ProfilePointModel;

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
    DiveProfile profile() const;

    ProfileDrawingArea* drawingArea() const;
    QTableView* pointTable() const;

    // The profile now shown replaces one this version cannot read: OK with
    // anything drawn first asks the diver to confirm that the old one goes.
    void guardUnreadableProfile();

    // Called with the question once it is shown, before the diver answers:
    // lets a test answer it.
    using QuestionHook = std::function<void(QMessageBox&)>;
    class ReplaceQuestionHookForTesting : public ScopedTestHook<QuestionHook>
    {
    public:
        explicit ReplaceQuestionHookForTesting(QuestionHook hook);
    };

public slots:
    void accept() override;

private slots:
    void on_addPointButton_clicked();
    void on_removePointButton_clicked();
    void on_drawingArea_profileEdited();

private:
    void showPointsInTable(const DiveProfile& profile);
    void updateRemoveButton();
    bool confirmReplacingUnreadable();

    std::unique_ptr<Ui::ProfileEditorDialog> m_ui;
    // Holds the profile being edited; the drawing area shares its points.
    ProfilePointModel* m_points;
    bool m_guardsUnreadable = false;
    DiveProfile m_profileShownFirst;
};

} // namespace orvane
