#pragma once

class QStackedWidget;

namespace velno {

struct Outlets;

// Builds the template method's panel into the settings stack and fills in
// its outlets: the pattern field with a menu that lists every field and date
// format and inserts the chosen one at the cursor, the pattern's fault (if
// any) beneath it, the numbers of {n}, and the extension switch.
void addTemplatePanel(Outlets& outlets, QStackedWidget* stack);

} // namespace velno
