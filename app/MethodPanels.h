#pragma once

#include "app/MethodRequest.h"

#include <QObject>

class QLineEdit;
class QStackedWidget;

namespace velno {

struct Outlets;
class SequentialNumberChecker;
class Stepper;

// The method panels of the main window: which panel the Method popup shows,
// the number fields with their arrows and floors, and reading the shown
// method's controls into one request.
class MethodPanels : public QObject
{
    Q_OBJECT

public:
    MethodPanels(const Outlets& outlets, QStackedWidget* stack, QObject* parent = nullptr);

    // The tag of the popup's chosen item.
    StepMethod selectedMethod() const;
    // Shows the panel of TAG and puts the focus in its first field; a tag
    // without a panel changes nothing.
    void showPanel(int tag);
    QWidget* shownPanel() const;

    // The step the panel of the chosen method holds now; a number field
    // below its floor counts as the floor.
    RenameStep currentStep() const;
    // Chooses the step's method and puts its arguments into the panel; a
    // method without a panel changes nothing.
    void showStep(const RenameStep& step);
    // Brings each number field below its floor up to it, so that the field
    // shows what a preview gives the engine (a stored setting may hold less).
    void raiseFieldsToFloors();

    // The numbering's own extension counts only while the row's own is not
    // kept.
    void setSequentialExtensionEnabled(bool enabled);

signals:
    // The method, a field or a switch that feeds the names changed, by the
    // user or by code.
    void inputChanged();

private:
    void watchInput();
    void linkStepper(QLineEdit* field, Stepper* stepper);
    void setUpNumberFields();

    const Outlets& myOutlets;
    QStackedWidget* myStack;
    SequentialNumberChecker* mySequentialNumberChecker = nullptr;
};

} // namespace velno
