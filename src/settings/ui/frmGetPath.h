#pragma once

#include "SettingsWriteReport.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class frmGetPath;
}

class QComboBox;
class QPushButton;

namespace orvane {

class FolderList;

// The web output folder chooser. Modeless and short-lived: it starts at the
// process's current folder every time and deletes itself when it closes. OK
// hands the chosen folder, ending in "/", to the main window and remembers it
// for the next start.
class frmGetPath : public QDialog
{
    Q_OBJECT

public:
    explicit frmGetPath(std::function<void(const QString&)> setHtmlPath, QWidget* parent = nullptr);
    ~frmGetPath() override;

    // Told when OK cannot store the folder.
    void setWriteReport(SettingsWriteReport report) { m_writeReport = std::move(report); }

    QComboBox* Drive1() const;
    FolderList* Dir1() const;
    QPushButton* cmdSetHTMLPathOk() const;
    QPushButton* cmdSetHTMLPathCancel() const;

private slots:
    void on_Drive1_currentIndexChanged(int index);
    void on_cmdSetHTMLPathOk_clicked();
    void on_cmdSetHTMLPathCancel_clicked();

private:
    void fillDrives();
    void showDriveOf(const QString& path);

    std::unique_ptr<Ui::frmGetPath> m_ui;
    std::function<void(const QString&)> m_setHtmlPath;
    SettingsWriteReport m_writeReport;
};

} // namespace orvane
