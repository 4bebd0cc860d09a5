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
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>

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

// The field's integer, or its floor when it holds less.
int intValueAtLeastFloor(const QLineEdit* field)
{
    const int value = intValueOf(field->text());
    const std::optional<int> floor = floorOf(field);
    return floor && value < *floor ? *floor : value;
}

int negated(int value)
{
    return value == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -value;
}

// An extension typed with its dot (".jpg") means the extension itself: the
// engine puts the dot in.
QString extensionTyped(const QString& typed)
{
    qsizetype dots = 0;
    while (dots < typed.size() && typed.at(dots) == u'.') {
        ++dots;
    }
    return typed.mid(dots);
}

bool isOn(const QAbstractButton* button)
{
    return stateOf(button) == 1;
}

} // namespace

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
}

void MethodPanels::watchInput()
{
    const Outlets& o = myOutlets;
    connect(o.myPubtnRenamingMethods, &QComboBox::currentIndexChanged, this, &MethodPanels::inputChanged);
    for (QLineEdit* field : o.myBoxSettings->findChildren<QLineEdit*>()) {
        connect(field, &QLineEdit::textChanged, this, &MethodPanels::inputChanged);
    }
    for (QAbstractButton* button : o.myBoxSettings->findChildren<QAbstractButton*>()) {
        if (button->isCheckable()) {
            connect(button, &QAbstractButton::toggled, this, &MethodPanels::inputChanged);
        }
    }
}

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
    connect(field, &QLineEdit::textEdited, stepper, [stepper](const QString& text) {
        const QSignalBlocker blocker(stepper);
        stepper->setValue(intValueOf(text));
    });
    connect(
        stepper, &Stepper::stepped, field, [field](int value) { field->setText(QString::number(value)); });
}

void MethodPanels::setUpNumberFields()
{
    mySequentialNumberChecker = new SequentialNumberChecker(this);
    const QString checkerName = QStringLiteral("SequentialNumberChecker");
    for (QLineEdit* field : static_cast<QWidget*>(myOutlets.myWindowMain)->findChildren<QLineEdit*>()) {
        if (field->property("textDelegate").toString() == checkerName) {
            mySequentialNumberChecker->watch(field);
        }
        if (const std::optional<int> floor = floorOf(field)) {
            field->setValidator(new FloorValidator(*floor, field));
        }
    }
}

MethodTag MethodPanels::selectedMethod() const
{
    return MethodTag(myOutlets.myPubtnRenamingMethods->currentData().toInt());
}

void MethodPanels::showPanel(int tag)
{
    const Outlets& o = myOutlets;
    struct Panel
    {
        MethodTag tag;
        QWidget* view;
        QWidget* focus;
    };
    const Panel panels[] = {
        { MethodTag::FindAndReplace, o.myViewFindAndReplace, o.myTxtfldFindRepFindString },
        { MethodTag::SequentialNumber, o.myViewSequentialNumber, o.myTxtfldSeqNumPrefix },
        { MethodTag::UpperCase, o.myViewChangeCases, nullptr },
        { MethodTag::LowerCase, o.myViewChangeCases, nullptr },
        { MethodTag::Capitalized, o.myViewChangeCases, nullptr },
        { MethodTag::AddAtBeginning, o.myViewAddCharacters, o.myTxtfldAddCharCharacters },
        { MethodTag::AddAtEnd, o.myViewAddCharacters, o.myTxtfldAddCharCharacters },
        { MethodTag::AddBeforeExtension, o.myViewAddCharacters, o.myTxtfldAddCharCharacters },
        { MethodTag::RemoveFromBeginning, o.myViewRemoveCharactersFromBegginningOrEnd,
            o.myTxtfldRemvCharBegOrEndNumberOfChars },
        { MethodTag::RemoveFromEnd, o.myViewRemoveCharactersFromBegginningOrEnd,
            o.myTxtfldRemvCharBegOrEndNumberOfChars },
        { MethodTag::RemoveAtRange, o.myViewRemoveCharactersAtRange, o.myTxtfldRemvCharRangeNumOfChars },
        { MethodTag::AddExtension, o.myViewAddOrReplaceExtension, o.myCmboxAddOrRepExtExtension },
        { MethodTag::ChangeExtension, o.myViewAddOrReplaceExtension, o.myCmboxAddOrRepExtExtension },
        { MethodTag::RemoveExtension, o.myViewRemoveExtension, nullptr },
    };
    const Panel* panel = std::find_if(
        std::begin(panels), std::end(panels), [tag](const Panel& p) { return int(p.tag) == tag; });
    if (panel == std::end(panels)) {
        return;
    }
    myStack->setCurrentWidget(panel->view);
    if (auto* field = qobject_cast<QLineEdit*>(panel->focus)) {
        field->selectAll();
        field->setFocus(Qt::OtherFocusReason);
    } else if (auto* comboBox = qobject_cast<QComboBox*>(panel->focus)) {
        comboBox->lineEdit()->selectAll();
        comboBox->setFocus(Qt::OtherFocusReason);
    }
}

