#pragma once

#include <QJsonObject>

namespace velno::test {

// Run as "velno_app_tests --dump-restored-controls": starts a controller
// under the environment given (XDG_CONFIG_HOME, HOME) and prints, as one JSON
// object, what every control holds after start-up.
inline constexpr const char* prefsDumpOption = "--dump-restored-controls";
int dumpRestoredControls();

class AppEnvironment;

} // namespace velno::test
