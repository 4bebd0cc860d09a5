#include "app/VelnoController.h"

#include "app/RecipeSteps.h"

#include "app/ControlValues.h"
#include "app/EngineWork.h"
#include "app/MethodPanels.h"
#include "app/RunProgress.h"
#include "app/StateTexts.h"
#include "engine/FilesRenamer.h"
#include "model/RenamedPathPair.h"
#include "platform/LocalizedStrings.h"
#include "platform/PathString.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <map>

namespace velno {

namespace {

// The rule of a file system with rules of its own (exFAT, a Windows share, …)
// that refused the row's name, as a sentence; empty where none did. The
// usual Linux limit of 255 bytes keeps the window's own text.
QString fileSystemRule(const RenamedPathPair* pair)
{
    if (!pair || !pair->nameRefusal() || pair->nameRefusal()->rule == NameRefusal::TooManyBytes) {
        return QString();
    }
    return pair->nameRefusal()->explanation() + u'.';
}

} // namespace

// --- Preview ---

void VelnoController::showNewNames()
{
    previewNewNames(PreviewTrigger::Command);
}

void VelnoController::previewNewNames(PreviewTrigger trigger)
{
    myPreviewTimer->stop();
    if (myWork && myWorkKind == WorkKind::Intake) {
        // The intake's end asks the timer again; the command waits for it.
        myBPreviewAfterIntake = myBPreviewAfterIntake || trigger == PreviewTrigger::Command;
        return;
    }
    myMethodPanels->raiseFieldsToFloors();
    const Recipe recipe = currentRecipe();
    if (myWork && myWorkRecipe == recipe) {
        // Already on its way; the command, when it comes, may open the sheet.
        if (trigger == PreviewTrigger::Command) {
            myWorkTrigger = trigger;
        }
        return;
    }
    // A preview running answers an older question.
    cancelWork();
    computeNewNames(recipe, trigger);
}

Recipe VelnoController::currentRecipe() const
{
    return myRecipeSteps->recipeWith(myMethodPanels->currentStep());
}

void VelnoController::computeNewNames(const Recipe& recipe, PreviewTrigger trigger)
{
    // A popup item without a tag of ours, or a step that cannot run,
    // makes nothing.
    if (recipe.argumentError()) {
        previewDidEnd(recipe, PPS_NO_NAME, trigger);
        return;
    }
    // An interpreter per row (a script without the batch mode) is slow
    // enough to say so with the cursor from the start.
    const bool regex = std::any_of(recipe.steps.begin(), recipe.steps.end(), [](const RenameStep& step) {
        return step.enabled && step.method == StepMethod::Replace && step.arguments.regex;
    });
    myWorkRecipe = recipe;
    myWorkTrigger = trigger;
    startWork(
        WorkKind::Preview,
        [recipe](FilesRenamer& copy) { return copy.makeRenamedFilenamesWithRecipe(recipe); },
        [this](EngineWork& work) {
            // Asked while the work ran: nothing of it is the table's yet.
            const Recipe recipe = myWorkRecipe;
            const PreviewTrigger trigger = myWorkTrigger;
            if (!takeListOfWork(work)) {
                return;
            }
            myBShowingRunOutcomes = false;
            previewDidEnd(recipe, work.result(), trigger);
            // The controls may have changed while it ran.
            namesInputChanged();
        },
        regex);
}

void VelnoController::previewDidEnd(const Recipe& recipe, int result, PreviewTrigger trigger)
{
    myPreviewedRequest = recipe;
    myIPreviewResult = result;
    myBListChangedSincePreview = false;
    myBPreviewStale = false;
    myTableModel->reloadStaleness();
    myProgress->reset();
    updateRenameButton();

    const int rows = myFrRenamer->countOfAddedPaths();
    std::map<int, int> rowsByState;
    for (int row = 0; row < rows; ++row) {
        const bool timedOut = myFrRenamer->pathPairAtIndex(row)->regexTimedOut();
        ++rowsByState[timedOut ? kRowsRegexTimedOut : myFrRenamer->pathPairStateAtIndex(row)];
    }
    const QString summary = refusalSummary(rowsByState, rows);
    myTxtfldStatusMessage->setText(summary.isEmpty() || myStrIntakeNote.isEmpty()
            ? summary + myStrIntakeNote
            : summary + u' ' + myStrIntakeNote);
    // A preview made while typing says what it found in the rows and the
    // status line; only the command opens the sheet, which would take the
    // focus from the field being typed in.
    if (rows > 0 && !allowsRenaming(result) && trigger == PreviewTrigger::Command) {
        showErrorMessageOfPathPairState(result);
    }
}

bool VelnoController::newNamesStale() const
{
    return myBPreviewStale && myPreviewedRequest && myFrRenamer->countOfAddedPaths() > 0;
}

void VelnoController::updateRenameButton()
{
    // Rename applies exactly what the table shows: a preview of what the
    // controls say now, that lets the run go ahead, over a list with rows,
    // and no work under way that is about to change them.
    myBtnRenameNow->setEnabled(myPreviewedRequest && !myBPreviewStale && allowsRenaming(myIPreviewResult)
        && myFrRenamer->countOfAddedPaths() > 0 && !myWork);
}

void VelnoController::namesInputChanged()
{
    const bool fresh
        = myPreviewedRequest && !myBListChangedSincePreview && *myPreviewedRequest == currentRecipe();
    if (myBPreviewStale != !fresh) {
        myBPreviewStale = !fresh;
        myTableModel->reloadStaleness();
    }
    updateRenameButton();
    const bool typing = stateOf(myBtnPrefPreviewAsYouType) == 1 && myFrRenamer->countOfAddedPaths() > 0;
    if (myWork && myWorkKind == WorkKind::Preview) {
        if (myWorkRecipe == currentRecipe()) {
            // What runs is what the controls say again: let it end.
            myPreviewTimer->stop();
            return;
        }
        // Its names would be stale on arrival; the timer asks anew. Without
        // the timer a preview asked for keeps going, and shows stale.
        if (typing) {
            cancelWork();
        }
    }
    if (!fresh && typing) {
        myPreviewTimer->start();
    } else {
        myPreviewTimer->stop();
    }
}

void VelnoController::listChanged()
{
    myBListChangedSincePreview = true;
    if (myFrRenamer->countOfAddedPaths() == 0) {
        myPreviewedRequest.reset();
    }
    namesInputChanged();
}

bool VelnoController::anyRowRegexTimedOut() const
{
    for (int row = 0; row < myFrRenamer->countOfAddedPaths(); ++row) {
        if (myFrRenamer->pathPairAtIndex(row)->regexTimedOut()) {
            return true;
        }
    }
    return false;
}

void VelnoController::showErrorMessageOfPathPairState(int state)
{
    QString text = sheetTextOfState(state);
    if (state == PPS_INVALID_REGEXP && anyRowRegexTimedOut()) {
        text = localizedStringForKey(QStringLiteral("ErrMessageRegexpTimedOut"))
                   .arg(PerlWrapper::kDefaultTimeLimit.count() / 1000)
                   .arg(PerlWrapper::kTimedOutTextsBeforeGivingUp);
    }
    // The first row refused for this reason by its file system's rules says which.
    for (int row = 0; row < myFrRenamer->countOfAddedPaths(); ++row) {
        const RenamedPathPair* pair = myFrRenamer->pathPairAtIndex(row);
        if (const QString rule = fileSystemRule(pair); !rule.isEmpty() && pair->pathPairState() == state) {
            text += QStringLiteral("\n\n") + rule;
            break;
        }
    }
    showErrorText(text);
}

// --- Rename run ---

void VelnoController::renameActually()
{
    // The button is off whenever this would apply names the window no
    // longer shows; a call from elsewhere is held to the same rule.
    if (!myBtnRenameNow->isEnabled() || myWork) {
        return;
    }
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
                  .arg(QLocale().toString(renamed), QLocale().toString(ticked - renamed))
            : localizedStringForKey(QStringLiteral("MessageDone")));
    QTimer::singleShot(myAfterRenamingDelay, this, &VelnoController::careForSomethingAfterRenaming);
    // The names shown are the ones just applied: nothing to rename again.
    myPreviewedRequest.reset();
    myBPreviewStale = false;
    updateRenameButton();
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
            cancelWork();
            myProgress->reset();
            myTableModel->reloadData(
                [this] { callingEngine([this] { myFrRenamer->clearRenamedPathPairs(); }); });
            listChanged();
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
    const QString other = myFrRenamer->relativeSourcePathAtIndex(related);
    switch (myFrRenamer->pathPairStateAtIndex(row)) {
    case PPS_DUPLICATE:
        return { RowMark::Refused, localizedStringForKey(QStringLiteral("RowTipDuplicate")).arg(other) };
    case PPS_VALID:
        return { RowMark::None, localizedStringForKey(QStringLiteral("RowTipFreedBy")).arg(other) };
    default:
        return {};
    }
}

