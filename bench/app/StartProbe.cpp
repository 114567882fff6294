// Starts as the program does and says when its window is up, for the
// start-up benchmark: "program" starts the logbook window, "bare" a plain
// main window holding the same form, the floor. Once the window is exposed
// it prints "shown", the processor time spent so far (ms, every thread) and
// what the process has read (/proc/self/io rchar and read_bytes), then ends.
// Before that line the window says how long each of its start-up
// steps took: "step <name> <wall ms> <processor ms>".

#include "ProgramFolder.h"
#include "ResidentMemory.h"
#include "StartupSteps.h"
#include "frmOrvane.h"
#include "ui_frmOrvane.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QScreen>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>

namespace {

QByteArrayList steps;

void keepStep(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtDebugMsg && qstrcmp(context.category, "orvane.startup") == 0)
        steps << "step " + message.toUtf8() + '\n';
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3)
        return 2;
    const bool program = qstrcmp(argv[1], "program") == 0;
    std::signal(SIGXFSZ, SIG_IGN);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvane"));
    QApplication::setOrganizationName(QStringLiteral("Orvane"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.orvane.Orvane"));
    const orvane::ProgramFolder::PathForTesting programFolder(QString::fromLocal8Bit(argv[2]));

    QLoggingCategory::setFilterRules(QStringLiteral("orvane.startup.debug=true"));
    qInstallMessageHandler(keepStep);
    orvane::StartupSteps::collect();
    std::unique_ptr<QMainWindow> window;
    Ui::frmOrvane form;
    if (program) {
        auto logbookWindow = std::make_unique<frmOrvane>();
        logbookWindow->Form_Load();
        window = std::move(logbookWindow);
    } else {
        orvane::StartupSteps::begin();
        window = std::make_unique<QMainWindow>();
        form.setupUi(window.get());
        orvane::StartupSteps::done("form");
    }
    if (const QScreen* screen = window->screen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return 1;
    orvane::StartupSteps::done("shown");
    orvane::StartupSteps::report();
    for (const QByteArray& step : std::as_const(steps))
        std::fputs(step.constData(), stdout);
    std::printf("shown %.3f %.0f %.0f\n", processCpuMs(), readSoFar("rchar:"),
                readSoFar("read_bytes:"));
    std::fflush(stdout);
    return 0;
}
