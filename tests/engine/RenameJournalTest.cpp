/*
 * Checks the rename journal from both ends: text written by hand goes through journal::read, and a
 * plan written by RenameJournalWriter is compared byte for byte and then read back. Real runs of
 * FilesRenamer then show which journals stay on disk. The writer and the runs choose the journal
 * folder themselves, so the fixture sets up a temporary state home first and folder() names the
 * place inside it where their files appear.
 */
#include "engine/RenameJournal.h"

#include "engine/FilesRenamer.h"
#include "platform/FileNameCodec.h"
#include "platform/JournalFile.h"
#include "tests/support/TemporaryStateHome.h"
#include "tests/support/TestDir.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace velno {
namespace {

using namespace Qt::StringLiterals;
using test::TestDir;

class RenameJournalTest : public ::testing::Test
{
protected:
    QString folder() const { return state.absolute(u"velno/journal"_s); }

    test::TemporaryStateHome state;
};

TEST(RenameJournalPathTest, EveryByteOfANameSurvivesTheJournalAndNoneBreaksARecord)
{
    struct Case
    {
        QByteArray bytes;
        QByteArray escaped;
    };
    // A space separates the fields of a record and a newline ends it, so both are escaped. The
    // percent sign becomes %25, or a name holding the text %20 would read back as a space. Bytes
    // above 0x7F stay as they are, even where they are not valid UTF-8.
    const Case cases[] = {
        { "/plain/name.txt", "/plain/name.txt" },
        { "/a b/100%", "/a%20b/100%25" },
        { "/line\nbreak\tand\r\x7f", "/line%0Abreak%09and%0D%7F" },
        { "/caf\xff\xe9.txt", "/caf\xff\xe9.txt" },
        { "/\xc3\xa9t\xc3\xa9", "/\xc3\xa9t\xc3\xa9" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        // The trip starts from bytes and passes through a QString, so a byte that is not UTF-8 has
        // to survive the decoding as well as the escaping.
        const QString path = decodeFileName(c.bytes);
        EXPECT_EQ(journal::escapePath(path), c.escaped);
        EXPECT_EQ(encodeFileName(journal::unescapePath(c.escaped).value()), c.bytes);
    }
    // No digit, one digit and two characters that are not hex: each makes the whole path
    // unreadable instead of giving a shortened one.
    for (const QByteArray bad : { "/cut%", "/cut%4", "/not%zzhex" }) {
        EXPECT_FALSE(journal::unescapePath(bad)) << bad.toStdString();
    }
}

TEST_F(RenameJournalTest, AJournalIsReadUpToItsLastWholeRecord)
{
    ASSERT_EQ(makeFolder(folder()), QString());
    const QString path = folder() + u"/00000000000000000042-7.journal"_s;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A P record holds device, inode, birth time, source and destination, with dashes for an
    // unknown identity; "plan 2" closes a plan of two entries. Then item 0 reaches its
    // destination, and item 1 gets a temporary name (T) and arrives there (t). Were the torn last
    // line believed, item 1 would be looked for at /d/C instead of /d/c0.
    file.write("velno-journal 1\n"
               "P 1 2 3 /d/a /d/b\n"
               "P - - - /d/c /d/C\n"
               "plan 2\n"
               "d 0\n"
               "T 1 /d/c0\n"
               "t 1\n"
               "d 1"); // torn: no newline
    file.close();

    const std::optional<JournalContents> contents = journal::read(path);
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->run, u"00000000000000000042-7"_s);
    EXPECT_EQ(contents->startTime, 42);
    ASSERT_EQ(contents->plan.size(), 2u);
    EXPECT_EQ(contents->plan[0].identity, (FileIdentity { 1, 2, 3 }));
    EXPECT_FALSE(contents->plan[1].identity);
    EXPECT_TRUE(contents->planComplete);
    EXPECT_EQ(contents->positions,
        (std::vector<JournalPosition> { JournalPosition::AtDestination, JournalPosition::AtTemporaryName }));
    EXPECT_EQ(contents->temporaryNames.value(1), QStringList { u"/d/c0"_s });
    EXPECT_FALSE(contents->complete);
    // An item at its temporary name counts as moved too: one at its destination and one at /d/c0
    // make two.
    EXPECT_EQ(contents->movedCount(), 2);
}

TEST_F(RenameJournalTest, APlanWithoutItsEndMarkerMovedNothing)
{
    ASSERT_EQ(makeFolder(folder()), QString());
    const QString path = folder() + u"/00000000000000000001-1.journal"_s;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // "d 0" is a whole record, but with no plan line before it the plan may be cut short, so it
    // counts for nothing.
    file.write("velno-journal 1\nP 1 2 3 /d/a /d/b\nd 0\n");
    file.close();
    const std::optional<JournalContents> contents = journal::read(path);
    ASSERT_TRUE(contents);
    EXPECT_FALSE(contents->planComplete);
    EXPECT_EQ(contents->movedCount(), 0);
}

// The numbers of the plan and of the records, written in decimal at every
// length up to the widest a field holds, read back as they were.
TEST_F(RenameJournalTest, EveryNumberOfARecordIsWrittenInDecimalAndReadBack)
{
    std::vector<JournalPlanEntry> plan;
    const auto add = [&plan](std::uint64_t device, std::uint64_t inode, std::int64_t birth) {
        const QString source = u"/d/"_s + QString::number(plan.size());
        plan.push_back({ source, source + u'x', FileIdentity { device, inode, birth } });
    };
    // Both sides of every power of ten.
    std::uint64_t power = 1;
    for (int digits = 1; digits <= 20; ++digits, power *= 10) {
        // At twenty digits power is 10^19, above INT64_MAX, so the signed copy is capped. The
        // unsigned power * 3 + 7 and the last power *= 10 wrap around, which is well defined.
        const auto signedPower = std::int64_t(std::min<std::uint64_t>(power, std::uint64_t(INT64_MAX)));
        add(power - 1, power, digits % 2 ? signedPower : -signedPower);
        add(power + 1, power * 3 + 7, 1 - signedPower);
    }
    add(std::numeric_limits<std::uint64_t>::max(), 0, std::numeric_limits<std::int64_t>::min());
    add(0, 0, std::numeric_limits<std::int64_t>::max());
    plan.push_back({ u"/d/none"_s, u"/d/nonex"_s, std::nullopt });

    QString error;
    const std::unique_ptr<RenameJournalWriter> writer = RenameJournalWriter::begin(plan, &error);
    ASSERT_TRUE(writer) << error.toStdString();
    // The plan has 43 entries: 40 from the loop, two extremes and one without an identity. Index
    // 42 is thus the last, and 9 and 10 cross from one digit to two.
    for (const int index : { 0, 9, 10, 40, 42 }) {
        ASSERT_TRUE(writer->recordPosition(index, JournalPosition::AtDestination));
    }
    QByteArray expected = "velno-journal 1\n";
    for (const JournalPlanEntry& entry : plan) {
        const QByteArray numbers = entry.identity
            ? QByteArray::number(entry.identity->device) + ' ' + QByteArray::number(entry.identity->inode)
                + ' ' + QByteArray::number(entry.identity->birthTime)
            : QByteArray("- - -");
        expected
            += "P " + numbers + ' ' + entry.source.toLatin1() + ' ' + entry.destination.toLatin1() + '\n';
    }
    expected += "plan " + QByteArray::number(plan.size()) + "\nd 0\nd 9\nd 10\nd 40\nd 42\n";
    QFile file(writer->path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The writer is still alive here, so the records must reach the file as they are made, not
    // when the writer is destroyed.
    EXPECT_EQ(file.readAll(), expected);

    const std::optional<JournalContents> contents = journal::read(writer->path());
    ASSERT_TRUE(contents);
    ASSERT_EQ(contents->plan.size(), plan.size());
    for (std::size_t i = 0; i < plan.size(); ++i) {
        EXPECT_EQ(contents->plan[i].identity, plan[i].identity) << i;
    }
}

TEST_F(RenameJournalTest, RunsAreOrderedBySequenceAndJournalsOfTheEarlierNamingComeFirst)
{
    // The second name has sequence 1 and time 5, the third sequence 2 and time 1, so ordering by
    // time would swap them.
    const QStringList names = { u"00000000000000000099-1.journal"_s,
        u"000000000001-00000000000000000005-2.journal"_s, u"000000000002-00000000000000000001-3.journal"_s,
        u"000000000010-00000000000000000001-3.journal"_s };
    // Created last to first, so that creation order cannot pass for the sorted one.
    for (qsizetype i = names.size(); i-- > 0;) {
        state.createFile(u"velno/journal/"_s + names[i], "velno-journal 1\nplan 0\n");
    }
    EXPECT_EQ(journal::runFiles(folder()), names);
    EXPECT_EQ(journal::runOfFile(names[1]), u"000000000001-00000000000000000005-2"_s);
    EXPECT_EQ(journal::read(folder() + u'/' + names[1])->startTime, 5);
}

TEST_F(RenameJournalTest, TheNewestRunsAreKeptAndARunThatMovedNothingLeavesNoJournal)
{
    TestDir dir;
    dir.createFile(u"f"_s);
    // Not a run's journal: neither counted nor removed, and never the newest.
    state.createFile(u"velno/journal/zz-notes.journal"_s, "notes");
    QString name = u"f"_s;
    for (int run = 0; run < journal::keptRuns + 3; ++run) {
        FilesRenamer renamer(nullptr);
        renamer.addAbsoluteSourcePaths({ dir.absolute(name) });
        renamer.addStringAtEnd(u"x"_s);
        ASSERT_TRUE(renamer.renameOldPathsToNew());
        name += u'x';
    }
    const QStringList kept = journal::runFiles(folder());
    EXPECT_EQ(kept.size(), journal::keptRuns);
    EXPECT_FALSE(kept.contains(u"zz-notes.journal"_s));
    EXPECT_EQ(state.readFile(u"velno/journal/zz-notes.journal"_s), "notes");

    // The one move of this run fails: its new name is taken after the preview.
    FilesRenamer failing(nullptr);
    failing.addAbsoluteSourcePaths({ dir.absolute(name) });
    ASSERT_EQ(failing.addStringAtEnd(u"y"_s), PPS_VALID);
    dir.createFile(name + u"y"_s);
    EXPECT_FALSE(failing.renameOldPathsToNew());
    EXPECT_EQ(failing.lastRunError(), QString());
    // An equal list shows two things: the failed run left no journal, and it pushed out no older
    // one.
    EXPECT_EQ(journal::runFiles(folder()), kept);
}

} // namespace
} // namespace velno
