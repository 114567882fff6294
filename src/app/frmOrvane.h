#pragma once

#include "DataControl.h"
#include "FeatureHost.h"
#include "SettingsWriteReport.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <memory>
#include <vector>

class QLabel;
class QMenu;

namespace Ui {
class frmOrvane;
}
namespace orvane {
class FormFitting;
class LogbookPrefetch;
class PicturePrefetch;
class HeapWarming;
class SerialWorker;
class ChartBox;
class CommonDialog;
class frmAbout;
class frmGetPath;
class frmMemo;
class frmUnits;
class NoticeLine;
class RuntimeError;
class TextBinding;
} // namespace orvane

// The logbook window: one dive at a time, in controls bound to the current row
// of the logbook, with the navigation buttons, the profile chart, the memo and
// the menus through which everything else is reached.
class frmOrvane : public QMainWindow, public orvane::FeatureHost
{
    Q_OBJECT

public:
    explicit frmOrvane(QWidget* parent = nullptr);
    ~frmOrvane() override;

    // Runs the load step before the window is first shown: reads the five
    // settings in order and applies each; a failing step ends it and hands its
    // error number to the start-up recovery.
    void Form_Load();

    QString HTMLPath() const { return m_htmlPath; }
    void setHTMLPath(const QString& path) { m_htmlPath = path; }

    void AddNewDive();
    void ApplyTextColor(const quint32& color);
    void ExportProfileImage();

    // Menu commands, each with the index its menu entry carries.
    void mnuOpenFile_Click(qint16 index);
    void mnuSaveFile_Click(qint16 index);
    void mnuGenerateHTML_Click(qint16 index);
    void mnuSetupUnits_Click(qint16 index);
    void mnuSetupBackground_Click(qint16 index);
    void mnuSetupTextColor_Click(qint16 index);
    void mnuSetupHTMLPath_Click(qint16 index);
    void mnuAbout_Click(qint16 index);
    void mnuExit_Click(qint16 index);

    // What tests and tools look at.
    orvane::DataControl& orvaneData() { return m_data; }
    orvane::CommonDialog& dlgCommonDialog() { return *m_dialog; }
    QString backgroundPath() const { return m_backgroundPath; }
    bool metricUnits() const { return m_metricUnits; }
    QPixmap backgroundPicture() const;
    const std::array<QLabel*, 20>& captionLabels() const { return m_labels; }
    orvane::ChartBox* chartBox() const { return OLE1; }
    orvane::frmMemo* memoWindow() const { return m_memo; }
    orvane::frmUnits* unitsWindow() const { return m_units; }
    orvane::frmGetPath* pathChooser() const;
    orvane::frmAbout* aboutWindow() const { return m_about; }
    Ui::frmOrvane* ui() const { return m_ui.get(); }

    QMenu* fileMenu() const;
    QMenu* toolsMenu() const;

    // What the capabilities' commands see of the window (FeatureHost).
    QWidget& widget() override { return *this; }
    QAction* addMenuEntry(Menu menu, Place place, const QString& text) override;
    orvane::DataControl& records() override { return m_data; }
    bool showsMetricUnits() const override;
    QString webFolder() const override { return m_htmlPath; }
    orvane::CommonDialog& commonDialog() override { return *m_dialog; }
    void openAnotherLogbook() override;
    void keep(std::unique_ptr<State> state) override { m_featureState.push_back(std::move(state)); }

    // The notice line: says a failure without a modal dialog and stays until
    // the diver closes it or a command that mends the cause clears it. A new
    // notice replaces the one shown.
    void showNotice(const QString& text) override;
    void clearNotice() override;
    QString notice() const override;
    orvane::NoticeLine* noticeLine() const { return m_notice; }
    // How much the form has grown with the desktop's font (1: as designed).
    qreal formScale() const { return m_formScale; }
    // Shows a setting that could not be stored in the notice line.
    orvane::SettingsWriteReport settingsWriteReport();

private slots:
    void on_cmdMoveFirst_clicked();
    void on_cmdMoveBack_clicked();
    void on_cmdMoveForward_clicked();
    void on_cmdMoveLast_clicked();
    void on_cmdDeleteRecord_clicked();
    void on_cmdOpenMemo_clicked();
    void on_cmdLinkToPictures_clicked();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void connectMenus();
    void createChartBox();
    void bindControls();
    void setBackground(const QImage& picture);
    // The record set, or a plain "no logbook is open" error.
    orvane::Recordset& recordset();
    // Writes what the diver typed on the current dive; a failure is shown
    // in the notice line. Returns whether everything was written.
    bool writeTypedValues();
    // What the notice says when the load step stopped at failedStep: the
    // cause, and the settings left unapplied for this run.
    QString startupFailureNotice(int failedStep, const orvane::RuntimeError& error) const;

    std::unique_ptr<Ui::frmOrvane> m_ui;
    orvane::DataControl m_data;
    std::vector<std::unique_ptr<State>> m_featureState; // declared after m_data: goes first
    std::unique_ptr<orvane::CommonDialog> m_dialog;
    std::vector<std::unique_ptr<orvane::TextBinding>> m_bindings;
    std::array<QLabel*, 20> m_labels{};
    orvane::ChartBox* OLE1 = nullptr;
    orvane::NoticeLine* m_notice = nullptr;

    QString m_htmlPath;
    QString m_backgroundPath;
    // Reads the logbook and then the background picture while the window is
    // built, and draws the chart's first picture as it is first shown; it
    // outlives the readings and the chart's first paint.
    std::unique_ptr<orvane::SerialWorker> m_startupWorker;
    // The start's heap, readied on the worker; holds one block while the window lives.
    std::unique_ptr<orvane::HeapWarming> m_heapWarming;
    std::unique_ptr<orvane::PicturePrefetch> m_picturePrefetch;
    std::unique_ptr<orvane::LogbookPrefetch> m_logbookPrefetch;
    bool m_metricUnits = false;
    bool m_unitsApplied = false; // the unit captions show the logbook's units
    qreal m_formScale = 1;
    std::unique_ptr<orvane::FormFitting> m_formFitting;

    orvane::frmMemo* m_memo = nullptr;
    orvane::frmUnits* m_units = nullptr;
    orvane::frmAbout* m_about = nullptr;
    QPointer<orvane::frmGetPath> m_pathChooser;
    bool m_closed = false;
};
