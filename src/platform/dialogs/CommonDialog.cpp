#include "CommonDialog.h"

#include "ColorNumber.h"
#include "CommonDialogStandIn.h"
#include "NameFilters.h"

#include <QColorDialog>
#include <QFileDialog>

namespace orvane {

namespace {
// Returns a reference so that the setter can assign through it. The one pointer serves all
// CommonDialog objects and is not owned.
CommonDialogStandIn*& standIn()
{
    static CommonDialogStandIn* s = nullptr;
    return s;
}
} // namespace

void CommonDialog::setStandInForTesting(CommonDialogStandIn* stand)
{
    standIn() = stand;
}

bool CommonDialog::answeredByStandIn(Kind kind, bool* accepted)
{
    if (!standIn())
        return false;
    const CommonDialogStandIn::Answer answer = standIn()->answer(kind, *this);
    *accepted = answer.accepted;
    if (answer.accepted) {
        if (kind == Kind::Color)
            m_color = answer.color;
        else
            m_fileName = answer.fileName;
    }
    return true;
}

bool CommonDialog::ShowOpen(QWidget* parent)
{
    return showFileDialog(Kind::Open, parent);
}

bool CommonDialog::ShowSave(QWidget* parent)
{
    return showFileDialog(Kind::Save, parent);
}

bool CommonDialog::ShowFolder(QWidget* parent)
{
    return showFileDialog(Kind::Folder, parent);
}

bool CommonDialog::showFileDialog(Kind kind, QWidget* parent)
{
    bool accepted = false;
    if (answeredByStandIn(kind, &accepted))
        return accepted;

    QFileDialog dialog(parent, m_title);
    if (kind == Kind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // AnyFile lets the diver type a name that does not exist yet; ExistingFile below would
        // refuse it.
        dialog.setFileMode(QFileDialog::AnyFile);
    } else if (kind == Kind::Folder) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    const QStringList filters = NameFilters::fromFilterText(m_filter);
    // The filter and file name may be left over from an earlier file command, so a folder dialog
    // ignores both.
    if (!filters.isEmpty() && kind != Kind::Folder)
        dialog.setNameFilters(filters);
    if (!m_fileName.isEmpty() && kind != Kind::Folder)
        dialog.selectFile(m_fileName);

    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    m_fileName = chosen.first();
    return true;
}

bool CommonDialog::ShowColor(QWidget* parent)
{
    bool accepted = false;
    if (answeredByStandIn(Kind::Color, &accepted))
        return accepted;

    // The stored number is the starting colour: 0x000000FF opens on pure red, and picking pure
    // green stores 0x0000FF00.
    QColorDialog dialog(ColorNumber::toColor(m_color), parent);
    if (!m_title.isEmpty())
        dialog.setWindowTitle(m_title);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    m_color = ColorNumber::fromColor(dialog.selectedColor());
    return true;
}

} // namespace orvane
