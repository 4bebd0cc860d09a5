/*
 * Previews renames in test folders, runs them and compares row states, the preview's answer and
 * the disk afterwards with tables of expected values. runCase gives each file its own old name as
 * content, so contentsByName can show which item ended up under which name. Failures and foreign
 * file system rules come from overrides that act while they are in scope. The last test needs no
 * table: plainReview works out states and related rows by comparing whole paths pair by pair, and
 * RenamePlan::review must agree on seeded random lists. plainReview has to go first there, since
 * it starts from the states that the review replaces.
 */
#include "engine/RenamePlan.h"

#include "engine/FilesRenamer.h"
#include "model/RenamedPathPair.h"
#include "model/RenamedPathPairContainer.h"
#include "platform/FileSystemRulesCache.h"
#include "tests/engine/EngineTestRows.h"
#include "tests/support/FileManagerOverride.h"

#include <gtest/gtest.h>

#include <QHash>

#include <cerrno>
#include <functional>
#include <random>

namespace velno {
namespace {

using test::EngineTestRows;
using namespace Qt::StringLiterals;

// Each row's file holds its own name, so a listing of contents shows where
// every item went.
QStringList contentsByName(const test::TestDir& dir)
{
    QStringList result;
    for (const QString& name : dir.listing()) {
        result << name + u'=' + QString::fromUtf8(dir.readFile(name));
    }
    return result;
}

struct PlanCase
{
    const char* what;
    QStringList names;
    std::function<int(FilesRenamer&)> preview;
    QList<int> states;
    // The one answer for all rows. A duplicate outweighs a row that is PPS_EXIST, and one
    // unchanged row among valid ones makes the answer PPS_UNCHANGED.
    int result;
    // name=content after the run, sorted by name.
    QStringList after;
};

void runCase(const PlanCase& c, const QStringList& alsoOnDisk = {})
{
    SCOPED_TRACE(c.what);
    EngineTestRows rows(c.names);
    for (const QString& name : c.names + alsoOnDisk) {
        rows.dir.createFile(name, name.toUtf8());
    }
    EXPECT_EQ(c.preview(*rows.renamer), c.result);
    EXPECT_EQ(rows.states(), c.states);
    rows.renamer->renameOldPathsToNew();
    EXPECT_EQ(contentsByName(rows.dir), c.after);
}

TEST(RenamePlanTest, RowsGivenOneNameAreDuplicatesAndRenameNothing)
{
    const auto dropLast = [](FilesRenamer& r) { return r.removeCharacters(-1, 0, true); };
    const PlanCase cases[] = {
        { "two of three rows onto one name", { u"a1.txt"_s, u"a2.txt"_s, u"b3.txt"_s }, dropLast,
            { PPS_DUPLICATE, PPS_DUPLICATE, PPS_VALID }, PPS_DUPLICATE,
            { u"a1.txt=a1.txt"_s, u"a2.txt=a2.txt"_s, u"b.txt=b3.txt"_s } },
        { "numbering with step 0", { u"x.txt"_s, u"y.txt"_s, u"z.txt"_s },
            [](FilesRenamer& r) {
                return r.sequentialNumberWithPrefix(u"same"_s, QString(), {}, 1, 0, 1, false);
            },
            { PPS_DUPLICATE, PPS_DUPLICATE, PPS_DUPLICATE }, PPS_DUPLICATE,
            { u"x.txt=x.txt"_s, u"y.txt=y.txt"_s, u"z.txt=z.txt"_s } },
        // A case-only change and a move onto the same new name.
        { "case-only and another onto one name", { u"A.txt"_s, u"a.TXT"_s },
            [](FilesRenamer& r) { return r.changeCharactersToLowercasesWithExtensionPreserved(false); },
            { PPS_DUPLICATE, PPS_DUPLICATE }, PPS_DUPLICATE, { u"A.txt=A.txt"_s, u"a.TXT=a.TXT"_s } },
        { "an item that stays holds the name", { u"a.txt"_s, u"a_x.txt"_s },
            [](FilesRenamer& r) { return r.findString(u"_x"_s, QString(), false, true, true); },
            { PPS_UNCHANGED, PPS_EXIST }, PPS_EXIST, { u"a.txt=a.txt"_s, u"a_x.txt=a_x.txt"_s } },
    };
    for (const PlanCase& c : cases) {
        runCase(c);
    }
}

TEST(RenamePlanTest, ADuplicateNamesTheOtherRowAndCannotBeTicked)
{
    EngineTestRows rows({ u"a1.txt"_s, u"b1.txt"_s, u"a2.txt"_s, u"a3.txt"_s });
    rows.renamer->removeCharacters(-1, 0, true);
    EXPECT_EQ(rows.states(), QList<int>({ PPS_DUPLICATE, PPS_VALID, PPS_DUPLICATE, PPS_DUPLICATE }));
    // The first row of a group points to the second one, and each later row points to the first,
    // so row 3 names row 0 and not row 2.
    EXPECT_EQ(rows.renamer->relatedRowAtIndex(0), 2);
    EXPECT_EQ(rows.renamer->relatedRowAtIndex(2), 0);
    EXPECT_EQ(rows.renamer->relatedRowAtIndex(3), 0);
    EXPECT_EQ(rows.renamer->relatedRowAtIndex(1), -1);
    EXPECT_FALSE(rows.renamer->setActualRenaming(true, 2));
    EXPECT_FALSE(rows.renamer->actualRenamingAtIndex(2));

    // Sorted, the relation follows the rows; a new preview drops it.
    rows.renamer->sortPathPairsOrderBy(SORT_BY_NAME_REVERSE);
    EXPECT_EQ(rows.renamer->relativeSourcePathAtIndex(0), u"b1.txt"_s);
    // In reverse order the rows are b1, a3, a2, a1: row 1 is now a3.txt, and its partner a1.txt
    // has gone from row 0 to row 3.
    EXPECT_EQ(rows.renamer->relatedRowAtIndex(1), 3);
    rows.renamer->addStringAtEnd(u"-new"_s);
    EXPECT_EQ(rows.renamer->relatedRowAtIndex(1), -1);
}

// Numbers the rows from FIRST in the order given, keeping extensions.
std::function<int(FilesRenamer&)> numberedFrom(int first, int figures = 1)
{
    // Captured by value, because the lambda is kept in a PlanCase and called after numberedFrom
    // has returned. With first 2 and figures 2, three rows become 02.txt, 03.txt and 04.txt.
    return [first, figures](FilesRenamer& r) {
        return r.sequentialNumberWithPrefix(QString(), QString(), {}, first, 1, figures, false);
    };
}

QStringList numbered(int from, int to, const char* format = "%1.txt")
{
    QStringList names;
    for (int i = from; i <= to; ++i) {
        names << QString::fromLatin1(format).arg(i);
    }
    return names;
}

// A name held by another row is no obstacle as long as that row moves away too. A shift has a free
// name at its end, where the moves can begin; a swap or rotation has none, so one of its items
// must wait under a temporary name.
TEST(RenamePlanTest, ShiftsSwapsAndRotationsRenameEveryRow)
{
    const PlanCase cases[] = {
        { "a series shifted by one", { u"01.txt"_s, u"02.txt"_s, u"03.txt"_s }, numberedFrom(2, 2),
            { PPS_VALID, PPS_VALID, PPS_VALID }, PPS_VALID,
            { u"02.txt=01.txt"_s, u"03.txt=02.txt"_s, u"04.txt=03.txt"_s } },
        { "a series shifted down", { u"1.txt"_s, u"2.txt"_s, u"3.txt"_s }, numberedFrom(0),
            { PPS_VALID, PPS_VALID, PPS_VALID }, PPS_VALID,
            { u"0.txt=1.txt"_s, u"1.txt=2.txt"_s, u"2.txt=3.txt"_s } },
        { "a swap", { u"2.txt"_s, u"1.txt"_s }, numberedFrom(1), { PPS_VALID, PPS_VALID }, PPS_VALID,
            { u"1.txt=2.txt"_s, u"2.txt=1.txt"_s } },
        { "a rotation of three", { u"3.txt"_s, u"1.txt"_s, u"2.txt"_s }, numberedFrom(1),
            { PPS_VALID, PPS_VALID, PPS_VALID }, PPS_VALID,
            { u"1.txt=3.txt"_s, u"2.txt=1.txt"_s, u"3.txt=2.txt"_s } },
        // Two swaps and a row that stays, side by side.
        { "two swaps and an unchanged row", { u"2.txt"_s, u"1.txt"_s, u"3.txt"_s, u"5.txt"_s, u"4.txt"_s },
            numberedFrom(1), { PPS_VALID, PPS_VALID, PPS_UNCHANGED, PPS_VALID, PPS_VALID }, PPS_UNCHANGED,
            { u"1.txt=2.txt"_s, u"2.txt=1.txt"_s, u"3.txt=3.txt"_s, u"4.txt=5.txt"_s, u"5.txt=4.txt"_s } },
    };
    for (const PlanCase& c : cases) {
        runCase(c);
    }
}

// One refused row refuses those behind it. 3.txt cannot become 4.txt, so 3.txt stays and blocks
// 2.txt, which in turn blocks 1.txt. In the second case abc.txt and abd.txt both want ab.txt and
// are duplicates; abcd.txt wants abc.txt, which now stays, so it is PPS_EXIST, while ab.txt itself
// is free to become a.txt.
TEST(RenamePlanTest, AChainOntoAnItemThatStaysIsRefusedWhole)
{
    // 4.txt is on disk but not in the batch.
    runCase({ "shifted onto an item outside the batch", { u"1.txt"_s, u"2.txt"_s, u"3.txt"_s },
                numberedFrom(2), { PPS_EXIST, PPS_EXIST, PPS_EXIST }, PPS_EXIST,
                { u"1.txt=1.txt"_s, u"2.txt=2.txt"_s, u"3.txt=3.txt"_s, u"4.txt=4.txt"_s } },
        { u"4.txt"_s });
    // Two rows onto the name of a third that moves away: duplicates, and
    // the row chained behind one of them stays refused.
    runCase({ "a chain into a duplicate", { u"abcd.txt"_s, u"abc.txt"_s, u"abd.txt"_s, u"ab.txt"_s },
        [](FilesRenamer& r) { return r.removeCharacters(-1, 0, true); },
        { PPS_EXIST, PPS_DUPLICATE, PPS_DUPLICATE, PPS_VALID }, PPS_DUPLICATE,
        { u"a.txt=ab.txt"_s, u"abc.txt=abc.txt"_s, u"abcd.txt=abcd.txt"_s, u"abd.txt=abd.txt"_s } });
}

// At the start only 1001.txt is free. Moving in row order would begin with 1.txt onto the existing
// 2.txt, so the run has to work from the end of the series backwards.
TEST(RenamePlanTest, ALongSeriesShiftedByOneKeepsEveryItem)
{
    EngineTestRows rows(numbered(1, 1000));
    for (int i = 1; i <= 1000; ++i) {
        rows.dir.createFile(QStringLiteral("%1.txt").arg(i), QByteArray::number(i));
    }
    EXPECT_EQ(numberedFrom(2)(*rows.renamer), PPS_VALID);
    EXPECT_TRUE(rows.renamer->renameOldPathsToNew());
    const QStringList listing = rows.dir.listing();
    ASSERT_EQ(listing.size(), 1000);
    for (int i = 2; i <= 1001; ++i) {
        ASSERT_EQ(rows.dir.readFile(QStringLiteral("%1.txt").arg(i)), QByteArray::number(i - 1));
    }
}

// Fails every move whose source ends in one of the names given.
class FailingSources : public test::FileManagerOverride
{
public:
    explicit FailingSources(QStringList names)
        : myNames(std::move(names))
    { }

