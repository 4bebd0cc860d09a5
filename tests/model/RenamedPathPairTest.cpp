/*
 * Drives a pair of source path and proposed name through its whole life on a scratch folder:
 * proposing, ticking, renaming. A proposal is judged first and yields a state; the state decides
 * whether the pair is ticked, and the rename acts on a ticked pair. Disk contents are compared
 * afterwards, because a state reached at proposal time may be out of date when the move runs.
 * Overrides of the file manager stand in for refused moves, for a disk that ignores letter case
 * and for exFAT. They serve as the default manager while they live, so their scope decides which
 * calls they answer.
 */
#include "model/RenamedPathPair.h"

#include "platform/PathString.h"
#include "tests/model/QtPrinters.h"
#include "tests/support/FileManagerOverride.h"
#include "tests/support/TestDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace velno {
namespace {

using namespace Qt::StringLiterals;

// The states in which a fresh proposal is expected to tick the pair by itself. The remaining ones
// in the table, such as PPS_EXIST, PPS_DOT_BEGINNING and PPS_UNCHANGED, are expected to leave it
// unticked.
bool allowsTick(PathPairState state)
{
    return state == PPS_VALID || state == PPS_CASE_ONLY;
}

// A pair can be made for an item that is not on disk. It then counts as a file, and its absolute
// source is folder and relative path joined by one slash. Both destination paths stay empty until
// a name is proposed.
TEST(RenamedPathPairTest, NewPairHasNoProposal)
{
    const RenamedPathPair pair(u"Photos/img.jpg"_s, u"/nowhere"_s);
    EXPECT_EQ(pair.pathPairState(), PPS_NO_NAME);
    EXPECT_FALSE(pair.actualRenaming());
    EXPECT_EQ(pair.relativeDestinationPath(), QString());
    EXPECT_EQ(pair.absoluteDestinationPath(), QString());
    EXPECT_EQ(pair.absoluteSourcePath(), u"/nowhere/Photos/img.jpg"_s);
    EXPECT_EQ(pair.sourceLastPathComponent(), u"img.jpg"_s);
    EXPECT_TRUE(pair.isFile());
}

// Several rows break two rules at once, and the state shows which rule is asked first. ".hidden"
// begins with a dot and is taken, so it is PPS_EXIST; "case.txt" differs from "Case.txt" in case
// alone but is another item, so it is PPS_EXIST too. Keep these rows when rules are added or
// reordered.
TEST(RenamedPathPairTest, ValidationDecidesInItsOrder)
{
    test::TestDir dir;
    // "Case.txt" and "case.txt" have to be two files here, so the scratch folder must lie on a
    // file system that tells letter case apart.
    dir.createFiles({ u"Report.TXT"_s, u"other.txt"_s, u".hidden"_s, u"Case.txt"_s, u"case.txt"_s,
        u"Photos/img.jpg"_s, u"Photos/taken.jpg"_s });
    const QString x255 = u"x"_s.repeated(255);
    // The deep folder is not created; its length is what counts. With x255 below it the relative
    // path has 299 + 1 + 255 = 555 units and is still valid, which a 255 limit applied to the
    // whole path would refuse.
    const QString deep = u"d/"_s.repeated(149) + u"d"_s; // 299 code units
    const QString eAcute = u"\u00e9"_s; // two bytes in UTF-8
    // The lone surrogate counts as the single byte FF. In the row that joins it to 127 two-byte
    // letters the name has 254 + 1 = 255 bytes and fits; counted as three bytes, as a surrogate
    // would take if encoded like an ordinary character, it would come to 257 and be refused.
    const QString notUtf8Byte(QChar(0xdcff)); // one byte on disk
    // One proposal and what it must give. The source and the expected destination are relative to
    // the scratch folder, and an empty destination means that the pair keeps no proposed path.
    struct Case
    {
        const char* what;
        QString source;
        QString component;
        PathPairState state;
        QString destination;
    };
    const Case cases[] = {
        { "slash", u"Report.TXT"_s, u"a/b"_s, PPS_INVALID_CHARACTER, QString() },
        { "NUL", u"Report.TXT"_s, u"a\0b"_s, PPS_INVALID_CHARACTER, QString() },
        { "colon is allowed", u"Report.TXT"_s, u"a:b"_s, PPS_VALID, u"a:b"_s },
        { "empty component", u"Report.TXT"_s, QString(), PPS_NO_NAME, QString() },
        { "empty component below a folder", u"Photos/img.jpg"_s, QString(), PPS_NO_NAME, QString() },
        // The folder itself and its parent: shown as proposed, never a name.
        { "dot alone", u"Report.TXT"_s, u"."_s, PPS_NO_NAME, u"."_s },
        { "dot dot below a folder", u"Photos/img.jpg"_s, u".."_s, PPS_NO_NAME, u"Photos/.."_s },
        { "three dots", u"Report.TXT"_s, u"..."_s, PPS_DOT_BEGINNING, u"..."_s },
        { "unchanged", u"Report.TXT"_s, u"Report.TXT"_s, PPS_UNCHANGED, u"Report.TXT"_s },
        { "case only", u"Report.TXT"_s, u"report.txt"_s, PPS_CASE_ONLY, u"report.txt"_s },
        { "case only onto another item", u"Case.txt"_s, u"case.txt"_s, PPS_EXIST, u"case.txt"_s },
        { "case only onto nothing", u"Case.txt"_s, u"CASE.TXT"_s, PPS_CASE_ONLY, u"CASE.TXT"_s },
        { "exists", u"Report.TXT"_s, u"other.txt"_s, PPS_EXIST, u"other.txt"_s },
        { "dot, existing", u"Report.TXT"_s, u".hidden"_s, PPS_EXIST, u".hidden"_s },
        { "dot", u"Report.TXT"_s, u".new"_s, PPS_DOT_BEGINNING, u".new"_s },
        { "valid", u"Report.TXT"_s, u"new.txt"_s, PPS_VALID, u"new.txt"_s },
        { "valid in a folder", u"Photos/img.jpg"_s, u"new.jpg"_s, PPS_VALID, u"Photos/new.jpg"_s },
        { "exists in a folder", u"Photos/img.jpg"_s, u"taken.jpg"_s, PPS_EXIST, u"Photos/taken.jpg"_s },
        { "255 units", u"Report.TXT"_s, x255, PPS_VALID, x255 },
        { "256 units", u"Report.TXT"_s, x255 + u"x"_s, PPS_LONG, x255 + u"x"_s },
        // Only the name meets the 255-byte limit, not the folders above it.
        { "255 units in a deep folder", deep + u"/s"_s, x255, PPS_VALID, deep + u"/"_s + x255 },
        { "256 units in a folder", u"d/s"_s, x255 + u"x"_s, PPS_LONG, u"d/"_s + x255 + u"x"_s },
        { "unchanged in a deep folder", deep + u"/s"_s, u"s"_s, PPS_UNCHANGED, deep + u"/s"_s },
        { "256 bytes in 128 units", u"Report.TXT"_s, eAcute.repeated(128), PPS_LONG, eAcute.repeated(128) },
        { "255 bytes", u"Report.TXT"_s, eAcute.repeated(127) + u"x"_s, PPS_VALID,
            eAcute.repeated(127) + u"x"_s },
        { "255 bytes, one not UTF-8", u"Report.TXT"_s, eAcute.repeated(127) + notUtf8Byte, PPS_VALID,
            eAcute.repeated(127) + notUtf8Byte },
        // Bytes DF A1, each stray before, are U+07E1 once side by side.
        { "stray bytes forming UTF-8", u"Report.TXT"_s, QString(QChar(0xdcdf)) + QChar(0xdca1), PPS_VALID,
            u"\u07e1"_s },
        { "stray byte kept", u"Report.TXT"_s, u"a"_s + notUtf8Byte, PPS_VALID, u"a"_s + notUtf8Byte },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new pair for each row, so no state or tick is carried from one proposal to the next.
        RenamedPathPair pair(c.source, dir.path());
        // The state is both returned and stored; callers may use either, so the two must agree.
        EXPECT_EQ(pair.setDestinationLastPathComponent(c.component), c.state);
        EXPECT_EQ(pair.pathPairState(), c.state);
        EXPECT_EQ(pair.actualRenaming(), allowsTick(c.state));
        EXPECT_EQ(pair.relativeDestinationPath(), c.destination);
        // Without a relative destination the absolute one is empty as well, not the folder's path
        // with a slash at its end.
        EXPECT_EQ(pair.absoluteDestinationPath(),
            c.destination.isEmpty() ? QString() : dir.path() + u"/"_s + c.destination);
    }
}

TEST(RenamedPathPairTest, WholeDestinationReachingPathMaxIsTooLong)
{
    // An absolute folder path of the given length, in folders of 201 bytes
    // with their slash, the last one shorter.
    const auto directoryOfLength = [](qsizetype length) {
        // Folders of 201 bytes are added while more than 255 bytes remain, so between 55 and 255
        // are left for the last part, which is a legal name after its slash. With PATH_MAX 4096,
        // length 4093 takes 20 folders, 4020 bytes, and the rest is a slash and 72 letters.
        QString directory;
        while (length - directory.size() > 255) {
            directory += u"/"_s + u"p"_s.repeated(200);
        }
        return directory + u"/"_s + u"q"_s.repeated(length - directory.size() - 1);
    };
    // The kernel counts the closing NUL in PATH_MAX.
    struct Case
    {
        qsizetype destinationBytes;
        PathPairState state;
    };
    // The two lengths on either side of the limit: PATH_MAX - 1 bytes leave room for the closing
    // NUL, one byte more does not.
    const Case cases[] = { { PATH_MAX - 1, PPS_VALID }, { PATH_MAX, PPS_LONG } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destinationBytes);
        // Two bytes are kept back for "/n", the part the proposal adds.
        RenamedPathPair pair(u"s"_s, directoryOfLength(c.destinationBytes - 2));
        EXPECT_EQ(pair.setDestinationLastPathComponent(u"n"_s), c.state);
        // The path is plain ASCII, so its size in code units is its size in bytes. The path is
        // kept even when it is judged too long.
        EXPECT_EQ(pair.absoluteDestinationPath().size(), c.destinationBytes);
    }
}

