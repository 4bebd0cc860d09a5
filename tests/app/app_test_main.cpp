#include "tests/app/PrefsDump.h"
#include "tests/support/TemporaryStateHome.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstring>

int main(int argc, char** argv)
{
    // Test discovery runs this binary at build time, where ctest's
    // environment does not apply and there may be no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Rename runs write an undo journal: never into the user's.
    const velno::test::TemporaryStateHome stateHome;
    QApplication app(argc, argv);
    // A second process of this binary reads the settings a test wrote, since
    // QSettings caches a file within one process.
    if (argc > 1 && std::strcmp(argv[1], velno::test::prefsDumpOption) == 0) {
        return velno::test::dumpRestoredControls();
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
