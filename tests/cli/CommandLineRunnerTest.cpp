#include "cli/CommandLineRunner.h"

#include "cli/OutputFormat.h"
#include "tests/support/TestDir.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace velno;
using namespace Qt::StringLiterals;
using velno::test::TestDir;

// On a terminal every line fits its width, however long the names.
TEST(CommandLineRunnerTest, ShortensLinesToTheTerminalWidth)
{
    TestDir dir;
    const QString longName = u"folder/"_s + QString(60, u'n') + u".txt"_s;
    dir.createFiles({ longName, u"short.txt"_s });
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    CommandLineRunner runner(&out, &err, dir.path(), 40);
    const int status = runner.run(
        QStringList { u"prepend"_s, u"x"_s, u"--sort"_s, u"name"_s, u"short.txt"_s, dir.absolute(longName) });
    ASSERT_EQ(status, 0) << err.data().toStdString();
    const QStringList lines = QString::fromUtf8(out.data()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    for (const QString& line : lines) {
        EXPECT_LE(displayWidth(line), 40) << line.toStdString();
    }
    EXPECT_TRUE(lines[0].contains(u"…"_s)) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(u"nnn.txt"_s)) << lines[0].toStdString();
    // A line that fits stays whole.
    EXPECT_EQ(lines[1], u"short.txt -> xshort.txt"_s);
}
