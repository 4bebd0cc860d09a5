/*
 * Runs a job on a second thread and hands its outcome back. Two atomics carry progress out and a
 * third carries the stop request in, through the renamer's progress callback. The outcome is
 * stored under a mutex before waiters wake and the signal goes out. Call start() at most once.
 */
#include "app/EngineWork.h"

#include "engine/FilesRenamer.h"

namespace velno {

EngineWork::EngineWork(std::unique_ptr<FilesRenamer> copy, Job job)
    : myCopy(std::move(copy))
    , myJob(std::move(job))
{
    myCopy->setProgress([this](int done, int total) {
        myIDone.store(done, std::memory_order_relaxed);
        myITotal.store(total, std::memory_order_relaxed);
        return !myBStop.load(std::memory_order_relaxed);
    });
}

EngineWork::~EngineWork()
{
    stop();
    // Not joinable when start() was never called.
    if (myThread.joinable()) {
        myThread.join();
    }
}

void EngineWork::start()
{
    myThread = std::thread([this] { run(); });
}

void EngineWork::run()
{
    int result = 0;
    std::exception_ptr error;
    bool stopped = false;
    try {
        result = myJob(*myCopy);
    } catch (const WorkStopped&) {
        stopped = true;
    } catch (...) {
        error = std::current_exception();
    }
    {
        // The getters for the result, the error and the stopped flag take no lock, so read them
        // only after waitFor() or hasEnded() has returned true, or ended() has arrived.
        const std::lock_guard lock(myMutex);
        myIResult = result;
        myError = error;
        myBStopped = stopped || myBStop;
        myBEnded = true;
    }
    myEnd.notify_all();
    emit ended();
}

bool EngineWork::waitFor(std::chrono::milliseconds limit)
{
    std::unique_lock lock(myMutex);
    // wait_for would overflow converting the longest wait to the clock's.
    if (limit == std::chrono::milliseconds::max()) {
        myEnd.wait(lock, [this] { return myBEnded; });
        return true;
    }
    return myEnd.wait_for(lock, limit, [this] { return myBEnded; });
}

std::unique_ptr<FilesRenamer> EngineWork::takeRenamer()
{
    // renamer() must not be called after this.
    return std::move(myCopy);
}

bool EngineWork::hasEnded() const
{
    const std::lock_guard lock(myMutex);
    return myBEnded;
}

} // namespace velno
