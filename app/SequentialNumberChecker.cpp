#include "app/SequentialNumberChecker.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace velno {

SequentialNumberChecker::SequentialNumberChecker(QObject* parent)
    : QObject(parent)
{ }

bool SequentialNumberChecker::textShouldEndEditing(const QLineEdit* control) const
{
    return !control->text().isEmpty();
}

void SequentialNumberChecker::watch(QLineEdit* field)
{
    field->installEventFilter(this);
}

bool SequentialNumberChecker::eventFilter(QObject* watched, QEvent* event)
{
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (!field) {
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !textShouldEndEditing(field)) {
            QApplication::beep();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Another window becoming active, or a menu opening, leaves the field
        // the focus widget of its window: nothing has been left yet.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
            && reason != Qt::MenuBarFocusReason && !textShouldEndEditing(field)) {
            refuseToLeave(field);
        }
    }
    return QObject::eventFilter(watched, event);
}

void SequentialNumberChecker::refuseToLeave(QLineEdit* field)
{
    QApplication::beep();
    // The focus is still moving while FocusOut is delivered; take it back
    // once it has arrived. A field that was hidden meanwhile (another panel
    // was chosen) is left for good, as it is no longer being edited.
    QTimer::singleShot(0, field, [field] {
        if (field->isVisible() && field->isEnabled()) {
            field->setFocus(Qt::OtherFocusReason);
        }
    });
}

} // namespace velno
