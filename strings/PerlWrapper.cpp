#include "strings/PerlWrapper.h"

#include "platform/FileNameCodec.h"
#include "platform/PathString.h"
#include "platform/Resources.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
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

using Clock = std::chrono::steady_clock;

// How a child's output was collected.
enum class Collected
{
    Ended, // the child ended and its whole output is read
    TimedOut, // killed at the time limit
    Failed, // killed: oversized output, or the pipe failed
};

void setNonBlocking(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// One child on a pipe for its standard output and, when asked, a socket for
// its standard input (a socket, not a pipe, so that writing to a child that
// has died raises no SIGPIPE in the application). The destructor kills and
// reaps a child that is still there, so no path out leaves a zombie or a
// running process behind.
class Child
{
public:
    Child(const QByteArray& interpreter, const std::vector<QByteArray>& arguments, bool withInput)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            throw PerlLaunchException("cannot make a pipe: " + errorText(errno));
        }
        myOut.reset(fds[0]);
        UniqueFd writeEnd(fds[1]);
        UniqueFd readEnd;
        if (withInput) {
            if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
                throw PerlLaunchException("cannot make a socket pair: " + errorText(errno));
            }
            myIn.reset(fds[0]);
            readEnd.reset(fds[1]);
            ::shutdown(myIn.get(), SHUT_RD);
        }

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDOUT_FILENO);
        if (withInput) {
            posix_spawn_file_actions_adddup2(&actions, readEnd.get(), STDIN_FILENO);
        }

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
        if (withInput) {
            setNonBlocking(myIn.get());
            setNonBlocking(myOut.get());
        }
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

    int out() const
    {
        return myOut.get();
    }
    int in() const
    {
        return myIn.get();
    }
    void closeInput()
    {
        myIn.reset();
    }

    // Reads the whole output while the child runs.
    Collected collect(QByteArray* output, std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        bool pipeOpen = true;
        while (pipeOpen || !myEnded) {
            const auto left
                = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return Collected::TimedOut;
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
                return Collected::Failed;
            }
            if (ready == 0 && myEnded) {
                pipeOpen = false;
            }
            if (ready > 0 && pipeOpen && watched[0].revents != 0) {
                if (!readSome(output, &pipeOpen)) {
                    return Collected::Failed;
                }
            }
            if (!myEnded) {
                checkEnded();
            }
        }
        return Collected::Ended;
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
    UniqueFd myIn;
    UniqueFd myPidFd;
    bool myEnded = false;
    int myStatus = -1;
};

using Clock = std::chrono::steady_clock;

// Hands each text's result to the caller in order, and asks the caller now
// and then, not on every text, whether to go on.
class Delivery
{
public:
    Delivery(qsizetype total, const PerlWrapper::Take& take, const PerlWrapper::GoOn& goOn)
        : myTotal(total)
        , myTake(take)
        , myGoOn(goOn)
    { }

    qsizetype done() const { return myDone; }
    bool complete() const { return myDone == myTotal; }
    bool stopped() const { return myStopped; }
    int timedOut() const { return myTimedOut; }

    // False when the caller asked to stop.
    bool deliver(RegexRowResult::Kind kind, QString text = QString())
    {
        myTimedOut += kind == RegexRowResult::TimedOut ? 1 : 0;
        myStopped = !myTake(myDone++, RegexRowResult { kind, std::move(text) });
        return !myStopped;
    }

    bool goOn()
    {
        if (!myGoOn || myStopped) {
            return !myStopped;
        }
        const Clock::time_point now = Clock::now();
        if (now >= myNextAsk) {
            myNextAsk = now + std::chrono::milliseconds(15);
            myStopped = !myGoOn(myDone);
        }
        return !myStopped;
    }

private:
    qsizetype myTotal;
    const PerlWrapper::Take& myTake;
    const PerlWrapper::GoOn& myGoOn;
    qsizetype myDone = 0;
    int myTimedOut = 0;
    bool myStopped = false;
    Clock::time_point myNextAsk {};
};

// How one batch child's work ended.
enum class BatchEnd
{
    Done, // every text has its result
    NotBatch, // the script did not answer the batch mode
    TextTimedOut, // the last result was TimedOut; the child is gone
    Stalled, // no answer within the time limit, but which text is to blame is
             // not known: the child gathers its answers unless told otherwise
    TextFailed, // the child died or spoke out of turn; the last result was Rejected
    Stopped, // the caller said stop
};

