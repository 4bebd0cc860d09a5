/*
 * Exercises file management on real temporary folders: existence checks, moves, walks, attributes,
 * identities, name listings and packages, and the folders derived from HOME. Tests build entries
 * through TestDir, act through FileManager::defaultManager(), and then look at the disk through
 * TestDir or bare system calls, so the result does not rest on the manager's own word. Fakes
 * derived from test::FileManagerOverride stand in as the default while they live, so a fake's
 * scope decides which manager a later call reaches. Failure reasons travel in errno, which
 * therefore has to be set or read right beside the call under test. Folder modes and environment
 * variables outlive a test's locals, so scope guards put them back.
 */
#include "platform/FileManager.h"

#include "platform/FileNameCodec.h"
#include "platform/JournalFile.h"
#include "platform/NoReplaceMove.h"
#include "platform/PathString.h"
#include "platform/UserDefaults.h"
#include "tests/support/FileManagerOverride.h"
#include "tests/support/TestDir.h"

#include <QDateTime>
#include <QFile>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace velno {
namespace {

using test::TestDir;

// The target text goes into the link as it is and need not exist; a relative target is resolved
// from the link's own folder. The function returns void because the ASSERT macros need that, and a
// failure leaves only this helper, not the calling test.
void makeLink(const TestDir& dir, const char* target, const QString& relative)
{
    ASSERT_EQ(::symlink(target, QFile::encodeName(dir.absolute(relative)).constData()), 0) << target;
}

// Reads the text stored in the link without following it, so it works on dangling links too. A
// path that is missing or is no link gives an empty array.
QByteArray linkTarget(const TestDir& dir, const QString& relative)
{
    char buffer[4096];
    const ssize_t length
        = ::readlink(QFile::encodeName(dir.absolute(relative)).constData(), buffer, sizeof buffer);
    // readlink writes no closing NUL, so the array has to be built from the returned length.
    return length < 0 ? QByteArray() : QByteArray(buffer, length);
}

TEST(FileManagerTest, AReplacementServesAsTheDefaultWhileItLives)
{
    struct EverythingExists : test::FileManagerOverride
    {
        // Overrides the two-argument form only and claims a folder at any path, so a true answer
        // for a path that does not exist can only have come from the fake.
        bool fileExistsAtPath(const QString&, bool* isDirectory) override
        {
            // The pointer is optional: callers who want to know only about existence may pass
            // null.
            if (isDirectory) {
                *isDirectory = true;
            }
            return true;
        }
    };
    const QString nowhere = QStringLiteral("/nonexistent/velno/path");
    {
        // The inner block ends the fake's life before the last check of the test, which must reach
        // the real manager again.
        EverythingExists fake;
        EXPECT_EQ(&FileManager::defaultManager(), &fake);
        // The one-argument form asks the two-argument one, so a fake need override one only.
        EXPECT_TRUE(FileManager::defaultManager().fileExistsAtPath(nowhere));
    }
    EXPECT_FALSE(FileManager::defaultManager().fileExistsAtPath(nowhere));
}

TEST(FileManagerTest, ExistenceTestsTheEntryItselfAndReportsLinkedFoldersAsFolders)
{
    TestDir dir;
    dir.createFile(QStringLiteral("file"), "x");
    dir.createFolder(QStringLiteral("folder"));
    // Four links cover the two questions apart: whether an entry is there is asked of the link
    // itself, whether it is a folder is asked of what the link leads to. So "dangling" exists
    // though "missing" does not, and "toFolder" counts as a folder.
    makeLink(dir, "missing", QStringLiteral("dangling"));
    makeLink(dir, "folder", QStringLiteral("toFolder"));
    makeLink(dir, "file", QStringLiteral("toFile"));
    makeLink(dir, "dangling", QStringLiteral("toDangling"));

    struct Case
    {
        const char* relative;
        bool exists;
        bool isDirectory;
    };
    const Case cases[] = {
        { "file", true, false },
        { "folder", true, true },
        { "dangling", true, false },
        { "toFolder", true, true },
        { "toFile", true, false },
        { "toDangling", true, false },
        { "missing", false, false },
        { "file/below", false, false },
    };
    FileManager& manager = FileManager::defaultManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relative);
        const QString path = dir.absolute(QString::fromUtf8(c.relative));
        // Starts as the opposite of the expected answer, so the check below passes only if the
        // call wrote the flag. For "missing" it starts true and has to come back false, which
        // means the flag is set even when nothing exists.
        bool isDirectory = !c.isDirectory;
        EXPECT_EQ(manager.fileExistsAtPath(path), c.exists);
        EXPECT_EQ(manager.fileExistsAtPath(path, &isDirectory), c.exists);
        EXPECT_EQ(isDirectory, c.isDirectory);
    }
}

TEST(FileManagerTest, PathsThatWouldNameSomethingElseAreRefused)
{
    TestDir dir;
    dir.createFile(QStringLiteral("a"), "keep");
    FileManager& manager = FileManager::defaultManager();
    // At the system call a NUL would cut the path short, to "…/a".
    const QString withNul = dir.absolute(QStringLiteral("a")) + QChar(0) + QStringLiteral("b");
    EXPECT_FALSE(manager.fileExistsAtPath(withNul));
    EXPECT_FALSE(manager.movePath(withNul, dir.absolute(QStringLiteral("c"))));
    // Cut at its trailing NUL, this destination would be plain "c" and the move would succeed; the
    // listing at the end would then show "c" in place of "a".
    EXPECT_FALSE(
        manager.movePath(dir.absolute(QStringLiteral("a")), dir.absolute(QStringLiteral("c")) + QChar(0)));
    EXPECT_FALSE(manager.identityAtPath(withNul));
    // An empty path is refused too, rather than taken as the current folder.
    EXPECT_FALSE(manager.fileExistsAtPath(QString()));
    EXPECT_FALSE(manager.subpathsAtPath(QString()));
    EXPECT_EQ(dir.listing(), QStringList { QStringLiteral("a") });
}

// Both ways a move can run: the kernel's no-replace rename, and the fallback
// used where a file system refuses that flag.
struct Mover
{
    const char* name;
    std::function<bool(const QString&, const QString&)> move;
};

// Both entries take decoded paths, so a test can loop over them alike; the fallback works on
// encoded bytes, hence the conversion in its lambda. Calling it directly covers it even on file
// systems where movePath has no need of it.
const Mover movers[] = {
    { "movePath",
        [](const QString& from, const QString& to) {
            return FileManager::defaultManager().movePath(from, to);
        } },
    { "fallback",
        [](const QString& from, const QString& to) {
            return detail::moveWithoutNoReplaceFlag(encodeFileName(from), encodeFileName(to));
        } },
};

