#pragma once

#include <QObject>

class QLineEdit;

namespace velno {

// The delegate of the numbering panel's number fields: a field that is empty
// cannot be left, since an empty number would silently count as 0.
//
// Qt asks no delegate before the focus moves, so the checker watches each
// field it serves: it swallows Tab and Backtab while the field is empty, and
// when the focus went elsewhere all the same (a click), it gives it back.
class SequentialNumberChecker : public QObject
{
    Q_OBJECT

public:
    explicit SequentialNumberChecker(QObject* parent = nullptr);

    // Whether the user may leave the field as it stands.
    bool textShouldEndEditing(const QLineEdit* control) const;

    // Makes this the field's delegate.
    void watch(QLineEdit* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refuseToLeave(QLineEdit* field);
};

} // namespace velno