// One "regex.pl --batch" child working through the texts from a given one
// on (the protocol is described in regex_general.pl). Texts are written
// ahead of the answers, so the child never waits for the application; each
// text's time runs from when the child could start it: its answer to the
// text before, or the text's last byte written, whichever came later.
class BatchChild
{
public:
    static constexpr char kGreeting[] = "velno-regex-batch 1";

    // `answersEach`: the child writes every answer at once, so that a text
    // that runs past the limit is known; otherwise it gathers them, which is
    // cheaper.
    BatchChild(const QByteArray& interpreter, const QByteArray& script, const QByteArray& header,
        bool answersEach, const QStringList& origins, Delivery* delivery, std::chrono::milliseconds limit)
        : myChild(interpreter, { script, QByteArrayLiteral("--batch") }, true)
        , myAnswersEach(answersEach)
        , myOrigins(origins)
        , myDelivery(delivery)
        , myLimit(limit)
        , myNextToSend(delivery->done())
        , myPending(header + (answersEach ? QByteArrayLiteral("1") : QByteArray()) + '\0')
        , myAnsweredAt(Clock::now())
    { }

    BatchEnd run()
    {
        bool outputOpen = true;
        while (true) {
            if (const std::optional<BatchEnd> parsed = parse()) {
                return *parsed;
            }
            if (myDelivery->complete()) {
                return BatchEnd::Done;
            }
            if (!outputOpen) {
                return failAwaited();
            }
            if (!write()) {
                return failAwaited();
            }
            const Clock::time_point now = Clock::now();
            const std::optional<Clock::time_point> deadline = awaitedDeadline();
            if (deadline && now >= *deadline) {
                // The answer may have come while the caller took its time.
                outputOpen = read();
                if (const std::optional<BatchEnd> parsed = parse()) {
                    return *parsed;
                }
                if (awaitedDeadline() == deadline) {
                    if (myPhase != Phase::Texts) {
                        return BatchEnd::NotBatch;
                    }
                    if (!myAnswersEach) {
                        return BatchEnd::Stalled;
                    }
                    return myDelivery->deliver(RegexRowResult::TimedOut) ? BatchEnd::TextTimedOut
                                                                         : BatchEnd::Stopped;
                }
                continue;
            }
            if (!myDelivery->goOn()) {
                return BatchEnd::Stopped;
            }

            // Woken at the deadline, and often enough to ask the progress call.
            auto wait = std::chrono::milliseconds(50);
            if (deadline) {
                wait = std::min(wait, std::chrono::ceil<std::chrono::milliseconds>(*deadline - now));
            }
            std::array<pollfd, 2> watched {};
            nfds_t count = 0;
            watched[count++] = { myChild.out(), POLLIN, 0 };
            if (myChild.in() >= 0 && myPendingOffset < myPending.size()) {
                watched[count++] = { myChild.in(), POLLOUT, 0 };
            }
            if (::poll(watched.data(), count, static_cast<int>(wait.count())) < 0 && errno != EINTR) {
                return failAwaited();
            }
            if (watched[0].revents != 0) {
                outputOpen = read();
            }
        }
    }

private:
    enum class Phase
    {
        Greeting,
        Header,
        Texts,
    };

    std::optional<Clock::time_point> awaitedDeadline() const
    {
        if (myPhase != Phase::Texts) {
            return myAnsweredAt + myLimit;
        }
        // The awaited text is the oldest one not answered; until its last
        // byte is written, the child is waiting for the application.
        const qsizetype awaited = myDelivery->done();
        if (myWritten.empty() || myWritten.front().index != awaited || !myWritten.front().at) {
            return std::nullopt;
        }
        return std::max(myAnsweredAt, *myWritten.front().at) + myLimit;
    }

