/*
 * Pins down the path helpers with tables of inputs and expected outputs, and with two identities
 * that tie the helpers together: replacing a last component equals deleting it and joining, and
 * joining a two-part path equals joining its parts in turn. Texts are written as UTF-8 literals
 * and decoded to QString before each call. The tests share no state and can run in any order.
 * Loops put the current input in a trace, so a failure names its row.
 */
#include "platform/PathString.h"

#include <gtest/gtest.h>

namespace velno {
namespace {

// A run of slashes counts as one separator and a trailing slash is dropped before the split:
// "a//b" and "a/b/" both end in "b". The root is its own last component and its own parent, while
// a bare name has an empty parent, which keeps "c.txt" apart from "/c".
TEST(PathStringTest, SplitsOffTheLastComponent)
{
    struct Case
    {
        const char* path;
        const char* last;
        const char* parent;
    };
    const Case cases[] = {
        { "a/b/c.txt", "c.txt", "a/b" },
        { "c.txt", "c.txt", "" },
        { "/c", "c", "/" },
        { "/", "/", "/" },
        { "", "", "" },
        { "a/b/", "b", "a" },
        { "a//b", "b", "a" },
        { "//b", "b", "/" },
        { "/a/b/c", "c", "/a/b" },
        { ".bashrc", ".bashrc", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(lastPathComponent(path), QString::fromUtf8(c.last));
        // Held to the same column as the call above, so the two forms cannot drift apart.
        EXPECT_EQ(lastPathComponentView(path), QString::fromUtf8(c.last));
        EXPECT_EQ(stringByDeletingLastPathComponent(path), QString::fromUtf8(c.parent));
    }
}

// Scanned four units at a time: a slash at every place in a word, and a
// "." right after one (the unit a borrow across units would flag).
TEST(PathStringTest, FindsWhereTheTextAfterTheLastSlashBegins)
{
    // Lengths around multiples of four matter: "abcdefg/" fills two words exactly with its slash
    // in the last place, while "/abcdefgh" has nine units, one more than two words, and its slash
    // comes first.
    const char* const texts[] = { "", "a", "/", "ab/", "abc/d", "a/bcdefgh", "abcdefg/", "/abcdefgh", "a/./b",
        "a/.b", "abcd/.efgh", "ab/cd/efghijk", "a//b", "x/y/z/w", "1234/5678/" };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const QString path = QString::fromUtf8(text);
        // lastIndexOf() gives -1 without a slash, so the expected start is 0, the whole text. For
        // "ab/" it is 2 + 1 = 3, the length, with nothing after it.
        EXPECT_EQ(afterLastSlash(path), path.lastIndexOf(u'/') + 1);
    }
}

// Slashes on both sides of the seam shrink to one, but an empty side brings none: "" with "n"
// stays relative, and "d" with "" gains no trailing slash. A slash at the end of the component is
// kept.
TEST(PathStringTest, JoinsWithExactlyOneSlash)
{
    struct Case
    {
        const char* path;
        const char* component;
        const char* joined;
    };
    const Case cases[] = {
        { "", "n", "n" },
        { "", "", "" },
        { "d", "", "d" },
        { "d", "n", "d/n" },
        { "d/", "n", "d/n" },
        { "d", "/n", "d/n" },
        { "d//", "//n", "d/n" },
        { "/", "n", "/n" },
        { "/a", "F/x", "/a/F/x" },
        { "d", "n/", "d/n/" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " + " + c.component);
        EXPECT_EQ(stringByAppendingPathComponent(QString::fromUtf8(c.path), QString::fromUtf8(c.component)),
            QString::fromUtf8(c.joined));
    }
}

// The expected value is computed, not listed, for 11 x 8 = 88 pairs. For "a/b" and "/n" the steps
// give "a", then "a/n".
TEST(PathStringTest, ReplacingTheLastComponentEqualsDeletingItThenJoining)
{
    // Its shortcut covers the plain paths; every other kind must still come
    // out as the two steps give it.
    const char* paths[] = { "a/b", "a/b/c.txt", "c", "/c", "/", "", "a/b/", "a//b", "//b", "a//c/b", "/a/b" };
    const char* components[] = { "n", "x_b", "/n", "n/", "F/x", "", ".", "ä" };
    for (const char* path : paths) {
        for (const char* component : components) {
            SCOPED_TRACE(std::string(path) + " <- " + component);
            const QString p = QString::fromUtf8(path);
            const QString n = QString::fromUtf8(component);
            EXPECT_EQ(stringByReplacingLastPathComponent(p, n),
                stringByAppendingPathComponent(stringByDeletingLastPathComponent(p), n));
        }
    }
}

// A component may hold slashes itself; both sides come to "/top/d/F/x".
TEST(PathStringTest, JoiningAPathEqualsJoiningItsComponentsInTurn)
{
    const QString d = QStringLiteral("/top/d");
    EXPECT_EQ(stringByAppendingPathComponent(d, QStringLiteral("F/x")),
        stringByAppendingPathComponent(
            stringByAppendingPathComponent(d, QStringLiteral("F")), QStringLiteral("x")));
}

// A dot starts an extension if something stands before it in the last component and something
// after it. So ".bashrc" and "a." have none, yet "..b" splits into "." and "b". Dots in folder
// names do not count.
TEST(PathStringTest, SplitsOnlyTheLastExtensionAndGivesTheNameBack)
{
    struct Case
    {
        const char* path;
        const char* base;
        const char* extension;
    };
    const Case cases[] = {
        { "a.tar.gz", "a.tar", "gz" },
        { "a.txt", "a", "txt" },
        { "a", "a", "" },
        { ".bashrc", ".bashrc", "" },
        { "a.", "a.", "" },
        { "a..", "a..", "" },
        { ".", ".", "" },
        { "..", "..", "" },
        { "..b", ".", "b" },
        { ".a.b", ".a", "b" },
        { "", "", "" },
        { "dir.d/file", "dir.d/file", "" },
        { "dir.d/.hidden", "dir.d/.hidden", "" },
        { "dir/x.y.z", "dir/x.y", "z" },
        { "/", "/", "" },
        { "Grüße.jpeg", "Grüße", "jpeg" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const QString path = QString::fromUtf8(c.path);
        const QString base = stringByDeletingPathExtension(path);
        const QString extension = pathExtension(path);
        EXPECT_EQ(base, QString::fromUtf8(c.base));
        EXPECT_EQ(extension, QString::fromUtf8(c.extension));
        // An empty extension must skip the append, which would add a bare dot and turn "a" into
        // "a.".
        EXPECT_EQ(extension.isEmpty() ? base : stringByAppendingPathExtension(base, extension), path);
    }
    // The extension of a path that names a folder with a trailing slash.
    EXPECT_EQ(pathExtension(QStringLiteral("d/a.txt/")), QStringLiteral("txt"));
    // Removing an extension drops the trailing slash as well; with nothing to remove, the path
    // comes back unchanged, slash included.
    EXPECT_EQ(stringByDeletingPathExtension(QStringLiteral("d/a.txt/")), QStringLiteral("d/a"));
    EXPECT_EQ(stringByDeletingPathExtension(QStringLiteral("d/.hidden/")), QStringLiteral("d/.hidden/"));
}

// An extension already there is not replaced, and an empty one still adds its dot.
TEST(PathStringTest, AppendsAnExtensionLiterally)
{
    EXPECT_EQ(stringByAppendingPathExtension(QStringLiteral("a.tar"), QStringLiteral("gz")),
        QStringLiteral("a.tar.gz"));
    EXPECT_EQ(
        stringByAppendingPathExtension(QStringLiteral("d/a"), QStringLiteral("")), QStringLiteral("d/a."));
}

} // namespace
} // namespace velno
