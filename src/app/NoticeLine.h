#pragma once

#include <QFrame>

class QLabel;
class QToolButton;

namespace orvane {

// A line inside the main window that says what went wrong without a modal
// dialog: it names the file and the cause and stays until the diver acts
// (a command that mends the cause clears it) or closes it.
class NoticeLine : public QFrame
{
    Q_OBJECT

public:
    explicit NoticeLine(QWidget* parent = nullptr);

    // Shows the text, replacing any notice shown before.
    void showNotice(const QString& text);
    void clearNotice();

    // The text shown, empty when no notice is.
    QString text() const { return m_text; }
    QLabel* textLabel() const { return m_label; }
    QToolButton* closeButton() const { return m_close; }

signals:
    void noticeChanged(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitText();

    QLabel* m_label;
    QToolButton* m_close;
    QString m_text;
};

} // namespace orvane