    // Answers what the child has said so far; a result when the work ends.
    std::optional<BatchEnd> parse()
    {
        while (true) {
            if (!answerUnsent()) {
                return BatchEnd::Stopped;
            }
            if (myDelivery->complete()) {
                return std::nullopt;
            }
            const qsizetype end = myInput.indexOf('\0', myInputOffset);
            if (end < 0) {
                if (myInput.size() - myInputOffset > kOutputLimit + 1) {
                    return failAwaited();
                }
                compactInput();
                return std::nullopt;
            }
            const QByteArrayView field(myInput.constData() + myInputOffset, end - myInputOffset);
            myInputOffset = end + 1;
            myAnsweredAt = Clock::now();
            switch (myPhase) {
            case Phase::Greeting:
                if (field != QByteArrayView(kGreeting)) {
                    return BatchEnd::NotBatch;
                }
                myPhase = Phase::Header;
                break;
            case Phase::Header:
                if (field == "-") {
                    // The expression cannot be used: every text is rejected.
                    while (!myDelivery->complete()) {
                        if (!myDelivery->deliver(RegexRowResult::Rejected)) {
                            return BatchEnd::Stopped;
                        }
                    }
                    return BatchEnd::Done;
                }
                if (field != "+") {
                    return BatchEnd::NotBatch;
                }
                myPhase = Phase::Texts;
                break;
            case Phase::Texts:
                if (myWritten.empty() || myWritten.front().index != myDelivery->done()) {
                    return failAwaited(); // an answer to a text not yet sent
                }
                popWritten();
                bool goOn = true;
                if (field.startsWith('+')) {
                    goOn = myDelivery->deliver(
                        RegexRowResult::Replaced, decodeFileName(field.sliced(1).toByteArray()));
                } else if (field == "-") {
                    goOn = myDelivery->deliver(RegexRowResult::Rejected);
                } else {
                    return failAwaited();
                }
                if (!goOn) {
                    return BatchEnd::Stopped;
                }
                break;
            }
        }
    }

    // Texts that cannot be sent (a NUL cannot be framed, nor passed on a
    // command line) are rejected in their turn without asking the child.
    // False when the caller said stop.
    bool answerUnsent()
    {
        while (myPhase == Phase::Texts && !myWritten.empty() && myWritten.front().index == myDelivery->done()
            && myWritten.front().unsent) {
            popWritten();
            if (!myDelivery->deliver(RegexRowResult::Rejected)) {
                return false;
            }
        }
        return true;
    }

    void popWritten()
    {
        myWritten.pop_front();
        myMarked = std::max<qsizetype>(myMarked - 1, 0);
    }

    void compactInput()
    {
        if (myInputOffset > 0 && myInputOffset * 2 >= myInput.size()) {
            myInput.remove(0, myInputOffset);
            myInputOffset = 0;
        }
    }

    BatchEnd failAwaited()
    {
        if (myPhase != Phase::Texts) {
            return BatchEnd::NotBatch;
        }
        return myDelivery->deliver(RegexRowResult::Rejected) ? BatchEnd::TextFailed : BatchEnd::Stopped;
    }

    // False when the child's output has ended.
    bool read()
    {
        char buffer[65536];
        while (true) {
            const ssize_t n = ::read(myChild.out(), buffer, sizeof buffer);
            if (n > 0) {
                myInput.append(buffer, n);
                if (n < qsizetype(sizeof buffer)) {
                    return true;
                }
            } else if (n == 0) {
                return false;
            } else if (errno == EINTR) {
                continue;
            } else {
                return errno == EAGAIN || errno == EWOULDBLOCK;
            }
        }
    }

    // Keeps some texts written ahead; false when the child will not take them.
    bool write()
    {
        if (myChild.in() < 0) {
            return true;
        }
        if (myPending.size() - myPendingOffset < 16 * 1024) {
            refill();
        }
        while (myPendingOffset < myPending.size()) {
            const ssize_t n = ::send(myChild.in(), myPending.constData() + myPendingOffset,
                std::size_t(myPending.size() - myPendingOffset), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                if (errno == EAGAIN || errno == EWOULDBLOCK) {
                    break;
                }
                return false;
            }
            myPendingOffset += n;
            myWrittenBytes += n;
        }
        const Clock::time_point now = Clock::now();
        while (myMarked < qsizetype(myWritten.size())
            && myWritten[std::size_t(myMarked)].end <= myWrittenBytes) {
            myWritten[std::size_t(myMarked++)].at = now;
        }
        if (myPendingOffset == myPending.size() && myNextToSend == myOrigins.size()) {
            myChild.closeInput();
        }
        return true;
    }

    void refill()
    {
        myPending.remove(0, myPendingOffset);
        myPendingOffset = 0;
        while (myNextToSend < myOrigins.size() && myPending.size() < 64 * 1024) {
            const QByteArray bytes = encodeFileName(myOrigins[myNextToSend]);
            const bool unsent = bytes.contains('\0');
            if (!unsent) {
                myPending.append(bytes);
                myPending.append('\0');
            }
            myWritten.push_back(
                { myNextToSend, myWrittenBytes + myPending.size() - myPendingOffset, unsent, {} });
            ++myNextToSend;
        }
    }

    struct Sent
    {
        qsizetype index;
        qint64 end; // in bytes written to the child since it started
        bool unsent;
        std::optional<Clock::time_point> at; // when its last byte was written
    };

