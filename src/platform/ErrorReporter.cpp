/*
 * Turns a RuntimeError or std::exception thrown by a handler into a numbered report. Each report
 * goes to the one shared sink when a test has set it, and otherwise to a message box.
 */
#include "ErrorReporter.h"

#include <QMessageBox>
#include <exception>

namespace orvane::ErrorReporter {

namespace {
// A static inside a function is built on first use, so no start-up order matters; report() reads
// the same object that SinkForTesting hands to its hook.
Sink& sink()
{
    static Sink s;
    return s;
}
} // namespace

void report(QWidget* parent, int number, const QString& text)
{
    if (sink()) {
        sink()(number, text);
        return;
    }
    QMessageBox::warning(parent, QStringLiteral("Orvane"),
                         QStringLiteral("%1\n\n(Error %2)").arg(text).arg(number));
}

bool guarded(QWidget* parent, const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const RuntimeError& error) {
        report(parent, error);
    } catch (const std::exception& error) {
        // Anything else is a fault of ours; say so rather than end the program.
        report(parent, 51,
               QStringLiteral("Internal error: %1").arg(QString::fromLocal8Bit(error.what())));
    }
    return false;
}

SinkForTesting::SinkForTesting(Sink s)
    : ScopedTestHook(sink(), std::move(s))
{
}

} // namespace orvane::ErrorReporter
