/*
 * Carries a signal from its handler to the event loop through a pipe. The constructor opens the
 * pipe before it installs the handlers, the handler writes one byte, and the notifier wakes
 * readSignals, which empties the pipe and calls the callback. The pipe is global because a signal
 * handler receives no object.
 */
#include "app/TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace velno {

namespace {

constexpr int handledSignals[] = { SIGTERM, SIGINT, SIGHUP };

// The pipe's ends: read by the notifier, written by the handler.
int signalPipe[2] = { -1, -1 };

extern "C" void writeSignalToPipe(int signal)
{
    // The handler may interrupt code that is about to read errno, so write must not leave its own
    // value there.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    // A full pipe already holds a signal to act on: losing this one is fine.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void(int)> onSignal, QObject* parent)
    : QObject(parent)
    , myOnSignal(std::move(onSignal))
{
    // Non-blocking, so that a full pipe cannot hang the handler and the read loop ends once the
    // pipe is empty.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        signalPipe[0] = signalPipe[1] = -1;
        return;
    }
    myNotifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(myNotifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignals);
    struct sigaction action = {};
    action.sa_handler = writeSignalToPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : handledSignals) {
        ::sigaction(signal, &action, nullptr);
    }
}

TerminationSignals::~TerminationSignals()
{
    if (!myNotifier) {
        return;
    }
    // The handlers go before the pipe closes; a late signal would otherwise write to a closed or
    // reused descriptor.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signal : handledSignals) {
        ::sigaction(signal, &action, nullptr);
    }
    delete myNotifier;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void TerminationSignals::readSignals()
{
    unsigned char byte = 0;
    int last = 0;
    // Signals that pile up become one call with the last: SIGINT (2) followed by SIGTERM (15)
    // reports 15.
    while (::read(signalPipe[0], &byte, 1) == 1) {
        last = byte;
    }
    if (last != 0 && myOnSignal) {
        myOnSignal(last);
    }
}

} // namespace velno
