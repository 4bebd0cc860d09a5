#include <QCoreApplication>

#include <gtest/gtest.h>

// A QCoreApplication gives the tests applicationDirPath(), which the
// resources lookup relies on.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