    Child myChild;
    bool myAnswersEach;
    const QStringList& myOrigins;
    Delivery* myDelivery;
    std::chrono::milliseconds myLimit;
    Phase myPhase = Phase::Greeting;
    qsizetype myNextToSend;
    QByteArray myPending;
    qsizetype myPendingOffset = 0;
    qint64 myWrittenBytes = 0;
    std::deque<Sent> myWritten;
    qsizetype myMarked = 0; // the first ones of myWritten, whose time is known
    QByteArray myInput;
    qsizetype myInputOffset = 0;
    Clock::time_point myAnsweredAt;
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
    return runOnce(myStrOrigin);
}

QString PerlWrapper::runOnce(const QString& origin) const
{
    const std::vector<QByteArray> arguments = { encodeFileName(myMstrScriptPath), encodeFileName(origin),
        encodeFileName(myStrFound), encodeFileName(myStrReplacedWith), encodeFileName(myMstrOptions) };
    for (const QByteArray& argument : arguments) {
        // A command line cannot carry a NUL: the text would arrive cut short
        // and give a wrong result.
        if (argument.contains('\0')) {
            throw InvalidRegularExpressionException();
        }
    }

    Child child(encodeFileName(myStrInterpreterPath), arguments, false);
    QByteArray output;
    switch (child.collect(&output, myTimeLimit)) {
    case Collected::Ended:
        break;
    case Collected::TimedOut:
        throw RegularExpressionTimedOutException();
    case Collected::Failed:
        throw InvalidRegularExpressionException();
    }
    const int status = child.status();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw InvalidRegularExpressionException();
    }
    return decodeFileName(output);
}

RegexRowResult PerlWrapper::resultOfOnce(const QString& origin) const
{
    try {
        return { RegexRowResult::Replaced, runOnce(origin) };
    } catch (const RegularExpressionTimedOutException&) {
        return { RegexRowResult::TimedOut, QString() };
    } catch (const InvalidRegularExpressionException&) {
        return { RegexRowResult::Rejected, QString() };
    }
}

std::vector<RegexRowResult> PerlWrapper::replaceEach(const QStringList& origins) const
{
    std::vector<RegexRowResult> results;
    results.reserve(std::size_t(origins.size()));
    replaceEach(origins, [&results](qsizetype, RegexRowResult&& result) {
        results.push_back(std::move(result));
        return true;
    });
    return results;
}

void PerlWrapper::replaceEach(const QStringList& origins, const Take& take, const GoOn& goOn) const
{
    if (origins.isEmpty()) {
        return;
    }
    checkScript(myMstrScriptPath);
    Delivery delivery(origins.size(), take, goOn);

    const QByteArray pattern = encodeFileName(myStrFound);
    const QByteArray replacement = encodeFileName(myStrReplacedWith);
    if (pattern.contains('\0') || replacement.contains('\0')) {
        while (!delivery.complete() && delivery.deliver(RegexRowResult::Rejected)) { }
        return;
    }
    const QByteArray header = pattern + '\0' + replacement + '\0' + encodeFileName(myMstrOptions) + '\0';
    const QByteArray interpreter = encodeFileName(myStrInterpreterPath);
    const QByteArray script = encodeFileName(myMstrScriptPath);

    bool batching = myBBatching;
    bool answersEach = false;
    while (!delivery.complete() && !delivery.stopped()) {
        if (delivery.timedOut() >= kTimedOutTextsBeforeGivingUp) {
            while (!delivery.complete() && delivery.deliver(RegexRowResult::NotTried)) { }
            return;
        }
        if (!batching) {
            if (delivery.goOn()) {
                RegexRowResult result = resultOfOnce(origins[delivery.done()]);
                delivery.deliver(result.kind, std::move(result.text));
            }
            continue;
        }
        // After a text that timed out or failed, a fresh child goes on with
        // the next one. A stalled child had answers it had not written yet:
        // its successor starts at the first text without an answer and
        // writes each answer at once, so the next stall names its text (the
        // first costs the limit twice). A script that does not answer the
        // batch mode gets one call per text from here on.
        switch (BatchChild(interpreter, script, header, answersEach, origins, &delivery, myTimeLimit).run()) {
        case BatchEnd::NotBatch:
            batching = false;
            break;
        case BatchEnd::Stalled:
            answersEach = true;
            break;
        case BatchEnd::Done:
        case BatchEnd::TextTimedOut:
        case BatchEnd::TextFailed:
        case BatchEnd::Stopped:
            break;
        }
    }
}

} // namespace velno
