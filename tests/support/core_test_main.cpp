#include "tests/support/TemporaryStateHome.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

// A QCoreApplication gives the tests applicationDirPath(), which the
// resources lookup relies on.
int main(int argc, char** argv)
{
    // Every rename run writes a journal: the tests, and the programs they
    // start, never write the user's.
    const velno::test::TemporaryStateHome stateHome;
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