TEST(FileManagerTest, AMoveNeverReplacesAnythingAtTheTarget)
{
    // What stands at "dst" before the move. The two link kinds matter because a check that follows
    // links would see nothing behind a dangling one and take the target as free.
    enum Target
    {
        File,
        EmptyFolder,
        FullFolder,
        DanglingLink,
        LinkToFile
    };
    struct Case
    {
        const char* what;
        bool sourceIsFolder;
        Target target;
    };
    // A plain rename would replace the target for a file onto a file or onto either link, and for
    // a folder onto an empty folder. For a file onto a folder or a folder onto a file it would
    // fail, but with another error than EEXIST, so these rows pin the reason as well as the
    // refusal.
    const Case cases[] = {
        { "file onto file", false, File },
        { "file onto empty folder", false, EmptyFolder },
        { "file onto dangling link", false, DanglingLink },
        { "file onto link to a file", false, LinkToFile },
        { "folder onto empty folder", true, EmptyFolder },
        { "folder onto folder", true, FullFolder },
        { "folder onto file", true, File },
        { "folder onto dangling link", true, DanglingLink },
    };
    for (const Mover& mover : movers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(mover.name) + ": " + c.what);
            // A fresh folder for each pairing, so a move that wrongly succeeded cannot spoil the
            // rows after it.
            TestDir dir;
            if (c.sourceIsFolder) {
                // Writing "src/inner" makes the folder "src" on the way, so the source is a folder
                // with contents that can be checked afterwards.
                dir.createFile(QStringLiteral("src/inner"), "source inside");
            } else {
                dir.createFile(QStringLiteral("src"), "source bytes");
            }
            switch (c.target) {
            case File:
                // The explicit length, 6 + 1 + 5 = 12, keeps the bytes after the NUL; without it
                // the array would end at "target" and a damaged tail would go unnoticed.
                dir.createFile(QStringLiteral("dst"), QByteArray("target\0bytes", 12));
                break;
            case EmptyFolder:
                dir.createFolder(QStringLiteral("dst"));
                break;
            case FullFolder:
                dir.createFile(QStringLiteral("dst/kept"), "target inside");
                break;
            case DanglingLink:
                makeLink(dir, "nowhere", QStringLiteral("dst"));
                break;
            case LinkToFile:
                dir.createFile(QStringLiteral("other"), "other bytes");
                makeLink(dir, "other", QStringLiteral("dst"));
                break;
            }
            const QStringList before = dir.listing();

            const bool moved
                = mover.move(dir.absolute(QStringLiteral("src")), dir.absolute(QStringLiteral("dst")));
            // Saved at once, because the checks and folder reads below may make system calls that
            // overwrite errno.
            const int error = errno;

            EXPECT_FALSE(moved);
            // The reason the window shows for the row.
            EXPECT_EQ(error, EEXIST) << std::strerror(error);
            // The listing shows that no name appeared or vanished, temporary ones included; the
            // reads after it show that the contents stayed as well.
            EXPECT_EQ(dir.listing(), before);
            EXPECT_EQ(dir.readFile(c.sourceIsFolder ? QStringLiteral("src/inner") : QStringLiteral("src")),
                c.sourceIsFolder ? QByteArray("source inside") : QByteArray("source bytes"));
            switch (c.target) {
            case File:
                EXPECT_EQ(dir.readFile(QStringLiteral("dst")), QByteArray("target\0bytes", 12));
                break;
            case FullFolder:
                EXPECT_EQ(dir.readFile(QStringLiteral("dst/kept")), QByteArray("target inside"));
                break;
            // Reading the link's text, not the file behind it, shows that the link itself is still
            // the one made above.
            case DanglingLink:
                EXPECT_EQ(linkTarget(dir, QStringLiteral("dst")), QByteArray("nowhere"));
                break;
            case LinkToFile:
                EXPECT_EQ(linkTarget(dir, QStringLiteral("dst")), QByteArray("other"));
                EXPECT_EQ(dir.readFile(QStringLiteral("other")), QByteArray("other bytes"));
                break;
            // An empty folder has no contents to compare; the unchanged listing already shows it
            // is still there.
            case EmptyFolder:
                break;
            }
        }
    }
}

TEST(FileManagerTest, AFailedMoveTellsTheSystemsReason)
{
    TestDir dir;
    dir.createFile(QStringLiteral("a"), "keep");
    dir.createFile(QStringLiteral("file"), "not a folder");
    FileManager& manager = FileManager::defaultManager();
    struct Case
    {
        const char* what;
        QString source;
        QString destination;
        int error;
    };
    // Each row fails for a different cause and names the errno expected for it. The 300-character
    // name is over the usual limit of 255 bytes for one name, and the last source holds a NUL,
    // which no system path can carry.
    const Case cases[] = {
        { "source gone", dir.absolute(QStringLiteral("gone")), dir.absolute(QStringLiteral("b")), ENOENT },
        { "destination's folder gone", dir.absolute(QStringLiteral("a")),
            dir.absolute(QStringLiteral("gone/b")), ENOENT },
        { "destination below a file", dir.absolute(QStringLiteral("a")),
            dir.absolute(QStringLiteral("file/b")), ENOTDIR },
        { "name too long", dir.absolute(QStringLiteral("a")), dir.absolute(QString(300, u'n')),
            ENAMETOOLONG },
        { "path naming nothing", dir.absolute(QStringLiteral("a")) + QChar(0),
            dir.absolute(QStringLiteral("b")), EINVAL },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A value none of the rows expects, so a result that merely passes on a leftover errno
        // fails the comparison.
        errno = EPERM;
        const MoveResult result = manager.movePathTellingWhy(c.source, c.destination);
        EXPECT_FALSE(result.moved);
        EXPECT_EQ(result.error, c.error) << std::strerror(result.error);
    }
    // None of the refused moves may have touched the source or left anything behind; the move
    // after this relies on "a" still being there.
    EXPECT_EQ(dir.listing(), QStringList({ QStringLiteral("a"), QStringLiteral("file") }));

    const MoveResult done
        = manager.movePathTellingWhy(dir.absolute(QStringLiteral("a")), dir.absolute(QStringLiteral("b")));
    EXPECT_TRUE(done.moved);
    // System calls do not reset errno when they succeed, so a successful move has to report 0 by
    // itself and not whatever the failures above left.
    EXPECT_EQ(done.error, 0);
}

TEST(FileManagerTest, AnOverrideThatFailsWithoutAReasonLeavesNoEarlierOne)
{
    struct Silent : test::FileManagerOverride
    {
        // Fails without touching errno, as a replacement that has no system reason to give would.
        bool movePath(const QString&, const QString&) override { return false; }
    } silent;
    // An older failure left over from before the call. Reading errno after the move would report
    // EACCES as its reason, so movePathTellingWhy must not mistake the old value for a new one; 0
    // stands for no reason known.
    errno = EACCES;
    const MoveResult result
        = FileManager::defaultManager().movePathTellingWhy(QStringLiteral("/a"), QStringLiteral("/b"));
    EXPECT_FALSE(result.moved);
    EXPECT_EQ(result.error, 0);
}