    // Checks only the source of a move, so another item may still be moved onto one of these
    // names. Other moves go to the real file system.
    bool movePath(const QString& source, const QString& destination) override
    {
        for (const QString& name : myNames) {
            // The slash makes this a match on the whole last component: 1.txt is refused, 11.txt
            // is not.
            if (source.endsWith(u'/' + name)) {
                errno = EACCES;
                return false;
            }
        }
        return FileManager::movePath(source, destination);
    }

private:
    QStringList myNames;
};

TEST(RenamePlanTest, AFailedMoveStopsItsChainAndACycleGoesBackWhole)
{
    struct Case
    {
        const char* what;
        QStringList names;
        int first;
        QStringList failing;
        QStringList after;
        QList<int> outcomes;
        // The refused move's errno stays with its own row only.
        QList<int> errors;
    };
    using O = RenameOutcome;
    // In the last case 1.txt goes to 1.txt0 and 2.txt to 1.txt; then 1.txt0 to 2.txt is refused.
    // The second move is taken back, but 1.txt0 to 1.txt has the same source and is refused as
    // well, so the item ends there with FailedAtTemporaryName.
    const Case cases[] = {
        // 3 -> 4 goes first, then 2 -> 3 fails, so 1 -> 2 is not tried.
        { "the middle of a shift", { u"1.txt"_s, u"2.txt"_s, u"3.txt"_s }, 2, { u"2.txt"_s },
            { u"1.txt=1.txt"_s, u"2.txt=2.txt"_s, u"4.txt=3.txt"_s }, { O::Failed, O::Failed, O::Renamed },
            { 0, EACCES, 0 } },
        // 3 goes to a temporary name, 2 -> 3 and then 1 -> 2 fails: 2 goes
        // back and 3 gets its own name again.
        { "the middle of a rotation", { u"3.txt"_s, u"1.txt"_s, u"2.txt"_s }, 1, { u"1.txt"_s },
            { u"1.txt=1.txt"_s, u"2.txt=2.txt"_s, u"3.txt=3.txt"_s }, { O::Failed, O::Failed, O::Failed },
            { 0, EACCES, 0 } },
        { "the first move of a swap", { u"2.txt"_s, u"1.txt"_s }, 1, { u"2.txt"_s },
            { u"1.txt=1.txt"_s, u"2.txt=2.txt"_s }, { O::Failed, O::Failed }, { EACCES, 0 } },
        // The cycle is broken at 1.txt, whose temporary name cannot be left:
        // the swap is taken back around it, and it stays there.
        { "the way off the temporary name", { u"2.txt"_s, u"1.txt"_s }, 1, { u"1.txt0"_s },
            { u"1.txt0=1.txt"_s, u"2.txt=2.txt"_s }, { O::Failed, O::FailedAtTemporaryName }, { 0, EACCES } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineTestRows rows(c.names);
        for (const QString& name : c.names) {
            rows.dir.createFile(name, name.toUtf8());
        }
        numberedFrom(c.first)(*rows.renamer);
        {
            // The preview ran without the override, and its refusals end with this block, so they
            // meet only the moves of this one run.
            FailingSources disk(c.failing);
            rows.renamer->renameOldPathsToNew();
        }
        EXPECT_EQ(contentsByName(rows.dir), c.after);
        QList<int> outcomes;
        QList<int> errors;
        for (int i = 0; i < rows.renamer->countOfAddedPaths(); ++i) {
            outcomes << rows.renamer->renameOutcomeAtIndex(i).kind;
            errors << rows.renamer->renameOutcomeAtIndex(i).error;
        }
        EXPECT_EQ(outcomes, c.outcomes);
        EXPECT_EQ(errors, c.errors);
    }
}

TEST(RenamePlanTest, ItemsInsideAFolderAreRenamedBeforeItWhateverTheOrderTheyCameIn)
{
    test::TestDir dir;
    dir.createFile(u"a/x.txt"_s, "x");
    dir.createFile(u"a/b/y.txt"_s, "y");
    FilesRenamer renamer(nullptr);
    renamer.setAddingFolders(true);
    // The file by itself first, then its folder with everything in it.
    renamer.addAbsoluteSourcePaths({ dir.absolute(u"a/x.txt"_s), dir.absolute(u"a"_s) });
    // Four items: the folders a and a/b, x.txt and y.txt. a/x.txt comes in twice, by itself and
    // through its folder, and counts once.
    EXPECT_EQ(renamer.countOfAddedPaths(), 4);
    EXPECT_EQ(renamer.addStringAtBegging(u"N_"_s), PPS_VALID);
    // If a became N_a first, the stored source path a/x.txt would lead nowhere; the deepest items
    // therefore have to move before their folders.
    EXPECT_TRUE(renamer.renameOldPathsToNew());
    EXPECT_EQ(
        dir.listing(), QStringList({ u"N_a/"_s, u"N_a/N_b/"_s, u"N_a/N_b/N_y.txt"_s, u"N_a/N_x.txt"_s }));
    for (int i = 0; i < renamer.countOfAddedPaths(); ++i) {
        EXPECT_EQ(renamer.renameOutcomeAtIndex(i).kind, RenameOutcome::Renamed);
    }
}

// Every folder as an ext4 folder with the case-folding flag.
struct CaseFoldingFolders : test::FileManagerOverride
{
    std::optional<FolderFileSystem> fileSystemOfFolder(const QString& folder) override
    {
        std::optional<FolderFileSystem> found = FileManager::fileSystemOfFolder(folder);
        if (found) {
            found->kind = FileSystemKind::Ext4;
            found->caseFoldingFlag = true;
        }
        return found;
    }
};

TEST(RenamePlanTest, DestinationsAreComparedAsTheFolderFileSystemComparesNames)
{
    const auto dropPrefix = [](FilesRenamer& r) { return r.removeCharacters(2, 0, false); };
    // Without the first two characters these are a.txt, A.TXT, Café with one code point for é, and
    // CAFE with a combining accent. The last two are equal only if both the letter case and the
    // Unicode form are ignored.
    const QStringList names = { u"x-a.txt"_s, u"y-A.TXT"_s, u"z-Café"_s, u"w-CAFE\u0301"_s };
    // Where case matters, all four names differ.
    runCase({ "case kept", names, dropPrefix, { PPS_VALID, PPS_VALID, PPS_VALID, PPS_VALID }, PPS_VALID,
        { u"A.TXT=y-A.TXT"_s, u"CAFE\u0301=w-CAFE\u0301"_s, u"Café=z-Café"_s, u"a.txt=x-a.txt"_s } });
    CaseFoldingFolders folding;
    runCase({ "case folded", names, dropPrefix,
        { PPS_DUPLICATE, PPS_DUPLICATE, PPS_DUPLICATE, PPS_DUPLICATE }, PPS_DUPLICATE,
        { u"w-CAFE\u0301=w-CAFE\u0301"_s, u"x-a.txt=x-a.txt"_s, u"y-A.TXT=y-A.TXT"_s, u"z-Café=z-Café"_s } });
}

// The review as plainly as it can be said, on whole paths keyed by
// destinationKey: what review() must agree with, row for row.
struct PlainReview
{
    QList<int> states;
    QList<int> related;
};

// Works in passes: a key and flags for each row, the row that holds each wanted name, the rows
// freed because that holder moves, the duplicates among the rows that would move, and, if there
// are duplicates, the freed rows once more without them. The nested loops are slow but cheap here,
// as a random list has at most 27 rows.
PlainReview plainReview(RenamedPathPairContainer& list)
{
    const int n = list.count();
    FileSystemRulesCache rules;
    QList<QString> sourceKey;
    QList<QString> destinationKeyOf;
    QList<bool> ticked;
    QList<bool> mayBeFreed;
    for (int i = 0; i < n; ++i) {
        const RenamedPathPair& pair = *list.pathPairAtRenamingIndex(i);
        sourceKey << destinationKey(pair.absoluteSourcePath(), rules);
        destinationKeyOf << destinationKey(pair.absoluteDestinationPath(), rules);
        ticked << pair.actualRenaming();
        const QString& destination = pair.relativeDestinationPath();
        // Only a row refused for an existing name can be freed, and not if its new name begins
        // with a dot. Without a slash lastIndexOf returns -1 and the whole path is taken; s/.e
        // gives .e.
        mayBeFreed << (pair.pathPairState() == PPS_EXIST
            && !destination.sliced(destination.lastIndexOf(u'/') + 1).startsWith(u'.'));
    }
    QList<int> holder(n, -1);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; mayBeFreed[i] && j < n; ++j) {
            if (sourceKey[j] == destinationKeyOf[i]) {
                holder[i] = j == i ? -1 : j;
                break;
            }
        }
    }
    // Along the holders to a row that moves, or round a cycle.
    const auto freedRows = [&](const QList<bool>& blocked) {
        QList<bool> freed(n, false);
        for (int i = 0; i < n; ++i) {
            if (holder[i] < 0 || ticked[i] || blocked[i]) {
                continue;
            }
            QList<int> path = { i };
            for (int at = holder[i];; at = holder[at]) {
                // blocked is tested before ticked, so a ticked duplicate counts as staying. An
                // unticked holder that waits for no one stays too. Past this line a row that is
                // not ticked has a holder, so at does not become -1.
                if (blocked[at] || (!ticked[at] && holder[at] < 0)) {
                    break;
                }
                // The chain ends well at a row that moves or when it returns to a row already
                // seen. That row need not be i: when i leads into a swap, it wants the same name
                // as one of the swapping rows, and the duplicate pass sorts that out.
                if (ticked[at] || path.contains(at)) {
                    freed[i] = true;
                    break;
                }
                path << at;
            }
        }
        return freed;
    };
    QList<bool> freed = freedRows(QList<bool>(n, false));
    QHash<int, int> duplicates;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; (ticked[i] || freed[i]) && j < i; ++j) {
            if ((ticked[j] || freed[j]) && destinationKeyOf[j] == destinationKeyOf[i]) {
                // Keeps the partner j already has. With rows 0, 2 and 3 onto one name, row 0 gets
                // 2 and keeps it when row 3 arrives, while 2 and 3 both get 0.
                duplicates.insert(j, duplicates.value(j, i));
                duplicates.insert(i, j);
                break;
            }
        }
    }
    // A duplicate does not move after all, so rows freed by its leaving have to be judged again.
    // One repeat is enough: blocking can only take rows away, which makes no new duplicates.
    if (!duplicates.isEmpty()) {
        QList<bool> blocked(n, false);
        for (auto it = duplicates.cbegin(); it != duplicates.cend(); ++it) {
            blocked[it.key()] = true;
        }
        freed = freedRows(blocked);
    }
    PlainReview result;
    for (int i = 0; i < n; ++i) {
        const RenamedPathPair& pair = *list.pathPairAtRenamingIndex(i);
        if (duplicates.contains(i)) {
            result.states << PPS_DUPLICATE;
            result.related << duplicates.value(i);
        } else if (freed[i]) {
            result.states << PPS_VALID;
            result.related << holder[i];
        } else {
            result.states << pair.pathPairState();
            result.related << -1;
        }
    }
    return result;
}