RowMark VelnoController::markOfRow(int row) const
{
    if (!myBShowingRunOutcomes) {
        if (RowMark tip = markOfPreviewRow(row); !tip.toolTip.isEmpty()) {
            return tip;
        }
        const QString missing = myFrRenamer->missingTemplateFieldAtIndex(row);
        if (!missing.isEmpty()) {
            return { RowMark::Refused,
                localizedStringForKey(QStringLiteral("RowTipMissingValue")).arg(u'{' + missing + u'}') };
        }
        // A row never previewed has no name to refuse.
        QString reason
            = myPreviewedRequest ? reasonOfState(myFrRenamer->pathPairStateAtIndex(row)) : QString();
        if (const QString rule = fileSystemRule(myFrRenamer->pathPairAtIndex(row));
            !reason.isEmpty() && !rule.isEmpty()) {
            reason = rule;
        }
        if (const RenamedPathPair* pair = myFrRenamer->pathPairAtIndex(row); pair && pair->regexTimedOut()) {
            reason = localizedStringForKey(pair->regexNotTried() ? QStringLiteral("RowReasonRegexpNotTried")
                                                                 : QStringLiteral("RowReasonRegexpTimedOut"));
        }
        return reason.isEmpty() ? RowMark {} : RowMark { RowMark::Refused, reason };
    }
    const RenameOutcome outcome = myFrRenamer->renameOutcomeAtIndex(row);
    switch (outcome.kind) {
    case RenameOutcome::Renamed:
        return { RowMark::Renamed, localizedStringForKey(QStringLiteral("RowMarkRenamed")) };
    case RenameOutcome::Failed:
    case RenameOutcome::FailedAtTemporaryName:
        return { RowMark::Failed, failureTipOfOutcome(outcome) };
    case RenameOutcome::NotRun:
    case RenameOutcome::NotTicked:
        break;
    }
    return {};
}

} // namespace velno
