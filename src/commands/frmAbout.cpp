#include "frmAbout.h"
#include "ui_frmAbout.h"

#include "AboutText.h"

namespace orvane {

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                  | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , m_ui(new Ui::frmAbout)
{
    m_ui->setupUi(this);
    setFixedSize(size());
    // The window keeps its own place on the screen rather than being centred
    // on the main window.
    move(315, 240);
}

frmAbout::~frmAbout() = default;

void frmAbout::showAbout()
{
    m_ui->txtAbout->setPlainText(AboutText());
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
