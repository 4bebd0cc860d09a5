#include "cli/CommandLineRunner.h"
#include "platform/FileNameCodec.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <exception>

#include <limits.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Lines are shortened only for a terminal; piped output keeps whole names.
int terminalWidth()
{
    struct winsize size = {};
    if (!isatty(STDOUT_FILENO) || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) {
        return 0;
    }
    return size.ws_col;
}

// getcwd rather than QDir::currentPath, which decodes a folder name that is
// not UTF-8 lossily. Empty when the folder cannot be determined.
QString workingDirectory()
{
    char buffer[PATH_MAX];
    if (!getcwd(buffer, sizeof buffer)) {
        return QString();
    }
    return velno::decodeFileName(buffer);
}

} // namespace

int main(int argc, char** argv)
{
    // Decoded by the file-name codec before Qt sees argv:
    // QCoreApplication::arguments() would lose bytes that are not UTF-8.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments << velno::decodeFileName(argv[i]);
    }
    // The engine finds its resources beside the executable through the
    // application object.
    QCoreApplication app(argc, argv);

    QFile out;
    QFile err;
    if (!out.open(STDOUT_FILENO, QIODevice::WriteOnly) || !err.open(STDERR_FILENO, QIODevice::WriteOnly)) {
        return velno::CommandLineRunner::ExitUsageError;
    }
    velno::CommandLineRunner runner(&out, &err, workingDirectory(), terminalWidth());
    int status;
    try {
        status = runner.run(arguments);
    } catch (const std::exception& e) {
        err.write(QByteArray("velno-cli: internal error: ") + e.what() + '\n');
        status = velno::CommandLineRunner::ExitNotRenamable;
    }
    // A full disk or a closed pipe: the output is lost, which must not pass
    // for success, and what was done on disk must still be said.
    if (!out.flush() || out.error() != QFileDevice::NoError) {
        QByteArray message = "velno-cli: write error on standard output: " + out.errorString().toLocal8Bit();
        if (!runner.diskChange().isEmpty()) {
            message += "; " + runner.diskChange().toLocal8Bit();
        }
        err.write(message + '\n');
        status = velno::CommandLineRunner::ExitNotRenamable;
    }
    err.flush();
    // Ends here rather than through the destructors: taking apart the list
    // of a 100,000-file run costs about a tenth of a second and keeps
    // nothing. Everything that must outlast the process is done by now: the
    // output is flushed above, and a rename run wrote its undo journal (its
    // plan made durable before the first move) before it returned. Only the
    // descriptors are left, and the kernel closes them (which also releases
    // the journal folder's lock).
    std::fflush(nullptr);
    _exit(status);
}
