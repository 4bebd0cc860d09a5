/*
 * Checks how paths given to a renamer become rows of its list. A hidden path is passed over, a
 * file or package can become a row, and a folder can become a row, be walked, or both, as three
 * switches say. The tables compare the relative source paths of the rows, in order, with worked
 * lists. Where real folders cannot easily give the situation, an override of the file manager
 * changes what the walk returns. Other tests follow the rows through stopping, sorting, renaming
 * and the record of what was passed over.
 */
#include "engine/FilesRenamer.h"

#include "model/RenamedPathPair.h"
#include "platform/FileNameCodec.h"
#include "tests/support/FileManagerOverride.h"
#include "tests/support/TestDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <unistd.h>

namespace velno {
namespace {

using test::TestDir;

// Says what an intake takes in. The tables fill it by position, as files, folders, recursion, so
// reordering the fields would change the meaning of each case.
struct Switches
{
    bool files;
    bool folders;
    bool recursion;
};

// Called before the paths are added, since an intake goes by the switches it finds at that time.
void applySwitches(FilesRenamer& renamer, const Switches& switches)
{
    renamer.setAddingFiles(switches.files);
    renamer.setAddingFolders(switches.folders);
    renamer.setRecursingFolder(switches.recursion);
}

// Gives the rows in list order, each relative to its current directory, which for an added path is
// the folder that holds it. Adding top gives top/b.txt, while adding top/b.txt itself gives b.txt.
QStringList relativeSources(const FilesRenamer& renamer)
{
    QStringList result;
    for (int index = 0; index < renamer.countOfAddedPaths(); ++index) {
        result << renamer.relativeSourcePathAtIndex(index);
    }
    return result;
}

QString describe(const Switches& switches)
{
    return QStringLiteral("files %1 folders %2 recursion %3")
        .arg(switches.files)
        .arg(switches.folders)
        .arg(switches.recursion);
}

// Several other tests lean on these defaults: without a switch set, an intake takes files, goes
// into folders and leaves the folders themselves out.
TEST(FilesRenamerIntakeTest, ConstructionSetsTheSwitchesAndAnEmptyList)
{
    FilesRenamer renamer(nullptr);
    EXPECT_TRUE(renamer.addingFiles());
    EXPECT_FALSE(renamer.addingFolders());
    EXPECT_TRUE(renamer.recursingFolder());
    EXPECT_EQ(renamer.countOfAddedPaths(), 0);
}

// One tree holds every kind of entry the walk tells apart. Lower-case names
// keep the by-name order of each folder obvious.
class FolderIntakeTest : public ::testing::Test
{
protected:
    // Has hidden entries at two depths, one package in the middle and one at the end. The name of
    // app.app2 starts like that of the package before it, so a skip that compared bare prefixes,
    // without the slash, would lose z.txt.
    void SetUp() override
    {
        dir.createFiles({
            QStringLiteral("top/.hidden"),
            QStringLiteral("top/.hid/inner.txt"),
            QStringLiteral("top/.hid/deeper/x.txt"),
            QStringLiteral("top/app.app/contents/y.txt"),
            QStringLiteral("top/app.app2/z.txt"),
            QStringLiteral("top/b.txt"),
            QStringLiteral("top/sub/.cache/c.txt"),
            QStringLiteral("top/sub/d.txt"),
            QStringLiteral("top/sub/deep/e.txt"),
            QStringLiteral("top/zz.app/inner/f.txt"),
        });
    }

