/*
 * Forks the test process, applies the requested limits in the child, runs the given function there
 * and turns the wait status into a plain result. runForText() builds on run() and carries the
 * bytes back through a pipe, since the child's memory is a separate copy.
 */
#include "ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <exception>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ChildProcess {

namespace {
constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;

bool prepareChild(const Options& options)
{
    if (options.fileSizeLimit > 0) {
        // A write past the limit then fails instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{rlim_t(options.fileSizeLimit), rlim_t(options.fileSizeLimit)};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return false;
    }
    if (options.unprivileged && getuid() == 0) {
        // The groups go first: once setuid() has given up root, the process may no longer change
        // them.
        if (setgroups(0, nullptr) != 0 || setgid(NoGroup) != 0 || setuid(Nobody) != 0)
            return false;
    }
    return true;
}
} // namespace

int run(const std::function<int()>& body, const Options& options, int* signal)
{
    if (signal)
        *signal = 0;
    // Empties the stdio buffers before the fork, or text still waiting in them would be printed by
    // both processes.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return -2;
    if (child == 0) {
        // 111 reports that the preparation failed and 112 that the body threw, so a body should
        // not return these itself.
        int code = 111;
        if (prepareChild(options)) {
            try {
                code = body();
            } catch (const std::exception& error) {
                std::fprintf(stderr, "child: %s\n", error.what());
                code = 112;
            }
        }
        std::fflush(nullptr);
        // Skips the exit handlers and static destructors inherited from the parent, which is why
        // the flush above is done by hand.
        _exit(code);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) { }
    if (WIFSIGNALED(status) && signal)
        *signal = WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

QByteArray runForText(const std::function<QByteArray()>& body, const Options& options)
{
    int fds[2];
    if (pipe(fds) != 0)
        return QByteArray();
    run(
        [&] {
            close(fds[0]);
            const QByteArray text = body();
            qsizetype done = 0;
            while (done < text.size()) {
                // write() may take only part of the text, so the next round continues at `done`.
                const ssize_t n
                    = write(fds[1], text.constData() + done, size_t(text.size() - done));
                if (n <= 0)
                    return 1;
                done += n;
            }
            return 0;
        },
        options);
    // While the parent holds this end open, the read loop below would never see the end of the
    // data.
    close(fds[1]);
    QByteArray text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, n);
    close(fds[0]);
    return text;
}

void shareWithNobody(const QString& folder)
{
    const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
        | QFile::ExeOther;
    QFile::setPermissions(folder, all);
    // Only files directly in the folder are opened, without the execute right that the folder
    // itself needs to be entered.
    const QDir dir(folder);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden))
        QFile::setPermissions(entry.filePath(),
                              all & ~(QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
}

} // namespace ChildProcess
