#include "frmOrvane.h"
#include "ui_frmOrvane.h"

#include "BackgroundPane.h"
#include "ChartBox.h"
#include "ColorNumber.h"
#include "CommonDialog.h"
#include "ControlBindings.h"
#include "DataFolder.h"
#include "DatabaseCommands.h"
#include "ErrorReporter.h"
#include "FeatureCommands.h"
#include "FieldCaptions.h"
#include "FieldKinds.h"
#include "FontFit.h"
#include "FormFitting.h"
#include "GenerateHtmlCommand.h"
#include "HeapWarming.h"
#include "LogbookPrefetch.h"
#include "MenuPlaces.h"
#include "MenuShortcutsFirst.h"
#include "NoticeLine.h"
#include "PictureFile.h"
#include "PicturePrefetch.h"
#include "ProfileImageFile.h"
#include "ProgramFolder.h"
#include "ProgramSettings.h"
#include "RuntimeError.h"
#include "SerialWorker.h"
#include "SettingsFileCheck.h"
#include "ShellOpen.h"
#include "StartupRecovery.h"
#include "StartupSteps.h"
#include "UnitCaptions.h"
#include "VariantConversion.h"
#include "WebFileNames.h"
#include "WhenIdle.h"
#include "frmAbout.h"
#include "frmGetPath.h"
#include "frmMemo.h"
#include "frmUnits.h"
#include "modRegistry.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QDate>
#include <QGuiApplication>
#include <QLayout>
#include <QLocale>
#include <functional>

using orvane::RuntimeError;
using orvane::ErrorReporter::guarded;

namespace {

// 9840 x 6780 twips at 15 twips a pixel.
const QSize DesignedClientSize(656, 452);

// What the window's thread takes from the heap from its first step until
// the window is first painted: 1.2 MB measured, the first dive on show.
constexpr std::size_t StartupHeap = 1280 * 1024;

// Where the settings point when they hold nothing: the logbook and the web
// pages go to the diver's data folder when the program is installed where
// the diver may not write.
orvane::SettingDefaults startupDefaults()
{
    const QString programFolder = orvane::ProgramFolder::path();
    return {programFolder, orvane::DataFolder::forDefaults(programFolder)};
}

// A file a setting names, read when the worker gets to it; nothing when the
// setting cannot be read: the start reads it again in its turn and reports
// it then.
std::function<QString()> settingNamed(const orvane::ProgramSetting& setting,
                                      const orvane::SettingDefaults& folders)
{
    return [&setting, folders] {
        try {
            return orvane::Variant::toText(orvane::readSetting(setting, folders));
        } catch (...) {
            return QString();
        }
    };
}

} // namespace

