#pragma once

#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace velno {

class FilesRenamer;

// One piece of engine work (a preview, an intake) on a thread of its own,
// over a copy of the renamer (FilesRenamer::copyForWork), so that the window
// goes on answering and the table goes on reading the list as it was. Only
// the thread touches the copy until the work has ended; then the main thread
// takes the copy's list over in one step, or drops it.
class EngineWork : public QObject
{
    Q_OBJECT

public:
    // What runs on the thread; its value is the work's result.
    using Job = std::function<int(FilesRenamer&)>;

    EngineWork(std::unique_ptr<FilesRenamer> copy, Job job);
    // Stops the work and waits for its thread: a regular-expression child is
    // killed at once, and every other step asks often (see
    // FilesRenamer::setProgress).
    ~EngineWork() override;
    EngineWork(const EngineWork&) = delete;
    EngineWork& operator=(const EngineWork&) = delete;

    void start();
    // Asks the work to stop; it ends soon after, throwing its work away.
    void stop() { myBStop = true; }
    // Waits up to LIMIT (milliseconds::max(): for ever) for the end; true
    // once it has ended.
    bool waitFor(std::chrono::milliseconds limit);
    bool hasEnded() const;

    // While it runs: the steps done and the steps in all (0 while not known).
    int stepsDone() const { return myIDone; }
    int stepsInAll() const { return myITotal; }

    // Once it has ended: the copy it worked on, the job's result, and what
    // the job threw (nothing when it returned).
    FilesRenamer& renamer() const { return *myCopy; }
    std::unique_ptr<FilesRenamer> takeRenamer();
    int result() const { return myIResult; }
    std::exception_ptr error() const { return myError; }
    // Whether it ended because it was told to stop.
    bool stopped() const { return myBStopped; }

signals:
    // From the work's thread, once, after it has ended; a connection to an
    // object of the main thread gets it there through the event loop.
    void ended();

private:
    void run();

    std::unique_ptr<FilesRenamer> myCopy;
    Job myJob;
    std::thread myThread;
    std::atomic<bool> myBStop = false;
    std::atomic<int> myIDone = 0;
    std::atomic<int> myITotal = 0;
    mutable std::mutex myMutex;
    std::condition_variable myEnd;
    bool myBEnded = false;
    bool myBStopped = false;
    int myIResult = 0;
    std::exception_ptr myError;
};

} // namespace velno
