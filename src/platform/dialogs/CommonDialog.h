#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;

namespace orvane {

class CommonDialogStandIn;

// The main window's one open, save and colour dialog. Title, filter, file name
// and colour stay as the last command left them, so a command that sets
// neither title nor filter shows the dialog as the previous one did.
class CommonDialog
{
public:
    enum class Kind { Open, Save, Color, Folder };

    QString DialogTitle() const { return m_title; }
    void setDialogTitle(const QString& title) { m_title = title; }

    // Description and pattern pairs separated by bars, "Text (*.txt)|*.txt|...".
    QString Filter() const { return m_filter; }
    void setFilter(const QString& filter) { m_filter = filter; }

    QString FileName() const { return m_fileName; }
    void setFileName(const QString& fileName) { m_fileName = fileName; }

    // 0x00BBGGRR, see ColorNumber.
    quint32 Color() const { return m_color; }
    void setColor(quint32 color) { m_color = color; }

    // Each returns false when the diver cancelled; FileName and Color then
    // stay as they were.
    bool ShowOpen(QWidget* parent);
    bool ShowSave(QWidget* parent);
    bool ShowColor(QWidget* parent);
    // Asks for an existing folder; FileName gets its path.
    bool ShowFolder(QWidget* parent);

    // While a stand-in is set, it answers every dialog and none is shown.
    static void setStandInForTesting(CommonDialogStandIn* standIn);

private:
    bool showFileDialog(Kind kind, QWidget* parent);
    bool answeredByStandIn(Kind kind, bool* accepted);

    QString m_title;
    QString m_filter;
    QString m_fileName;
    quint32 m_color = 0;
};

} // namespace orvane