TEST(FileManagerTest, AMoveRenamesFilesFoldersWithTheirContentsAndLinksThemselves)
{
    for (const Mover& mover : movers) {
        SCOPED_TRACE(mover.name);
        TestDir dir;
        dir.createFile(QStringLiteral("file.txt"), "file bytes");
        dir.createFile(QStringLiteral("folder/sub/deep"), "deep bytes");
        dir.createFile(QStringLiteral("target/t"), "t");
        // The link's text is relative. Once moved to "moved/link" it leads to "moved/target",
        // which does not exist, yet the text must stay "target": a move renames the link and does
        // not adjust it.
        makeLink(dir, "target", QStringLiteral("link"));
        const auto move = [&](const char* from, const char* to) {
            return mover.move(dir.absolute(QString::fromUtf8(from)), dir.absolute(QString::fromUtf8(to)));
        };

        EXPECT_TRUE(move("file.txt", "renamed.txt"));
        EXPECT_TRUE(move("folder", "moved"));
        // If the move followed the link, the folder "target" would go instead; the listing below
        // shows "target/" and "target/t" still in place.
        EXPECT_TRUE(move("link", "moved/link"));
        // A missing source and a destination whose folder is missing both fail, and the
        // destination's folder is not created on the way.
        EXPECT_FALSE(move("missing", "anything"));
        EXPECT_FALSE(move("renamed.txt", "nofolder/renamed.txt"));

        // In this listing a folder ends in a slash and a link does not, so "moved/link" without
        // one shows that the link did not turn into a folder.
        EXPECT_EQ(dir.listing(),
            (QStringList { QStringLiteral("moved/"), QStringLiteral("moved/link"),
                QStringLiteral("moved/sub/"), QStringLiteral("moved/sub/deep"), QStringLiteral("renamed.txt"),
                QStringLiteral("target/"), QStringLiteral("target/t") }));
        EXPECT_EQ(dir.readFile(QStringLiteral("renamed.txt")), QByteArray("file bytes"));
        EXPECT_EQ(dir.readFile(QStringLiteral("moved/sub/deep")), QByteArray("deep bytes"));
        EXPECT_EQ(linkTarget(dir, QStringLiteral("moved/link")), QByteArray("target"));
    }
}

TEST(FileManagerTest, AFolderCannotMoveIntoItself)
{
    for (const Mover& mover : movers) {
        SCOPED_TRACE(mover.name);
        TestDir dir;
        dir.createFile(QStringLiteral("a/x"), "x");
        // The destination lies inside the source. Besides the refusal, the listing checks that
        // nothing was left at "a/b", which matters for a way of moving that takes more than one
        // step.
        EXPECT_FALSE(mover.move(dir.absolute(QStringLiteral("a")), dir.absolute(QStringLiteral("a/b"))));
        EXPECT_EQ(dir.listing(), (QStringList { QStringLiteral("a/"), QStringLiteral("a/x") }));
    }
}

TEST(FileManagerTest, ListsEachFolderInNaturalOrderFollowedAtOnceByItsContents)
{
    TestDir dir;
    // A name that ends in a slash makes an empty folder; the others make files, along with the
    // folders above them.
    dir.createFiles({ QStringLiteral("img10.png"), QStringLiteral("img2.png"), QStringLiteral("Zeta"),
        QStringLiteral("alpha"), QStringLiteral(".hidden"), QStringLiteral("b/z"), QStringLiteral("b/a/2"),
        QStringLiteral("b/a/10"), QStringLiteral("b/empty/"), QStringLiteral("c") });

    const std::optional<QStringList> listed = FileManager::defaultManager().subpathsAtPath(dir.path());

    ASSERT_TRUE(listed);
    // Digits compare as numbers, so "img2.png" comes before "img10.png" and "b/a/2" before
    // "b/a/10". Capitals come before small letters, which puts "Zeta" ahead of "alpha". Everything
    // below "b" stands before "c", so a reader can take a folder and its contents as one unbroken
    // stretch.
    EXPECT_EQ(*listed,
        (QStringList { QStringLiteral(".hidden"), QStringLiteral("Zeta"), QStringLiteral("alpha"),
            QStringLiteral("b"), QStringLiteral("b/a"), QStringLiteral("b/a/2"), QStringLiteral("b/a/10"),
            QStringLiteral("b/empty"), QStringLiteral("b/z"), QStringLiteral("c"), QStringLiteral("img2.png"),
            QStringLiteral("img10.png") }));
}

// A walk told to stop, at the top or in a sub-folder, ends as one of a
// folder that cannot be read, naming no folder unreadable; only this
// thread's walks are told.
TEST(FileManagerTest, AnInterruptedWalkEndsAtOnceOnItsThreadOnly)
{
    TestDir dir;
    dir.createFiles({ QStringLiteral("a/b/c/d"), QStringLiteral("e") });
    FileManager& manager = FileManager::defaultManager();
    // The callback returns true to go on and false to stop. With 0 allowed, the first ask already
    // says stop; with 2, the asks numbered 0 and 1 pass and the third stops the walk further down.
    for (const int asksAllowed : { 0, 2 }) {
        SCOPED_TRACE(asksAllowed);
        int asks = 0;
        // The callback holds references to the counter and the limit, so both have to outlive the
        // interruption, which the order of declaration ensures.
        const WalkInterruption interruption([&] { return asks++ < asksAllowed; });
        EXPECT_EQ(manager.subpathsAtPath(dir.path()), std::nullopt);
        // Exactly one ask beyond those allowed: after the first "stop" the walk must not ask
        // again, let alone go on. For 2 allowed the count is 3.
        EXPECT_EQ(asks, asksAllowed + 1);
        EXPECT_TRUE(manager.unreadableFoldersOfLastWalk().isEmpty());

        std::optional<QStringList> elsewhere;
        // The interruption is still in force on this thread while the other one walks. The join
        // comes before the result is read, so there is no race on it, and the five entries are a,
        // a/b, a/b/c, a/b/c/d and e.
        std::thread([&] { elsewhere = manager.subpathsAtPath(dir.path()); }).join();
        ASSERT_TRUE(elsewhere);
        EXPECT_EQ(elsewhere->size(), 5);
    }
}

TEST(FileManagerTest, AWalkNeverEntersLinksButALinkGivenToItIsFollowed)
{
    TestDir dir;
    dir.createFiles({ QStringLiteral("top/real/inside"), QStringLiteral("elsewhere/far") });
    // Resolved from "top/real", the folder holding the link, ".." is "top" itself; a walk that
    // entered it would go round without end.
    makeLink(dir, "..", QStringLiteral("top/real/up")); // a cycle
    makeLink(dir, "../elsewhere", QStringLiteral("top/out"));
    makeLink(dir, "nowhere", QStringLiteral("top/dangling"));
    makeLink(dir, "top", QStringLiteral("given"));
    FileManager& manager = FileManager::defaultManager();

    // Links are listed by name like any entry, but nothing appears below "out" or "real/up"
    // although both lead to folders.
    const QStringList expected { QStringLiteral("dangling"), QStringLiteral("out"), QStringLiteral("real"),
        QStringLiteral("real/inside"), QStringLiteral("real/up") };
    EXPECT_EQ(manager.subpathsAtPath(dir.absolute(QStringLiteral("top"))), expected);
    // Here the walk starts at a link, which is followed; the paths are relative to the start, so
    // the result is the same as for the folder it leads to.
    EXPECT_EQ(manager.subpathsAtPath(dir.absolute(QStringLiteral("given"))), expected);
    EXPECT_EQ(manager.subpathsAtPath(dir.absolute(QStringLiteral("top/real/up"))),
        manager.subpathsAtPath(dir.absolute(QStringLiteral("top"))));

    // A file, a missing path and a dangling link are no folders to walk and give no list at all,
    // which differs from the empty list of an empty folder.
    EXPECT_EQ(manager.subpathsAtPath(dir.absolute(QStringLiteral("top/real/inside"))), std::nullopt);
    EXPECT_EQ(manager.subpathsAtPath(dir.absolute(QStringLiteral("missing"))), std::nullopt);
    EXPECT_EQ(manager.subpathsAtPath(dir.absolute(QStringLiteral("top/dangling"))), std::nullopt);
    // Links in the middle of a given path are followed too: each "real/up" leads back to "top",
    // and "out" then leads to "elsewhere", whose one entry is "far".
    EXPECT_EQ(manager.subpathsAtPath(dir.absolute(QStringLiteral("top/real/up/real/up/out"))),
        QStringList { QStringLiteral("far") });
}

