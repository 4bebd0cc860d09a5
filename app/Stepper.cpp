/*
 * Two stacked arrow buttons that step an integer within a range. A click runs stepUp or stepDown,
 * which work out the next value in 64 bits, hand it to setValue to be clamped, and then emit
 * stepped. Changes of the range go through setValue too, so the value cannot stay outside it.
 */
#include "app/Stepper.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace velno {

namespace {

QToolButton* makeArrow(Qt::ArrowType arrow, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    // Keeps the keyboard focus in the number field while its arrows are clicked.
    button->setFocusPolicy(Qt::NoFocus);
    // With the height ignored and no minimum, both arrows can shrink to share the height of one
    // line edit.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    button->setFixedWidth(18);
    button->setMinimumHeight(0);
    button->setIconSize(QSize(8, 8));
    return button;
}

} // namespace

Stepper::Stepper(QWidget* parent)
    : QWidget(parent)
    , myUp(makeArrow(Qt::UpArrow, this))
    , myDown(makeArrow(Qt::DownArrow, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(myUp);
    layout->addWidget(myDown);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Arrows have no text for a screen reader to say.
    myUp->setAccessibleName(tr("Increase"));
    myDown->setAccessibleName(tr("Decrease"));
    connect(myUp, &QToolButton::clicked, this, &Stepper::stepUp);
    connect(myDown, &QToolButton::clicked, this, &Stepper::stepDown);
}

QSize Stepper::sizeHint() const
{
    // Measured once, on the first call, with a temporary line edit.
    static const int fieldHeight = QLineEdit().sizeHint().height();
    return QSize(18, fieldHeight);
}

void Stepper::setMinimum(int minimum)
{
    myMinimum = minimum;
    // Keeps minimum <= maximum, which std::clamp requires. From 0 to 99, setMinimum(120) gives the
    // range 120 to 120 and the value 120.
    myMaximum = std::max(myMaximum, minimum);
    setValue(myValue);
}

void Stepper::setMaximum(int maximum)
{
    myMaximum = maximum;
    myMinimum = std::min(myMinimum, maximum);
    setValue(myValue);
}

void Stepper::setValue(int value)
{
    const int clamped = std::clamp(value, myMinimum, myMaximum);
    if (clamped == myValue) {
        return;
    }
    myValue = clamped;
    emit valueChanged(myValue);
}

void Stepper::stepUp()
{
    // Added as 64-bit, since an int sum near the limit would overflow before it could be clamped.
    const qint64 next = qint64(myValue) + mySingleStep;
    setValue(int(std::min<qint64>(next, std::numeric_limits<int>::max())));
    // Emitted even when the value was already at its limit and valueChanged stayed silent.
    emit stepped(myValue);
}

void Stepper::stepDown()
{
    const qint64 next = qint64(myValue) - mySingleStep;
    setValue(int(std::max<qint64>(next, std::numeric_limits<int>::min())));
    emit stepped(myValue);
}

} // namespace velno
