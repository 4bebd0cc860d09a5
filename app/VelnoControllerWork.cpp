// The controller's background work: a preview or an intake runs on a copy
// of the list on a thread of its own (EngineWork) while the window answers;
// the finished list replaces the window's in one step, and a cancelled one
// is dropped, so the table only ever reads a whole list.

#include "app/VelnoController.h"

#include "app/EngineWork.h"
#include "app/RunProgress.h"
#include "engine/FilesRenamer.h"
#include "platform/LocalizedStrings.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace velno {

namespace {

// Often enough for the bar to move smoothly, seldom enough to cost nothing.
constexpr int workProgressIntervalMs = 50;
constexpr int showWorkDelayMs = 500;

} // namespace

void VelnoController::setUpWorkProgress()
{
    myWorkShowTimer = new QTimer(this);
    myWorkShowTimer->setSingleShot(true);
    myWorkShowTimer->setInterval(showWorkDelayMs);
    connect(myWorkShowTimer, &QTimer::timeout, this, &VelnoController::showWorkProgress);
    myWorkProgressTimer = new QTimer(this);
    myWorkProgressTimer->setInterval(workProgressIntervalMs);
    connect(myWorkProgressTimer, &QTimer::timeout, this, &VelnoController::updateWorkProgress);

    // Beside the bar, which it stops.
    QWidget* bar = myPidIndicator;
    auto* row = bar->parentWidget()->findChild<QBoxLayout*>(QStringLiteral("hBoxLayout9"));
    myBtnCancelWork
        = new QPushButton(localizedStringForKey(QStringLiteral("ButtonCancelWork")), bar->parentWidget());
    myBtnCancelWork->setObjectName(QStringLiteral("myBtnCancelWork"));
    myBtnCancelWork->setToolTip(localizedStringForKey(QStringLiteral("TipCancelWork")));
    myBtnCancelWork->setShortcut(QKeySequence(Qt::Key_Escape));
    myBtnCancelWork->hide();
    if (row) {
        row->insertWidget(row->indexOf(bar) + 1, myBtnCancelWork);
    }
    connect(myBtnCancelWork, &QPushButton::clicked, this, &VelnoController::cancelWork);
}

void VelnoController::setShowWorkDelay(std::chrono::milliseconds delay)
{
    myWorkShowTimer->setInterval(int(delay.count()));
}

void VelnoController::startWork(WorkKind kind, std::function<int(FilesRenamer&)> job,
    std::function<void(EngineWork&)> end, bool busyCursor)
{
    myWorkKind = kind;
    myWorkEnd = std::move(end);
    myWork = std::make_unique<EngineWork>(myFrRenamer->copyForWork(), std::move(job));
    // The signal may come for a work already taken in while waiting below,
    // or replaced since: the work's own state decides.
    connect(myWork.get(), &EngineWork::ended, this, [this] {
        if (myWork && myWork->hasEnded()) {
            endWork();
        }
    });
    if (busyCursor) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        myBWorkCursor = true;
    }
    updateRenameButton();
    myWork->start();
    if (myWork->waitFor(myForegroundWait)) {
        endWork();
        return;
    }
    myStrStatusBeforeWork = myTxtfldStatusMessage->text();
    myWorkShowTimer->start();
}

void VelnoController::endWork()
{
    const std::unique_ptr<EngineWork> work = std::move(myWork);
    const std::function<void(EngineWork&)> end = std::exchange(myWorkEnd, nullptr);
    // The outcome says what the status line says next; a failure, which
    // changes nothing, leaves it as it was before the work.
    const bool shown = myBWorkShown;
    clearWorkProgress();
    if (shown) {
        myTxtfldStatusMessage->setText(myStrStatusBeforeWork);
    }
    if (!work->stopped() && end) {
        end(*work);
    }
    // The copy holds the list as it was before.
    dropList(work->takeRenamer());
    updateRenameButton();
    emit workEnded();
    // What came in while it ran.
    if (!myPendingIntake.isEmpty() && !myWork) {
        addSourcePaths(std::exchange(myPendingIntake, QStringList()));
    } else if (std::exchange(myBPreviewAfterIntake, false) && !myWork) {
        previewNewNames(PreviewTrigger::Command);
    }
}

void VelnoController::cancelWork()
{
    if (!myWork) {
        return;
    }
    // Waits for the thread, which stops within moments. A work that had
    // already finished is dropped all the same: its end is forgotten, as
    // is what came in while it ran.
    myWork->stop();
    myWork->waitFor(std::chrono::milliseconds::max());
    myWorkEnd = nullptr;
    myPendingIntake.clear();
    myBPreviewAfterIntake = false;
    endWork();
}

void VelnoController::dropList(std::unique_ptr<FilesRenamer> renamer)
{
    if (myListDropper.joinable()) {
        myListDropper.join();
    }
    // Its strings are shared with the list shown, through counts that are
    // safe to lower from any thread.
    myListDropper = std::thread([dropped = std::move(renamer)]() mutable { dropped.reset(); });
}

bool VelnoController::takeListOfWork(EngineWork& work)
{
    if (work.error()) {
        callingEngine([&] { std::rethrow_exception(work.error()); });
        return false;
    }
    myTableModel->reloadData([&] { myFrRenamer->takeListOf(work.renamer()); });
    return true;
}

void VelnoController::showWorkProgress()
{
    if (!myWork) {
        return;
    }
    myBWorkShown = true;
    if (myBWorkCursor) {
        // The window answers: busy, not waiting.
        QApplication::changeOverrideCursor(Qt::BusyCursor);
    }
    myTxtfldStatusMessage->setText(
        localizedStringForKey(myWorkKind == WorkKind::Preview ? QStringLiteral("MessagePreviewing")
                                                              : QStringLiteral("MessageAdding")));
    myBtnCancelWork->show();
    myPidIndicator->show();
    updateWorkProgress();
    myWorkProgressTimer->start();
}

void VelnoController::updateWorkProgress()
{
    if (!myWork) {
        return;
    }
    // Without a total the bar is a busy indicator.
    const int total = myWork->stepsInAll();
    myPidIndicator->setRange(0, std::max(total, 0));
    if (total > 0) {
        myPidIndicator->setValue(std::min(myWork->stepsDone(), total));
    }
}

void VelnoController::clearWorkProgress()
{
    myWorkShowTimer->stop();
    myWorkProgressTimer->stop();
    if (myBWorkShown) {
        myBWorkShown = false;
        myBtnCancelWork->hide();
        myProgress->reset();
    }
    if (myBWorkCursor) {
        myBWorkCursor = false;
        QApplication::restoreOverrideCursor();
    }
}

} // namespace velno