    // Each test has its own tree, because the framework builds a new fixture object for each of
    // them.
    TestDir dir;
};

// With files and recursion on and folders off, the six files and packages below top come in.
// Turning folders on adds top, app.app2, sub and deep, which makes ten. With recursion off only
// top itself can come in, and only if folders are on.
TEST_F(FolderIntakeTest, EachCombinationOfSwitchesTakesInWhatItShould)
{
    struct Case
    {
        Switches switches;
        QStringList expected;
    };
    // app.app2 comes right after the package app.app and is not inside it;
    // zz.app's contents run to the end of the listing.
    const Case cases[] = {
        { { true, false, true },
            { QStringLiteral("top/app.app"), QStringLiteral("top/app.app2/z.txt"),
                QStringLiteral("top/b.txt"), QStringLiteral("top/sub/d.txt"),
                QStringLiteral("top/sub/deep/e.txt"), QStringLiteral("top/zz.app") } },
        { { true, true, true },
            { QStringLiteral("top"), QStringLiteral("top/app.app"), QStringLiteral("top/app.app2"),
                QStringLiteral("top/app.app2/z.txt"), QStringLiteral("top/b.txt"), QStringLiteral("top/sub"),
                QStringLiteral("top/sub/d.txt"), QStringLiteral("top/sub/deep"),
                QStringLiteral("top/sub/deep/e.txt"), QStringLiteral("top/zz.app") } },
        // Packages are files: left out with files off, and their insides
        // (zz.app/inner is a folder) stay skipped.
        { { false, true, true },
            { QStringLiteral("top"), QStringLiteral("top/app.app2"), QStringLiteral("top/sub"),
                QStringLiteral("top/sub/deep") } },
        { { true, false, false }, {} },
        { { true, true, false }, { QStringLiteral("top") } },
        { { false, false, true }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.switches).toStdString());
        FilesRenamer renamer(nullptr);
        applySwitches(renamer, c.switches);
        renamer.addAbsoluteSourcePaths({ dir.absolute(QStringLiteral("top")) });
        EXPECT_EQ(relativeSources(renamer), c.expected);
        for (int index = 0; index < renamer.countOfAddedPaths(); ++index) {
            // The directory is the one that holds top, however deep the entry lies, so all rows of
            // one intake are relative to the same place.
            EXPECT_EQ(renamer.pathPairAtIndex(index)->currentDirectoryPath(), dir.absolute());
        }
    }
}

TEST_F(FolderIntakeTest, AddingAgainAddsNothingNew)
{
    FilesRenamer renamer(nullptr);
    renamer.addAbsoluteSourcePaths({ dir.absolute(QStringLiteral("top")) });
    const QStringList first = relativeSources(renamer);
    // The same folder again, and one of its files by itself (other directory).
    renamer.addAbsoluteSourcePaths(
        { dir.absolute(QStringLiteral("top")), dir.absolute(QStringLiteral("top/sub/d.txt")) });
    // By itself the file would be listed as d.txt in top/sub and not as top/sub/d.txt. Both name
    // the same item, so the full path must decide what is already there.
    EXPECT_EQ(relativeSources(renamer), first);
}

// An intake on a copy stopped at any point (between paths, inside the walk,
// among the entries) throws and leaves the list it was copied from alone;
// one not stopped is the list's once taken over.
TEST_F(FolderIntakeTest, AnIntakeOnACopyStopsWhereverItIsAsked)
{
    FilesRenamer renamer(nullptr);
    renamer.addAbsoluteSourcePaths({ dir.absolute(QStringLiteral("top/b.txt")) });
    const QString top = dir.absolute(QStringLiteral("top"));
    const std::unique_ptr<FilesRenamer> copy = renamer.copyForWork();
    int asksOfAWholeIntake = 0;
    // Says yes each time, as the counter is above 0 once it is raised, and so measures how many
    // questions a full intake asks.
    copy->setProgress([&](int, int) { return ++asksOfAWholeIntake > 0; });
    copy->addAbsoluteSourcePaths({ top });
    // Guards the loop below: with few questions it would try few points and could pass without
    // having stopped inside the walk.
    ASSERT_GT(asksOfAWholeIntake, 12);

    // Question number asksAllowed + 1 is refused, so each question of a full intake is once the
    // one that stops it. With 2 allowed, the first two get a yes and the third a no.
    for (int asksAllowed = 0; asksAllowed < asksOfAWholeIntake; ++asksAllowed) {
        SCOPED_TRACE(asksAllowed);
        const std::unique_ptr<FilesRenamer> stopped = renamer.copyForWork();
        int asks = 0;
        stopped->setProgress([&](int, int) { return asks++ < asksAllowed; });
        EXPECT_THROW(stopped->addAbsoluteSourcePaths({ top }), WorkStopped);
    }
    // All the stopped copies are gone by now, and none of them has left a row behind.
    EXPECT_EQ(relativeSources(renamer), QStringList { QStringLiteral("b.txt") });
    renamer.takeListOf(*copy);
    // top/b.txt is the item already there.
    EXPECT_EQ(renamer.countOfAddedPaths(), 6);
}

// The hidden folder and its contents make up the whole listing, so skipping them runs to its end.
// The walk has to finish there without reading on, and top, with folders on, is still taken in.
TEST(FilesRenamerIntakeTest, ASkippedItemEndingTheListingEndsTheWalkNormally)
{
    TestDir dir;
    dir.createFiles({ QStringLiteral("top/.git/config"), QStringLiteral("top/.git/objects/o1") });
    FilesRenamer renamer(nullptr);
    renamer.setAddingFolders(true);
    renamer.addAbsoluteSourcePaths({ dir.absolute(QStringLiteral("top")) });
    EXPECT_EQ(relativeSources(renamer), QStringList { QStringLiteral("top") });
}

// Hidden entries stay out even with all switches on. A package follows the switch for files alone:
// p.app comes in with folders off and is left out with files off.
TEST(FilesRenamerIntakeTest, RoutingOfSinglePaths)
{
    TestDir dir;
    dir.createFiles({
        QStringLiteral("a.txt"),
        QStringLiteral(".hidden.txt"),
        QStringLiteral(".hid/inner.txt"),
        QStringLiteral("p.app/inner.txt"),
        QStringLiteral("folder/f.txt"),
    });
    struct Case
    {
        const char* name;
        Switches switches;
        QString path;
        QStringList expected;
    };
    const Case cases[] = {
        { "file", { true, false, true }, QStringLiteral("a.txt"), { QStringLiteral("a.txt") } },
        { "file, files off", { false, true, true }, QStringLiteral("a.txt"), {} },
        { "hidden file", { true, true, true }, QStringLiteral(".hidden.txt"), {} },
        { "hidden folder", { true, true, true }, QStringLiteral(".hid"), {} },
        { "package, files on", { true, false, true }, QStringLiteral("p.app"), { QStringLiteral("p.app") } },
        { "package, files off", { false, true, true }, QStringLiteral("p.app"), {} },
        // The file intake does not test existence.
        { "missing path", { true, false, true }, QStringLiteral("gone.txt"), { QStringLiteral("gone.txt") } },
        { "folder, folders on, recursion off", { true, true, false }, QStringLiteral("folder"),
            { QStringLiteral("folder") } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilesRenamer renamer(nullptr);
        applySwitches(renamer, c.switches);
        renamer.addAbsoluteSourcePaths({ dir.absolute(c.path) });
        ASSERT_EQ(relativeSources(renamer), c.expected);
        // Several cases expect an empty list, where row 0 would be a null pointer.
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(renamer.pathPairAtIndex(0)->currentDirectoryPath(), dir.absolute());
        }
    }
}

TEST(FilesRenamerIntakeTest, PathsAreTakenInOneAfterAnotherInTheirOrder)
{
    TestDir dir;
    dir.createFiles({ QStringLiteral("b.txt"), QStringLiteral("top/x"), QStringLiteral("a.txt") });
    FilesRenamer renamer(nullptr);
    renamer.addAbsoluteSourcePaths(
        { dir.absolute(QStringLiteral("b.txt")), dir.absolute(QStringLiteral("top")),
            dir.absolute(QStringLiteral("a.txt")), dir.absolute(QStringLiteral("b.txt")) });
    EXPECT_EQ(relativeSources(renamer),
        (QStringList { QStringLiteral("b.txt"), QStringLiteral("top/x"), QStringLiteral("a.txt") }));
}

// Running as any user, a real folder can be made unlistable only by
// permissions, which do not stop the superuser.
class UnlistableFolders : public test::FileManagerOverride
{
public:
    // No value says that the folder could not be read; an empty list would say that there is
    // nothing in it.
    std::optional<QStringList> subpathsAtPath(const QString&, QList<bool>*) override { return std::nullopt; }
};

TEST(FilesRenamerIntakeTest, AFolderThatCannotBeListedContributesOnlyItself)
{
    TestDir dir;
    dir.createFile(QStringLiteral("top/a.txt"));
    // Not handed to the renamer: it takes effect by existing, so it has to be built before the
    // intake and outlive it.
    UnlistableFolders unlistable;
    FilesRenamer renamer(nullptr);
    renamer.addAbsoluteSourcePaths({ dir.absolute(QStringLiteral("top")) });
    // With folders off nothing of top is left to add. With them on, the failed listing must not
    // keep top itself out.
    EXPECT_EQ(renamer.countOfAddedPaths(), 0);
    renamer.setAddingFolders(true);
    renamer.addAbsoluteSourcePaths({ dir.absolute(QStringLiteral("top")) });
    EXPECT_EQ(relativeSources(renamer), QStringList { QStringLiteral("top") });
}

// Lists as the real walk does but leaves the kinds out, so the intake must ask
// of each entry whether it is a folder.
class WalkWithoutKinds : public test::FileManagerOverride
{
public:
    std::optional<QStringList> subpathsAtPath(const QString& path, QList<bool>*) override
    {
        // Asks the base class for the paths alone, so a list handed in for the kinds is left
        // unfilled.
        return FileManager::subpathsAtPath(path, nullptr);
    }
};

// The link tofolder counts as a folder: it is missing when folders are off, and a.txt does not
// appear a second time below it. The links tofile and dangling count as files, the second although
// its target does not exist.
TEST(FilesRenamerIntakeTest, ALinkInsideAFolderCountsAsWhatItLeadsToAndIsNotFollowed)
{
    TestDir dir;
    dir.createFiles({ QStringLiteral("top/b.txt"), QStringLiteral("top/real/a.txt") });
    // The target is stored as given and read relative to the folder of the link, so real means
    // top/real. A failed ASSERT leaves only this lambda and not the test.
    const auto link = [&](const char* target, const char* name) {
        ASSERT_EQ(::symlink(target, encodeFileName(dir.absolute(QLatin1String(name))).constData()), 0);
    };
    link("real", "top/tofolder");
    link("b.txt", "top/tofile");
    link("nowhere", "top/dangling");

    struct Case
    {
        bool folders;
        bool kindsFromTheWalk;
        QStringList expected;
    };
    const QStringList files = { QStringLiteral("top/b.txt"), QStringLiteral("top/dangling"),
        QStringLiteral("top/real/a.txt"), QStringLiteral("top/tofile") };
    const QStringList everything = { QStringLiteral("top"), QStringLiteral("top/b.txt"),
        QStringLiteral("top/dangling"), QStringLiteral("top/real"), QStringLiteral("top/real/a.txt"),
        QStringLiteral("top/tofile"), QStringLiteral("top/tofolder") };
    // Each list is expected twice, since the rows must not depend on whether the walk told the
    // kinds or the intake had to find them out.
    const Case cases[] = {
        { false, true, files },
        { false, false, files },
        { true, true, everything },
        { true, false, everything },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("folders %1, kinds from the walk %2")
                         .arg(c.folders)
                         .arg(c.kindsFromTheWalk)
                         .toStdString());
        // The optional lets a case go without the override, and its scope ends the override before
        // the next case begins.
        std::optional<WalkWithoutKinds> withoutKinds;
        if (!c.kindsFromTheWalk) {
            withoutKinds.emplace();
        }
        FilesRenamer renamer(nullptr);
        renamer.setAddingFolders(c.folders);
        renamer.addAbsoluteSourcePaths({ dir.absolute(QStringLiteral("top")) });
        EXPECT_EQ(relativeSources(renamer), c.expected);
    }
}