// One pair passes through a chain of proposals, and the steps build on each other: the tick and
// the destination left by one step are the starting point of the next.
TEST(RenamedPathPairTest, TickFollowsTheState)
{
    test::TestDir dir;
    dir.createFiles({ u"a.txt"_s, u"taken.txt"_s });
    RenamedPathPair pair(u"a.txt"_s, dir.path());

    ASSERT_EQ(pair.setDestinationLastPathComponent(u"taken.txt"_s), PPS_EXIST);
    // The result is the tick as it stands after the call, not a sign of success: it is false here,
    // where the state refuses a tick, and false again below, where clearing a tick works.
    EXPECT_FALSE(pair.setActualRenaming(true));
    EXPECT_FALSE(pair.actualRenaming());

    ASSERT_EQ(pair.setDestinationLastPathComponent(u"b.txt"_s), PPS_VALID);
    EXPECT_FALSE(pair.setActualRenaming(false));
    // A valid proposal alone moves nothing. Without the tick the rename gives false and the item
    // stays at its old name.
    EXPECT_FALSE(pair.renameOldPathToNew());
    EXPECT_TRUE(dir.exists(u"a.txt"_s));
    // A new proposal ticks afresh, even after the user cleared the tick.
    ASSERT_EQ(pair.setDestinationLastPathComponent(u"c.txt"_s), PPS_VALID);
    EXPECT_TRUE(pair.actualRenaming());

    // This state comes from outside, not from judging a name. It takes the tick away and refuses a
    // new one, but the destination "c.txt" of the last proposal stays readable.
    pair.setPathPairStateToInvalidRegrep();
    EXPECT_EQ(pair.pathPairState(), PPS_INVALID_REGEXP);
    EXPECT_FALSE(pair.actualRenaming());
    EXPECT_EQ(pair.relativeDestinationPath(), u"c.txt"_s);
    EXPECT_FALSE(pair.setActualRenaming(true));
    EXPECT_EQ(pair.renameOldPathToNewWithOutcome().kind, RenameOutcome::NotTicked);

    ASSERT_EQ(pair.setDestinationLastPathComponent(u"d.txt"_s), PPS_VALID);
    // Unlike the regular-expression state above, a slash drops the earlier destination: "d.txt"
    // must not linger beside a state that speaks of "e/f".
    ASSERT_EQ(pair.setDestinationLastPathComponent(u"e/f"_s), PPS_INVALID_CHARACTER);
    EXPECT_FALSE(pair.actualRenaming());
    EXPECT_EQ(pair.relativeDestinationPath(), QString());

    ASSERT_EQ(pair.setDestinationLastPathComponent(u"d.txt"_s), PPS_VALID);
    // Clearing brings the pair back to what a new one is: no name, no tick, no destination.
    pair.clearDestinationPath();
    EXPECT_EQ(pair.pathPairState(), PPS_NO_NAME);
    EXPECT_FALSE(pair.actualRenaming());
    EXPECT_EQ(pair.absoluteDestinationPath(), QString());
    // Proposing, ticking and clearing leave the disk alone; the listing is still the one the test
    // began with.
    EXPECT_EQ(dir.listing(), QStringList({ u"a.txt"_s, u"taken.txt"_s }));
}