frmOrvane::frmOrvane(QWidget* parent)
    : QMainWindow(parent)
    , m_ui(std::make_unique<Ui::frmOrvane>())
    , m_dialog(std::make_unique<orvane::CommonDialog>())
{
    orvane::StartupSteps::begin();
    // Both are read on one worker, the logbook first: it is needed first,
    // and one worker beside this thread keeps to the two cores.
    m_startupWorker = std::make_unique<orvane::SerialWorker>();
    // Before them, it readies the heap this thread is about to fill.
    m_heapWarming = std::make_unique<orvane::HeapWarming>(*m_startupWorker, StartupHeap);
    const orvane::SettingDefaults folders = startupDefaults();
    // The settings that name them are read there too. The settings file
    // is checked (and repaired) later; a name that changes with the repair
    // is simply read again.
    m_logbookPrefetch = std::make_unique<orvane::LogbookPrefetch>(
        settingNamed(orvane::Settings::LogbookFile, folders), m_startupWorker.get());
    m_picturePrefetch = std::make_unique<orvane::PicturePrefetch>(
        settingNamed(orvane::Settings::Background, folders), m_startupWorker.get());
    // Then it readies itself to draw the chart's first picture.
    m_startupWorker->run(&orvane::ChartScene::prepareThread);
    // The form grows with the desktop's font, and the font is the desktop's,
    // unless even the largest form the screen holds cuts a caption: then it
    // is the largest at which every caption fits its place. A fit found
    // before under the same conditions is taken as it was.
    m_formFitting = std::make_unique<orvane::FormFitting>(
        this, QByteArrayLiteral(ORVANE_FORM_DESIGN), DesignedClientSize);
    m_formFitting->prepareWindow();
    m_ui->setupUi(this);
    connectMenus();
    orvane::StartupSteps::done("form");
    m_labels = {m_ui->Label_0,  m_ui->Label_1,  m_ui->Label_2,  m_ui->Label_3,  m_ui->Label_4,
                m_ui->Label_5,  m_ui->Label_6,  m_ui->Label_7,  m_ui->Label_8,  m_ui->Label_9,
                m_ui->Label_10, m_ui->Label_11, m_ui->Label_12, m_ui->Label_13, m_ui->Label_14,
                m_ui->Label_15, m_ui->Label_16, m_ui->Label_17, m_ui->Label_18, m_ui->Label_19};
    createChartBox();
    bindControls();
    orvane::nameFieldsByCaptions(*m_ui, OLE1);
    orvane::StartupSteps::done("bindings");

    // In the free strip right of the navigation buttons.
    m_notice = new orvane::NoticeLine(m_ui->centralwidget);
    m_notice->setGeometry(280, 401, 372, 48); // 4200, 6015 twips, to the right edge

    m_formScale = m_formFitting->fit(m_ui->centralwidget, m_ui->menubar);
    const int menuHeight = m_formFitting->extraHeight();
    orvane::StartupSteps::done("formFit");
    // A diver can type the dive number at once.
    m_ui->txtDiveNumber->setFocus();

    // The desktop's icon theme has the installed icon; the one beside the
    // program serves where no theme has it.
    const QIcon icon
        = QIcon::fromTheme(QStringLiteral("orvane"),
                           QIcon(orvane::ProgramFolder::path() + QStringLiteral("/orvane.png")));
    if (!icon.isNull())
        setWindowIcon(icon);

    // The client area keeps its (scaled) size; the frame may be resized, but
    // the controls stay where they are.
    resize(m_ui->centralwidget->minimumSize() + QSize(0, menuHeight));
    orvane::StartupSteps::done("icon");

    orvane::installFeatureCommands(*this);
    new orvane::MenuShortcutsFirst(this);
    orvane::StartupSteps::done("features");

    if (m_formFitting->isRemembered()) {
        // Measured again once the window is up and left alone, in case a
        // font changed under its name since the fit was remembered.
        auto* idle = new orvane::WhenIdle(this);
        idle->run([this, menuHeight] {
            if (m_formFitting->measure()) {
                m_formScale = m_formFitting->factor();
                // The window's smallest size follows the form's at once,
                // so that a form that shrank takes the window with it.
                layout()->activate();
                resize(m_ui->centralwidget->minimumSize() + QSize(0, menuHeight));
            }
        });
    }
}

QMenu* frmOrvane::fileMenu() const
{
    return m_ui->FieMenu;
}

QMenu* frmOrvane::toolsMenu() const
{
    return m_ui->mnuTools;
}

bool frmOrvane::showsMetricUnits() const
{
    // Until the units are applied (a start-up that stopped at the logbook)
    // the captions are the form's own and say nothing of the logbook: the
    // stored choice does.
    if (!m_unitsApplied) {
        try {
            return orvane::Variant::toBoolean(orvane::readSetting(orvane::Settings::MetricUnits));
        } catch (const RuntimeError&) {
            return true;
        }
    }
    return m_ui->lblDepth->text() != QStringLiteral("Ft");
}

frmOrvane::~frmOrvane()
{
    if (!m_closed && m_data.isOpen())
        guarded(this, [this] { m_data.Database().Close(); });
    // The memo window and the chart box are bound to the logbook: take them
    // off it while both still exist.
    delete m_memo;
    m_memo = nullptr;
    m_data.removeBoundControl(OLE1);
    for (const auto& binding : m_bindings)
        m_data.removeBoundControl(binding.get());
}