// Runs the walk as an unprivileged user: root reads folders whatever their
// mode, so under root the walk runs in a child that has given root up.
std::optional<QStringList> listWithoutPrivileges(const QString& path)
{
    // Without root the folder modes already apply, so the walk can run right here with no child.
    if (::geteuid() != 0) {
        return FileManager::defaultManager().subpathsAtPath(path);
    }
    // The pipe carries the child's result back, since the two processes share no memory after the
    // fork.
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "pipe";
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        const uid_t nobody = 65534;
        // The group has to go first: once the user is no longer root, changing the group is not
        // permitted. If either step fails the child stops, because a walk still run as root would
        // read the locked folder and prove nothing.
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
            ::_exit(2);
        }
        const std::optional<QStringList> listed = FileManager::defaultManager().subpathsAtPath(path);
        // The first byte tells the two outcomes apart: "+" alone is an empty list, "-" is no list,
        // and no byte at all means that the child never reported.
        QByteArray report(listed ? "+" : "-");
        for (const QString& entry : listed.value_or(QStringList())) {
            // NUL ends each name because it is the one byte, besides the slash, that no file name
            // can hold; a line break could be part of one.
            report += encodeFileName(entry) + '\0';
        }
        const bool written = ::write(fds[1], report.constData(), size_t(report.size())) == report.size();
        ::_exit(written ? 0 : 3);
    }
    ::close(fds[1]);
    QByteArray report;
    char buffer[4096];
    ssize_t got;
    // The parent's own write end is closed before this loop, or read would never meet the end of
    // the data. Reading also has to come before waiting: a report larger than the pipe holds would
    // block the child in write while the parent waited for it to exit.
    while ((got = ::read(fds[0], buffer, sizeof buffer)) > 0) {
        report.append(buffer, got);
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The empty report has to be tested as well: if the fork failed, status keeps its initial 0,
    // which looks like a normal exit, and only the missing first byte gives it away.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || report.isEmpty()) {
        ADD_FAILURE() << "the unprivileged walk did not report";
        return std::nullopt;
    }
    if (report.at(0) == '-') {
        return std::nullopt;
    }
    QStringList entries;
    for (const QByteArray& entry : report.mid(1).split('\0')) {
        // Every name ends in a NUL, so the split leaves an empty piece at the end: "a\0b\0" gives
        // "a", "b" and "".
        if (!entry.isEmpty()) {
            entries << decodeFileName(entry);
        }
    }
    return entries;
}

TEST(FileManagerTest, AFolderThatCannotBeListedContributesNothingAndTheWalkGoesOn)
{
    TestDir dir;
    dir.createFiles({ QStringLiteral("a/before"), QStringLiteral("a/locked/secret"),
        QStringLiteral("a/later/x"), QStringLiteral("a/z") });
    const QByteArray locked = QFile::encodeName(dir.absolute(QStringLiteral("a/locked")));
    // The unprivileged user must be able to pass through the test folder and "a"; otherwise the
    // walk would fail at those and never get as far as the locked folder.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.absolute(QStringLiteral("a"))).constData(), 0755), 0);
    ASSERT_EQ(::chmod(locked.constData(), 0), 0);
    // Let the fixture remove the folder again whatever happens below.
    const auto unlock = qScopeGuard([&] { ::chmod(locked.constData(), 0755); });

    // The locked folder is still listed under its own name, since that is read from its parent;
    // only "secret" is missing. The entry "z" after it shows that the walk went on.
    EXPECT_EQ(listWithoutPrivileges(dir.absolute(QStringLiteral("a"))),
        (QStringList { QStringLiteral("before"), QStringLiteral("later"), QStringLiteral("later/x"),
            QStringLiteral("locked"), QStringLiteral("z") }));
    // Given as the starting point, the same folder yields no list: there is nothing else to
    // report.
    EXPECT_EQ(listWithoutPrivileges(dir.absolute(QStringLiteral("a/locked"))), std::nullopt);
}

// The walk below a name gives what joining the name to each path of the
// plain walk gives, with the same kinds, from the real manager (which
// writes them so as it walks) and from a replacement alike.
TEST(FileManagerTest, AWalkBelowANameGivesEachPathJoinedToIt)
{
    TestDir dir;
    dir.createFiles({ QStringLiteral("top/b/a/2"), QStringLiteral("top/b/a/10"), QStringLiteral("top/c"),
        QStringLiteral("top/.h/x"), QStringLiteral("top/empty/") });
    // These bytes are not valid UTF-8, so the joined paths must also carry a name that decodes
    // only in the codec's own way.
    dir.createFileBytes("top/caf\xe9\xff", QByteArray());
    makeLink(dir, "b", QStringLiteral("top/link"));
    const QString top = dir.absolute(QStringLiteral("top"));
    FileManager& manager = FileManager::defaultManager();
    // Runs parallel to the paths, one flag for each, true for a folder. The kinds do not depend on
    // the name put in front, so this one list serves every name below.
    QList<bool> plainKinds;
    const std::optional<QStringList> plain = manager.subpathsAtPath(top, &plainKinds);
    ASSERT_TRUE(plain);
    // Includes names for which simply gluing a slash between would be doubtful: "/" would give
    // "//c" and the empty name "/c". The walk has to agree with stringByAppendingPathComponent in
    // those cases too.
    for (const QString& name : { QStringLiteral("top"), QStringLiteral("a b/c"), QStringLiteral("."),
             QStringLiteral("/"), QString(), QString::fromUtf8("\xc3\xa9") }) {
        SCOPED_TRACE(name.toStdString());
        QStringList joined;
        for (const QString& entry : *plain) {
            joined << stringByAppendingPathComponent(name, entry);
        }
        QList<bool> kinds;
        EXPECT_EQ(manager.subpathsAtPathBelowName(top, name, &kinds), joined);
        EXPECT_EQ(kinds, plainKinds);
        EXPECT_TRUE(manager.unreadableFoldersOfLastWalk().isEmpty());
    }
    // A folder that cannot be walked gives no list here either, and the kinds may be left out by
    // passing null.
    EXPECT_EQ(manager.subpathsAtPathBelowName(
                  dir.absolute(QStringLiteral("missing")), QStringLiteral("m"), nullptr),
        std::nullopt);

    // Replaces the plain walk only. The walk below a name must then be built from this answer,
    // although "top" is a real folder with other contents.
    struct Replacement : test::FileManagerOverride
    {
        std::optional<QStringList> subpathsAtPath(const QString&, QList<bool>* isDirectory) override
        {
            *isDirectory = { true, false };
            return QStringList { QStringLiteral("d"), QStringLiteral("d/f") };
        }
    } replacement;
    QList<bool> kinds;
    EXPECT_EQ(FileManager::defaultManager().subpathsAtPathBelowName(top, QStringLiteral("n"), &kinds),
        (QStringList { QStringLiteral("n/d"), QStringLiteral("n/d/f") }));
    EXPECT_EQ(kinds, (QList<bool> { true, false }));
}

