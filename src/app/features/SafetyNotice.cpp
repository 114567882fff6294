/*
 * Shows a non-modal message box over the window, found again by its object name when a newer one
 * must take its place.
 */
#include "SafetyNotice.h"

#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace orvane {

void showSafetyNotice(QWidget* window, const QString& text, const QList<NoticeAction>& actions)
{
    const QString name = QString::fromLatin1(safetyNoticeName());
    // Deletion waits for the event loop, so a button of the older box may itself lead here while
    // its click is still being handled.
    if (auto* older = window->findChild<QMessageBox*>(name))
        older->deleteLater();

    auto* notice = new QMessageBox(QMessageBox::Information, QStringLiteral("Orvane"), text,
                                   QMessageBox::NoButton, window);
    notice->setObjectName(name);
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->setWindowModality(Qt::NonModal);
    for (const NoticeAction& action : actions) {
        QPushButton* button = notice->addButton(action.first, QMessageBox::ActionRole);
        QObject::connect(button, &QPushButton::clicked, window, action.second);
    }
    notice->addButton(QMessageBox::Close);
    notice->show();
}

} // namespace orvane