void frmOrvane::createChartBox()
{
    OLE1 = new orvane::ChartBox(m_ui->centralwidget);
    OLE1->setObjectName(QStringLiteral("OLE1"));
    OLE1->setGeometry(208, 144, 405, 245); // 3120, 2160, 6075 x 3675 twips
    OLE1->setDepthUnitLabel(m_ui->lblDepth);
    OLE1->setDrawAheadWorker(m_startupWorker.get());

    QWidget* const order[] = {m_ui->txtDiveNumber,
                              m_ui->txtDate,
                              m_ui->txtDiveBuddy,
                              m_ui->txtSiteName,
                              m_ui->txtLocation,
                              m_ui->cmbWeather,
                              m_ui->txtOutsideTemperature,
                              m_ui->cmbWater,
                              m_ui->txtWaterTemperature,
                              m_ui->cmbSurface,
                              m_ui->cmbSurf,
                              m_ui->cmbCurrent,
                              m_ui->txtDepth,
                              m_ui->txtTime,
                              m_ui->txtSurfaceInterval,
                              OLE1,
                              m_ui->cmdMoveFirst,
                              m_ui->cmdMoveBack,
                              m_ui->cmdMoveForward,
                              m_ui->cmdMoveLast,
                              m_ui->cmdDeleteRecord,
                              m_ui->txtLinkToPictures,
                              m_ui->cmdLinkToPictures,
                              m_ui->cmdOpenMemo};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void frmOrvane::bindControls()
{
    using orvane::ComboBoxBinding;
    using orvane::LineEditBinding;
    const std::pair<QLineEdit*, const char*> edits[] = {
        {m_ui->txtDiveNumber, "Dive Number"},
        {m_ui->txtDate, "Date"},
        {m_ui->txtDiveBuddy, "Dive Buddy"},
        {m_ui->txtSiteName, "Site Name"},
        {m_ui->txtLocation, "Location"},
        {m_ui->txtOutsideTemperature, "Outside Temperature"},
        {m_ui->txtWaterTemperature, "Water Temperature"},
        {m_ui->txtDepth, "Depth"},
        {m_ui->txtTime, "Time (TBT)"},
        {m_ui->txtSurfaceInterval, "Surface interval"},
        {m_ui->txtLinkToPictures, "Link to Pictures"},
    };
    const std::pair<QComboBox*, const char*> combos[] = {
        {m_ui->cmbWeather, "Weather"}, {m_ui->cmbWater, "Water"},     {m_ui->cmbSurface, "Surface"},
        {m_ui->cmbSurf, "Surf"},       {m_ui->cmbCurrent, "Current"},
    };
    for (const auto& [edit, field] : edits)
        m_bindings.push_back(std::make_unique<LineEditBinding>(edit, QString::fromLatin1(field)));
    for (const auto& [combo, field] : combos)
        m_bindings.push_back(std::make_unique<ComboBoxBinding>(combo, QString::fromLatin1(field)));
    for (const auto& binding : m_bindings) {
        binding->showFieldValue(QVariant());
        m_data.addBoundControl(binding.get());
    }
    m_data.addBoundControl(OLE1);
}

// ---- load step ----

void frmOrvane::Form_Load()
{
    using orvane::readSetting;
    namespace Settings = orvane::Settings;
    const orvane::SettingDefaults folders = startupDefaults();
    // A damaged settings file is repaired first, keeping what can be read.
    QStringList notices{orvane::SettingsFileCheck::atStartup()};
    orvane::StartupSteps::done("settingsCheck");
    int step = 1;
    try {
        // 1. The logbook.
        m_data.setDatabaseName(
            orvane::Variant::toText(readSetting(Settings::LogbookFile, folders)));
        orvane::StartupSteps::done("logbookSetting");
        if (const auto prefetch = std::move(m_logbookPrefetch))
            m_data.offerOpened(prefetch->take(m_data.DatabaseName()));
        m_data.Refresh();
        orvane::StartupSteps::done("logbookAndFirstDive");

        // 2. Units.
        step = 2;
        m_metricUnits = orvane::Variant::toBoolean(readSetting(Settings::MetricUnits, folders));
        orvane::UnitCaptions::apply(m_ui->lblDepth, m_ui->lblOutsideTemp, m_ui->lblWaterTemp,
                                    m_metricUnits);
        m_unitsApplied = true;
        orvane::StartupSteps::done("units");

        // 3. Background picture.
        step = 3;
        m_backgroundPath = orvane::Variant::toText(readSetting(Settings::Background, folders));
        const auto prefetch = std::move(m_picturePrefetch);
        setBackground(prefetch ? prefetch->take(m_backgroundPath)
                               : orvane::loadPictureFile(m_backgroundPath));
        orvane::StartupSteps::done("background");

        // 4. Caption colour, stored as text such as " 255".
        step = 4;
        const quint32 colorNumber = static_cast<quint32>(
            orvane::Variant::toLong(readSetting(Settings::CaptionColor, folders)));
        ApplyTextColor(colorNumber);

        // 5. Web output folder.
        step = 5;
        m_htmlPath = orvane::Variant::toText(readSetting(Settings::HtmlPath, folders));
        orvane::StartupSteps::done("colourAndWebFolder");
    } catch (const RuntimeError& error) {
        StartupRecovery(*this, error.number());
        // Start-up stays quiet, but what went wrong and what it left undone
        // are said inside the window.
        notices << startupFailureNotice(step, error);
    }
    notices.removeAll(QString());
    if (!notices.isEmpty())
        showNotice(notices.join(QLatin1Char(' ')));
}

QString frmOrvane::startupFailureNotice(int failedStep, const RuntimeError& error) const
{
    QString text;
    if (failedStep == 1 && !m_data.isOpen()) {
        const QString name = orvane::Settings::LogbookFile.valueName();
        text = orvane::SettingsFileCheck::isStoredAsNonText(name)
            ? QStringLiteral("The setting %1 is not text, so it names no logbook.").arg(name)
            : error.text();
        text += QStringLiteral(" Choose a logbook with File > Open.");
    } else if (failedStep == 4) {
        text = QStringLiteral("The stored caption colour is not a number (%1).").arg(error.text());
    } else if (!m_data.isOpen() || failedStep > 1) {
        text = error.text();
    }
    // The steps after the failing one stay undone for this run.
    static const char* const later[] = {"units", "background", "caption colour", "web folder"};
    QStringList undone;
    for (int step = failedStep + 1; step <= 5; ++step)
        undone << QString::fromLatin1(later[step - 2]);
    if (undone.isEmpty())
        return text;
    return text + (text.isEmpty() ? QString() : QStringLiteral(" "))
        + QStringLiteral("Not applied until the next start: %1.")
              .arg(undone.join(QStringLiteral(", ")));
}

void frmOrvane::showNotice(const QString& text)
{
    m_notice->showNotice(text);
}

void frmOrvane::clearNotice()
{
    m_notice->clearNotice();
}

QString frmOrvane::notice() const
{
    return m_notice->text();
}

orvane::SettingsWriteReport frmOrvane::settingsWriteReport()
{
    return [this](const QString& valueName, qint32 status) {
        showNotice(orvane::SettingsWriteStatus::notice(valueName, status));
    };
}

void frmOrvane::setBackground(const QImage& picture)
{
    static_cast<BackgroundPane*>(m_ui->centralwidget)->setPicture(QPixmap::fromImage(picture));
}

QPixmap frmOrvane::backgroundPicture() const
{
    return static_cast<BackgroundPane*>(m_ui->centralwidget)->picture();
}

void frmOrvane::ApplyTextColor(const quint32& color)
{
    const QColor foreColor = orvane::ColorNumber::toColor(color);
    auto paint = [&foreColor](QLabel* label) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, foreColor);
        label->setPalette(palette);
    };
    for (QLabel* label : m_labels)
        paint(label);
    paint(m_ui->lblOutsideTemp);
    paint(m_ui->lblWaterTemp);
    paint(m_ui->lblDepth);
}

