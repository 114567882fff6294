#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <sys/types.h>

// Runs a piece of a test in a forked child, for what a test cannot do in its
// own process: be killed, lose its privileges, meet a full disk.
namespace ChildProcess {

struct Options
{
    // Runs the child as "nobody" when the test runs as root, since the
    // superuser ignores file permissions.
    bool unprivileged = false;
    // Limits the size of every file the child writes (0: no limit); a write
    // past it fails as on a full disk.
    off_t fileSizeLimit = 0;
};

// The child's exit code, or -1 if it did not exit on its own (killed,
// crashed) and -2 if it could not be started. `signal` gets the signal that
// ended it, 0 if none.
int run(const std::function<int()>& body, const Options& options = {}, int* signal = nullptr);

// Runs `body` in a child and returns what it returned; empty if the child
// did not get that far.
QByteArray runForText(const std::function<QByteArray()>& body, const Options& options = {});

// Opens a folder and the files in it to the unprivileged user.
void shareWithNobody(const QString& folder);

} // namespace ChildProcess