// One list goes through sorting, a preview, ticks, a rename and clearing. After the sort row 0 is
// a.txt and no longer b.txt, which was added first, and the checks by index rely on this.
TEST(FilesRenamerIntakeTest, PassThroughReachesTheList)
{
    TestDir dir;
    dir.createFiles({ QStringLiteral("b.txt"), QStringLiteral("a.txt") });
    FilesRenamer renamer(nullptr);
    renamer.addAbsoluteSourcePaths(
        { dir.absolute(QStringLiteral("b.txt")), dir.absolute(QStringLiteral("a.txt")) });
    renamer.sortPathPairsOrderBy(SORT_BY_NAME);
    EXPECT_EQ(relativeSources(renamer), (QStringList { QStringLiteral("a.txt"), QStringLiteral("b.txt") }));

    EXPECT_EQ(renamer.changeCharactersToUppercasesWithExtensionPreserved(true), PPS_CASE_ONLY);
    EXPECT_EQ(renamer.relativeDestinationPathAtIndex(0), QStringLiteral("A.txt"));
    EXPECT_EQ(renamer.pathPairStateAtIndex(0), PPS_CASE_ONLY);
    EXPECT_FALSE(renamer.setActualRenaming(false, 0));
    EXPECT_FALSE(renamer.actualRenamingAtIndex(0));
    EXPECT_TRUE(renamer.actualRenamingAtIndex(1));
    EXPECT_FALSE(renamer.description().isEmpty());

    // An unticked row is no failure: the call still gives true, a.txt keeps its name and only
    // b.txt is renamed.
    EXPECT_TRUE(renamer.renameOldPathsToNew());
    EXPECT_EQ(renamer.renameOutcomeAtIndex(0).kind, RenameOutcome::NotTicked);
    EXPECT_EQ(renamer.renameOutcomeAtIndex(1).kind, RenameOutcome::Renamed);
    EXPECT_TRUE(dir.exists(QStringLiteral("a.txt")));
    EXPECT_TRUE(dir.exists(QStringLiteral("B.txt")));

    // Rows outside the list answer the empty value.
    EXPECT_EQ(renamer.pathPairAtIndex(2), nullptr);
    // With two rows, 2 is the first index past the end; -1 covers the other side.
    EXPECT_EQ(renamer.relativeSourcePathAtIndex(-1), QString());
    EXPECT_EQ(renamer.pathPairStateAtIndex(2), PPS_NO_NAME);
    EXPECT_FALSE(renamer.actualRenamingAtIndex(2));

    renamer.clearRenamedPathPairs();
    EXPECT_EQ(renamer.countOfAddedPaths(), 0);
}