orvane::Recordset& frmOrvane::recordset()
{
    return m_data.recordset();
}

// ---- navigation ----

void frmOrvane::on_cmdMoveFirst_clicked()
{
    if (!m_data.isOpen()) {
        guarded(this, [this] { recordset(); });
        return;
    }
    if (!writeTypedValues())
        return;
    try {
        recordset().MoveFirst();
    } catch (const RuntimeError&) {
        // An empty logbook has no first dive: nothing to do.
    }
}

void frmOrvane::on_cmdMoveBack_clicked()
{
    if (!m_data.isOpen()) {
        guarded(this, [this] { recordset(); });
        return;
    }
    if (!writeTypedValues())
        return;
    // Each step's failure is dropped and the next step runs, so "<" on the
    // first dive stays there.
    try {
        recordset().MovePrevious();
    } catch (const RuntimeError&) {
    }
    try {
        if (recordset().BOF())
            recordset().MoveFirst();
    } catch (const RuntimeError&) {
    }
}

bool frmOrvane::writeTypedValues()
{
    // "<" and "<<" pass over a move that has nowhere to go, but a write that
    // failed is said: the typed values are not stored and stay in their
    // boxes until a write succeeds.
    try {
        m_data.writePending();
        return true;
    } catch (const RuntimeError& error) {
        showNotice(error.text());
        return false;
    }
}