// A link to a folder counts as a folder, and a missing item counts as a file. isFile is the exact
// opposite of isFolder, so there is no third answer for "gone".
TEST(RenamedPathPairTest, FolderFlagComesFromTheDisk)
{
    test::TestDir dir;
    dir.createFiles({ u"file"_s, u"folder/"_s });
    // The target is relative and is resolved from the folder that holds the link, so it finds
    // "folder" beside it.
    ASSERT_TRUE(QFile::link(u"folder"_s, dir.absolute(u"link"_s)));
    struct Case
    {
        QString source;
        bool folder;
    };
    const Case cases[]
        = { { u"file"_s, false }, { u"folder"_s, true }, { u"link"_s, true }, { u"gone"_s, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        const RenamedPathPair pair(c.source, dir.path());
        EXPECT_EQ(pair.isFolder(), c.folder);
        EXPECT_EQ(pair.isFile(), !c.folder);
    }
}

// A rename does not turn the destination into the new source. The pair still names the old path
// and stays ticked, so a second rename tries the same move again and fails because the source is
// gone.
TEST(RenamedPathPairTest, RenameMovesTheItemAndLeavesThePairAsItWas)
{
    test::TestDir dir;
    dir.createFile(u"Photos/img.jpg"_s, "picture");
    RenamedPathPair pair(u"Photos/img.jpg"_s, dir.path());
    ASSERT_EQ(pair.setDestinationLastPathComponent(u"holiday.jpg"_s), PPS_VALID);

    EXPECT_EQ(pair.renameOldPathToNewWithOutcome(), (RenameOutcome { RenameOutcome::Renamed, QString() }));
    EXPECT_EQ(dir.listing(), QStringList({ u"Photos/"_s, u"Photos/holiday.jpg"_s }));
    EXPECT_EQ(dir.readFile(u"Photos/holiday.jpg"_s), "picture");
    EXPECT_EQ(pair.relativeSourcePath(), u"Photos/img.jpg"_s);
    EXPECT_EQ(pair.relativeDestinationPath(), u"Photos/holiday.jpg"_s);
    EXPECT_EQ(pair.pathPairState(), PPS_VALID);
    EXPECT_TRUE(pair.actualRenaming());
    // Nothing is left at the old path to move.
    EXPECT_FALSE(pair.renameOldPathToNew());
}

// The order is the point: both proposals are judged while their targets are free, and the targets
// appear afterwards. The stored states still allow the rename, so the refusal has to come from the
// moves themselves.
TEST(RenamedPathPairTest, RenameNeverReplacesWhatAppearedSinceTheProposal)
{
    test::TestDir dir;
    dir.createFile(u"a.txt"_s, "mine");
    dir.createFile(u"Report.TXT"_s, "report");
    RenamedPathPair plain(u"a.txt"_s, dir.path());
    RenamedPathPair caseOnly(u"Report.TXT"_s, dir.path());
    ASSERT_EQ(plain.setDestinationLastPathComponent(u"b.txt"_s), PPS_VALID);
    ASSERT_EQ(caseOnly.setDestinationLastPathComponent(u"report.txt"_s), PPS_CASE_ONLY);
    dir.createFile(u"b.txt"_s, "theirs");
    dir.createFile(u"report.txt"_s, "other report");

    EXPECT_EQ(plain.renameOldPathToNewWithOutcome().kind, RenameOutcome::Failed);
    // The second move fails; the item goes back to its old name.
    EXPECT_EQ(caseOnly.renameOldPathToNewWithOutcome().kind, RenameOutcome::Failed);
    // Four entries and no temporary name among them: the case-only rename has undone its first
    // move.
    EXPECT_EQ(dir.listing(), QStringList({ u"Report.TXT"_s, u"a.txt"_s, u"b.txt"_s, u"report.txt"_s }));
    EXPECT_EQ(dir.readFile(u"a.txt"_s), "mine");
    EXPECT_EQ(dir.readFile(u"b.txt"_s), "theirs");
    EXPECT_EQ(dir.readFile(u"Report.TXT"_s), "report");
    EXPECT_EQ(dir.readFile(u"report.txt"_s), "other report");
}

// Both names fill the 255 bytes a name may have: 251 + 4 in the first row, 250 + 3 + 2 in the
// second. A digit added for the temporary name would make 256, so the name has to be shortened
// first, and in the second row the cut meets the two bytes of the last letter.
TEST(RenamedPathPairTest, CaseOnlyRenameOfALongestNameFindsATemporaryNameThatFits)
{
    const QString eAcute = u"\u00e9"_s; // two bytes: the shortening must not split it
    struct Case
    {
        const char* what;
        QString source;
        QString destination;
    };
    const Case cases[] = {
        { "255 ASCII bytes", u"R"_s.repeated(251) + u".TXT"_s, u"r"_s.repeated(251) + u".txt"_s },
        { "255 bytes ending in a two-byte letter", u"R"_s.repeated(250) + u".TX"_s + eAcute.toUpper(),
            u"r"_s.repeated(250) + u".tx"_s + eAcute },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets its own folder, so the listing below can demand exactly one entry. A
        // leftover temporary name would show there.
        test::TestDir dir;
        dir.createFile(c.source, "long");
        RenamedPathPair pair(c.source, dir.path());
        ASSERT_EQ(pair.setDestinationLastPathComponent(c.destination), PPS_CASE_ONLY);

        EXPECT_EQ(pair.renameOldPathToNewWithOutcome().kind, RenameOutcome::Renamed);
        EXPECT_EQ(dir.listing(), QStringList({ c.destination }));
        EXPECT_EQ(dir.readFile(c.destination), "long");
    }
}

// A case-only rename takes two moves, by way of a temporary name beside the item. The first
// candidate, "Report.TXT0", is taken here, so another has to be found, and the file holding it
// must keep its contents.
TEST(RenamedPathPairTest, CaseOnlyRenameGoesThroughAFreeTemporaryName)
{
    test::TestDir dir;
    dir.createFile(u"Report.TXT"_s, "report");
    dir.createFile(u"Report.TXT0"_s, "in the way");
    RenamedPathPair pair(u"Report.TXT"_s, dir.path());
    ASSERT_EQ(pair.setDestinationLastPathComponent(u"report.txt"_s), PPS_CASE_ONLY);

    EXPECT_TRUE(pair.renameOldPathToNew());
    EXPECT_EQ(dir.listing(), QStringList({ u"Report.TXT0"_s, u"report.txt"_s }));
    EXPECT_EQ(dir.readFile(u"report.txt"_s), "report");
    EXPECT_EQ(dir.readFile(u"Report.TXT0"_s), "in the way");
}

TEST(RenamedPathPairTest, CaseOnlyRenameWhoseItemVanishedChangesNothing)
{
    test::TestDir dir;
    dir.createFile(u"Report.TXT"_s);
    RenamedPathPair pair(u"Report.TXT"_s, dir.path());
    ASSERT_EQ(pair.setDestinationLastPathComponent(u"report.txt"_s), PPS_CASE_ONLY);
    // Removed after the proposal was accepted, so the first of the two moves finds nothing. The
    // rename must stop there and leave neither a temporary nor a new name.
    ASSERT_TRUE(QFile::remove(dir.absolute(u"Report.TXT"_s)));

    EXPECT_EQ(pair.renameOldPathToNewWithOutcome().kind, RenameOutcome::Failed);
    EXPECT_TRUE(dir.listing().isEmpty());
}

// Refuses chosen moves, as a full disk, a lost network share or a racing
// program could; every other move is real.
class RefusingMoves : public test::FileManagerOverride
{
public:
    bool movePath(const QString& source, const QString& destination) override
    {
        // Recorded before the refusal, so the list also holds the attempts that were turned down,
        // in the order they were made.
        moves.append(source + u" -> "_s + destination);
        if (refusedDestinations.contains(destination)) {
            return false;
        }
        return FileManager::movePath(source, destination);
    }

    // Absolute paths, compared letter by letter with the destination of a move. It can be set
    // after construction, and an empty list lets the moves through.
    QStringList refusedDestinations;
    QStringList moves;
};

TEST(RenamedPathPairTest, FailedSecondMoveOfCaseOnlyRenameMovesTheItemBack)
{
    test::TestDir dir;
    dir.createFile(u"Report.TXT"_s, "report");
    dir.createFile(u"Report.TXT0"_s, "in the way");
    RenamedPathPair pair(u"Report.TXT"_s, dir.path());
    ASSERT_EQ(pair.setDestinationLastPathComponent(u"report.txt"_s), PPS_CASE_ONLY);
    const QString source = dir.absolute(u"Report.TXT"_s);
    // "Report.TXT0" exists, so the next number gives the temporary name.
    const QString temporary = dir.absolute(u"Report.TXT1"_s);
    const QString destination = dir.absolute(u"report.txt"_s);

    {
        // The override lasts until the closing brace. Each block makes its own, so the recorded
        // moves and refusals of one block do not reach the next.
        RefusingMoves fileManager;
        fileManager.refusedDestinations = QStringList { destination };
        // The item is back at its old name, so the outcome is the plain failure without a path:
        // there is nothing to tell the user about where it went.
        EXPECT_EQ(pair.renameOldPathToNewWithOutcome(), (RenameOutcome { RenameOutcome::Failed, QString() }));
        EXPECT_EQ(fileManager.moves,
            QStringList({ source + u" -> "_s + temporary, temporary + u" -> "_s + destination,
                temporary + u" -> "_s + source }));
        EXPECT_EQ(dir.listing(), QStringList({ u"Report.TXT"_s, u"Report.TXT0"_s }));
    }
    {
        // When the way back is refused too, the item stays where it is and
        // the outcome says where.
        RefusingMoves fileManager;
        fileManager.refusedDestinations = QStringList { destination, source };
        // The short form answers false for both kinds of failure, so the stranded item is found by
        // looking at the folder.
        EXPECT_FALSE(pair.renameOldPathToNew());
        EXPECT_EQ(dir.listing(), QStringList({ u"Report.TXT0"_s, u"Report.TXT1"_s }));
        EXPECT_EQ(dir.readFile(u"Report.TXT1"_s), "report");
    }
    // Puts the stranded item back under its old name, so that the same double refusal can be run
    // again and asked for its full outcome.
    ASSERT_TRUE(QFile::rename(temporary, source));
    {
        RefusingMoves fileManager;
        fileManager.refusedDestinations = QStringList { destination, source };
        EXPECT_EQ(pair.renameOldPathToNewWithOutcome(),
            (RenameOutcome { RenameOutcome::FailedAtTemporaryName, temporary }));
    }
}

// Answers existence and identity as a file system that ignores letter case:
// a path names the entry of its folder that matches it without case.
class CaseInsensitiveFileSystem : public test::FileManagerOverride
{
public:
    bool fileExistsAtPath(const QString& path) override
    {
        return FileManager::fileExistsAtPath(resolved(path));
    }
    bool fileExistsAtPath(const QString& path, bool* isDirectory) override
    {
        return FileManager::fileExistsAtPath(resolved(path), isDirectory);
    }
    // Resolved like existence, so that "report.txt" and "Report.TXT" give one identity. That is
    // what lets validation see that the taken name belongs to the source itself.
    std::optional<FileIdentity> identityAtPath(const QString& path) override
    {
        return FileManager::identityAtPath(resolved(path));
    }

private:
    // Replaces the last part of a path by the spelling found on disk: with "Report.TXT" in the
    // folder, "report.txt" becomes "Report.TXT". Folders above it are used as written, and a name
    // without a match is returned unchanged, so a missing item stays missing.
    static QString resolved(const QString& path)
    {
        const QFileInfo info(path);
        // Hidden and System are asked for as well, since without them dot files and dangling links
        // would be left out of the match.
        const QStringList entries = info.dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
        for (const QString& entry : entries) {
            if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0) {
                return info.dir().filePath(entry);
            }
        }
        return path;
    }
};

