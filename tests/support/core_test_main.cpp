#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A QCoreApplication gives the tests applicationDirPath(), which the
// resources lookup relies on.
int main(int argc, char** argv)
{
    // Every rename run writes a journal below XDG_STATE_HOME: the tests, and
    // the programs they start, keep theirs in a folder of their own.
    QTemporaryDir stateHome;
    if (!stateHome.isValid()) {
        return 1;
    }
    qputenv("XDG_STATE_HOME", QFile::encodeName(stateHome.path()));
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