// Folders the walk below a name could not list are told below the folder
// walked, as the plain walk tells them.
TEST(FileManagerTest, AWalkBelowANameTellsUnreadableFoldersBelowTheFolder)
{
    TestDir dir;
    dir.createFiles({ QStringLiteral("a/before"), QStringLiteral("a/sub/locked/secret") });
    const QByteArray locked = QFile::encodeName(dir.absolute(QStringLiteral("a/sub/locked")));
    // Opens each folder on the way down, beginning with the test folder itself, so that the locked
    // one is the only obstacle the unprivileged child meets.
    for (const char* open : { "", "a", "a/sub" }) {
        ASSERT_EQ(::chmod(QFile::encodeName(dir.absolute(QString::fromLatin1(open))).constData(), 0755), 0);
    }
    ASSERT_EQ(::chmod(locked.constData(), 0), 0);
    // The child leaves through _exit, which runs no destructors, so only the parent's copy of this
    // guard unlocks the folder, after the child has finished.
    const auto unlock = qScopeGuard([&] { ::chmod(locked.constData(), 0755); });
    const QString folder = dir.absolute(QStringLiteral("a"));

    // Root reads folders whatever their mode: the walk runs in a child that
    // has given root up, and its exit status tells.
    const pid_t child = ::fork();
    if (child == 0) {
        const uid_t nobody = 65534;
        // Run by an ordinary user, the child keeps its identity; run as root, it drops the group
        // before the user, while it still may.
        if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) {
            ::_exit(2);
        }
        FileManager& manager = FileManager::defaultManager();
        const std::optional<QStringList> listed
            = manager.subpathsAtPathBelowName(folder, QStringLiteral("a"), nullptr);
        // Both answers are judged inside the child, since a failed EXPECT there would not reach
        // the parent's results. The paths begin with the name "a", but the unreadable folder is
        // told as "sub/locked", without it. Exit status 1 means a wrong answer, 2 that root could
        // not be given up.
        const bool right = listed
                == QStringList { QStringLiteral("a/before"), QStringLiteral("a/sub"),
                       QStringLiteral("a/sub/locked") }
            && manager.unreadableFoldersOfLastWalk() == QStringList { QStringLiteral("sub/locked") };
        ::_exit(right ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(FileManagerTest, ANameThatIsNotUtf8IsListedMovedAndKeptIntact)
{
    TestDir dir;
    // 0xE9 opens a sequence that the next byte does not continue, and 0xFF occurs nowhere in
    // UTF-8, so an ordinary decoding would lose both bytes.
    const QByteArray rawName("caf\xe9\xff.txt");
    dir.createFileBytes("sub", QByteArray()); // a neighbour with a plain name
    ASSERT_EQ(::mkdir(QFile::encodeName(dir.absolute(QStringLiteral("folder"))).constData(), 0755), 0);
    dir.createFileBytes("folder/" + rawName, "contents \xff");

    FileManager& manager = FileManager::defaultManager();
    const std::optional<QStringList> listed = manager.subpathsAtPath(dir.path());
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 3);
    // The three entries are "folder", the file inside it and "sub", in that order, so index 1 is
    // the file with the odd name.
    const QString relative = listed->at(1);
    EXPECT_EQ(encodeFileName(relative), "folder/" + rawName);

    const QString source = dir.absolute(relative);
    // Dropping 7 characters removes "folder/", so the decoded name is joined behind "x" unseen;
    // the move must turn it back into the same bytes.
    const QString renamed = dir.absolute(QStringLiteral("folder/x")) + relative.mid(7);
    EXPECT_TRUE(manager.fileExistsAtPath(source));
    ASSERT_TRUE(manager.movePath(source, renamed));

    // Built from the raw bytes and opened with bare system calls, so an error in decoding that
    // encoding happened to undo would not pass for a correct name.
    const QByteArray onDisk = encodeFileName(dir.path()) + "/folder/x" + rawName;
    EXPECT_EQ(::access(onDisk.constData(), F_OK), 0);
    const int fd = ::open(onDisk.constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    char buffer[64];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    // A failed read returns -1, and QByteArray takes a negative length to mean text up to a NUL,
    // which this buffer need not hold.
    EXPECT_EQ(QByteArray(buffer, got < 0 ? 0 : got), QByteArray("contents \xff"));
    EXPECT_EQ(manager.subpathsAtPath(dir.absolute(QStringLiteral("folder"))),
        QStringList { decodeFileName("x" + rawName) });
}

TEST(FileManagerTest, AttributesAreThoseOfTheEntryWithNanosecondDates)
{
    TestDir dir;
    // Milliseconds become nanoseconds by the factor 1,000,000; taking off 2,000,000,000 ns allows
    // two seconds for file times that run coarser or slightly behind this clock.
    const std::int64_t before = QDateTime::currentMSecsSinceEpoch() * 1'000'000 - 2'000'000'000;
    dir.createFile(QStringLiteral("file"), "12345");
    makeLink(dir, "file", QStringLiteral("link"));
    // The first element is the access time, left as it is by UTIME_OMIT; the second sets the
    // modification time to 1,000,000,000 s and 123,456,789 ns.
    const struct timespec times[2] = { { 0, UTIME_OMIT }, { 1'000'000'000, 123'456'789 } };
    ASSERT_EQ(
        ::utimensat(AT_FDCWD, QFile::encodeName(dir.absolute(QStringLiteral("file"))).constData(), times, 0),
        0);
    FileManager& manager = FileManager::defaultManager();

    const std::optional<FileAttributes> file
        = manager.fileAttributesAtPath(dir.absolute(QStringLiteral("file")), false);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->fileSize, 5);
    // Seconds and nanoseconds joined in one number: 1,000,000,000 × 1,000,000,000 + 123,456,789. A
    // date rounded to milliseconds would end in 123,000,000 and fail.
    EXPECT_EQ(file->modificationDate, 1'000'000'000'123'456'789);
    // The birth time is the moment of creation, not the date set afterwards;
    // where the file system has none, the modification date stands in.
    const std::optional<FileIdentity> identity = manager.identityAtPath(dir.absolute(QStringLiteral("file")));
    ASSERT_TRUE(identity);
    // A birth time of 0 means that the file system gave none.
    if (identity->birthTime != 0) {
        EXPECT_EQ(file->creationDate, identity->birthTime);
        EXPECT_GT(file->creationDate, before);
    } else {
        EXPECT_EQ(file->creationDate, file->modificationDate);
    }

    const std::optional<FileAttributes> link
        = manager.fileAttributesAtPath(dir.absolute(QStringLiteral("link")), false);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->fileSize, 4); // the length of "file"
    // The link keeps the time of its own making, while the file's date was set far back, so equal
    // dates would mean that the link had been followed.
    EXPECT_NE(link->modificationDate, file->modificationDate);
    const std::optional<FileAttributes> followed
        = manager.fileAttributesAtPath(dir.absolute(QStringLiteral("link")), true);
    ASSERT_TRUE(followed);
    EXPECT_EQ(followed->fileSize, 5);
    EXPECT_EQ(followed->modificationDate, file->modificationDate);

    EXPECT_FALSE(manager.fileAttributesAtPath(dir.absolute(QStringLiteral("missing")), false));
}

TEST(FileManagerTest, IdentityFollowsTheItemAcrossARenameAndTellsItemsApart)
{
    TestDir dir;
    dir.createFile(QStringLiteral("report.txt"), "a");
    // Differs from the first name by case alone, so the test expects a file system that keeps such
    // names apart.
    dir.createFile(QStringLiteral("Report.TXT"), "b");
    makeLink(dir, "report.txt", QStringLiteral("link"));
    FileManager& manager = FileManager::defaultManager();

    const std::optional<FileIdentity> original
        = manager.identityAtPath(dir.absolute(QStringLiteral("report.txt")));
    ASSERT_TRUE(original);
    ASSERT_TRUE(
        manager.movePath(dir.absolute(QStringLiteral("report.txt")), dir.absolute(QStringLiteral("moved"))));
    // Both sides are optionals; the original was asserted to hold a value, so equality also shows
    // that the moved file was found.
    EXPECT_EQ(manager.identityAtPath(dir.absolute(QStringLiteral("moved"))), original);
    EXPECT_NE(manager.identityAtPath(dir.absolute(QStringLiteral("Report.TXT"))), original);
    EXPECT_NE(manager.identityAtPath(dir.absolute(QStringLiteral("link"))), original);
    EXPECT_EQ(manager.identityAtPath(dir.absolute(QStringLiteral("report.txt"))), std::nullopt);

    struct stat info;
    // Compares with what the system itself reports, using lstat so that no link is followed.
    ASSERT_EQ(::lstat(QFile::encodeName(dir.absolute(QStringLiteral("moved"))).constData(), &info), 0);
    EXPECT_EQ(original->device, std::uint64_t(info.st_dev));
    EXPECT_EQ(original->inode, std::uint64_t(info.st_ino));
}

// A long list is asked in stretches, one thread each: every answer lands
// at its own path's place, also across the stretches' edges; a replacement
// is asked for each path itself.
TEST(FileManagerTest, IdentitiesOfManyPathsAreEachPathsOwnInOrder)
{
    TestDir dir;
    QStringList names;
    for (int i = 0; i < 7; ++i) {
        names << QStringLiteral("f%1").arg(i);
        dir.createFile(names.back(), "x");
    }
    dir.createFile(QStringLiteral("sub/g"), "y");
    // Entries of one folder by turns with another folder's, a missing one,
    // one below a file (no folder to look in) and the root.
    QStringList paths;
    // The first matching branch wins. Index 0 is "sub/g", 5 is "missing", 8 is names[1], 101 is
    // "f1/inside" and 211 is the root; 1313, a multiple of both 13 and 101, is "sub/g". Neighbours
    // thus mostly differ, and an answer stored one place off shows up.
    for (int i = 0; i < 20011; ++i) {
        if (i % 13 == 0) {
            paths << dir.absolute(QStringLiteral("sub/g"));
        } else if (i % 101 == 0) {
            paths << dir.absolute(QStringLiteral("f1/inside"));
        } else if (i % 211 == 0) {
            paths << QStringLiteral("/");
        } else {
            paths << dir.absolute(i % 5 == 0 ? QStringLiteral("missing") : names[i % 7]);
        }
    }
    FileManager& manager = FileManager::defaultManager();
    const std::vector<std::optional<FileIdentity>> identities = manager.identitiesAtPaths(paths);
    // Has to hold before the loop below indexes one list by the positions of the other.
    ASSERT_EQ(identities.size(), std::size_t(paths.size()));
    for (qsizetype i = 0; i < paths.size(); ++i) {
        // An ASSERT, so a shift in the order stops at the first wrong index instead of reporting
        // thousands.
        ASSERT_EQ(identities[std::size_t(i)], manager.identityAtPath(paths[i])) << i;
    }

    struct Counting : test::FileManagerOverride
    {
        std::optional<FileIdentity> identityAtPath(const QString&) override
        {
            // Each answer carries the number of its call. The counter is a plain int, so this
            // counts on a replacement being asked by one thread at a time.
            return FileIdentity { 1, std::uint64_t(++asked), 0 };
        }
        int asked = 0;
    } counting;
    const std::vector<std::optional<FileIdentity>> counted
        = FileManager::defaultManager().identitiesAtPaths(paths);
    EXPECT_EQ(counting.asked, paths.size());
    // The last path's answer holds the full count, 20011, so the last path was also the last one
    // asked.
    EXPECT_EQ(counted.back(), (FileIdentity { 1, std::uint64_t(paths.size()), 0 }));
}

// The folder kept open for a run's moves: a move of that folder, and a new
// folder made under its old path, leave each later move where its paths
// say; and still nothing at a target is replaced.
TEST(FileManagerTest, MovesThatReuseAnOpenFolderGoWhereTheirPathsSay)
{
    TestDir dir;
    dir.createFile(QStringLiteral("a/x"), "x");
    dir.createFile(QStringLiteral("a/taken"), "t");
    FileManager& manager = FileManager::defaultManager();
    const auto at = [&dir](const char* path) { return dir.absolute(QString::fromLatin1(path)); };
    {
        // Lives for the whole block, so all moves in it form one run that may share an open
        // folder.
        const FolderReuse reuse;
        ASSERT_TRUE(manager.movePath(at("a/x"), at("a/y")));
        EXPECT_FALSE(manager.movePath(at("a/y"), at("a/taken")));
        // Renames the folder the two moves before it worked in. A folder held open stays the same
        // folder under its new name, so from here on it no longer matches the path "a".
        ASSERT_TRUE(manager.movePath(at("a"), at("b")));
        ASSERT_TRUE(manager.movePath(at("b/y"), at("b/z")));
        // Makes a second folder "a". A move still using the old one would look for "w" in what is
        // now "b" and fail, or put "v" there.
        dir.createFile(QStringLiteral("a/w"), "w");
        ASSERT_TRUE(manager.movePath(at("a/w"), at("a/v")));
        ASSERT_TRUE(manager.movePath(at("b/z"), at("a/z")));
    }
    // "x" went from a/x by way of a/y, b/y and b/z to the new a/z, while "taken" stayed in the
    // folder now called "b".
    EXPECT_EQ(dir.readFile(QStringLiteral("a/v")), "w");
    EXPECT_EQ(dir.readFile(QStringLiteral("a/z")), "x");
    EXPECT_EQ(dir.readFile(QStringLiteral("b/taken")), "t");
    EXPECT_FALSE(dir.exists(QStringLiteral("b/z")));
}

// A run's move by folder and names does what the move of the two whole
// paths does, kept folder or not: the same refusals and reasons, names of
// any bytes, and names that are no entry's (".", a slash) taken as the
// whole paths take them.
TEST(FileManagerTest, AMoveWithinAFolderByNamesActsAsTheMoveOfItsWholePaths)
{
    using namespace Qt::StringLiterals;
    struct Case
    {
        const char* what;
        QString name;
        QString newName;
        bool moved;
    };
    const QString undecodable = decodeFileName("caf\xe9\xff");
    // The rows run in order in one folder and build on each other: "x" becomes "y", the refused
    // rows leave "y" alone, then it takes the undecodable name and finally "café naïve". A row put
    // in between has to use the name the file bears at that point.
    const Case cases[] = {
        { "plain", u"x"_s, u"y"_s, true },
        { "onto an existing name", u"y"_s, u"taken"_s, false },
        { "onto an existing folder", u"y"_s, u"sub"_s, false },
        { "nothing at the name", u"gone"_s, u"z"_s, false },
        { "new name too long", u"y"_s, QString(300, u'n'), false },
        { "new name holding NUL", u"y"_s, u"a"_s + QChar(0) + u"b"_s, false },
        { "the folder itself", u"."_s, u"z"_s, false },
        { "its parent", u".."_s, u"z"_s, false },
        { "non-ASCII and undecodable names", u"y"_s, undecodable, true },
        { "back from it", undecodable, u"caf\u00e9 na\u00efve"_s, true },
        { "names below the folder", u"sub/inner"_s, u"sub/moved"_s, true },
    };
    for (const bool kept : { false, true }) {
        SCOPED_TRACE(kept ? "folder kept open" : "no folder kept");
        TestDir dir;
        dir.createFile(u"a/x"_s, "x");
        dir.createFile(u"a/taken"_s, "t");
        dir.createFile(u"a/sub/inner"_s, "i");
        // Empty in the first pass and filled in the second, so both run the same rows. Declared
        // after the test folder, it is destroyed first, before that folder is removed.
        std::optional<FolderReuse> reuse;
        if (kept) {
            reuse.emplace();
        }
        FileManager& manager = FileManager::defaultManager();
        const QString folder = dir.absolute(u"a"_s);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const QStringList before = dir.listing();
            std::optional<MoveResult> whole;
            if (!c.moved) {
                // Refused, it changes nothing: the whole paths are asked the same first.
                whole = manager.movePathTellingWhy(folder + u'/' + c.name, folder + u'/' + c.newName);
                ASSERT_FALSE(whole->moved);
            }
            // Without this, errno would still hold the reason from the whole-path move just made,
            // which is the very value expected, and a moveInFolder that set none could pass.
            errno = EPERM;
            const MoveResult result = manager.moveInFolder(folder, c.name, c.newName);
            EXPECT_EQ(result.moved, c.moved);
            if (whole) {
                EXPECT_EQ(result.error, whole->error) << std::strerror(result.error);
                EXPECT_NE(result.error, 0);
                EXPECT_EQ(dir.listing(), before);
            } else {
                EXPECT_EQ(result.error, 0);
            }
        }
        // The same bytes under the last name show that each of the successful renames carried the
        // file itself along.
        EXPECT_EQ(dir.readFile(u"a/caf\u00e9 na\u00efve"_s), "x");
        EXPECT_EQ(dir.readFile(u"a/taken"_s), "t");
        EXPECT_EQ(dir.readFile(u"a/sub/moved"_s), "i");
    }
}

TEST(FileManagerTest, AReplacementIsAskedAMoveWithinAFolderByItsWholePaths)
{
    struct Recording : test::FileManagerOverride
    {
        bool movePath(const QString& source, const QString& destination) override
        {
            moves << source + QStringLiteral(" -> ") + destination;
            // A replacement may give its reason through errno; here it has to come through
            // moveInFolder unchanged.
            errno = EACCES;
            return false;
        }
        QStringList moves;
    } recording;
    // Even with folder reuse in force the replacement must get the request, not a folder kept open
    // for the real manager.
    const FolderReuse reuse;
    const MoveResult result = FileManager::defaultManager().moveInFolder(QStringLiteral("/f"), u"a", u"b");
    EXPECT_FALSE(result.moved);
    EXPECT_EQ(result.error, EACCES);
    // The single entry shows that the move was asked once, with folder and names joined to whole
    // paths.
    EXPECT_EQ(recording.moves, QStringList { QStringLiteral("/f/a -> /f/b") });
}

// The listing a preview tests new names against holds every entry as its
// name decodes, whatever its kind or bytes, and nothing else; a folder
// holding more than asked, or none at all, gives no listing.
TEST(FileManagerTest, AFolderListsEveryEntryByItsDecodedName)
{
    using namespace Qt::StringLiterals;
    TestDir dir;
    dir.createFiles({ u"top/plain"_s, u"top/with space"_s, u"top/line\nbreak"_s, u"top/.hidden"_s,
        u"top/"_s + QString(255, u'n') });
    dir.createFolder(u"top/folder"_s);
    dir.createFileBytes("top/caf\xe9\xff");
    makeLink(dir, "nowhere", u"top/dangling"_s);
    // The link and "file" lie beside "top", not in it, so neither counts among its eight entries.
    makeLink(dir, "top", u"through"_s);
    dir.createFile(u"file"_s);
    const QStringList held = { u"plain"_s, u"with space"_s, u"line\nbreak"_s, u".hidden"_s, QString(255, u'n'),
        u"folder"_s, decodeFileName(QByteArray("caf\xe9\xff")), u"dangling"_s };

    FileManager& manager = FileManager::defaultManager();
    for (const QString& folder : { dir.absolute(u"top"_s), dir.absolute(u"through"_s) }) {
        SCOPED_TRACE(folder.toStdString());
        // The limit equals the number of entries, 8, and must still give a listing; one less,
        // further down, gives none.
        const std::optional<FolderNames> names = manager.namesInFolder(folder, std::size_t(held.size()));
        ASSERT_TRUE(names);
        EXPECT_EQ(names->size(), std::size_t(held.size()));
        for (const QString& name : held) {
            EXPECT_TRUE(names->contains(name)) << name.toStdString();
        }
        // Near misses of names that are there: a prefix, a longer name, another case, 254
        // characters instead of 255, a readable "café" for the undecodable bytes, and a NUL where
        // the real name has a space. The folder's own "." and ".." do not count as entries.
        for (const QString& name : { u"."_s, u".."_s, u"plai"_s, u"plainx"_s, u"Plain"_s, QString(254, u'n'),
                 u"caf\u00e9"_s, u"with\u0000space"_s, QString() }) {
            EXPECT_FALSE(names->contains(name)) << name.toStdString();
        }
    }
    EXPECT_FALSE(manager.namesInFolder(dir.absolute(u"top"_s), std::size_t(held.size() - 1)));
    EXPECT_FALSE(manager.namesInFolder(dir.absolute(u"file"_s), 100));
    EXPECT_FALSE(manager.namesInFolder(dir.absolute(u"missing"_s), 100));
    EXPECT_FALSE(manager.namesInFolder(QString(), 100));
    ASSERT_TRUE(manager.namesInFolder(dir.absolute(u"top/folder"_s), 0));
    // An empty folder within a limit of 0 gives a listing with no names, not a missing listing.
    EXPECT_EQ(manager.namesInFolder(dir.absolute(u"top/folder"_s), 0)->size(), 0u);

    // A replacement manager is asked name by name: it lists nothing.
    test::FileManagerOverride replaced;
    EXPECT_FALSE(FileManager::defaultManager().namesInFolder(dir.absolute(u"top"_s), 100));
}

// Paths asked all at once, as a shell's `*` gives them, get the answers of
// a look-up of each alone, whether their folder is listed (a long enough
// run of paths in one folder) or not.
TEST(FileManagerTest, KindsOfManyPathsAreThoseOfEachPathAlone)
{
    using namespace Qt::StringLiterals;
    TestDir dir;
    QStringList names;
    for (int i = 0; i < 40; ++i) {
        names << u"big/f%1"_s.arg(i);
    }
    dir.createFiles(names);
    dir.createFolder(u"big/sub"_s);
    dir.createFileBytes("big/caf\xe9\xff");
    makeLink(dir, "sub", u"big/to-sub"_s);
    makeLink(dir, "f1", u"big/to-file"_s);
    makeLink(dir, "nowhere", u"big/dangling"_s);
    dir.createFile(u"other/x"_s);

    QStringList paths;
    for (int i = 0; i < 45; ++i) {
        paths << dir.absolute(u"big/f%1"_s.arg(i)); // f40 to f44 are missing
    }
    // Mixed in behind the long run are kinds a listing alone may not settle: links, which need
    // their target, the "." and ".." forms, a trailing slash, another folder, the repeated "f3",
    // the root and an empty path.
    paths << dir.absolute(u"big/sub"_s) << dir.absolute(u"big"_s) + u'/' + decodeFileName(QByteArray("caf\xe9\xff"))
          << dir.absolute(u"big/to-sub"_s) << dir.absolute(u"big/to-file"_s) << dir.absolute(u"big/dangling"_s)
          << dir.absolute(u"big/."_s) << dir.absolute(u"big/.."_s) << dir.absolute(u"big/sub/"_s)
          << dir.absolute(u"other/x"_s) << dir.absolute(u"big/f3"_s) << u"/"_s << QString();
    // A run that begins with a missing path, and one whose folder is missing.
    QStringList missingFirst;
    // Counts down, so f60 to f40, which do not exist, come before f39 to f1, which do.
    for (int i = 60; i > 0; --i) {
        missingFirst << dir.absolute(u"big/f%1"_s.arg(i));
    }
    QStringList missingFolder;
    for (int i = 0; i < 40; ++i) {
        missingFolder << dir.absolute(u"gone/f%1"_s.arg(i));
    }

    FileManager& manager = FileManager::defaultManager();
    for (const QStringList& asked : { paths, missingFirst, missingFolder }) {
        // No value stands for no entry; otherwise the flag says whether it is a folder. Asking for
        // each path singly gives the answers to compare with.
        std::vector<std::optional<bool>> alone;
        for (const QString& path : asked) {
            bool isDirectory = false;
            alone.push_back(manager.fileExistsAtPath(path, &isDirectory) ? std::optional<bool>(isDirectory)
                                                                         : std::nullopt);
        }
        const std::vector<std::optional<bool>> together = manager.kindsAtPaths(asked);
        ASSERT_EQ(together.size(), alone.size());
        for (std::size_t i = 0; i < alone.size(); ++i) {
            EXPECT_EQ(together[i], alone[i]) << asked[qsizetype(i)].toStdString();
        }
    }
    // Fixed answers, in case both ways of asking were wrong alike. Positions 0 to 44 hold f0 to
    // f44, so 40 is the first missing file, 45 is "big/sub" and 47 is "big/to-sub".
    EXPECT_EQ(manager.kindsAtPaths(paths)[45], std::optional<bool>(true));
    EXPECT_EQ(manager.kindsAtPaths(paths)[47], std::optional<bool>(true)); // the link to a folder
    EXPECT_EQ(manager.kindsAtPaths(paths)[40], std::nullopt);

    // A replacement is asked of each path, as it would be alone.
    struct Counting : test::FileManagerOverride
    {
        bool fileExistsAtPath(const QString& path, bool* isDirectory) override
        {
            ++asked;
            // Counts the request and then answers as the real manager does, so only the number of
            // calls is at issue.
            return FileManager::fileExistsAtPath(path, isDirectory);
        }
        int asked = 0;
    } counting;
    counting.kindsAtPaths(paths);
    EXPECT_EQ(counting.asked, paths.size());
}

TEST(FileManagerTest, APackageIsAFolderWithAPackageExtension)
{
    TestDir dir;
    dir.createFiles({ QStringLiteral("Tool.app/"), QStringLiteral("Kit.FrameWork/"),
        QStringLiteral("notes.rtfd/"), QStringLiteral("file.app"), QStringLiteral("plain/"),
        QStringLiteral("x.apps/"), QStringLiteral(".app/") });
    makeLink(dir, "Tool.app", QStringLiteral("Link.bundle"));

    struct Case
    {
        const char* relative;
        bool isPackage;
    };
    // Case does not matter in the extension, and a link to a folder counts by its own name. The
    // extension has to match whole, so "x.apps" is none; a leading dot starts a hidden name rather
    // than an extension, so ".app" is none either; and "file.app" is no folder.
    const Case cases[] = {
        { "Tool.app", true },
        { "Kit.FrameWork", true },
        { "notes.rtfd", true },
        { "Link.bundle", true },
        { "file.app", false },
        { "plain", false },
        { "x.apps", false },
        { ".app", false },
        { "missing.pkg", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relative);
        EXPECT_EQ(
            FileManager::defaultManager().isFilePackageAtPath(dir.absolute(QString::fromUtf8(c.relative))),
            c.isPackage);
    }
}

} // namespace
} // namespace velno