TEST(RenamedPathPairTest, CaseOnlyChangeOnCaseInsensitiveFileSystemIsAllowed)
{
    test::TestDir dir;
    dir.createFile(u"Report.TXT"_s, "report");
    dir.createFile(u"other.txt"_s);
    // Made before the proposals, since they ask the default manager about existence and identity.
    // Moves are not overridden and run on the real disk.
    CaseInsensitiveFileSystem fileManager;
    RenamedPathPair pair(u"Report.TXT"_s, dir.path());
    RenamedPathPair another(u"Report.TXT"_s, dir.path());

    // The destination "exists", but it is the source itself.
    ASSERT_EQ(pair.setDestinationLastPathComponent(u"report.txt"_s), PPS_CASE_ONLY);
    // The control for the row above: "OTHER.TXT" also resolves to an existing entry, but to
    // another item, so it stays refused.
    EXPECT_EQ(another.setDestinationLastPathComponent(u"OTHER.TXT"_s), PPS_EXIST);
    EXPECT_TRUE(pair.renameOldPathToNew());
    EXPECT_EQ(dir.listing(), QStringList({ u"other.txt"_s, u"report.txt"_s }));
    EXPECT_EQ(dir.readFile(u"report.txt"_s), "report");
}

// exFAT as FUSE shows it: lookups ignore case, and each spelling of a name
// has an inode number of its own.
class PretendExfat : public CaseInsensitiveFileSystem
{
public:
    // Takes the real answer for the folder and changes the kind alone; a folder without an answer
    // stays without one.
    std::optional<FolderFileSystem> fileSystemOfFolder(const QString& folder) override
    {
        std::optional<FolderFileSystem> found = FileManager::fileSystemOfFolder(folder);
        if (found) {
            found->kind = FileSystemKind::Exfat;
        }
        return found;
    }
    std::optional<bool> caseFlippedNameResolves(const QString&) override { return true; }
    std::optional<FileIdentity> identityAtPath(const QString& path) override
    {
        std::optional<FileIdentity> identity = CaseInsensitiveFileSystem::identityAtPath(path);
        if (identity) {
            // Mixes the spelling asked for into the inode number, so "photo.jpg" and "PHOTO.JPG"
            // reach one entry yet look like two items, while the same spelling gives the same
            // number again.
            identity->inode ^= qHash(lastPathComponent(path));
        }
        return identity;
    }
};

