/*
 * Answers dialogs from a scripted queue, one entry per dialog in the order added. It registers
 * itself on construction and clears the slot on destruction, so it must outlive the dialogs it is
 * to answer.
 */
#include "CommonDialogStandIn.h"

#include <QtGlobal>

namespace orvane {

CommonDialogStandIn::CommonDialogStandIn()
{
    CommonDialog::setStandInForTesting(this);
}

CommonDialogStandIn::~CommonDialogStandIn()
{
    CommonDialog::setStandInForTesting(nullptr);
}

void CommonDialogStandIn::acceptFile(const QString& fileName)
{
    Scripted next;
    next.answer.accepted = true;
    next.answer.fileName = fileName;
    m_answers.enqueue(next);
}

void CommonDialogStandIn::acceptColor(quint32 color)
{
    Scripted next;
    next.answer.accepted = true;
    next.answer.color = color;
    next.isColor = true;
    m_answers.enqueue(next);
}

void CommonDialogStandIn::cancel()
{
    m_answers.enqueue(Scripted());
}

CommonDialogStandIn::Answer CommonDialogStandIn::answer(CommonDialog::Kind kind,
                                                        const CommonDialog& dialog)
{
    // Recorded before the queue is consulted, so dialogs without a usable answer are listed too.
    m_shown.append({kind, dialog.DialogTitle(), dialog.Filter()});
    if (m_answers.isEmpty())
        return Answer();

    const Scripted next = m_answers.dequeue();
    const bool wantsColor = kind == CommonDialog::Kind::Color;
    // Only accepted answers are matched by kind; a scripted cancel fits either. A mismatched
    // answer is already dequeued and is not kept for a later dialog.
    if (next.answer.accepted && next.isColor != wantsColor) {
        qWarning("CommonDialogStandIn: a %s answer met a %s dialog; cancelled",
                 next.isColor ? "colour" : "file", wantsColor ? "colour" : "file");
        return Answer();
    }
    return next.answer;
}

} // namespace orvane