// Random lists over a few names, so that rows often meet: in three folders,
// one reached both as a folder of the directory and as a directory of its
// own, some rows unticked, some new names held by items that stay.
void reviewRandomLists(unsigned seed)
{
    std::mt19937 random(seed);
    const QStringList names
        = { u"a"_s, u"b"_s, u"c"_s, u"A"_s, u"d.txt"_s, u"D.TXT"_s, u".e"_s, u"ffff1"_s, u"ffff2"_s };
    const auto pick = [&](const QStringList& from) { return from[int(random() % from.size())]; };
    for (int round = 0; round < 60; ++round) {
        test::TestDir dir;
        RenamedPathPairContainer list;
        QStringList sources;
        for (const QString& folder : { u""_s, u"s/"_s, u"t/"_s }) {
            for (const QString& name : names) {
                if (random() % 3 == 0) {
                    continue;
                }
                dir.createFile(folder + name);
                // About a quarter of the files exist on disk without a row; they are the items
                // that stay and hold a name.
                if (random() % 4 != 0) {
                    sources << folder + name;
                }
            }
        }
        for (const QString& source : std::as_const(sources)) {
            if (source.startsWith(u"s/"_s) && random() % 2 == 0) {
                // s/a becomes plain a in the directory s, the same folder written another way, so
                // comparing relative paths would miss that two rows meet.
                list.addRelativeSourcePaths({ source.sliced(2) }, dir.absolute(u"s"_s));
            } else {
                list.addRelativeSourcePaths({ source }, dir.absolute());
            }
        }
        list.fileSystemRules().clear();
        for (int view = 0; view < list.count(); ++view) {
            list.setDestinationLastPathComponent(pick(names), view);
            if (random() % 6 == 0) {
                list.setActualRenaming(false, view);
            }
        }
        const PlainReview expected = plainReview(list);
        RenamePlan::review(list);
        PlainReview reviewed;
        for (int i = 0; i < list.count(); ++i) {
            reviewed.states << list.pathPairAtRenamingIndex(i)->pathPairState();
            reviewed.related << list.relatedRenamingIndex(i);
        }
        SCOPED_TRACE(list.description().toStdString());
        ASSERT_EQ(reviewed.states, expected.states) << "seed " << seed << ", round " << round;
        ASSERT_EQ(reviewed.related, expected.related) << "seed " << seed << ", round " << round;
    }
}

TEST(RenamePlanTest, TheReviewAgreesWithThePlainReviewOfWholePaths)
{
    reviewRandomLists(1);
    CaseFoldingFolders folding;
    reviewRandomLists(2);
}

} // namespace
} // namespace velno
