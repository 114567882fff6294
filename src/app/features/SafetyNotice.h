#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <utility>

class QWidget;

namespace orvane {

// A notice about the logbook's safety (opened read-only, no backup made),
// shown beside the window without holding anything up: the diver can go on
// working and answer it later, or never. Each action is a button caption and
// what it does; every button also closes the notice. A newer notice replaces
// an older one.
using NoticeAction = std::pair<QString, std::function<void()>>;
void showSafetyNotice(QWidget* window, const QString& text, const QList<NoticeAction>& actions);

// The name the notice carries, for tests that answer it.
inline const char* safetyNoticeName()
{
    return "safetyNotice";
}

} // namespace orvane
