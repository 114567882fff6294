#pragma once

#include "CommonDialog.h"

#include <QList>
#include <QQueue>
#include <QString>

namespace orvane {

// Answers the shared dialog in tests: each dialog shown takes the next
// scripted answer, and every dialog is logged as the object stood when shown.
// A dialog with no answer left counts as cancelled.
class CommonDialogStandIn
{
public:
    struct Shown
    {
        CommonDialog::Kind kind;
        QString title;
        QString filter;
    };

    struct Answer
    {
        bool accepted = false;
        QString fileName;
        quint32 color = 0;
    };

    // Installs itself as the shared dialog's stand-in for its lifetime.
    CommonDialogStandIn();
    ~CommonDialogStandIn();

    CommonDialogStandIn(const CommonDialogStandIn&) = delete;
    CommonDialogStandIn& operator=(const CommonDialogStandIn&) = delete;

    void acceptFile(const QString& fileName);
    void acceptColor(quint32 color);
    void cancel();

    const QList<Shown>& shown() const { return m_shown; }
    int answersLeft() const { return int(m_answers.size()); }

    // Called by CommonDialog.
    Answer answer(CommonDialog::Kind kind, const CommonDialog& dialog);

private:
    struct Scripted
    {
        Answer answer;
        bool isColor = false;
    };

    QQueue<Scripted> m_answers;
    QList<Shown> m_shown;
};

} // namespace orvane
