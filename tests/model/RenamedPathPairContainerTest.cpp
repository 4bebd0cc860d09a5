/*
 * Drives a RenamedPathPairContainer through its whole use: source paths are added, the view is
 * sorted, rows get new names by view index, and a run moves the files and leaves an outcome per
 * row. Tests about path texts and name order use made-up paths under /d, while those about runs,
 * sizes, dates and taken names work on real files in a TestDir. Two orders matter throughout: the
 * view order, which sorting changes and indexes refer to, and the order of adding, which decides
 * the order of a run.
 */
#include "model/RenamedPathPairContainer.h"

#include "model/MergeSort.h"
#include "model/RenamedPathPairContainerDelegate.h"
#include "platform/FileNameCodec.h"
#include "tests/model/LogCapture.h"
#include "tests/model/QtPrinters.h"
#include "tests/support/TestDir.h"

#include <QDateTime>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>

#include <unistd.h>

namespace velno {
namespace {

using namespace Qt::StringLiterals;

// Counts the callbacks of a run, which come once per pair, whether or not the pair is renamed. The
// container is handed a plain pointer, so the tests declare the delegate before the list and it
// outlives it.
class CountingDelegate : public RenamedPathPairContainerDelegate
{
public:
    void endOneRenaming() override { ++calls; }
    int calls = 0;
};

// TestDir sets the time before its buffered bytes reach the file, so the
// write would move it again; set it once the file is complete.
void setModificationTime(const QString& path, const QDateTime& time)
{
    // setFileTime needs an open file, and opening it read-only leaves the content alone. A failing
    // ASSERT here returns from this helper only; the calling test goes on.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// Reads the list through its view indexes, so the result shows both which pairs are held and how
// they are ordered. The paths are the joined texts, which is what the duplicate check is tested
// on.
QStringList absoluteSourcesInViewOrder(const RenamedPathPairContainer& list)
{
    QStringList paths;
    for (int i = 0; i < list.count(); ++i) {
        paths.append(list.pathPairAtViewIndex(i)->absoluteSourcePath());
    }
    return paths;
}

// Same walk as above with the path relative to the directory given when adding, so expected lists
// need not contain the temporary folder.
QStringList relativeSourcesInViewOrder(const RenamedPathPairContainer& list)
{
    QStringList paths;
    for (int i = 0; i < list.count(); ++i) {
        paths.append(list.pathPairAtViewIndex(i)->relativeSourcePath());
    }
    return paths;
}

// A path is compared with those held when the call began, not with the others in the same call.
// With "a" held, adding a, b, b therefore leaves a, b, b: the held one is skipped, and the new one
// comes in twice.
TEST(RenamedPathPairContainerTest, AddingSkipsPathsHeldBeforeTheCall)
{
    struct Call
    {
        QStringList paths;
        QString directory;
    };
    struct Case
    {
        const char* what;
        std::vector<Call> calls;
        QStringList expected;
    };
    // Paths count as the same when directory and relative path join to the same text. "x" in /d/F
    // equals "F/x" in /d, and a trailing slash on the directory makes no difference, but "./a" and
    // "a" stay two paths although they name one file, and so do "a" and "A".
    const Case cases[] = {
        { "same file in two calls", { { { u"a"_s }, u"/d"_s }, { { u"a"_s }, u"/d"_s } }, { u"/d/a"_s } },
        { "same file twice in one call", { { { u"a"_s, u"a"_s }, u"/d"_s } }, { u"/d/a"_s, u"/d/a"_s } },
        { "held path and a new one twice",
            { { { u"a"_s }, u"/d"_s }, { { u"a"_s, u"b"_s, u"b"_s }, u"/d"_s } },
            { u"/d/a"_s, u"/d/b"_s, u"/d/b"_s } },
        { "file of an added folder, by itself",
            { { { u"F"_s, u"F/x"_s }, u"/d"_s }, { { u"x"_s }, u"/d/F"_s } }, { u"/d/F"_s, u"/d/F/x"_s } },
        { "letter case differs", { { { u"a"_s, u"A"_s }, u"/d"_s } }, { u"/d/a"_s, u"/d/A"_s } },
        { "directory with a trailing slash", { { { u"a"_s }, u"/d/"_s }, { { u"a"_s }, u"/d"_s } },
            { u"/d/a"_s } },
        { "texts are not normalised", { { { u"a"_s }, u"/d"_s }, { { u"./a"_s }, u"/d"_s } },
            { u"/d/a"_s, u"/d/./a"_s } },
        { "empty call", { { {}, u"/d"_s } }, {} },
        { "an empty call between", { { { u"a"_s }, u"/d"_s }, { {}, u"/d"_s }, { { u"a"_s }, u"/d"_s } },
            { u"/d/a"_s } },
        { "both earlier calls are held",
            { { { u"a"_s }, u"/d"_s }, { { u"b"_s }, u"/d"_s }, { { u"b"_s, u"a"_s, u"c"_s }, u"/d"_s } },
            { u"/d/a"_s, u"/d/b"_s, u"/d/c"_s } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenamedPathPairContainer list;
        for (const Call& call : c.calls) {
            list.addRelativeSourcePaths(call.paths, call.directory);
        }
        EXPECT_EQ(list.count(), c.expected.size());
        EXPECT_EQ(absoluteSourcesInViewOrder(list), c.expected);
        for (const QString& path : c.expected) {
            // mid(3) cuts off the leading "/d/", so "/d/F/x" is asked for as "F/x" in /d,
            // whichever directory it was added with.
            EXPECT_TRUE(list.havingSameSourceInContainer(path.mid(3), u"/d"_s));
        }
        EXPECT_FALSE(list.havingSameSourceInContainer(u"elsewhere"_s, u"/d"_s));
    }
}

// addEachRelativeSourcePath has to behave like one call per path, so here a repeat within the
// batch is skipped as well. Into an empty list b, a, b, F/x, a, c becomes b, a, F/x, c; with c and
// F held first, only b, a and F/x are appended.
TEST(RenamedPathPairContainerTest, AddingEachPathIsAddingThemOneByOne)
{
    const QStringList paths = { u"b"_s, u"a"_s, u"b"_s, u"F/x"_s, u"a"_s, u"c"_s };
    for (const bool somethingHeld : { false, true }) {
        SCOPED_TRACE(somethingHeld ? "after a first intake" : "into an empty list");
        RenamedPathPairContainer together;
        RenamedPathPairContainer alone;
        if (somethingHeld) {
            together.addRelativeSourcePaths({ u"c"_s, u"F"_s }, u"/d"_s);
            alone.addRelativeSourcePaths({ u"c"_s, u"F"_s }, u"/d"_s);
        }
        together.addEachRelativeSourcePath(paths, u"/d"_s);
        for (const QString& path : paths) {
            alone.addRelativeSourcePaths({ path }, u"/d"_s);
        }
        EXPECT_EQ(absoluteSourcesInViewOrder(together), absoluteSourcesInViewOrder(alone));
        // A second batch on the same list checks that the paths of the first one now count as
        // held: b is skipped and only e is added.
        together.addEachRelativeSourcePath({ u"b"_s, u"e"_s }, u"/d"_s);
        alone.addRelativeSourcePaths({ u"b"_s }, u"/d"_s);
        alone.addRelativeSourcePaths({ u"e"_s }, u"/d"_s);
        EXPECT_EQ(absoluteSourcesInViewOrder(together), absoluteSourcesInViewOrder(alone));
        EXPECT_TRUE(together.havingSameSourceInContainer(u"e"_s, u"/d"_s));
    }
}

TEST(RenamedPathPairContainerTest, ClearDropsEveryPairAndKeepsTheDelegate)
{
    test::TestDir dir;
    dir.createFile(u"a"_s);
    CountingDelegate delegate;
    RenamedPathPairContainer list;
    list.setDelegate(&delegate);
    list.addRelativeSourcePaths({ u"a"_s, u"b"_s }, dir.path());
    // Naming and running give the list something to forget: after this row 0 has a new name and an
    // outcome, and the file is called "c" on disk.
    list.setDestinationLastPathComponent(u"c"_s, 0);
    list.renameOldPathsToNew();

    list.clearRenamedPathPairs();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.delegate(), &delegate);
    // The record of held paths has to be emptied together with the pairs, or adding "a" again
    // would be skipped as a duplicate.
    EXPECT_FALSE(list.havingSameSourceInContainer(u"a"_s, dir.path()));
    // The same path can come back, as a new pair with no run behind it.
    list.addRelativeSourcePaths({ u"c"_s }, dir.path());
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.pathPairAtViewIndex(0)->pathPairState(), PPS_NO_NAME);
    EXPECT_EQ(list.renameOutcomeAtViewIndex(0), RenameOutcome());
}

TEST(RenamedPathPairContainerTest, ViewIndexOutsideTheListDoesNothing)
{
    test::TestDir dir;
    dir.createFile(u"a"_s);
    RenamedPathPairContainer list;
    list.addRelativeSourcePaths({ u"a"_s }, dir.path());
    // 1 is the first index past the single row. The two extremes would show an index that is
    // shifted or narrowed before its range is checked.
    for (const int index : { -1, 1, INT_MAX, INT_MIN }) {
        SCOPED_TRACE(index);
        EXPECT_EQ(list.pathPairAtViewIndex(index), nullptr);
        EXPECT_EQ(list.sourceLastPathComponentAtViewIndex(index), QString());
        EXPECT_EQ(list.setDestinationLastPathComponent(u"b"_s, index), PPS_NO_NAME);
        EXPECT_FALSE(list.setActualRenaming(true, index));
        EXPECT_EQ(list.renameOutcomeAtViewIndex(index), RenameOutcome());
    }
    // The refused calls must not have fallen back on the one existing row, which still has no new
    // name.
    EXPECT_EQ(list.pathPairAtViewIndex(0)->pathPairState(), PPS_NO_NAME);
}

TEST(RenamedPathPairContainerTest, RunCallsTheDelegateForEveryPairAndRecordsOutcomes)
{
    test::TestDir dir;
    dir.createFiles({ u"a"_s, u"b"_s, u"c"_s });
    CountingDelegate delegate;
    RenamedPathPairContainer list;
    list.setDelegate(&delegate);
    list.addRelativeSourcePaths({ u"a"_s, u"b"_s, u"c"_s }, dir.path());
    EXPECT_EQ(list.sourceLastPathComponentAtViewIndex(1), u"b"_s);
    // A valid new name is enough to tick a row: row 1 is renamed below without a call to
    // setActualRenaming, while row 2 has to be unticked by hand.
    ASSERT_EQ(list.setDestinationLastPathComponent(u"b2"_s, 1), PPS_VALID);
    ASSERT_EQ(list.setDestinationLastPathComponent(u"c2"_s, 2), PPS_VALID);
    EXPECT_FALSE(list.setActualRenaming(false, 2));
    EXPECT_EQ(list.renameOutcomeAtViewIndex(1).kind, RenameOutcome::NotRun);

    EXPECT_TRUE(list.renameOldPathsToNew());
    // Three calls for one move: the rows that are not ticked are reported to the delegate too, so
    // progress can be counted against count().
    EXPECT_EQ(delegate.calls, 3);
    EXPECT_EQ(list.renameOutcomeAtViewIndex(0).kind, RenameOutcome::NotTicked);
    EXPECT_EQ(list.renameOutcomeAtViewIndex(1).kind, RenameOutcome::Renamed);
    EXPECT_EQ(list.renameOutcomeAtViewIndex(2).kind, RenameOutcome::NotTicked);
    EXPECT_EQ(dir.listing(), QStringList({ u"a"_s, u"b2"_s, u"c"_s }));
    // The run changes no pair.
    EXPECT_EQ(list.pathPairAtViewIndex(1)->relativeSourcePath(), u"b"_s);

    // Nothing left to rename: the run reports false, and a later run
    // replaces the outcomes of the earlier one.
    EXPECT_FALSE(list.renameOldPathsToNew());
    // The pair still says b to b2, but b is gone from the disk, so row 1 is tried again and fails.
    // The delegate is called for all three rows again, 3 + 3.
    EXPECT_EQ(delegate.calls, 6);
    EXPECT_EQ(list.renameOutcomeAtViewIndex(1).kind, RenameOutcome::Failed);
}

TEST(RenamedPathPairContainerTest, RunWithoutPairsOrWithoutDelegate)
{
    test::TestDir dir;
    dir.createFile(u"a"_s);
    CountingDelegate delegate;
    RenamedPathPairContainer empty;
    empty.setDelegate(&delegate);
    // With no pairs a run has nothing to rename, so it returns false and the delegate hears
    // nothing.
    EXPECT_FALSE(empty.renameOldPathsToNew());
    EXPECT_EQ(delegate.calls, 0);

    // No delegate is set on this list; the run has to do without one and still move the file.
    RenamedPathPairContainer list;
    list.addRelativeSourcePaths({ u"a"_s }, dir.path());
    list.setDestinationLastPathComponent(u"b"_s, 0);
    EXPECT_TRUE(list.renameOldPathsToNew());
    EXPECT_EQ(dir.listing(), QStringList({ u"b"_s }));
}

TEST(RenamedPathPairContainerTest, RunBeginsWithThePairAddedLastWhateverTheViewOrder)
{
    test::TestDir dir;
    dir.createFile(u"a"_s, "first");
    dir.createFile(u"b"_s, "second");
    RenamedPathPairContainer list;
    list.addRelativeSourcePaths({ u"a"_s, u"b"_s }, dir.path());
    // Reversing the view puts "b", added last, into row 0. The order of adding and the view order
    // now differ, so the run below shows which of them it follows.
    list.sortViewOrderBy(SORT_BY_NAME_REVERSE);
    ASSERT_EQ(relativeSourcesInViewOrder(list), QStringList({ u"b"_s, u"a"_s }));
    // Both valid: pairs do not look at each other.
    ASSERT_EQ(list.setDestinationLastPathComponent(u"c"_s, 0), PPS_VALID);
    ASSERT_EQ(list.setDestinationLastPathComponent(u"c"_s, 1), PPS_VALID);

    // The run goes from the last added pair to the first: "b" takes the name "c", and "a" then
    // finds it in use and stays. Had it gone up from the bottom of the view, "a" would have been
    // moved first and "c" would hold "first".
    EXPECT_TRUE(list.renameOldPathsToNew());
    EXPECT_EQ(list.renameOutcomeAtViewIndex(0).kind, RenameOutcome::Renamed);
    EXPECT_EQ(list.renameOutcomeAtViewIndex(1).kind, RenameOutcome::Failed);
    EXPECT_EQ(dir.listing(), QStringList({ u"a"_s, u"c"_s }));
    EXPECT_EQ(dir.readFile(u"a"_s), "first");
    EXPECT_EQ(dir.readFile(u"c"_s), "second");
}

TEST(RenamedPathPairContainerTest, FileAddedBeforeItsFolderIsReachedAfterIt)
{
    test::TestDir dir;
    dir.createFile(u"F/x"_s);
    RenamedPathPairContainer list;
    list.addRelativeSourcePaths({ u"x"_s }, dir.absolute(u"F"_s));
    // "F/x" joins to the path already held from the call before, so it is skipped and only the
    // folder is new: two rows, the file first and its folder second.
    list.addRelativeSourcePaths({ u"F"_s, u"F/x"_s }, dir.path());
    ASSERT_EQ(list.count(), 2);
    ASSERT_EQ(list.setDestinationLastPathComponent(u"y"_s, 0), PPS_VALID);
    ASSERT_EQ(list.setDestinationLastPathComponent(u"G"_s, 1), PPS_VALID);

    // The folder was added last and is renamed first. The path F/x no longer exists when the
    // file's turn comes, so that row fails and x keeps its name inside G. With the folder added
    // before its content, the content would be reached while its path still holds.
    EXPECT_TRUE(list.renameOldPathsToNew());
    EXPECT_EQ(list.renameOutcomeAtViewIndex(0).kind, RenameOutcome::Failed);
    EXPECT_EQ(list.renameOutcomeAtViewIndex(1).kind, RenameOutcome::Renamed);
    EXPECT_EQ(dir.listing(), QStringList({ u"G/"_s, u"G/x"_s }));
}

TEST(RenamedPathPairContainerTest, NameSortsReorderTheViewOnly)
{
    const QStringList added
        = { u"b10.txt"_s, u"Zebra.txt"_s, u"apple.txt"_s, u"Photos/a.jpg"_s, u"Photos"_s, u"b9.txt"_s };
    // With case, capitals come before small letters, so Zebra precedes apple. Digits compare by
    // value, so b9 comes before b10, and a folder stands directly before its content.
    const QStringList withCase
        = { u"Photos"_s, u"Photos/a.jpg"_s, u"Zebra.txt"_s, u"apple.txt"_s, u"b9.txt"_s, u"b10.txt"_s };
    const QStringList withoutCase
        = { u"apple.txt"_s, u"b9.txt"_s, u"b10.txt"_s, u"Photos"_s, u"Photos/a.jpg"_s, u"Zebra.txt"_s };
    // No two of these names compare equal, so the reverse sorts must give the exact mirror image.
    QStringList withCaseReversed = withCase;
    std::reverse(withCaseReversed.begin(), withCaseReversed.end());
    QStringList withoutCaseReversed = withoutCase;
    std::reverse(withoutCaseReversed.begin(), withoutCaseReversed.end());
    struct Case
    {
        int code;
        QStringList expected;
    };
    // The codes 0, 11 and -1 name no sort and must leave the order of adding untouched.
    const Case cases[] = {
        { SORT_BY_NAME, withCase },
        { SORT_BY_NAME_CASE_INSENSITIVE, withoutCase },
        { SORT_BY_NAME_REVERSE, withCaseReversed },
        { SORT_BY_NAME_CASE_INSENSITIVE_REVERSE, withoutCaseReversed },
        { 0, added },
        { 11, added },
        { -1, added },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        RenamedPathPairContainer list;
        list.addRelativeSourcePaths(added, u"/d"_s);
        list.sortViewOrderBy(c.code);
        EXPECT_EQ(relativeSourcesInViewOrder(list), c.expected);
        // New pairs go to the end; the view is not kept sorted.
        list.addRelativeSourcePaths({ u"Aardvark"_s }, u"/d"_s);
        EXPECT_EQ(list.pathPairAtViewIndex(list.count() - 1)->relativeSourcePath(), u"Aardvark"_s);
    }
}

TEST(RenamedPathPairContainerTest, SizeAndDateSortsReadTheDisk)
{
    test::TestDir dir;
    const QDateTime now = QDateTime::currentDateTime();
    // Created in the order s2000, s10, s300, sAlso10, with modification
    // dates in yet another order. Birth times come from a coarse clock.
    dir.createFile(u"s2000"_s, QByteArray(2000, 'x'));
    // The pauses put the birth times of successive files far enough apart for the clock to tell
    // them from each other; files created in the same tick would tie and keep their order of
    // adding.
    QThread::msleep(30);
    dir.createFile(u"s10"_s, QByteArray(10, 'x'));
    QThread::msleep(30);
    dir.createFile(u"s300"_s, QByteArray(300, 'x'));
    QThread::msleep(30);
    dir.createFile(u"sAlso10"_s, QByteArray(10, 'x'));
    // Three, one, four and two days back: by modification date the order is s300, s2000, sAlso10,
    // s10, which differs from both the creation order and the size order.
    setModificationTime(dir.absolute(u"s2000"_s), now.addDays(-3));
    setModificationTime(dir.absolute(u"s10"_s), now.addDays(-1));
    setModificationTime(dir.absolute(u"s300"_s), now.addDays(-4));
    setModificationTime(dir.absolute(u"sAlso10"_s), now.addDays(-2));
    struct Case
    {
        int code;
        QStringList expected;
    };
    // Equal sizes keep their order.
    const Case cases[] = {
        { SORT_BY_SIZE, { u"s10"_s, u"sAlso10"_s, u"s300"_s, u"s2000"_s } },
        { SORT_BY_SIZE_REVERSE, { u"s2000"_s, u"s300"_s, u"s10"_s, u"sAlso10"_s } },
        { SORT_BY_DATE_MODIFIED, { u"s300"_s, u"s2000"_s, u"sAlso10"_s, u"s10"_s } },
        { SORT_BY_DATE_MODIFIED_REVERSE, { u"s10"_s, u"sAlso10"_s, u"s2000"_s, u"s300"_s } },
        { SORT_BY_DATE_CREATED, { u"s2000"_s, u"s10"_s, u"s300"_s, u"sAlso10"_s } },
        { SORT_BY_DATE_CREATED_REVERSE, { u"sAlso10"_s, u"s300"_s, u"s10"_s, u"s2000"_s } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        RenamedPathPairContainer list;
        // This order matches none of the expected ones, so every sort has to move something. s10
        // comes before sAlso10 of the same size and must stay before it in both directions, so the
        // reverse size sort is not a mirror image.
        list.addRelativeSourcePaths({ u"s10"_s, u"s2000"_s, u"sAlso10"_s, u"s300"_s }, dir.path());
        list.sortViewOrderBy(c.code);
        EXPECT_EQ(relativeSourcesInViewOrder(list), c.expected);
    }
}

// The sorts read each item once; the order and the log lines must still be
// those of the comparators that read the disk at every comparison.
TEST(RenamedPathPairContainerTest, SortsMeetingMissingItemsMatchComparisonByComparisonReads)
{
    test::TestDir dir;
    const QStringList names = { u"e"_s, u"gone1"_s, u"a"_s, u"d"_s, u"gone2"_s, u"c"_s, u"b"_s };
    for (int i = 0; i < names.size(); ++i) {
        // Multiplying by 3 or 5 modulo 7 visits each remainder once, so the sizes (0, 30, 60, 20,
        // 50, 10, 40) and the days are all different and follow neither the names nor each other.
        dir.createFile(names[i], QByteArray(10 * ((i * 3) % names.size()), 'x'));
        setModificationTime(
            dir.absolute(names[i]), QDateTime::currentDateTime().addDays(-((i * 5) % names.size())));
    }
    struct Case
    {
        int code;
        // The comparator that reads the disk at each call, and below it the one line it logs when
        // an item is missing. The line carries the comparator's own name, so a sort that used the
        // wrong one would show in the log.
        ComparisonResult (RenamedPathPair::*comparator)(const RenamedPathPair&) const;
        QString line;
    };
    const Case cases[] = {
        { SORT_BY_SIZE, &RenamedPathPair::compareSize, u"compareSize:  File not exist"_s },
        { SORT_BY_SIZE_REVERSE, &RenamedPathPair::reverseCompareSize,
            u"reverseCompareSize:  File not exist"_s },
        { SORT_BY_DATE_MODIFIED, &RenamedPathPair::compareDateModified,
            u"compareDateModified:  File not exist"_s },
        { SORT_BY_DATE_MODIFIED_REVERSE, &RenamedPathPair::reverseCompareDateModified,
            u"reverseCompareDateModified:  File not exist"_s },
        { SORT_BY_DATE_CREATED, &RenamedPathPair::compareDateCreated,
            u"compareDateCreated:  File not exist"_s },
        { SORT_BY_DATE_CREATED_REVERSE, &RenamedPathPair::reverseCompareDateCreated,
            u"reverseCompareDateCreated:  File not exist"_s },
    };
    // One list serves all cases, so each sort starts from the order the previous one left. That is
    // why the expected order is computed from the current view and not from the names as added.
    RenamedPathPairContainer list;
    list.addRelativeSourcePaths(names, dir.path());
    // The two items vanish only after they were added; the sorts meet pairs whose files cannot be
    // read.
    ASSERT_TRUE(QFile::remove(dir.absolute(u"gone1"_s)));
    ASSERT_TRUE(QFile::remove(dir.absolute(u"gone2"_s)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        std::vector<RenamedPathPair*> expected;
        // Both sorts need the same starting order: comparisons with a missing item need not be
        // consistent, so the result depends on which pairs meet and when.
        for (int i = 0; i < list.count(); ++i) {
            expected.push_back(list.pathPairAtViewIndex(i));
        }
        test::LogCapture log;
        mergeSort(expected,
            [&c](const RenamedPathPair* a, const RenamedPathPair* b) { return (a->*c.comparator)(*b); });
        const QStringList expectedLines = log.lines();
        // Clearing the captured lines lets the container's sort be compared alone; expectedLines
        // is a copy and keeps the reference.
        log.lines().clear();

        list.sortViewOrderBy(c.code);
        EXPECT_EQ(log.lines(), expectedLines);
        // Two empty logs would be equal as well, so the reference must have met a missing item at
        // least once.
        EXPECT_FALSE(expectedLines.isEmpty());
        EXPECT_EQ(expectedLines.count(c.line), expectedLines.size());
        for (int i = 0; i < list.count(); ++i) {
            EXPECT_EQ(list.pathPairAtViewIndex(i), expected[std::size_t(i)]) << i;
        }
    }
    // After six sorts in a row every path must still be there exactly once, the missing ones
    // included.
    QStringList sorted = relativeSourcesInViewOrder(list);
    sorted.sort();
    QStringList allNames = names;
    allNames.sort();
    EXPECT_EQ(sorted, allNames);
}

// Random answers contradict each other, which std::sort does not allow. mergeSort has to end all
// the same and return each element once, since comparators that meet missing files can be
// inconsistent too.
TEST(RenamedPathPairContainerTest, MergeSortKeepsEveryElementWhateverTheComparatorAnswers)
{
    std::mt19937 random(7);
    for (const int size : { 0, 1, 2, 3, 17, 64, 1000 }) {
        SCOPED_TRACE(size);
        std::vector<int> items(static_cast<std::size_t>(size));
        for (int i = 0; i < size; ++i) {
            items[std::size_t(i)] = i;
        }
        // The remainder 0, 1 or 2 becomes -1, 0 or 1, so all three answers occur, ties included.
        mergeSort(items, [&random](int, int) { return ComparisonResult(int(random() % 3) - 1); });
        std::sort(items.begin(), items.end());
        for (int i = 0; i < size; ++i) {
            ASSERT_EQ(items[std::size_t(i)], i);
        }
    }
}


// While a preview lists its folders, a new name is taken exactly when a
// look-up of it alone finds something there: items outside the batch of
// every kind, a name that is not UTF-8, also where the folder holds too
// many other entries to be worth listing.
TEST(RenamedPathPairContainerTest, NewNamesTestedAgainstAListingAgreeWithLookUpsAlone)
{
    // With 3 others the folder is read once as a listing; with 400 against 41 rows it is not, and
    // each new name is looked up by itself.
    for (const int others : { 3, 400 }) {
        SCOPED_TRACE(others);
        test::TestDir dir;
        QStringList rows;
        for (int i = 0; i < 40; ++i) {
            rows << u"x%1"_s.arg(i, 2, 10, QLatin1Char('0'));
        }
        dir.createFiles(rows);
        dir.createFileBytes("x\xff");
        rows << decodeFileName(QByteArray("x\xff"));
        // What some new names find: a file, a folder, a dangling link, bytes.
        dir.createFile(u"y03"_s);
        dir.createFolder(u"y11"_s);
        // The link's target does not exist, yet the name is in use. A test that followed the link
        // would call y20 free.
        ASSERT_EQ(::symlink("nowhere", QFile::encodeName(dir.absolute(u"y20"_s)).constData()), 0);
        dir.createFileBytes("y\xff");
        for (int i = 0; i < others; ++i) {
            dir.createFile(u"other%1"_s.arg(i));
        }

        RenamedPathPairContainer list;
        list.addRelativeSourcePaths(rows, dir.absolute());
        QList<int> taken;
        {
            // The listing lives as long as this object, so the inner braces decide when the
            // preview ends. The states are set while the rows are named, and the second loop only
            // reads them.
            const RenamedPathPairContainer::FolderListingScope listings(list);
            for (int i = 0; i < list.count(); ++i) {
                QString name = list.sourceLastPathComponentAtViewIndex(i);
                // Only the first letter changes: x03 asks for y03, and row 40 asks for the y name
                // with the same undecodable byte.
                name[0] = u'y';
                list.setDestinationLastPathComponent(name, i);
                if (i == 0) {
                    // Made after the listing was read (with the first row):
                    // the listing does not see it, a look-up alone does.
                    dir.createFile(u"y39"_s);
                }
            }
            for (int i = 0; i < list.count(); ++i) {
                if (list.pathPairAtViewIndex(i)->pathPairState() == PPS_EXIST) {
                    taken << i;
                }
            }
        }
        // Row 39 tells the two ways apart: y39 appeared after row 0 was named, so the listing
        // misses it while single look-ups find it. The other four are taken either way.
        const QList<int> expected = others < 100 ? QList<int> { 3, 11, 20, 40 } : QList<int> { 3, 11, 20, 39, 40 };
        EXPECT_EQ(taken, expected);
        // Outside a preview's listing each row is looked up alone.
        QList<int> alone;
        for (int i = 0; i < list.count(); ++i) {
            RenamedPathPair* pair = list.pathPairAtViewIndex(i);
            // The state stored during the preview may be out of date; checking again outside the
            // scope asks the disk, so row 39 now counts as taken with 3 others as well.
            pair->checkAndSetPathPairState(list.fileSystemRules());
            if (pair->pathPairState() == PPS_EXIST) {
                alone << i;
            }
        }
        EXPECT_EQ(alone, (QList<int> { 3, 11, 20, 39, 40 }));
    }
}

} // namespace
} // namespace velno
