/*
 * Ties the method popup to its panels of controls and carries their contents both ways between the
 * widgets and a RenameStep. The constructor links the number fields with their steppers, gives
 * them validators and then starts watching the controls, whose changes leave as inputChanged().
 * currentStep() reads the controls of the chosen method and showStep() writes them, so an argument
 * added to one has to be added to the other. The outlets are kept by reference, not copied, so
 * they must outlive this object.
 */
#include "app/MethodPanels.h"

#include "app/ControlValues.h"
#include "app/Outlets.h"
#include "app/SequentialNumberChecker.h"
#include "app/Stepper.h"
#include "app/TransparentDraggedWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>

namespace velno {

namespace {

// A number field with a floor: digits only, and on leaving it a value below
// the floor (or nothing) becomes the floor.
class FloorValidator : public QIntValidator
{
public:
    // The upper bound is the largest int, so the floor is the one limit that matters in practice.
    FloorValidator(int floor, QObject* parent)
        : QIntValidator(floor, std::numeric_limits<int>::max(), parent)
    { }

    // Qt calls this when Return is pressed or the field loses focus while its text is not yet
    // acceptable. With a floor of 1, a field left at "0" becomes "1"; text set by code does not
    // come through here.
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
    // An unset property gives an invalid QVariant, which keeps "no floor" apart from a floor of 0.
    const QVariant floor = field->property("minimum");
    return floor.isValid() ? std::optional<int>(floor.toInt()) : std::nullopt;
}

// The field's integer, or its floor when it holds less.
int intValueAtLeastFloor(const QLineEdit* field)
{
    // With a floor of 1, "0" gives 1 and "5" gives 5; without a floor the number comes back
    // unchanged. The field's own text is left alone, unlike in raiseFieldsToFloors().
    const int value = intValueOf(field->text());
    const std::optional<int> floor = floorOf(field);
    return floor && value < *floor ? *floor : value;
}

// Turns -3 into 3. The lowest int has no positive counterpart and negating it would overflow, so
// -2147483648 becomes 2147483647, one less than its true size.
int negated(int value)
{
    return value == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -value;
}

// An extension typed with its dot (".jpg") means the extension itself: the
// engine puts the dot in.
QString extensionTyped(const QString& typed)
{
    // Leading dots are counted and cut off together: "..jpg" gives "jpg", "tar.gz" keeps its inner
    // dot, and text made of dots alone gives an empty string.
    qsizetype dots = 0;
    while (dots < typed.size() && typed.at(dots) == u'.') {
        ++dots;
    }
    return typed.mid(dots);
}

// Just the state 1 counts as on; whatever else stateOf() returns reads as off.
bool isOn(const QAbstractButton* button)
{
    return stateOf(button) == 1;
}

} // namespace

// The searches for fields and buttons below run once, so controls added to the window after
// construction get no validator and are not watched.
MethodPanels::MethodPanels(const Outlets& outlets, QStackedWidget* stack, QObject* parent)
    : QObject(parent)
    , myOutlets(outlets)
    , myStack(stack)
{
    const Outlets& o = myOutlets;
    linkStepper(o.myTxtfldSeqNumFirstNumber, o.myStprSeqNumFirstNumber);
    linkStepper(o.myTxtfldSeqNumStepValue, o.myStprSeqNumStepValue);
    linkStepper(o.myTxtfldSeqNumLeastFigures, o.myStprSeqNumLeastFigures);
    linkStepper(o.myTxtfldRemvCharBegOrEndNumberOfChars, o.myStprRemvCharBegOrEndNumberOfChars);
    linkStepper(o.myTxtfldRemvCharRangeFromNumber, o.myStprRemvCharRangeFromNumber);
    linkStepper(o.myTxtfldRemvCharRangeNumOfChars, o.myStprRemvCharRangeNumOfChars);
    setUpNumberFields();
    watchInput();
    o.myPubtnRenamingMethods->installEventFilter(this);
}

// Marks the time in which a key press is changing the popup, so that showPanel() can leave the
// focus where it is. The event is passed on, since the popup itself must still act on the key.
bool MethodPanels::eventFilter(QObject* watched, QEvent* event)
{
    // The closed popup changes its item on these keys and says so at once,
    // inside its own key handling.
    if (watched == myOutlets.myPubtnRenamingMethods && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            // The zero timer fires when control is back in the event loop, after the popup has
            // handled this key. Clearing the flag here at once would be too early, because the
            // item has not changed yet.
            myBSteppingPopup = true;
            QTimer::singleShot(0, this, [this] { myBSteppingPopup = false; });
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void MethodPanels::watchInput()
{
    const Outlets& o = myOutlets;
    connect(o.myPubtnRenamingMethods, &QComboBox::currentIndexChanged, this, &MethodPanels::inputChanged);
    // The search is recursive, so it also reaches the line edit inside an editable combo box.
    // textChanged is used rather than textEdited because it also reports setText() from the
    // steppers and from showStep().
    for (QLineEdit* field : o.myBoxSettings->findChildren<QLineEdit*>()) {
        connect(field, &QLineEdit::textChanged, this, &MethodPanels::inputChanged);
    }
    // Plain push buttons hold no state and are skipped. Where two radio buttons exclude each
    // other, one choice toggles both and so emits inputChanged() twice.
    for (QAbstractButton* button : o.myBoxSettings->findChildren<QAbstractButton*>()) {
        if (button->isCheckable()) {
            connect(button, &QAbstractButton::toggled, this, &MethodPanels::inputChanged);
        }
    }
}

// Needed because setText() bypasses the validator's fixup(). Each field raised here emits
// textChanged and with it inputChanged(); fields already at or above their floor are not touched.
void MethodPanels::raiseFieldsToFloors()
{
    for (QLineEdit* field : myOutlets.myBoxSettings->findChildren<QLineEdit*>()) {
        const std::optional<int> floor = floorOf(field);
        if (floor && intValueOf(field->text()) < *floor) {
            field->setText(QString::number(*floor));
        }
    }
}

void MethodPanels::linkStepper(QLineEdit* field, Stepper* stepper)
{
    // The arrows start from what the field holds and write back into it; a
    // value set by code (restoring the settings) is not written back.
    stepper->setValue(intValueOf(field->text()));
    // textEdited reports the user's typing but not setText(), so the text written by the stepped
    // connection below does not come back here. The blocker keeps the stepper from signalling the
    // number just typed, which would rewrite the field under the cursor.
    connect(field, &QLineEdit::textEdited, stepper, [stepper](const QString& text) {
        const QSignalBlocker blocker(stepper);
        stepper->setValue(intValueOf(text));
    });
    connect(
        stepper, &Stepper::stepped, field, [field](int value) { field->setText(QString::number(value)); });
}

// A field may have a text delegate, a floor, both or neither; the two properties are handled
// independently. The search covers the whole main window, not just the settings box.
void MethodPanels::setUpNumberFields()
{
    mySequentialNumberChecker = new SequentialNumberChecker(this);
    const QString checkerName = QStringLiteral("SequentialNumberChecker");
    for (QLineEdit* field : static_cast<QWidget*>(myOutlets.myWindowMain)->findChildren<QLineEdit*>()) {
        if (field->property("textDelegate").toString() == checkerName) {
            mySequentialNumberChecker->watch(field);
        }
        if (const std::optional<int> floor = floorOf(field)) {
            // The field owns its validator and deletes it with itself. Setting one does not change
            // the text already there.
            field->setValidator(new FloorValidator(*floor, field));
        }
    }
}

// The item data is cast as it stands. With no item chosen it is an invalid variant, which toInt()
// turns into 0.
StepMethod MethodPanels::selectedMethod() const
{
    return StepMethod(myOutlets.myPubtnRenamingMethods->currentData().toInt());
}

// Looks the tag up in a table of panels. Several methods share one view, so switching between
// them, such as from Upper to Lower, may leave the same panel on show.
void MethodPanels::showPanel(int tag)
{
    const Outlets& o = myOutlets;
    struct Panel
    {
        StepMethod tag;
        QWidget* view;
        QWidget* focus;
    };
    // A null focus marks a panel with no field to type in; both casts further down then give null
    // and the focus stays put.
    const Panel panels[] = {
        { StepMethod::Replace, o.myViewFindAndReplace, o.myTxtfldFindRepFindString },
        { StepMethod::Number, o.myViewSequentialNumber, o.myTxtfldSeqNumPrefix },
        { StepMethod::Upper, o.myViewChangeCases, nullptr },
        { StepMethod::Lower, o.myViewChangeCases, nullptr },
        { StepMethod::Capitalize, o.myViewChangeCases, nullptr },
        { StepMethod::Prepend, o.myViewAddCharacters, o.myTxtfldAddCharCharacters },
        { StepMethod::Append, o.myViewAddCharacters, o.myTxtfldAddCharCharacters },
        { StepMethod::InsertBeforeExtension, o.myViewAddCharacters, o.myTxtfldAddCharCharacters },
        { StepMethod::RemoveStart, o.myViewRemoveCharactersFromBegginningOrEnd,
            o.myTxtfldRemvCharBegOrEndNumberOfChars },
        { StepMethod::RemoveEnd, o.myViewRemoveCharactersFromBegginningOrEnd,
            o.myTxtfldRemvCharBegOrEndNumberOfChars },
        { StepMethod::RemoveRange, o.myViewRemoveCharactersAtRange, o.myTxtfldRemvCharRangeNumOfChars },
        { StepMethod::AddExtension, o.myViewAddOrReplaceExtension, o.myCmboxAddOrRepExtExtension },
        { StepMethod::ChangeExtension, o.myViewAddOrReplaceExtension, o.myCmboxAddOrRepExtExtension },
        { StepMethod::RemoveExtension, o.myViewRemoveExtension, nullptr },
        { StepMethod::Template, o.myViewTemplate, o.myTxtfldTemplatePattern },
    };
    const Panel* panel = std::find_if(
        std::begin(panels), std::end(panels), [tag](const Panel& p) { return int(p.tag) == tag; });
    if (panel == std::end(panels)) {
        return;
    }
    myStack->setCurrentWidget(panel->view);
    // The panel has been switched by now, so stepping still shows each method's controls. Moving
    // the focus too would send the next arrow key to a field instead of the popup.
    if (myBSteppingPopup) {
        return;
    }
    if (auto* field = qobject_cast<QLineEdit*>(panel->focus)) {
        field->selectAll();
        field->setFocus(Qt::OtherFocusReason);
    } else if (auto* comboBox = qobject_cast<QComboBox*>(panel->focus)) {
        // lineEdit() is null for a combo box that is not editable, so a combo box named in the
        // table has to be editable.
        comboBox->lineEdit()->selectAll();
        comboBox->setFocus(Qt::OtherFocusReason);
    }
}

QWidget* MethodPanels::shownPanel() const
{
    return myStack->currentWidget();
}

// Reads just the controls that belong to the chosen method; arguments of other methods keep the
// values a new RenameStep gives them. The widgets are not changed.
RenameStep MethodPanels::currentStep() const
{
    const Outlets& o = myOutlets;
    // Names as the disk holds them: what is typed is used as it stands, so
    // validation refuses "/" and ":" is an ordinary character.
    RenameStep step(selectedMethod());
    StepArguments& a = step.arguments;
    // A negative count removes from the other end, as the engine's removal
    // has it; a step keeps counts of 0 or more.
    const auto takeCount = [&](int count, StepMethod fromStart, StepMethod fromEnd) {
        // With RemoveStart chosen and "-3" typed, the step becomes RemoveEnd with a count of 3.
        // The method may therefore differ from the one in the popup. A count of 0 keeps its end.
        step.method = count < 0 ? fromEnd : fromStart;
        a.count = count < 0 ? negated(count) : count;
    };
    switch (step.method) {
    case StepMethod::Replace:
        a.find = o.myTxtfldFindRepFindString->text();
        a.replacement = o.myTxtfldFindRepReplaceString->text();
        a.caseInsensitive = isOn(o.myBtnFindRepCaseInsensitive);
        a.replacingAllFound = isOn(o.myBtnFindRepReplaceAllFound);
        step.preservingExtension = isOn(o.myBtnFindRepPreserveExtension);
        a.regex = isOn(o.myBtnFindRepRegularExpression);
        break;
    case StepMethod::Number:
        a.prefix = o.myTxtfldSeqNumPrefix->text();
        a.suffix = o.myTxtfldSeqNumSuffix->text();
        // An extension left unset means that the row keeps its own. Once the switch is off, even
        // an empty box sets the argument, to an empty extension, and the two cases must stay
        // distinct for showStep().
        if (!isOn(o.myBtnSeqNumPreserveExtension)) {
            a.extension = extensionTyped(o.myCmbboxSeqNumExtension->currentText());
        }
        a.firstNumber = intValueOf(o.myTxtfldSeqNumFirstNumber->text());
        a.stepValue = intValueOf(o.myTxtfldSeqNumStepValue->text());
        a.minimumFigures = intValueOf(o.myTxtfldSeqNumLeastFigures->text());
        a.sameFigures = isOn(o.myBtnSeqNumSameFigures);
        break;
    case StepMethod::Upper:
    case StepMethod::Lower:
    case StepMethod::Capitalize:
        step.preservingExtension = isOn(o.myBtnChangeCasesPreserveExtension);
        break;
    case StepMethod::Prepend:
    case StepMethod::Append:
    case StepMethod::InsertBeforeExtension:
        a.text = o.myTxtfldAddCharCharacters->text();
        break;
    case StepMethod::RemoveStart:
    case StepMethod::RemoveEnd: {
        const int count = intValueOf(o.myTxtfldRemvCharBegOrEndNumberOfChars->text());
        const bool fromEnd = step.method == StepMethod::RemoveEnd;
        // The two ends are passed in the order "as chosen, opposite": RemoveEnd with "-2" gives
        // RemoveStart with a count of 2.
        takeCount(count, fromEnd ? StepMethod::RemoveEnd : StepMethod::RemoveStart,
            fromEnd ? StepMethod::RemoveStart : StepMethod::RemoveEnd);
        step.preservingExtension = isOn(o.myBtnRemvCharBegOrEndPreserveExtension);
        break;
    }
    case StepMethod::RemoveRange: {
        const int count = intValueOf(o.myTxtfldRemvCharRangeNumOfChars->text());
        a.count = count < 0 ? negated(count) : count;
        // The inequality works as an exclusive or: a negative count flips the chosen end. "-2"
        // with the switch off gives 2 characters from the end, and with it on, 2 from the
        // beginning.
        a.fromEnd = isOn(o.myBtnclRemvCharRangeFromEnd) != (count < 0);
        // The floor is applied at reading because a half-typed or code-set value has not passed
        // the validator's fixup().
        a.from = intValueAtLeastFloor(o.myTxtfldRemvCharRangeFromNumber);
        step.preservingExtension = isOn(o.myBtnRemvCharRangePreserveExtension);
        break;
    }
    case StepMethod::AddExtension:
    case StepMethod::ChangeExtension:
        a.text = extensionTyped(o.myCmboxAddOrRepExtExtension->currentText());
        break;
    case StepMethod::RemoveExtension:
        break;
    case StepMethod::Template:
        a.pattern = o.myTxtfldTemplatePattern->text();
        a.firstNumber = intValueOf(o.myTxtfldTemplateFirstNumber->text());
        a.stepValue = intValueOf(o.myTxtfldTemplateStepValue->text());
        step.preservingExtension = isOn(o.myBtnTemplatePreserveExtension);
        break;
    }
    return step;
}

// The reverse of currentStep(). The setters signal as they go, so a receiver of inputChanged()
// that reads currentStep() during this call can find new and old values mixed.
void MethodPanels::showStep(const RenameStep& step)
{
    const Outlets& o = myOutlets;
    QComboBox* popup = o.myPubtnRenamingMethods;
    // The popup is searched before anything is set, so a step whose method it does not list leaves
    // every control as it was.
    const int item = popup->findData(int(step.method));
    if (item < 0) {
        return;
    }
    popup->setCurrentIndex(item);
    // Called directly because setCurrentIndex() emits nothing when the item was already the chosen
    // one.
    showPanel(int(step.method));
    const StepArguments& a = step.arguments;
    const auto setOn = [](QAbstractButton* button, bool on) { button->setChecked(on); };
    switch (step.method) {
    case StepMethod::Replace:
        o.myTxtfldFindRepFindString->setText(a.find);
        o.myTxtfldFindRepReplaceString->setText(a.replacement);
        setOn(o.myBtnFindRepCaseInsensitive, a.caseInsensitive);
        setOn(o.myBtnFindRepReplaceAllFound, a.replacingAllFound);
        setOn(o.myBtnFindRepPreserveExtension, step.preservingExtension);
        setOn(o.myBtnFindRepRegularExpression, a.regex);
        break;
    case StepMethod::Number:
        o.myTxtfldSeqNumPrefix->setText(a.prefix);
        o.myTxtfldSeqNumSuffix->setText(a.suffix);
        // An unset extension turns the switch on, empties the box and disables it; "jpg" turns the
        // switch off and shows "jpg" in an enabled box.
        setOn(o.myBtnSeqNumPreserveExtension, !a.extension);
        o.myCmbboxSeqNumExtension->setCurrentText(a.extension.value_or(QString()));
        setSequentialExtensionEnabled(bool(a.extension));
        o.myTxtfldSeqNumFirstNumber->setText(QString::number(a.firstNumber));
        o.myTxtfldSeqNumStepValue->setText(QString::number(a.stepValue));
        o.myTxtfldSeqNumLeastFigures->setText(QString::number(a.minimumFigures));
        setOn(o.myBtnSeqNumSameFigures, a.sameFigures);
        break;
    case StepMethod::Upper:
    case StepMethod::Lower:
    case StepMethod::Capitalize:
        setOn(o.myBtnChangeCasesPreserveExtension, step.preservingExtension);
        break;
    case StepMethod::Prepend:
    case StepMethod::Append:
    case StepMethod::InsertBeforeExtension:
        o.myTxtfldAddCharCharacters->setText(a.text);
        break;
    case StepMethod::RemoveStart:
    case StepMethod::RemoveEnd:
        // A step from currentStep() holds no negative count, so "-3" typed under RemoveStart comes
        // back as 3 under RemoveEnd.
        o.myTxtfldRemvCharBegOrEndNumberOfChars->setText(QString::number(a.count));
        setOn(o.myBtnRemvCharBegOrEndPreserveExtension, step.preservingExtension);
        break;
    case StepMethod::RemoveRange:
        o.myTxtfldRemvCharRangeFromNumber->setText(QString::number(a.from));
        o.myTxtfldRemvCharRangeNumOfChars->setText(QString::number(a.count));
        // One button of the pair is switched on rather than the other off, since Qt does not let
        // the checked button of an exclusive group be unchecked. The cast gives both branches a
        // common type.
        setOn(a.fromEnd ? static_cast<QAbstractButton*>(o.myBtnclRemvCharRangeFromEnd)
                        : o.myBtnclRemvCharRangeFromBeginning,
            true);
        setOn(o.myBtnRemvCharRangePreserveExtension, step.preservingExtension);
        break;
    case StepMethod::AddExtension:
    case StepMethod::ChangeExtension:
        o.myCmboxAddOrRepExtExtension->setCurrentText(a.text);
        break;
    case StepMethod::RemoveExtension:
        break;
    case StepMethod::Template:
        o.myTxtfldTemplatePattern->setText(a.pattern);
        o.myTxtfldTemplateFirstNumber->setText(QString::number(a.firstNumber));
        o.myTxtfldTemplateStepValue->setText(QString::number(a.stepValue));
        setOn(o.myBtnTemplatePreserveExtension, step.preservingExtension);
        break;
    }
}

// Changes just whether the box can be used; its text stays. currentStep() goes by the preserve
// switch, not by this enabled state.
void MethodPanels::setSequentialExtensionEnabled(bool enabled)
{
    myOutlets.myCmbboxSeqNumExtension->setEnabled(enabled);
}

} // namespace velno
