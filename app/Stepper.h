#pragma once

#include <QWidget>

class QToolButton;

namespace velno {

// The arrow pair beside a number field. Qt has only QSpinBox, which merges
// field and arrows into one widget; here the field is a QLineEdit of its own
// (it may be empty or hold any text, read the way a number field is read),
// and this widget holds the arrows and a value clamped to its range.
class Stepper : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(int singleStep READ singleStep WRITE setSingleStep)
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged USER true)

public:
    explicit Stepper(QWidget* parent = nullptr);

    int minimum() const { return myMinimum; }
    void setMinimum(int minimum);
    int maximum() const { return myMaximum; }
    void setMaximum(int maximum);
    int singleStep() const { return mySingleStep; }
    void setSingleStep(int step) { mySingleStep = step; }
    int value() const { return myValue; }

    // As tall as a line edit, so it sits beside its field without making the
    // row taller.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

public slots:
    // Clamped to the range; emits valueChanged only when the value changes.
    void setValue(int value);
    void stepUp();
    void stepDown();

signals:
    // Also emitted for values set by code, as QSpinBox does.
    void valueChanged(int value);
    // Only when an arrow was used; what the companion field follows.
    void stepped(int value);

private:
    QToolButton* myUp;
    QToolButton* myDown;
    int myMinimum = 0;
    int myMaximum = 99;
    int mySingleStep = 1;
    int myValue = 0;
};

} // namespace velno
