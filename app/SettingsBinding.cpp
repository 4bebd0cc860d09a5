/*
 * Ties stored settings to the controls that show them through one table, in which each row names a
 * key, a control and the kind of value it holds. Watching, loading and saving all walk that table
 * and switch on the kind, so a new setting of a known kind needs only a new row. Rows are handled
 * in table order, which matters on loading, since one control can affect another. The text helpers
 * serve combo boxes and line edits alike. The control pointers are copied at construction, so the
 * outlets must be filled in by then.
 */
#include "app/SettingsBinding.h"

#include "app/ControlValues.h"
#include "app/ExtensionList.h"
#include "app/Outlets.h"
#include "app/Stepper.h"
#include "platform/UserDefaults.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>

namespace velno {

namespace {

// The ratio between slider positions and stored opacity. Loading multiplies by it and
// sliderFloatValue divides, so changing it also changes what values already stored mean.
constexpr float sliderScale = 100.0f;

// The cast is not checked at run time. It holds only because each row's kind matches the type of
// its control; a row with the wrong kind would be undefined behaviour.
template <typename T> T* as(QObject* control)
{
    return static_cast<T*>(control);
}

} // namespace

// Anything that is not a combo box is taken to be a line edit, so no other type may be passed in.
QString textOf(const QObject* control)
{
    if (const auto* comboBox = qobject_cast<const QComboBox*>(control)) {
        return comboBox->currentText();
    }
    return static_cast<const QLineEdit*>(control)->text();
}

void setTextOf(QObject* control, const QString& text)
{
    if (auto* comboBox = qobject_cast<QComboBox*>(control)) {
        comboBox->setEditText(text);
    } else {
        static_cast<QLineEdit*>(control)->setText(text);
    }
}

float sliderFloatValue(const QObject* slider)
{
    // The division is done in float: position 85 gives 0.85, where whole numbers would give 0.
    return float(static_cast<const QSlider*>(slider)->value()) / sliderScale;
}

// Keeps a reference to the extension list, which must therefore outlive this object.
SettingsBinding::SettingsBinding(const Outlets& o, ExtensionList& extensions)
    : myExtensions(extensions)
{
    using K = SettingKind;
    const auto key = [](const char* name) { return QString::fromLatin1(name); };
    // A row's optional parts are, in order, the stepper paired with a number field, whether a
    // missing key leaves the control alone, and the string behind a value without a control. The
    // last row points at a member of this very object, so a copied table would still write to the
    // original's string.
    mySettings = {
        { key("AddFiles"), o.myBtnAddFiles, K::ButtonState },
        { key("AddFolders"), o.myBtnAddFolders, K::ButtonState },
        { key("RecurseFolder"), o.myBtnRecursingFolder, K::ButtonState },
        { key("SelectedMethod"), o.myPubtnRenamingMethods, K::PopupIndex },
        { key("PrefClearListAutomatically"), o.myBtnclPrefClearListAutomatically, K::ButtonState },
        { key("PrefQuitApp"), o.myBtnclPrefQuitApplication, K::ButtonState },
        { key("PrefOpaqueLevelOfWindows"), o.mySldrPrefOpaqueLevel, K::OpacitySlider },
        { key("ExtensionsList"), o.myTxtviewPrefExtensionsList, K::ExtensionsList },
        { key("ChangeCasesPreserveExtension"), o.myBtnChangeCasesPreserveExtension, K::ButtonState },
        { key("RemvCharRangePreserveExtension"), o.myBtnRemvCharRangePreserveExtension, K::ButtonState },
        { key("RemvCharRangeFromBeginning"), o.myBtnclRemvCharRangeFromBeginning, K::ButtonState },
        { key("RemvCharRangeFromEnd"), o.myBtnclRemvCharRangeFromEnd, K::ButtonState },
        { key("RemvCharRangeFromNumber"), o.myTxtfldRemvCharRangeFromNumber, K::NumberField,
            o.myStprRemvCharRangeFromNumber },
        { key("RemvCharRangeNumOfChars"), o.myTxtfldRemvCharRangeNumOfChars, K::NumberField,
            o.myStprRemvCharRangeNumOfChars },
        { key("FindRepCaseInsensitive"), o.myBtnFindRepCaseInsensitive, K::ButtonState },
        { key("FindRepPreserveExtension"), o.myBtnFindRepPreserveExtension, K::ButtonState },
        { key("FindRepRegexp"), o.myBtnFindRepRegularExpression, K::ButtonState },
        { key("FindRepReplaceAll"), o.myBtnFindRepReplaceAllFound, K::ButtonState },
        { key("RemvCharBegOrEndPreserveExtension"), o.myBtnRemvCharBegOrEndPreserveExtension,
            K::ButtonState },
        { key("RemvCharBegOrEndNumOfChars"), o.myTxtfldRemvCharBegOrEndNumberOfChars, K::NumberField,
            o.myStprRemvCharBegOrEndNumberOfChars },
        { key("SeqNumPreserveExtension"), o.myBtnSeqNumPreserveExtension, K::ButtonState },
        { key("SeqNumSameFigs"), o.myBtnSeqNumSameFigures, K::ButtonState },
        { key("SeqNumFirstNum"), o.myTxtfldSeqNumFirstNumber, K::NumberField, o.myStprSeqNumFirstNumber },
        { key("SeqNumLeastFigs"), o.myTxtfldSeqNumLeastFigures, K::NumberField, o.myStprSeqNumLeastFigures },
        { key("SeqNumStepVal"), o.myTxtfldSeqNumStepValue, K::NumberField, o.myStprSeqNumStepValue },
        // Only what the popup shows: the list is empty at start.
        { key("SeqNumSort"), o.myPubtnSeqNumSort, K::PopupTag },
        // Ours; a store from before them keeps what the interface file gives.
        { key("PrefPreviewAsYouType"), o.myBtnPrefPreviewAsYouType, K::ButtonState, nullptr, true },
        { key("FindRepFindString"), o.myTxtfldFindRepFindString, K::Text, nullptr, true },
        { key("FindRepReplaceString"), o.myTxtfldFindRepReplaceString, K::Text, nullptr, true },
        { key("SeqNumPrefix"), o.myTxtfldSeqNumPrefix, K::Text, nullptr, true },
        { key("SeqNumSuffix"), o.myTxtfldSeqNumSuffix, K::Text, nullptr, true },
        // After the extension list, whose refill keeps the typed text.
        { key("SeqNumExtension"), o.myCmbboxSeqNumExtension, K::Text, nullptr, true },
        { key("AddCharCharacters"), o.myTxtfldAddCharCharacters, K::Text, nullptr, true },
        { key("AddOrRepExtExtension"), o.myCmboxAddOrRepExtExtension, K::Text, nullptr, true },
        { key("LastOpenFolder"), nullptr, K::KeptText, nullptr, true, &myStrLastOpenFolder },
    };
}

// The connections end when the context is destroyed. Loading does not silence the watched
// controls, so once this has been called, a load that alters them calls the callback too.
void SettingsBinding::watch(QObject* context, const std::function<void()>& changed) const
{
    for (const Setting& setting : mySettings) {
        QObject* control = setting.control;
        switch (setting.kind) {
        case SettingKind::ButtonState:
            // toggled fires for switching off as well as on, so one click in an exclusive pair of
            // radio buttons calls the callback twice.
            QObject::connect(as<QAbstractButton>(control), &QAbstractButton::toggled, context, changed);
            break;
        case SettingKind::NumberField:
            // Only the field is watched, not its stepper: a step counts as a change once it alters
            // the field's text.
            QObject::connect(as<QLineEdit>(control), &QLineEdit::textChanged, context, changed);
            break;
        case SettingKind::PopupIndex:
        case SettingKind::PopupTag:
            QObject::connect(as<QComboBox>(control), &QComboBox::currentIndexChanged, context, changed);
            break;
        case SettingKind::OpacitySlider:
            QObject::connect(as<QSlider>(control), &QSlider::valueChanged, context, changed);
            break;
        case SettingKind::ExtensionsList:
            // Listens to the list object, not to the text view in the row, so what counts as a
            // change is what the list reports.
            QObject::connect(&myExtensions, &ExtensionList::entriesChanged, context, changed);
            break;
        case SettingKind::Text:
            // A combo box reports typed text through a signal of its own, so the type is tested
            // here as it is in textOf.
            if (auto* comboBox = qobject_cast<QComboBox*>(control)) {
                QObject::connect(comboBox, &QComboBox::editTextChanged, context, changed);
            } else {
                QObject::connect(as<QLineEdit>(control), &QLineEdit::textChanged, context, changed);
            }
            break;
        // There is no control to listen to, so changing this value does not call the callback.
        case SettingKind::KeptText:
            break;
        }
    }
}

void SettingsBinding::load(const UserDefaults& store) const
{
    for (const Setting& setting : mySettings) {
        loadOne(setting, store);
    }
}

void SettingsBinding::save(UserDefaults& store) const
{
    for (const Setting& setting : mySettings) {
        saveOne(setting, store);
    }
}

void SettingsBinding::loadOne(const Setting& setting, const UserDefaults& store) const
{
    // Without the flag, a missing key is loaded like any other and the control takes whatever the
    // store returns for it. With the flag, the control is not touched.
    if (setting.keepsInterfaceValueWhenMissing && !store.hasKey(setting.key)) {
        return;
    }
    switch (setting.kind) {
    case SettingKind::ButtonState:
        setStateOf(as<QAbstractButton>(setting.control), store.integerForKey(setting.key));
        break;
    case SettingKind::NumberField: {
        const int value = store.integerForKey(setting.key);
        as<QLineEdit>(setting.control)->setText(QString::number(value));
        // The field has already been given the number, so the stepper is set silently and does not
        // announce it a second time. The blocker lasts to the end of this case's braces.
        const QSignalBlocker blocker(setting.stepper);
        setting.stepper->setValue(value);
        break;
    }
    case SettingKind::PopupIndex: {
        auto* popup = as<QComboBox>(setting.control);
        const int index = store.integerForKey(setting.key);
        // A stored position outside the popup falls back to the first item: with 12 items, both 12
        // and -1 select item 0.
        popup->setCurrentIndex(index >= 0 && index < popup->count() ? index : 0);
        break;
    }
    case SettingKind::PopupTag: {
        auto* popup = as<QComboBox>(setting.control);
        // Looks up the item whose data equals the stored number, wherever it now stands; a number
        // that no item carries selects the first.
        const int index = popup->findData(store.integerForKey(setting.key));
        popup->setCurrentIndex(index >= 0 ? index : 0);
        break;
    }
    case SettingKind::OpacitySlider:
        // Rounded, not cut off, because a float product can land just below the whole number:
        // 84.99999 must give position 85, not 84.
        as<QSlider>(setting.control)->setValue(qRound(store.floatForKey(setting.key) * sliderScale));
        break;
    case SettingKind::ExtensionsList:
        // A missing list is loaded as an empty one, which replaces the entries held so far.
        myExtensions.setEntries(store.arrayForKey(setting.key).value_or(QStringList()));
        break;
    case SettingKind::Text:
        // Signals stay on here, so a watched field reports the restored text as a change when it
        // differs from what was shown.
        setTextOf(setting.control, store.stringForKey(setting.key));
        break;
    case SettingKind::KeptText:
        *setting.value = store.stringForKey(setting.key);
        break;
    }
}

void SettingsBinding::saveOne(const Setting& setting, UserDefaults& store) const
{
    switch (setting.kind) {
    case SettingKind::ButtonState:
        store.setInteger(stateOf(as<QAbstractButton>(setting.control)), setting.key);
        break;
    case SettingKind::NumberField:
        // Read from the field, not the stepper, so a number typed by hand is the one that gets
        // saved.
        store.setInteger(intValueOf(as<QLineEdit>(setting.control)->text()), setting.key);
        break;
    case SettingKind::PopupIndex:
        // A popup with nothing chosen saves -1, which loading turns into the first item.
        store.setInteger(as<QComboBox>(setting.control)->currentIndex(), setting.key);
        break;
    case SettingKind::PopupTag:
        // An item without data, or no current item at all, is saved as 0.
        store.setInteger(as<QComboBox>(setting.control)->currentData().toInt(), setting.key);
        break;
    case SettingKind::OpacitySlider:
        store.setFloat(sliderFloatValue(setting.control), setting.key);
        break;
    case SettingKind::ExtensionsList:
        // Saves the entries the list object holds, not the raw text of the view.
        store.setObject(myExtensions.entries(), setting.key);
        break;
    case SettingKind::Text:
        store.setString(textOf(setting.control), setting.key);
        break;
    case SettingKind::KeptText:
        // The row holds a pointer to the string, so this saves its value at the moment of saving,
        // not the one from construction.
        store.setString(*setting.value, setting.key);
        break;
    }
}

} // namespace velno
