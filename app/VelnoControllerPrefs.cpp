#include "app/VelnoController.h"

#include "app/ControlValues.h"
#include "app/Stepper.h"
#include "engine/FilesRenamer.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>

namespace velno {

namespace {

constexpr int maximumVisibleExtensions = 12;
// The opacity slider counts in hundredths.
constexpr float sliderScale = 100.0f;

int selectedTag(const QComboBox* popup)
{
    return popup->currentData().toInt();
}

int indexOfTag(const QComboBox* popup, int tag)
{
    return popup->findData(tag);
}

// Lines split at line feeds; runs of them give no empty entry, tabs before a
// line's first other character are dropped, and what is left is the entry as
// typed.
QStringList extensionsListFromText(const QString& text)
{
    QStringList entries;
    entries.reserve(20);
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        qsizetype start = 0;
        while (start < line.size() && line.at(start) == u'\t') {
            ++start;
        }
        if (start < line.size()) {
            entries.append(line.mid(start));
        }
    }
    return entries;
}

QString textFromExtensionsList(const QStringList& entries)
{
    QString text;
    for (const QString& entry : entries) {
        text += entry + u'\n';
    }
    return text;
}

} // namespace

float VelnoController::sliderFloatValue() const
{
    return float(mySldrPrefOpaqueLevel->value()) / sliderScale;
}

void VelnoController::restoreNumberField(const QString& key, QLineEdit* field, Stepper* stepper)
{
    const int value = myUserDefaults->integerForKey(key);
    field->setText(QString::number(value));
    const QSignalBlocker blocker(stepper);
    stepper->setValue(value);
}

void VelnoController::loadPrefs()
{
    UserDefaults& store = *myUserDefaults;
    setStateOf(myBtnAddFiles, store.integerForKey(QStringLiteral("AddFiles")));
    setAddFiles(stateOf(myBtnAddFiles) == 1);
    setStateOf(myBtnAddFolders, store.integerForKey(QStringLiteral("AddFolders")));
    setAddFolders(stateOf(myBtnAddFolders) == 1);
    setStateOf(myBtnRecursingFolder, store.integerForKey(QStringLiteral("RecurseFolder")));
    setRecurseFolder(stateOf(myBtnRecursingFolder) == 1);

    // An index the popup does not have selects its first item.
    const int method = store.integerForKey(QStringLiteral("SelectedMethod"));
    myPubtnRenamingMethods->setCurrentIndex(
        method >= 0 && method < myPubtnRenamingMethods->count() ? method : 0);
    setRenamingKindViewToBox(selectedTag(myPubtnRenamingMethods));

    setStateOf(
        myBtnclPrefClearListAutomatically, store.integerForKey(QStringLiteral("PrefClearListAutomatically")));
    setStateOf(myBtnclPrefQuitApplication, store.integerForKey(QStringLiteral("PrefQuitApp")));

    const float opacity = store.floatForKey(QStringLiteral("PrefOpaqueLevelOfWindows"));
    mySldrPrefOpaqueLevel->setValue(qRound(opacity * sliderScale));
    setOpaqueLevelOfWindowsToFloatValue(sliderFloatValue());

    myAExtensionsList = store.arrayForKey(QStringLiteral("ExtensionsList")).value_or(QStringList());
    setExtensionsListToComboBox();
    setExtensionsListToTextView();

    setStateOf(myBtnChangeCasesPreserveExtension,
        store.integerForKey(QStringLiteral("ChangeCasesPreserveExtension")));
    setStateOf(myBtnRemvCharRangePreserveExtension,
        store.integerForKey(QStringLiteral("RemvCharRangePreserveExtension")));
    setStateOf(
        myBtnclRemvCharRangeFromBeginning, store.integerForKey(QStringLiteral("RemvCharRangeFromBeginning")));
    setStateOf(myBtnclRemvCharRangeFromEnd, store.integerForKey(QStringLiteral("RemvCharRangeFromEnd")));
    restoreNumberField(QStringLiteral("RemvCharRangeFromNumber"), myTxtfldRemvCharRangeFromNumber,
        myStprRemvCharRangeFromNumber);
    restoreNumberField(QStringLiteral("RemvCharRangeNumOfChars"), myTxtfldRemvCharRangeNumOfChars,
        myStprRemvCharRangeNumOfChars);
    setStateOf(myBtnFindRepCaseInsensitive, store.integerForKey(QStringLiteral("FindRepCaseInsensitive")));
    setStateOf(
        myBtnFindRepPreserveExtension, store.integerForKey(QStringLiteral("FindRepPreserveExtension")));
    setStateOf(myBtnFindRepRegularExpression, store.integerForKey(QStringLiteral("FindRepRegexp")));
    setStateOf(myBtnFindRepReplaceAllFound, store.integerForKey(QStringLiteral("FindRepReplaceAll")));
    setStateOf(myBtnRemvCharBegOrEndPreserveExtension,
        store.integerForKey(QStringLiteral("RemvCharBegOrEndPreserveExtension")));
    restoreNumberField(QStringLiteral("RemvCharBegOrEndNumOfChars"), myTxtfldRemvCharBegOrEndNumberOfChars,
        myStprRemvCharBegOrEndNumberOfChars);

    const int preserve = store.integerForKey(QStringLiteral("SeqNumPreserveExtension"));
    setStateOf(myBtnSeqNumPreserveExtension, preserve);
    myCmbboxSeqNumExtension->setEnabled(preserve != 1);
    setStateOf(myBtnSeqNumSameFigures, store.integerForKey(QStringLiteral("SeqNumSameFigs")));
    restoreNumberField(QStringLiteral("SeqNumFirstNum"), myTxtfldSeqNumFirstNumber, myStprSeqNumFirstNumber);
    restoreNumberField(
        QStringLiteral("SeqNumLeastFigs"), myTxtfldSeqNumLeastFigures, myStprSeqNumLeastFigures);
    restoreNumberField(QStringLiteral("SeqNumStepVal"), myTxtfldSeqNumStepValue, myStprSeqNumStepValue);

    // Only what the popup shows: the list is empty at start.
    const int sortIndex = indexOfTag(myPubtnSeqNumSort, store.integerForKey(QStringLiteral("SeqNumSort")));
    myPubtnSeqNumSort->setCurrentIndex(sortIndex >= 0 ? sortIndex : 0);
}