TEST(FilesRenamerIntakeTest, ANameThatIsNotUtf8IsTakenInAndRenamedByteForByte)
{
    TestDir dir;
    dir.createFolder(QStringLiteral("top"));
    // The escape ends at the stop, which is no hex digit, so the name holds the single byte E9. A
    // stop cannot continue a UTF-8 sequence begun by E9, so the file is created from raw bytes.
    dir.createFileBytes(QByteArray("top/caf\xe9.txt"));
    const QByteArray top = QFile::encodeName(dir.absolute(QStringLiteral("top")));
    const QByteArray oldName = top + "/caf\xe9.txt";
    // Only the letters c, a and f change. The byte has to reach the disk as E9 again, neither
    // replaced nor written as a longer sequence.
    const QByteArray newName = top + "/CAF\xe9.txt";
    FilesRenamer renamer(nullptr);
    renamer.addAbsoluteSourcePaths({ dir.absolute(QStringLiteral("top")) });
    EXPECT_EQ(renamer.countOfAddedPaths(), 1);
    EXPECT_EQ(renamer.changeCharactersToUppercasesWithExtensionPreserved(true), PPS_CASE_ONLY);
    EXPECT_TRUE(renamer.renameOldPathsToNew());
    // The file name is given here as raw bytes, so the check does not rest on the decoding that
    // the rename went through.
    EXPECT_EQ(::access(newName.constData(), F_OK), 0);
    EXPECT_NE(::access(oldName.constData(), F_OK), 0);
    // The fixture removes only names it can spell.
    ::unlink(oldName.constData());
    ::unlink(newName.constData());
}

} // namespace
} // namespace velno

