/*
 * Pairs a drive box with a folder list and turns the folder opened there into the web output path.
 * A change in the drive box opens that drive's root in the list, and a failed change sets the box
 * back. OK reads the list alone, so the box must follow the list, and code that sets the box
 * blocks its signals.
 */
#include "frmGetPath.h"
#include "ui_frmGetPath.h"

#include "ErrorReporter.h"
#include "FolderList.h"
#include "FontFit.h"
#include "ProgramSettings.h"

#include <QDir>
#include <QSignalBlocker>
#include <QStorageInfo>

namespace orvane {

frmGetPath::frmGetPath(std::function<void(const QString&)> setHtmlPath, QWidget* parent)
    : QDialog(parent)
    , m_ui(new Ui::frmGetPath)
    , m_setHtmlPath(std::move(setHtmlPath))
{
    // Closing destroys the dialog, so it has to be created with new, and a pointer to it is stale
    // after close().
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    m_ui->setupUi(this);
    setFixedSize(size());
    FontFit::fitForm(this);

    const QString start = QDir::currentPath();
    // Filling the lists is not the diver changing drives.
    const QSignalBlocker blocker(m_ui->Drive1);
    fillDrives();
    // If the current folder cannot be opened, the root of its volume is tried. Should that fail
    // too, Path stays empty and the drive box is chosen from the start folder instead.
    if (!ErrorReporter::guarded(this, [&] { m_ui->Dir1->setPath(start); }))
        ErrorReporter::guarded(this, [&] { m_ui->Dir1->setPath(QStorageInfo(start).rootPath()); });
    showDriveOf(m_ui->Dir1->Path().isEmpty() ? start : m_ui->Dir1->Path());
}

frmGetPath::~frmGetPath() = default;

QComboBox* frmGetPath::Drive1() const
{
    return m_ui->Drive1;
}

FolderList* frmGetPath::Dir1() const
{
    return m_ui->Dir1;
}

QPushButton* frmGetPath::cmdSetHTMLPathOk() const
{
    return m_ui->cmdSetHTMLPathOk;
}

QPushButton* frmGetPath::cmdSetHTMLPathCancel() const
{
    return m_ui->cmdSetHTMLPathCancel;
}

// clear() and the first added item both move the box's current index, so the caller must block its
// signals.
void frmGetPath::fillDrives()
{
    QStringList roots;
    const QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    for (const QStorageInfo& volume : volumes) {
        if (volume.isValid() && volume.isReady() && !roots.contains(volume.rootPath()))
            roots << volume.rootPath();
    }
    roots.sort();
    m_ui->Drive1->clear();
    m_ui->Drive1->addItems(roots);
}

// Selects the drive that holds the path, without counting as a change.
void frmGetPath::showDriveOf(const QString& path)
{
    // The root comes back empty when no volume can be determined for the path; the box then keeps
    // its selection.
    const QString root = QStorageInfo(path).rootPath();
    if (root.isEmpty())
        return;
    const QSignalBlocker blocker(m_ui->Drive1);
    int index = m_ui->Drive1->findText(root);
    // A volume mounted since the box was filled is missing from it and is added at the end,
    // outside the sorted order.
    if (index < 0) {
        m_ui->Drive1->addItem(root);
        index = m_ui->Drive1->count() - 1;
    }
    m_ui->Drive1->setCurrentIndex(index);
}

void frmGetPath::on_Drive1_currentIndexChanged(int index)
{
    // The index is -1 when the box has no selection.
    if (index < 0)
        return;
    const QString root = m_ui->Drive1->itemText(index);
    if (!ErrorReporter::guarded(this, [&] { m_ui->Dir1->setPath(root); })) {
        // The folder list stays where it was; show its drive again.
        showDriveOf(m_ui->Dir1->Path());
    }
}

void frmGetPath::on_cmdSetHTMLPathOk_clicked()
{
    // The root "/" gives "//", as a drive's root always has.
    const QString htmlPath = m_ui->Dir1->Path() + QLatin1Char('/');
    // The folder is handed over before it is stored, so a failed write is reported without taking
    // back the choice.
    if (m_setHtmlPath)
        m_setHtmlPath(htmlPath);
    SettingsWriteStatus::report(m_writeReport, Settings::HtmlPath.valueName(),
                                writeSetting(Settings::HtmlPath, htmlPath));
    close();
}

void frmGetPath::on_cmdSetHTMLPathCancel_clicked()
{
    close();
}

} // namespace orvane