void frmOrvane::on_cmdMoveForward_clicked()
{
    guarded(this, [this] {
        orvane::Recordset& set = recordset();
        if (!set.Eof())
            set.MoveNext();
        if (set.Eof())
            AddNewDive();
    });
}

void frmOrvane::on_cmdMoveLast_clicked()
{
    guarded(this, [this] { recordset().MoveLast(); });
}

void frmOrvane::on_cmdDeleteRecord_clicked()
{
    guarded(this, [this] {
        orvane::Recordset& set = recordset();
        if (!set.Eof() && !set.BOF())
            set.Delete();
        set.MovePrevious();
    });
}

void frmOrvane::AddNewDive()
{
    orvane::Recordset& set = recordset();
    set.AddNew();
    m_ui->txtDiveNumber->setText(QString::number(set.RecordCount() + 1));
    m_ui->txtDate->setText(
        QLocale().toString(QDate::currentDate(), orvane::FieldKinds::shortDateFormat()));
    OLE1->ResetProfileChart();
    set.Fields(QStringLiteral("Memo")).setValue(QStringLiteral(""));
    set.Update();
    set.MovePrevious();
}

// ---- memo and picture link ----

void frmOrvane::on_cmdOpenMemo_clicked()
{
    guarded(this, [this] {
        recordset();
        if (!m_memo)
            m_memo = new orvane::frmMemo(m_data, this);
        m_memo->OpenMemo();
    });
}

void frmOrvane::on_cmdLinkToPictures_clicked()
{
    const QString address = QStringLiteral("http://") + m_ui->txtLinkToPictures->text();
    const qint32 result = modRegistry::ShellOpen(address);
    // The browser was not reached: say so rather than do nothing.
    if (result == modRegistry::ShellOpenNotFound)
        orvane::ErrorReporter::report(
            this, result,
            QStringLiteral("The link \"%1\" is not a web address that can be opened.")
                .arg(address));
    else if (result == modRegistry::ShellOpenNoHandler)
        orvane::ErrorReporter::report(
            this, result,
            QStringLiteral("The link \"%1\" could not be opened: no web browser took it.")
                .arg(address));
}

// ---- menu commands ----

void frmOrvane::mnuOpenFile_Click(qint16)
{
    QString unsaved;
    guarded(this, [this, &unsaved] {
        const bool opened = orvane::DatabaseCommands::Open(
            *m_dialog, m_data, this, [&unsaved](const QString& valueName, qint32 status) {
                unsaved = orvane::SettingsWriteStatus::notice(valueName, status);
            });
        // A logbook is open now: what a notice said about the last one is past.
        if (opened)
            clearNotice();
    });
    if (!unsaved.isEmpty())
        showNotice(unsaved);
}

void frmOrvane::mnuSaveFile_Click(qint16)
{
    guarded(this, [this] {
        recordset();
        orvane::DatabaseCommands::SaveAs(*m_dialog, m_data, this);
    });
}

void frmOrvane::mnuGenerateHTML_Click(qint16)
{
    guarded(this, [this] {
        orvane::GenerateHtmlCommand::run(recordset(), m_htmlPath, [this] { ExportProfileImage(); });
    });
}

void frmOrvane::ExportProfileImage()
{
    OLE1->CopyProfileChart();
    m_ui->txtDiveNumber->setFocus();
    m_ui->Picture1->setPixmap(QPixmap::fromImage(QGuiApplication::clipboard()->image()));
    const QString fileName = orvane::profileImageFileName(
        m_htmlPath, recordset().Fields(QStringLiteral("Dive Number")).Value());
    orvane::replaceWithGif(m_ui->Picture1->pixmap().toImage(), fileName);
}

void frmOrvane::mnuSetupUnits_Click(qint16)
{
    if (!m_units) {
        m_units
            = new orvane::frmUnits(m_ui->lblDepth, m_ui->lblOutsideTemp, m_ui->lblWaterTemp, this);
        m_units->setWriteReport(settingsWriteReport());
    }
    const QString shown = m_ui->lblDepth->text();
    // Once the diver has chosen, the captions say the units.
    if (m_units->exec() == QDialog::Accepted || m_ui->lblDepth->text() != shown)
        m_unitsApplied = true;
}

