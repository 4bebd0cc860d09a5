#include "strings/PerlWrapper.h"

#include "platform/FileNameCodec.h"
#include "platform/PathString.h"
#include "platform/Resources.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace velno {

namespace {

// A result this large is no file name; it can only come from a replacement
// that multiplies the text, and must not exhaust the application's memory.
constexpr qsizetype kOutputLimit = 64 * 1024 * 1024;

class UniqueFd
{
public:
    explicit UniqueFd(int fd = -1)
        : myFd(fd)
    { }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    int get() const { return myFd; }
    void reset(int fd = -1)
    {
        if (myFd >= 0) {
            ::close(myFd);
        }
        myFd = fd;
    }

private:
    int myFd;
};

std::string errorText(int error)
{
    return std::strerror(error);
}

void checkScriptFile(const QString& path)
{
    const QByteArray bytes = encodeFileName(path);
    struct stat info
    {
    };
    if (::stat(bytes.constData(), &info) != 0) {
        throw PerlLaunchException("cannot find the script " + path.toStdString() + ": " + errorText(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        throw PerlLaunchException("the script " + path.toStdString() + " is not a file");
    }
    if (::access(bytes.constData(), R_OK) != 0) {
        throw PerlLaunchException("cannot read the script " + path.toStdString() + ": " + errorText(errno));
    }
}

// Perl itself would report a missing script with a non-zero status, which
// would read as a rejected expression on every row. So would regex.pl when
// the general code it loads for some arguments is missing beside it.
void checkScript(const QString& path)
{
    checkScriptFile(path);
    if (lastPathComponent(path) == QLatin1StringView("regex.pl")) {
        checkScriptFile(stringByAppendingPathComponent(
            stringByDeletingLastPathComponent(path), QStringLiteral("regex_general.pl")));
    }
}

// One child on a pipe for its standard output. The destructor kills and
// reaps a child that is still there, so no path out of replace() leaves
// a zombie or a running process behind.
class Child
{
public:
    Child(const QByteArray& interpreter, const std::array<QByteArray, 5>& arguments)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            throw PerlLaunchException("cannot make a pipe: " + errorText(errno));
        }
        myOut.reset(fds[0]);
        UniqueFd writeEnd(fds[1]);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDOUT_FILENO);

        // The child starts with no blocked signals and SIGPIPE at its
        // default, whatever the application set for itself.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(interpreter.constData()));
        for (const QByteArray& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.constData()));
        }
        argv.push_back(nullptr);

        const int failure
            = ::posix_spawn(&myPid, interpreter.constData(), &actions, &attributes, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        if (failure != 0) {
            myPid = -1;
            throw PerlLaunchException(
                "cannot start " + interpreter.toStdString() + ": " + errorText(failure));
        }
#ifdef SYS_pidfd_open
        myPidFd.reset(static_cast<int>(::syscall(SYS_pidfd_open, myPid, 0)));
#endif
    }

    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    ~Child()
    {
        if (myPid > 0) {
            ::kill(myPid, SIGKILL);
            reap();
        }
    }

    // Reads the whole output while the child runs. Returns false when the
    // child had to be killed (time limit, oversized output).
    bool collect(QByteArray* output, std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        bool pipeOpen = true;
        while (pipeOpen || !myEnded) {
            const auto left
                = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return false;
            }
            // Once the child has ended, only what is already in the pipe
            // is read: a descendant holding the write end must not stall us.
            int timeout = myEnded ? 0 : static_cast<int>(std::min<long long>(left.count(), 1000));
            if (!pipeOpen && myPidFd.get() < 0) {
                timeout = 1; // no pidfd: look again shortly
            }

            std::array<pollfd, 2> watched {};
            nfds_t count = 0;
            if (pipeOpen) {
                watched[count++] = { myOut.get(), POLLIN, 0 };
            }
            if (!myEnded && myPidFd.get() >= 0) {
                watched[count++] = { myPidFd.get(), POLLIN, 0 };
            }
            const int ready = ::poll(count > 0 ? watched.data() : nullptr, count, timeout);
            if (ready < 0 && errno != EINTR) {
                return false;
            }
            if (ready == 0 && myEnded) {
                pipeOpen = false;
            }
            if (ready > 0 && pipeOpen && watched[0].revents != 0) {
                if (!readSome(output, &pipeOpen)) {
                    return false;
                }
            }
            if (!myEnded) {
                checkEnded();
            }
        }
        return true;
    }

    // The status as waitpid() reports it; the child is reaped.
    int status() const
    {
        return myStatus;
    }

private:
    bool readSome(QByteArray* output, bool* pipeOpen)
    {
        char buffer[65536];
        const ssize_t n = ::read(myOut.get(), buffer, sizeof buffer);
        if (n > 0) {
            output->append(buffer, n);
            return output->size() <= kOutputLimit;
        }
        if (n == 0) {
            *pipeOpen = false;
        } else if (errno != EINTR && errno != EAGAIN) {
            return false;
        }
        return true;
    }

    void checkEnded()
    {
        int status = 0;
        pid_t got;
        do {
            got = ::waitpid(myPid, &status, WNOHANG);
        } while (got < 0 && errno == EINTR);
        if (got == myPid || got < 0) {
            myStatus = got == myPid ? status : -1;
            myPid = -1;
            myEnded = true;
        }
    }

    void reap()
    {
        int status = 0;
        while (::waitpid(myPid, &status, 0) < 0 && errno == EINTR) { }
        myStatus = status;
        myPid = -1;
        myEnded = true;
    }

    pid_t myPid = -1;
    UniqueFd myOut;
    UniqueFd myPidFd;
    bool myEnded = false;
    int myStatus = -1;
};

} // namespace

PerlWrapper::PerlWrapper()
    : PerlWrapper(resourcesPath() + QStringLiteral("/regex.pl"))
{ }

PerlWrapper::PerlWrapper(const QString& scriptPath)
    : PerlWrapper(scriptPath, QString::fromLatin1(kInterpreterPath))
{ }

PerlWrapper::PerlWrapper(const QString& scriptPath, const QString& interpreterPath)
    : myMstrScriptPath(scriptPath)
    , myStrInterpreterPath(interpreterPath)
{ }

void PerlWrapper::setOptionG(bool on)
{
    myBOptionG = on;
    rebuildOptions();
}

void PerlWrapper::setOptionI(bool on)
{
    myBOptionI = on;
    rebuildOptions();
}

void PerlWrapper::rebuildOptions()
{
    QString options;
    if (myBOptionG) {
        options.append(QLatin1Char('g'));
    }
    if (myBOptionI) {
        options.append(QLatin1Char('i'));
    }
    myMstrOptions = options;
}

QString PerlWrapper::replace() const
{
    checkScript(myMstrScriptPath);

    const std::array<QByteArray, 5> arguments
        = { encodeFileName(myMstrScriptPath), encodeFileName(myStrOrigin), encodeFileName(myStrFound),
              encodeFileName(myStrReplacedWith), encodeFileName(myMstrOptions) };
    for (const QByteArray& argument : arguments) {
        // A command line cannot carry a NUL: the text would arrive cut short
        // and give a wrong result.
        if (argument.contains('\0')) {
            throw InvalidRegularExpressionException();
        }
    }

    Child child(encodeFileName(myStrInterpreterPath), arguments);
    QByteArray output;
    if (!child.collect(&output, myTimeLimit)) {
        throw InvalidRegularExpressionException();
    }
    const int status = child.status();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw InvalidRegularExpressionException();
    }
    return decodeFileName(output);
}

} // namespace velno
