#pragma once

#include <QString>

namespace velno {

// The folder of run-time resources: share/velno beside the program's bin/
// folder, the same in the build tree and in an installed prefix.
QString resourcesPath();

} // namespace velno
