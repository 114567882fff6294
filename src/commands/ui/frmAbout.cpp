#include "frmAbout.h"
#include "ui_frmAbout.h"

#include "AboutText.h"
#include "FontFit.h"

namespace orvane {

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                  | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , m_ui(new Ui::frmAbout)
{
    m_ui->setupUi(this);
    setFixedSize(size());
    FontFit::fitForm(this);
    // The window keeps its own place on the screen rather than being centred
    // on the main window.
    move(315, 240);
}

frmAbout::~frmAbout() = default;

void frmAbout::showAbout()
{
    const QString text = AboutText();
    // No scroll bars: the font is chosen so that all twelve lines show.
    FontFit::fitTextBox(m_ui->txtAbout, text);
    m_ui->txtAbout->setPlainText(text);
    m_ui->txtAbout->moveCursor(QTextCursor::Start);
    exec();
}

QPlainTextEdit* frmAbout::txtAbout() const
{
    return m_ui->txtAbout;
}

QPushButton* frmAbout::cmdCloseAboutForm() const
{
    return m_ui->cmdCloseAboutForm;
}

void frmAbout::on_cmdCloseAboutForm_clicked()
{
    accept();
}

} // namespace orvane
