#include "app/VelnoController.h"

#include "app/ControlValues.h"
#include "app/MethodPanels.h"
#include "app/RunProgress.h"
#include "engine/FilesRenamer.h"
#include "platform/LocalizedStrings.h"
#include "platform/PathString.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace velno {

namespace {

// While a regular-expression preview runs one interpreter per row, the
// window cannot answer: say so with the cursor.
class BusyCursor
{
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

// --- Preview ---

void VelnoController::showNewNames()
{
    const MethodRequest request = myMethodPanels->currentRequest();
    if (const std::optional<int> result = computeNewNames(request)) {
        previewDidEnd(*result);
    }
}

std::optional<int> VelnoController::computeNewNames(const MethodRequest& request)
{
    int result = PPS_NO_NAME;
    bool computed = false;
    myBShowingRunOutcomes = false;
    myTableModel->reloadData([&] {
        computed = callingEngine([&] {
            std::optional<BusyCursor> busy;
            if (request.method == MethodTag::FindAndReplace && request.regularExpression) {
                busy.emplace();
            }
            result = makeNewNames(*myFrRenamer, request);
        });
    });
    return computed ? std::optional<int>(result) : std::nullopt;
}

void VelnoController::previewDidEnd(int result)
{
    if (allowsRenaming(result)) {
        myBtnRenameNow->setEnabled(true);
    } else {
        showErrorMessageOfPathPairState(result);
    }
}

void VelnoController::showErrorMessageOfPathPairState(int state)
{
    switch (state) {
    case PPS_EXIST:
        showErrorText(localizedStringForKey(QStringLiteral("ErrMessageExist")));
        break;
    case PPS_LONG:
        showErrorText(localizedStringForKey(QStringLiteral("ErrMessageLong")));
        break;
    case PPS_DOT_BEGINNING:
        showErrorText(localizedStringForKey(QStringLiteral("ErrMessageDotBeginning")));
        break;
    case PPS_INVALID_REGEXP:
        showErrorText(localizedStringForKey(QStringLiteral("ErrMessageInvalidRegexp")));
        break;
    case PPS_INVALID_CHARACTER:
        showErrorText(localizedStringForKey(QStringLiteral("ErrMessageInvalidCharacter")));
        break;
    case PPS_DUPLICATE:
        showErrorText(localizedStringForKey(QStringLiteral("ErrMessageDuplicate")));
        break;
    case PPS_NO_NAME:
        showErrorText(localizedStringForKey(QStringLiteral("ErrMessageNoName")));
        break;
    default:
        showErrorText(localizedStringForKey(QStringLiteral("ErrMessageUnknownState")).arg(state));
        break;
    }
}

// --- Rename run ---

void VelnoController::renameActually()
{
    const int rows = myFrRenamer->countOfAddedPaths();
    myProgress->start(rows);

    int ticked = 0;
    for (int row = 0; row < rows; ++row) {
        ticked += myFrRenamer->actualRenamingAtIndex(row) ? 1 : 0;
    }
    // Engine failures are shown by callingEngine; the outcomes tell the rest.
    callingEngine([this] { myFrRenamer->renameOldPathsToNew(); });
    myProgress->showAllSteps();
    // The engine refuses to start (or stops) a run it cannot journal; the
    // counts alone would not say why nothing moved.
    if (!myFrRenamer->lastRunError().isEmpty()) {
        showErrorText(
            localizedStringForKey(QStringLiteral("ErrMessageRunStopped")).arg(myFrRenamer->lastRunError()));
    }
    int renamed = 0;
    for (int row = 0; row < rows; ++row) {
        renamed += myFrRenamer->renameOutcomeAtIndex(row).kind == RenameOutcome::Renamed ? 1 : 0;
    }
    myBLastRunFailed = renamed < ticked;
    myBShowingRunOutcomes = true;
    myTableModel->reloadMarks();

    myTxtfldStatusMessage->setText(myBLastRunFailed
            ? localizedStringForKey(QStringLiteral("MessageDoneWithFailures"))
                  .arg(renamed)
                  .arg(ticked - renamed)
            : localizedStringForKey(QStringLiteral("MessageDone")));
    QTimer::singleShot(myAfterRenamingDelay, this, &VelnoController::careForSomethingAfterRenaming);
    myBtnRenameNow->setEnabled(false);
}

void VelnoController::endOneRenaming()
{
    myProgress->step();
}

void VelnoController::careForSomethingAfterRenaming()
{
    // A run that left items unrenamed keeps the list and its marks in view,
    // whatever the preferences say: clearing or quitting would hide the
    // failure.
    if (!myBLastRunFailed) {
        if (stateOf(myBtnclPrefClearListAutomatically) == 1) {
            myProgress->reset();
            myTableModel->reloadData(
                [this] { callingEngine([this] { myFrRenamer->clearRenamedPathPairs(); }); });
            myTxtfldStatusMessage->setText(QString());
        } else {
            terminate();
        }
    }
    emit caredForSomethingAfterRenaming();
}

// A preview's tip for a row that another row decides: the one that wants
// the same new name, or the one whose item moves off this row's new name.
RowMark VelnoController::markOfPreviewRow(int row) const
{
    const int related = myFrRenamer->relatedRowAtIndex(row);
    if (related < 0) {
        return {};
    }
    const QString other
        = mySmManager.stringWithSlushAndColonConverted(myFrRenamer->relativeSourcePathAtIndex(related));
    switch (myFrRenamer->pathPairStateAtIndex(row)) {
    case PPS_DUPLICATE:
        return { RowMark::None, localizedStringForKey(QStringLiteral("RowTipDuplicate")).arg(other) };
    case PPS_VALID:
        return { RowMark::None, localizedStringForKey(QStringLiteral("RowTipFreedBy")).arg(other) };
    default:
        return {};
    }
}

RowMark VelnoController::markOfRow(int row) const
{
    if (!myBShowingRunOutcomes) {
        return markOfPreviewRow(row);
    }
    const RenameOutcome outcome = myFrRenamer->renameOutcomeAtIndex(row);
    switch (outcome.kind) {
    case RenameOutcome::Renamed:
        return { RowMark::Renamed, localizedStringForKey(QStringLiteral("RowMarkRenamed")) };
    case RenameOutcome::Failed:
        return { RowMark::Failed, localizedStringForKey(QStringLiteral("RowMarkFailed")) };
    case RenameOutcome::FailedAtTemporaryName:
        return { RowMark::Failed,
            localizedStringForKey(QStringLiteral("RowMarkFailedAtTemporaryName"))
                .arg(
                    mySmManager.stringWithSlushAndColonConverted(lastPathComponent(outcome.temporaryPath))) };
    case RenameOutcome::NotRun:
    case RenameOutcome::NotTicked:
        break;
    }
    return {};
}

} // namespace velno
