#pragma once

#include "ScopedTestHook.h"

#include <QString>
#include <functional>

class QWidget;

namespace orvane {

class DateOrderDialog;
class DiveReader;

// The import and export file dialogs ("Import dives", "Export dives"), kept
// apart from the shared dialog of the other File commands so that its title
// and filter stay as those commands left them. Tests answer them through a
// stand-in; the summary and the progress can be watched the same way.
namespace InterchangeDialogs {

QString importTitle();
QString exportTitle();
QString importFilter(); // name filters separated by ";;"
QString exportFilter();

// The chosen file, or empty when cancelled. For export, *filter gets the
// chosen name filter.
QString importFileName(QWidget* parent);
QString exportFileName(QWidget* parent, QString* filter);

// Asks the order of day, month and year when the reader's dates read more
// than one way, and sets it; false when the diver cancels.
bool askDateOrder(QWidget* parent, DiveReader& reader);

// Shows what an import or export did.
void showSummary(QWidget* parent, const QString& title, const QString& text);

// Answers both file dialogs: called with the title and filter, returns the
// file name (empty: cancelled) and may set the chosen filter.
using StandIn
    = std::function<QString(const QString& title, const QString& filter, QString* chosen)>;
class StandInForTesting : public ScopedTestHook<StandIn>
{
public:
    explicit StandInForTesting(StandIn standIn);
};
// Receives the summaries instead of a message box.
using SummarySink = std::function<void(const QString& text)>;
class SummarySinkForTesting : public ScopedTestHook<SummarySink>
{
public:
    explicit SummarySinkForTesting(SummarySink sink);
};
// Called at every progress step with the share done; returning false
// presses Cancel.
using ProgressHook = std::function<bool(double done)>;
class ProgressHookForTesting : public ScopedTestHook<ProgressHook>
{
public:
    explicit ProgressHookForTesting(ProgressHook hook);
};
const ProgressHook& progressHookForTesting();
// Answers the date order question: called with the dialog as shown, returns
// whether it was accepted (after choosing on it, if it likes).
using DateOrderStandIn = std::function<bool(DateOrderDialog& dialog)>;
class DateOrderStandInForTesting : public ScopedTestHook<DateOrderStandIn>
{
public:
    explicit DateOrderStandInForTesting(DateOrderStandIn standIn);
};

} // namespace InterchangeDialogs
} // namespace orvane
