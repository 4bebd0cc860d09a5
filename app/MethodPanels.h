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
    // without a panel changes nothing. While the user steps through the
    // closed Method popup with the keys, the focus stays on it.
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchInput();
    void linkStepper(QLineEdit* field, Stepper* stepper);
    void setUpNumberFields();

    const Outlets& myOutlets;
    QStackedWidget* myStack;
    bool myBSteppingPopup = false;
    SequentialNumberChecker* mySequentialNumberChecker = nullptr;
};

} // namespace velno
