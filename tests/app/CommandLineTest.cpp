/*
 * Checks how the words of a command line become an action, a list of absolute paths or a text to
 * print. Raw argv bytes pass through commandLineWords before parseWindowCommandLine, while other
 * cases hand ready-made words straight to the parser. The expected paths depend on the working
 * folder of the process, and the version text on the application name and version, which the last
 * test sets and then puts back.
 */
#include "app/CommandLine.h"

#include "tests/support/TestDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

namespace velno::test {
namespace {

using namespace Qt::StringLiterals;
using Action = WindowCommandLine::Action;

// Asks the system directly instead of the parser, so the expected absolute paths come from an
// independent source.
QString currentFolder()
{
    char buffer[4096];
    EXPECT_NE(::getcwd(buffer, sizeof buffer), nullptr);
    return QString::fromUtf8(buffer);
}

TEST(CommandLineTest, PathsAreDecodedAndMadeAbsolute)
{
    const QString here = currentFolder();
    char program[] = "velno";
    char absolute[] = "/srv/a b.txt";
    char relative[] = "./docs/x.txt";
    char bare[] = "y";
    char folder[] = "/srv/album/";
    // The byte E9 at the end is not valid UTF-8. It is expected back as the lone surrogate U+DCE9
    // (0xDC00 + 0xE9), which keeps the byte recoverable; a replacement character would lose it.
    char latin1[] = "/srv/caf\xe9";
    char* argv[] = { program, absolute, relative, bare, folder, latin1 };
    const WindowCommandLine commandLine
        = parseWindowCommandLine(commandLineWords(argv, 0, int(std::size(argv))));
    EXPECT_EQ(commandLine.action, Action::Open);
    EXPECT_EQ(commandLine.paths,
        QStringList({ u"/srv/a b.txt"_s, here + u"/docs/x.txt"_s, here + u"/y"_s, u"/srv/album"_s,
            u"/srv/caf"_s + QChar(0xDCE9) }));
}

TEST(CommandLineTest, DotDotGoesUpFromWhereALinkLeads)
{
    TestDir dir;
    dir.createFiles({ u"real/sub/s"_s, u"real/x"_s });
    // The temporary folder may itself lie below a link. Resolving it first keeps the comparison
    // exact, since going up from a link yields a resolved path.
    const QString w = QDir(dir.path()).canonicalPath();
    ASSERT_EQ(::symlink("real/sub", QFile::encodeName(w + u"/l"_s).constData()), 0);
    // The link l leads to real/sub, so l/../x is real/x; cutting the text alone would give x
    // beside the link, which does not exist. A link named without ".." stays the link itself, and
    // below the absent folder "gone" there is nothing to resolve, so that path stays as written.
    const WindowCommandLine commandLine
        = parseWindowCommandLine({ u"velno"_s, w + u"/l/../x"_s, w + u"/l"_s, w + u"/gone/../x"_s });
    EXPECT_EQ(commandLine.paths, QStringList({ w + u"/real/x"_s, w + u"/l"_s, w + u"/gone/../x"_s }));
}

TEST(CommandLineTest, WordsAfterDoubleDashArePathsEvenWithADash)
{
    const QString here = currentFolder();
    // Only the first "--" ends the options; the second one is a path like the words before it.
    const WindowCommandLine commandLine
        = parseWindowCommandLine({ u"velno"_s, u"a"_s, u"--"_s, u"-b"_s, u"--help"_s, u"--"_s });
    EXPECT_EQ(commandLine.action, Action::Open);
    EXPECT_EQ(commandLine.paths,
        QStringList({ here + u"/a"_s, here + u"/-b"_s, here + u"/--help"_s, here + u"/--"_s }));

    // Qt's own options are looked for only before "--": a file named like
    // one of them after it must not be taken by QApplication.
    char program[] = "velno";
    char style[] = "-style";
    char fusion[] = "fusion";
    char dashes[] = "--";
    char reverse[] = "-reverse";
    char* argv[] = { program, style, fusion, dashes, reverse };
    // The result is the index of "--", here 3. With a count of 3 the "--" lies out of range, and
    // the result is the count itself.
    EXPECT_EQ(endOfQtOptions(int(std::size(argv)), argv), 3);
    EXPECT_EQ(endOfQtOptions(3, argv), 3);
}

TEST(CommandLineTest, HelpVersionAndUnknownOptions)
{
    // Name and version belong to the whole process, so they are restored at the end for the tests
    // that run after this one.
    const QString oldVersion = QCoreApplication::applicationVersion();
    const QString oldName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(u"velno"_s);
    QCoreApplication::setApplicationVersion(u"1.2.3"_s);
    struct Case
    {
        QStringList words;
        bool asksFirst;
        Action action;
        QString text; // the whole text, or a part of it after "..."
    };
    // A request for help wins over an unknown option (-h with --bogus prints), but after "--" the
    // same kind of word is a path and asks for nothing.
    const Case cases[] = {
        { { u"velno"_s, u"--version"_s }, true, Action::Print, u"velno 1.2.3\n"_s },
        { { u"velno"_s, u"a"_s, u"-v"_s }, true, Action::Print, u"velno 1.2.3\n"_s },
        { { u"velno"_s, u"--help"_s }, true, Action::Print, u"...-v, --version"_s },
        { { u"velno"_s, u"-h"_s, u"--bogus"_s }, true, Action::Print, u"...[--] [PATH...]"_s },
        // Before QApplication took them out, Qt's options are no error.
        { { u"velno"_s, u"-platform"_s, u"offscreen"_s, u"--help"_s }, true, Action::Print,
            u"...-h, --help"_s },
        { { u"velno"_s, u"--"_s, u"--version"_s }, false, Action::Open, {} },
        { { u"velno"_s, u"-x.txt"_s }, false, Action::Fail, u"...goes after \"--\""_s },
        { { u"velno"_s, u"--bogus"_s, u"a"_s }, false, Action::Fail, u"...Unknown option 'bogus'"_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.join(u' ').toStdString());
        EXPECT_EQ(asksForHelpOrVersion(c.words), c.asksFirst);
        const WindowCommandLine commandLine = parseWindowCommandLine(c.words);
        EXPECT_EQ(commandLine.action, c.action);
        if (c.text.startsWith("..."_L1)) {
            // mid(3) drops the three dots, leaving the part to look for.
            EXPECT_TRUE(commandLine.text.contains(c.text.mid(3))) << commandLine.text.toStdString();
        } else {
            EXPECT_EQ(commandLine.text, c.text);
        }
    }
    QCoreApplication::setApplicationName(oldName);
    QCoreApplication::setApplicationVersion(oldVersion);
}

} // namespace
} // namespace velno::test
