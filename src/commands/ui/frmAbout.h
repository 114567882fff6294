#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class frmAbout;
}

class QPlainTextEdit;
class QPushButton;

namespace orvane {

// The About window: the program's name, version, credits and usage notes.
// The main window keeps one and shows it again and again.
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit frmAbout(QWidget* parent = nullptr);
    ~frmAbout() override;

    // Writes the About text afresh, so nothing typed into the box survives,
    // and shows the window modally.
    void showAbout();

    QPlainTextEdit* txtAbout() const;
    QPushButton* cmdCloseAboutForm() const;

private slots:
    void on_cmdCloseAboutForm_clicked();

private:
    std::unique_ptr<Ui::frmAbout> m_ui;
};

} // namespace orvane
