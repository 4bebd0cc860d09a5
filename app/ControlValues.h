#pragma once

#include <QString>

class QAbstractButton;

namespace velno {

// The integer at the start of a text, as a number field reports it: leading
// white space, an optional sign, then decimal digits; 0 when there are none.
// Values beyond the range of int saturate.
int intValueOf(const QString& text);

// A check box or radio button is on only in state 1 (checked).
int stateOf(const QAbstractButton* button);
void setStateOf(QAbstractButton* button, int state);

} // namespace velno