void VelnoController::writePrefs()
{
    UserDefaults& store = *myUserDefaults;
    store.setInteger(stateOf(myBtnAddFiles), QStringLiteral("AddFiles"));
    store.setInteger(stateOf(myBtnAddFolders), QStringLiteral("AddFolders"));
    store.setInteger(stateOf(myBtnRecursingFolder), QStringLiteral("RecurseFolder"));
    store.setInteger(myPubtnRenamingMethods->currentIndex(), QStringLiteral("SelectedMethod"));
    store.setInteger(
        stateOf(myBtnclPrefClearListAutomatically), QStringLiteral("PrefClearListAutomatically"));
    store.setInteger(stateOf(myBtnclPrefQuitApplication), QStringLiteral("PrefQuitApp"));
    store.setFloat(sliderFloatValue(), QStringLiteral("PrefOpaqueLevelOfWindows"));
    store.setObject(myAExtensionsList, QStringLiteral("ExtensionsList"));
    store.setInteger(
        stateOf(myBtnChangeCasesPreserveExtension), QStringLiteral("ChangeCasesPreserveExtension"));
    store.setInteger(
        stateOf(myBtnRemvCharRangePreserveExtension), QStringLiteral("RemvCharRangePreserveExtension"));
    store.setInteger(
        stateOf(myBtnclRemvCharRangeFromBeginning), QStringLiteral("RemvCharRangeFromBeginning"));
    store.setInteger(stateOf(myBtnclRemvCharRangeFromEnd), QStringLiteral("RemvCharRangeFromEnd"));
    store.setInteger(
        intValueOf(myTxtfldRemvCharRangeFromNumber->text()), QStringLiteral("RemvCharRangeFromNumber"));
    store.setInteger(
        intValueOf(myTxtfldRemvCharRangeNumOfChars->text()), QStringLiteral("RemvCharRangeNumOfChars"));
    store.setInteger(stateOf(myBtnFindRepCaseInsensitive), QStringLiteral("FindRepCaseInsensitive"));
    store.setInteger(stateOf(myBtnFindRepPreserveExtension), QStringLiteral("FindRepPreserveExtension"));
    store.setInteger(stateOf(myBtnFindRepRegularExpression), QStringLiteral("FindRepRegexp"));
    store.setInteger(stateOf(myBtnFindRepReplaceAllFound), QStringLiteral("FindRepReplaceAll"));
    store.setInteger(
        stateOf(myBtnRemvCharBegOrEndPreserveExtension), QStringLiteral("RemvCharBegOrEndPreserveExtension"));
    store.setInteger(intValueOf(myTxtfldRemvCharBegOrEndNumberOfChars->text()),
        QStringLiteral("RemvCharBegOrEndNumOfChars"));
    store.setInteger(stateOf(myBtnSeqNumPreserveExtension), QStringLiteral("SeqNumPreserveExtension"));
    store.setInteger(stateOf(myBtnSeqNumSameFigures), QStringLiteral("SeqNumSameFigs"));
    store.setInteger(intValueOf(myTxtfldSeqNumFirstNumber->text()), QStringLiteral("SeqNumFirstNum"));
    store.setInteger(intValueOf(myTxtfldSeqNumLeastFigures->text()), QStringLiteral("SeqNumLeastFigs"));
    store.setInteger(intValueOf(myTxtfldSeqNumStepValue->text()), QStringLiteral("SeqNumStepVal"));
    store.setInteger(selectedTag(myPubtnSeqNumSort), QStringLiteral("SeqNumSort"));
    store.synchronize();
}