void frmOrvane::mnuSetupBackground_Click(qint16)
{
    guarded(this, [this] {
        m_dialog->setDialogTitle(QStringLiteral("Open Background Picture"));
        m_dialog->setFilter(QStringLiteral("Jpg files (*.jpg)|*.jpg|Bmp files (*.bmp)|*.bmp|Gif "
                                           "files (*.gif)|*.gif|All files (*.*)|*.*"));
        if (!m_dialog->ShowOpen(this))
            return;
        // A file that is not a picture leaves the background and the setting
        // as they were.
        setBackground(orvane::loadPictureFile(m_dialog->FileName()));
        m_backgroundPath = m_dialog->FileName();
        orvane::SettingsWriteStatus::report(
            settingsWriteReport(), orvane::Settings::Background.valueName(),
            orvane::writeSetting(orvane::Settings::Background, m_backgroundPath));
    });
}

void frmOrvane::mnuSetupTextColor_Click(qint16)
{
    guarded(this, [this] {
        // Spelled so on purpose: the dialog's title as divers know it.
        m_dialog->setDialogTitle(QStringLiteral("Chose collor for the text"));
        if (!m_dialog->ShowColor(this))
            return;
        const quint32 color = m_dialog->Color();
        ApplyTextColor(color);
        orvane::SettingsWriteStatus::report(
            settingsWriteReport(), orvane::Settings::CaptionColor.valueName(),
            orvane::writeSetting(orvane::Settings::CaptionColor, QStringLiteral(" %1").arg(color)));
    });
}

void frmOrvane::mnuSetupHTMLPath_Click(qint16)
{
    if (m_pathChooser) {
        m_pathChooser->raise();
        m_pathChooser->activateWindow();
        return;
    }
    m_pathChooser
        = new orvane::frmGetPath([this](const QString& path) { m_htmlPath = path; }, this);
    m_pathChooser->setWriteReport(settingsWriteReport());
    m_pathChooser->show();
}

orvane::frmGetPath* frmOrvane::pathChooser() const
{
    return m_pathChooser;
}

void frmOrvane::mnuAbout_Click(qint16)
{
    if (!m_about)
        m_about = new orvane::frmAbout(this);
    m_about->showAbout();
}

void frmOrvane::mnuExit_Click(qint16)
{
    // Closing the record set writes what is still pending; should that fail,
    // the diver is told and the program ends all the same.
    if (m_data.isOpen())
        guarded(this, [this] { m_data.Refresh(); });
    m_closed = true;
    close();
}

void frmOrvane::closeEvent(QCloseEvent* event)
{
    if (!m_closed && m_data.isOpen())
        guarded(this, [this] { m_data.Database().Close(); });
    m_closed = true;
    if (m_pathChooser)
        m_pathChooser->close();
    event->accept();
}

void frmOrvane::connectMenus()
{
    // Each entry calls its handler with the index number it carries.
    const std::pair<QAction*, void (frmOrvane::*)(qint16)> handlers[] = {
        {m_ui->mnuOpenFile, &frmOrvane::mnuOpenFile_Click},
        {m_ui->mnuSaveFile, &frmOrvane::mnuSaveFile_Click},
        {m_ui->mnuGenerateHTML, &frmOrvane::mnuGenerateHTML_Click},
        {m_ui->mnuSetupUnits, &frmOrvane::mnuSetupUnits_Click},
        {m_ui->mnuSetupBackground, &frmOrvane::mnuSetupBackground_Click},
        {m_ui->mnuSetupTextColor, &frmOrvane::mnuSetupTextColor_Click},
        {m_ui->mnuSetupHTMLPath, &frmOrvane::mnuSetupHTMLPath_Click},
        {m_ui->mnuAbout, &frmOrvane::mnuAbout_Click},
        {m_ui->mnuExit, &frmOrvane::mnuExit_Click},
    };
    for (const auto& [action, handler] : handlers) {
        const auto index = static_cast<qint16>(action->property("menuIndex").toInt());
        connect(action, &QAction::triggered, this,
                [this, handler = handler, index] { (this->*handler)(index); });
    }
}

QAction* frmOrvane::addMenuEntry(Menu menu, Place place, const QString& text)
{
    return orvane::addPlacedEntry(menu == Menu::File ? *fileMenu() : *toolsMenu(), place, text);
}

void frmOrvane::openAnotherLogbook()
{
    mnuOpenFile_Click(2);
}