namespace velno {
namespace {

// The rules of the intake stay (nothing hidden, nothing unreadable comes
// in), but what a PATH named or a walk met and passed over is told.
TEST(FilesRenamerIntakeTest, HiddenAndUnreadablePathsPassedOverAreTold)
{
    // For root the locked folders would be listed, and b, d and e would become rows.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every folder";
    }
    test::TestDir dir;
    dir.createFiles({ QStringLiteral(".dotfile"), QStringLiteral(".dotdir/a"), QStringLiteral("locked/b"),
        QStringLiteral("tree/c"), QStringLiteral("tree/shut/d"), QStringLiteral("tree/open/shut/e"),
        QStringLiteral("tree/.hidden/shut/f") });
    // Mode 0 takes away reading and entering, so the folder is still seen in its parent but cannot
    // be listed.
    const auto lock = [&dir](const QString& relative) {
        return ::chmod(QFile::encodeName(dir.absolute(relative)).constData(), 0) == 0;
    };
    for (const QString& folder : { QStringLiteral("locked"), QStringLiteral("tree/shut"),
             QStringLiteral("tree/open/shut"), QStringLiteral("tree/.hidden/shut") }) {
        // None of the four lies inside another, so locking one does not put the next out of reach.
        ASSERT_TRUE(lock(folder));
    }
    FilesRenamer renamer(nullptr);
    renamer.addAbsoluteSourcePaths(
        { dir.absolute(QStringLiteral(".dotfile")), dir.absolute(QStringLiteral(".dotdir")),
            dir.absolute(QStringLiteral("locked")), dir.absolute(QStringLiteral("tree")) });
    // The rights come back before the first check, because a folder of mode 0 could not be emptied
    // when the test folder is removed.
    for (const QString& folder : { QStringLiteral("locked"), QStringLiteral("tree/shut"),
             QStringLiteral("tree/open/shut"), QStringLiteral("tree/.hidden/shut") }) {
        ::chmod(QFile::encodeName(dir.absolute(folder)).constData(), 0755);
    }

    EXPECT_EQ(relativeSources(renamer), QStringList { QStringLiteral("tree/c") });
    const FilesRenamer::IntakeSkips& skips = renamer.intakeSkips();
    // Only hidden paths that were handed in are told by name; the hidden folder met inside tree is
    // not among them.
    EXPECT_EQ(skips.hidden,
        QStringList({ dir.absolute(QStringLiteral(".dotfile")), dir.absolute(QStringLiteral(".dotdir")) }));
    // The caller named this folder, so its path is kept. The folders tree/shut and tree/open/shut
    // were met during a walk and are only counted.
    EXPECT_EQ(skips.unreadable, QStringList { dir.absolute(QStringLiteral("locked")) });
    // The one below a hidden folder would never have come in: not counted.
    EXPECT_EQ(skips.unreadableInWalks, 2);

    renamer.addAbsoluteSourcePaths({ dir.absolute(QStringLiteral("tree/c")) });
    // The record is about the last intake alone: adding a path with nothing to pass over empties
    // it.
    EXPECT_TRUE(renamer.intakeSkips().isEmpty());
}

} // namespace
} // namespace velno