void VelnoController::setOpaqueLevelOfWindowsToFloatValue(float value)
{
    // Widened before the comparison: the float nearest 0.3 lies just above
    // the double 0.3, so the slider's 30 hundredths count as 0.3.
    double level = value;
    if (level < 0.3 || level > 1.0) {
        level = 1.0;
    }
    myWindowMain->setWindowOpacity(level);
    myWindowPreferences->setWindowOpacity(level);
}

void VelnoController::setOpaqueLevelOfWindows(float value)
{
    setOpaqueLevelOfWindowsToFloatValue(value);
}

// --- Extension list ---

void VelnoController::setExtensionsListToArray()
{
    myAExtensionsList = extensionsListFromText(myTxtviewPrefExtensionsList->toPlainText());
    setExtensionsListToComboBox();
}

void VelnoController::setExtensionsListToTextView()
{
    myTxtviewPrefExtensionsList->setPlainText(textFromExtensionsList(myAExtensionsList));
}

void VelnoController::setExtensionsListToComboBox()
{
    const int visible = std::min<int>(int(myAExtensionsList.size()), maximumVisibleExtensions);
    for (QComboBox* comboBox : { myCmbboxSeqNumExtension, myCmboxAddOrRepExtExtension }) {
        comboBox->setMaxVisibleItems(visible);
    }
    for (QComboBox* comboBox : { myCmbboxSeqNumExtension, myCmboxAddOrRepExtExtension }) {
        // The typed text is the box's value; refilling the items keeps it.
        const QString typed = comboBox->currentText();
        const QSignalBlocker blocker(comboBox);
        comboBox->clear();
        for (int i = 0; i < numberOfItemsInComboBox(); ++i) {
            comboBox->addItem(objectValueForItemAtIndex(i));
        }
        comboBox->setCurrentIndex(-1);
        comboBox->setEditText(typed);
    }
}

int VelnoController::numberOfItemsInComboBox() const
{
    return int(myAExtensionsList.size());
}

QString VelnoController::objectValueForItemAtIndex(int index) const
{
    return myAExtensionsList.value(index);
}

QString VelnoController::completedString(const QString& typed) const
{
    if (typed.isEmpty()) {
        return typed;
    }
    for (const QString& entry : myAExtensionsList) {
        if (entry.startsWith(typed, Qt::CaseSensitive)) {
            return entry;
        }
    }
    return typed;
}

void VelnoController::setUpExtensionComboBox(QComboBox* comboBox)
{
    comboBox->setEditable(true);
    comboBox->setInsertPolicy(QComboBox::NoInsert);
    // Qt's completer matches differently (its own order and case rules).
    comboBox->setCompleter(nullptr);
    QLineEdit* field = comboBox->lineEdit();
    connect(field, &QLineEdit::textEdited, this,
        [this, comboBox](const QString& text) { completeTypedText(comboBox, text); });
}

void VelnoController::completeTypedText(QComboBox* comboBox, const QString& typed)
{
    // Completes only while the user adds characters at the end, so that
    // deleting the completed part is not undone at once.
    QLineEdit* field = comboBox->lineEdit();
    const QString before = field->property("velnoTypedText").toString();
    field->setProperty("velnoTypedText", typed);
    if (typed.size() <= before.size() || field->cursorPosition() != typed.size()) {
        return;
    }
    const QString completion = completedString(typed);
    if (completion != typed) {
        field->setText(completion);
        field->setSelection(int(typed.size()), int(completion.size() - typed.size()));
    }
}

} // namespace velno