QWidget* MethodPanels::shownPanel() const
{
    return myStack->currentWidget();
}

MethodRequest MethodPanels::currentRequest() const
{
    const Outlets& o = myOutlets;
    // Names as the disk holds them: what is typed is used as it stands, so
    // validation refuses "/" and ":" is an ordinary character.
    MethodRequest r;
    r.method = selectedMethod();
    switch (r.method) {
    case MethodTag::FindAndReplace:
        r.find = o.myTxtfldFindRepFindString->text();
        r.replacement = o.myTxtfldFindRepReplaceString->text();
        r.caseInsensitive = isOn(o.myBtnFindRepCaseInsensitive);
        r.replacingAllFound = isOn(o.myBtnFindRepReplaceAllFound);
        r.preservingExtension = isOn(o.myBtnFindRepPreserveExtension);
        r.regularExpression = isOn(o.myBtnFindRepRegularExpression);
        break;
    case MethodTag::SequentialNumber:
        r.prefix = o.myTxtfldSeqNumPrefix->text();
        r.suffix = o.myTxtfldSeqNumSuffix->text();
        if (!isOn(o.myBtnSeqNumPreserveExtension)) {
            r.extension = extensionTyped(o.myCmbboxSeqNumExtension->currentText());
        }
        r.firstNumber = intValueOf(o.myTxtfldSeqNumFirstNumber->text());
        r.stepValue = intValueOf(o.myTxtfldSeqNumStepValue->text());
        r.leastFigures = intValueOf(o.myTxtfldSeqNumLeastFigures->text());
        r.sameFigures = isOn(o.myBtnSeqNumSameFigures);
        break;
    case MethodTag::UpperCase:
    case MethodTag::LowerCase:
    case MethodTag::Capitalized:
        r.preservingExtension = isOn(o.myBtnChangeCasesPreserveExtension);
        break;
    case MethodTag::AddAtBeginning:
    case MethodTag::AddAtEnd:
    case MethodTag::AddBeforeExtension:
        r.text = o.myTxtfldAddCharCharacters->text();
        break;
    case MethodTag::RemoveFromBeginning:
    case MethodTag::RemoveFromEnd: {
        const int count = intValueOf(o.myTxtfldRemvCharBegOrEndNumberOfChars->text());
        r.count = r.method == MethodTag::RemoveFromEnd ? negated(count) : count;
        r.preservingExtension = isOn(o.myBtnRemvCharBegOrEndPreserveExtension);
        break;
    }
    case MethodTag::RemoveAtRange: {
        const int count = intValueOf(o.myTxtfldRemvCharRangeNumOfChars->text());
        r.count = isOn(o.myBtnclRemvCharRangeFromEnd) ? negated(count) : count;
        r.fromIndex = intValueAtLeastFloor(o.myTxtfldRemvCharRangeFromNumber) - 1;
        r.preservingExtension = isOn(o.myBtnRemvCharRangePreserveExtension);
        break;
    }
    case MethodTag::AddExtension:
    case MethodTag::ChangeExtension:
        r.text = extensionTyped(o.myCmboxAddOrRepExtExtension->currentText());
        break;
    case MethodTag::RemoveExtension:
        break;
    }
    return r;
}

void MethodPanels::setSequentialExtensionEnabled(bool enabled)
{
    myOutlets.myCmbboxSeqNumExtension->setEnabled(enabled);
}

} // namespace velno
