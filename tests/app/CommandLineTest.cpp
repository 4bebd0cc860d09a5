#include "app/CommandLine.h"

#include <QDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace velno::test {
namespace {

TEST(CommandLineTest, PathsAreDecodedAndMadeAbsolute)
{
    char buffer[4096];
    ASSERT_NE(::getcwd(buffer, sizeof buffer), nullptr);
    const QString here = QString::fromUtf8(buffer);
    char program[] = "velno";
    char absolute[] = "/srv/a b.txt";
    char relative[] = "./docs/x.txt";
    char bare[] = "y";
    char folder[] = "/srv/album/";
    char latin1[] = "/srv/caf\xe9";
    char dashes[] = "--";
    char* argv[] = { program, absolute, relative, bare, folder, latin1, dashes };
    EXPECT_EQ(commandLinePaths(int(std::size(argv)), argv),
        QStringList({ QStringLiteral("/srv/a b.txt"), here + QStringLiteral("/docs/x.txt"),
            here + QStringLiteral("/y"), QStringLiteral("/srv/album"),
            QStringLiteral("/srv/caf") + QChar(0xDCE9) }));
}

} // namespace
} // namespace velno::test
