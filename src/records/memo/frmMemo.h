#pragma once

#include <QDialog>
#include <QString>
#include <memory>

namespace Ui {
class frmMemo;
}

class QPlainTextEdit;
class QPushButton;

namespace orvane {

class DataControl;
class PlainTextBinding;

// The memo window: the current dive's memo, read and edited in a modal window
// of its own. "Close" writes the text into the row at once; "Cancel" and the
// title-bar close box leave the stored memo as it was. The main window keeps
// one and shows it again and again.
class frmMemo : public QDialog
{
    Q_OBJECT

public:
    frmMemo(DataControl& store, QWidget* parent = nullptr);
    ~frmMemo() override;

    // Fills the box with the current row's memo and shows the window modally.
    // Throws RuntimeError from the store (no logbook open, no current row).
    void OpenMemo();

    QPlainTextEdit* txtMemo() const;
    QPushButton* cmdCloseMemo() const;
    QPushButton* cmdCancelMemo() const;

public slots:
    // Cancel, Escape and the title-bar close box: nothing is written, and the
    // unsaved text is dropped so the store does not save it later either.
    void reject() override;

private slots:
    void on_cmdCloseMemo_clicked();
    void on_cmdCancelMemo_clicked();

private:
    void writeMemo();

    std::unique_ptr<Ui::frmMemo> m_ui;
    DataControl& m_data;
    std::unique_ptr<PlainTextBinding> m_binding;
    QString m_lineEnd; // of the memo shown, kept when it is written back
    bool m_wasNull = false; // the row had no memo at all
};

} // namespace orvane