namespace velno {
namespace {

using namespace Qt::StringLiterals;

// HOME unset, empty or relative: the state and config folders are under the
// password database's home, never under "/".
TEST(HomeDirectoryTest, WithoutAnAbsoluteHomeTheFoldersComeFromThePasswordDatabase)
{
    const passwd* entry = ::getpwuid(::geteuid());
    ASSERT_TRUE(entry && entry->pw_dir && entry->pw_dir[0] == '/');
    // Copied out at once: getpwuid returns a shared record that a later call, such as one made
    // while looking up the home folder, may overwrite.
    const QString home = decodeFileName(entry->pw_dir);
    const char* const variables[] = { "HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME" };
    std::vector<std::optional<QByteArray>> saved;
    for (const char* name : variables) {
        // qgetenv gives an empty array for an unset variable as well, so the optional records
        // which it was and the guard can restore exactly that.
        saved.push_back(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    }
    // The environment belongs to the whole process; without this, tests run later would see the
    // changed HOME, also when a check here ends the test early.
    const auto restore = qScopeGuard([&] {
        for (std::size_t i = 0; i < saved.size(); ++i) {
            saved[i] ? qputenv(variables[i], *saved[i]) : qunsetenv(variables[i]);
        }
    });
    // These two take precedence over the home folder, so they have to be out of the way for HOME
    // to decide the paths.
    qunsetenv("XDG_STATE_HOME");
    qunsetenv("XDG_CONFIG_HOME");
    // The three forms in turn are unset, empty and relative; none names an absolute folder, so
    // each has to lead to the password database's entry.
    for (const std::optional<QByteArray>& value : { std::optional<QByteArray>(), std::optional(QByteArray()),
             std::optional(QByteArray("relative/home")) }) {
        SCOPED_TRACE(value ? value->toStdString() : "unset");
        value ? qputenv("HOME", *value) : qunsetenv("HOME");
        EXPECT_EQ(homeDirectory(), home);
        EXPECT_EQ(journalFolderPath(), stringByAppendingPathComponent(home, u".local/state/velno/journal"_s));
        EXPECT_EQ(UserDefaults().storeFilePath(),
            stringByAppendingPathComponent(home, u".config/velno/velno.ini"_s));
    }
    qputenv("HOME", "/srv/someone/");
    // An absolute HOME is taken as given except for its trailing slash, which must not turn up
    // doubled in the paths built on it.
    EXPECT_EQ(homeDirectory(), u"/srv/someone"_s);
    EXPECT_EQ(journalFolderPath(), u"/srv/someone/.local/state/velno/journal"_s);
}

} // namespace
} // namespace velno
