#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace velno {

// Turns SIGTERM, SIGINT and SIGHUP (a logout, kill, Ctrl+C in a terminal)
// into a call on the event loop, so the program ends the way a quit does and
// keeps its settings. A signal handler may do almost nothing: it writes the
// signal's number into a pipe, and a socket notifier on the other end makes
// the call. One instance at a time; it puts the default handlers back when it
// goes.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(std::function<void(int signal)> onSignal, QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // False when the pipe could not be made; the signals then end the
    // program as they do by default.
    bool isActive() const { return myNotifier != nullptr; }

private:
    void readSignals();

    std::function<void(int)> myOnSignal;
    QSocketNotifier* myNotifier = nullptr;
};

} // namespace velno
