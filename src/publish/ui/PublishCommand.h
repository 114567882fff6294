#pragma once

#include "ScopedTestHook.h"

#include <QString>
#include <functional>

class QWidget;

namespace orvane {

class DataControl;

// Tools > Publish logbook: writes what the window holds pending, asks the
// diver to confirm (naming the folder and the number of dives), publishes
// with a progress dialog that can cancel, and tells how it went.
namespace PublishCommand {

void run(QWidget* parent, DataControl& data, const QString& htmlPath, bool metricUnits);

// Tests answer the questions and take the messages instead of a diver.
struct Prompts
{
    std::function<bool(const QString& question)> confirm;
    std::function<void(const QString& message)> inform;
};
class PromptsForTesting : public ScopedTestHook<Prompts>
{
public:
    explicit PromptsForTesting(Prompts prompts);
};

} // namespace PublishCommand
} // namespace orvane
