#pragma once

#include "RuntimeError.h"
#include "ScopedTestHook.h"

#include <QString>
#include <functional>

class QWidget;

namespace orvane {

// The guard at the edge of every event handler: a numbered error that no
// handler dealt with reaches the diver as a message with its number and text,
// and the program goes on running.
namespace ErrorReporter {

void report(QWidget* parent, int number, const QString& text);
inline void report(QWidget* parent, const RuntimeError& error)
{
    report(parent, error.number(), error.text());
}

// Runs a handler and reports whatever it throws. Returns false when it threw.
bool guarded(QWidget* parent, const std::function<void()>& handler);

// Tests collect the reports instead of answering message boxes.
using Sink = std::function<void(int number, const QString& text)>;
class SinkForTesting : public ScopedTestHook<Sink>
{
public:
    explicit SinkForTesting(Sink sink);
};

} // namespace ErrorReporter
} // namespace orvane
