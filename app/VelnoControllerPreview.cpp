#include "app/VelnoController.h"

#include "app/ControlValues.h"
#include "app/SequentialNumberChecker.h"
#include "engine/FilesRenamer.h"
#include "platform/LocalizedStrings.h"
#include "platform/PathString.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <optional>

namespace velno {

namespace {

constexpr int afterRenamingDelayMs = 1500;

// A number field with a floor: digits only, and on leaving it a value below
// the floor (or nothing) becomes the floor.
class FloorValidator : public QIntValidator
{
public:
    FloorValidator(int floor, QObject* parent)
        : QIntValidator(floor, std::numeric_limits<int>::max(), parent)
    { }

    void fixup(QString& input) const override
    {
        if (intValueOf(input) < bottom()) {
            input = QString::number(bottom());
        }
    }
};

// The floor an interface file gave a number field ("minimum"), if any.
std::optional<int> floorOf(const QLineEdit* field)
{
    const QVariant floor = field->property("minimum");
    return floor.isValid() ? std::optional<int>(floor.toInt()) : std::nullopt;
}

// The field's integer, its text first brought up to the field's floor, so
// that the field shows what the engine is given (a stored setting may hold
// less).
int intValueRaisedToFloor(QLineEdit* field)
{
    const int value = intValueOf(field->text());
    const std::optional<int> floor = floorOf(field);
    if (floor && value < *floor) {
        field->setText(QString::number(*floor));
        return *floor;
    }
    return value;
}

int negated(int value)
{
    return value == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -value;
}

bool isOn(const QAbstractButton* button)
{
    return stateOf(button) == 1;
}

// How much of the bar VALUE fills, in pixels: with the text it may show,
// what a repaint would change.
int filledLengthOf(const QProgressBar* bar, int value)
{
    const qint64 span = qint64(bar->maximum()) - bar->minimum();
    const int length = bar->orientation() == Qt::Horizontal ? bar->width() : bar->height();
    const qint64 done
        = std::clamp(qint64(value), qint64(bar->minimum()), qint64(bar->maximum())) - bar->minimum();
    return span > 0 ? int(done * length / span) : 0;
}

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

void VelnoController::setUpPreview()
{
    mySequentialNumberChecker = new SequentialNumberChecker(this);
    const QString checkerName = QStringLiteral("SequentialNumberChecker");
    for (QLineEdit* field : myWindowMain->findChildren<QLineEdit*>()) {
        if (field->property("textDelegate").toString() == checkerName) {
            mySequentialNumberChecker->watch(field);
        }
        if (const std::optional<int> floor = floorOf(field)) {
            field->setValidator(new FloorValidator(*floor, field));
        }
    }
}

// --- Preview ---

void VelnoController::showNewNames()
{
    const int tag = myPubtnRenamingMethods->currentData().toInt();
    int result = PPS_NO_NAME;
    bool computed = false;
    myBShowingRunOutcomes = false;
    myTableModel->reloadData([&] { computed = callingEngine([&] { result = makeNewNames(tag); }); });
    if (!computed) {
        // The message of what the engine threw is showing already.
        return;
    }
    if (result == PPS_VALID || result == PPS_CASE_ONLY || result == PPS_UNCHANGED) {
        myBtnRenameNow->setEnabled(true);
    } else {
        showErrorMessageOfPathPairState(result);
    }
}

int VelnoController::makeNewNames(int tag)
{
    const auto text
        = [this](const QString& typed) { return mySmManager.stringWithSlushAndColonConverted(typed); };
    FilesRenamer& renamer = *myFrRenamer;
    switch (tag) {
    case 0: {
        const QString find = text(myTxtfldFindRepFindString->text());
        const QString replacement = text(myTxtfldFindRepReplaceString->text());
        const bool caseInsensitive = isOn(myBtnFindRepCaseInsensitive);
        const bool all = isOn(myBtnFindRepReplaceAllFound);
        const bool preserve = isOn(myBtnFindRepPreserveExtension);
        if (isOn(myBtnFindRepRegularExpression)) {
            const BusyCursor busy;
            return renamer.regularExpressionFindString(find, replacement, caseInsensitive, all, preserve);
        }
        return renamer.findString(find, replacement, caseInsensitive, all, preserve);
    }
    case 1: {
        const std::optional<QString> extension = isOn(myBtnSeqNumPreserveExtension)
            ? std::nullopt
            : std::optional<QString>(text(myCmbboxSeqNumExtension->currentText()));
        return renamer.sequentialNumberWithPrefix(text(myTxtfldSeqNumPrefix->text()),
            text(myTxtfldSeqNumSuffix->text()), extension, intValueOf(myTxtfldSeqNumFirstNumber->text()),
            intValueOf(myTxtfldSeqNumStepValue->text()), intValueOf(myTxtfldSeqNumLeastFigures->text()),
            isOn(myBtnSeqNumSameFigures));
    }
    case 2:
        return renamer.changeCharactersToUppercasesWithExtensionPreserved(
            isOn(myBtnChangeCasesPreserveExtension));
    case 3:
        return renamer.changeCharactersToLowercasesWithExtensionPreserved(
            isOn(myBtnChangeCasesPreserveExtension));
    case 4:
        return renamer.changeCharactersCapitalizedWithExtensionPreserved(
            isOn(myBtnChangeCasesPreserveExtension));
    case 5:
        return renamer.addStringAtBegging(text(myTxtfldAddCharCharacters->text()));
    case 6:
        return renamer.addStringAtEnd(text(myTxtfldAddCharCharacters->text()));
    case 7:
        return renamer.addStringBeforeExtension(text(myTxtfldAddCharCharacters->text()));
    case 8:
        return renamer.removeCharacters(intValueOf(myTxtfldRemvCharBegOrEndNumberOfChars->text()), 0,
            isOn(myBtnRemvCharBegOrEndPreserveExtension));
    case 9:
        return renamer.removeCharacters(negated(intValueOf(myTxtfldRemvCharBegOrEndNumberOfChars->text())), 0,
            isOn(myBtnRemvCharBegOrEndPreserveExtension));
    case 10: {
        const int count = intValueOf(myTxtfldRemvCharRangeNumOfChars->text());
        const int from = intValueRaisedToFloor(myTxtfldRemvCharRangeFromNumber);
        return renamer.removeCharacters(isOn(myBtnclRemvCharRangeFromEnd) ? negated(count) : count, from - 1,
            isOn(myBtnRemvCharRangePreserveExtension));
    }
    case 11:
        return renamer.addExtension(text(myCmboxAddOrRepExtExtension->currentText()));
    case 12:
        return renamer.changeExtension(text(myCmboxAddOrRepExtExtension->currentText()));
    case 13:
        return renamer.removeExtension();
    default:
        // A popup item without one of the tags: nothing to compute, nothing
        // to rename.
        return PPS_NO_NAME;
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
    // A range of 0 to 0 would make the bar a busy indicator; an empty list
    // leaves it empty instead.
    myPidIndicator->setRange(0, std::max(rows, 1));
    myPidIndicator->setValue(0);
    drawProgressIfChanged();

    int ticked = 0;
    for (int row = 0; row < rows; ++row) {
        ticked += myFrRenamer->actualRenamingAtIndex(row) ? 1 : 0;
    }
    // Engine failures are shown by callingEngine; the outcomes tell the rest.
    callingEngine([this] { myFrRenamer->renameOldPathsToNew(); });
    showAllProgressSteps();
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
    QTimer::singleShot(afterRenamingDelayMs, this, &VelnoController::careForSomethingAfterRenaming);
    myBtnRenameNow->setEnabled(false);
}

void VelnoController::endOneRenaming()
{
    // Whoever set the bar since (a new run, a cleared list) set where the
    // count goes on from.
    if (myPidIndicator->value() != myIProgressValueShown) {
        myIProgressSteps = myPidIndicator->value();
        myIProgressValueShown = myIProgressSteps;
    }
    ++myIProgressSteps;
    // QProgressBar::setValue costs about a microsecond even when it draws
    // nothing (it builds a style option to decide whether to), some 3 % of
    // a rename: the bar hears of a step only when its drawing would change.
    // The run does not return to the event loop until it ends, so the bar
    // is drawn here.
    if (myPidIndicator->isTextVisible()
        || filledLengthOf(myPidIndicator, myIProgressSteps) != myIDrawnProgress) {
        showAllProgressSteps();
    }
}

void VelnoController::showAllProgressSteps()
{
    // A bar set by someone else since has no steps of ours to show.
    if (myPidIndicator->value() == myIProgressValueShown && myIProgressSteps != myIProgressValueShown) {
        myPidIndicator->setValue(myIProgressSteps);
        myIProgressValueShown = myPidIndicator->value();
        drawProgressIfChanged();
    }
}

void VelnoController::drawProgressIfChanged()
{
    const int filled = filledLengthOf(myPidIndicator, myPidIndicator->value());
    const QString text = myPidIndicator->isTextVisible() ? myPidIndicator->text() : QString();
    if (filled != myIDrawnProgress || text != myStrDrawnProgress) {
        myIDrawnProgress = filled;
        myStrDrawnProgress = text;
        myPidIndicator->repaint();
    }
}

void VelnoController::careForSomethingAfterRenaming()
{
    // A run that left items unrenamed keeps the list and its marks in view,
    // whatever the preferences say: clearing or quitting would hide the
    // failure.
    if (!myBLastRunFailed) {
        if (isOn(myBtnclPrefClearListAutomatically)) {
            myPidIndicator->setValue(0);
            myTableModel->reloadData(
                [this] { callingEngine([this] { myFrRenamer->clearRenamedPathPairs(); }); });
            myTxtfldStatusMessage->setText(QString());
        } else {
            terminate();
        }
    }
    emit caredForSomethingAfterRenaming();
}

RowMark VelnoController::markOfRow(int row) const
{
    if (!myBShowingRunOutcomes) {
        return {};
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