TEST(RenamedPathPairTest, ValidationFollowsTheRulesOfTheFolderFileSystem)
{
    test::TestDir dir;
    dir.createFiles({ u"photo.jpg"_s, u"old:name.txt"_s, u"other.txt"_s });
    PretendExfat fileManager;
    struct Case
    {
        QString source;
        QString proposed;
        PathPairState state;
        std::optional<NameRefusal::Rule> refusal = std::nullopt;
    };
    // Length is counted in code units here, not bytes: 150 two-byte letters are 300 bytes and
    // still valid, while 256 of them are one unit too many.
    const Case cases[] = {
        { u"photo.jpg"_s, u"what?.jpg"_s, PPS_INVALID_CHARACTER, NameRefusal::Character },
        { u"photo.jpg"_s, u"photo."_s, PPS_INVALID_CHARACTER, NameRefusal::TrailingDot },
        { u"photo.jpg"_s, u"é"_s.repeated(150), PPS_VALID },
        { u"photo.jpg"_s, u"é"_s.repeated(256), PPS_LONG, NameRefusal::TooManyUnits },
        { u"photo.jpg"_s, u"CON.jpg"_s, PPS_VALID },
        // A name the file system already holds is not refused when unchanged.
        { u"old:name.txt"_s, u"old:name.txt"_s, PPS_UNCHANGED },
        // The row's own item though the identity test sees another.
        { u"photo.jpg"_s, u"PHOTO.JPG"_s, PPS_CASE_ONLY },
        { u"photo.jpg"_s, u"OTHER.txt"_s, PPS_EXIST },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proposed.left(20).toStdString());
        RenamedPathPair pair(c.source, dir.path());
        EXPECT_EQ(pair.setDestinationLastPathComponent(c.proposed), c.state);
        // A name refused by the folder's rules is still shown as proposed, unlike a name with a
        // slash, which leaves no destination.
        EXPECT_EQ(pair.relativeDestinationPath(), c.proposed);
        EXPECT_EQ(pair.nameRefusal().has_value(), c.refusal.has_value());
        // Whether a refusal is present was compared just above; the details are read when both
        // sides have one.
        if (pair.nameRefusal() && c.refusal) {
            EXPECT_EQ(pair.nameRefusal()->rule, *c.refusal);
            EXPECT_EQ(pair.nameRefusal()->kind, FileSystemKind::Exfat);
        }
    }
}

} // namespace
} // namespace velno
