#pragma once

#include <QStringList>

namespace velno {

// The paths named on the command line (after QApplication took its own
// options out), decoded byte for byte and made absolute against the current
// folder. A lone "--" ends nothing and is skipped.
QStringList commandLinePaths(int argc, char** argv);

} // namespace velno
