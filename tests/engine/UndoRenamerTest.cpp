/*
 * Renames files in test folders, has UndoRenamer take the run back and compares snapshots from
 * before and after. The two sides share only the journal on disk, which lies below the state
 * folder of TemporaryStateHome, so a test may change the journal, the items or the process between
 * them. Crash tests start the rename in a child process; journalCrashPoint reads from the
 * environment at which move to kill it, and the parent, which has not seen the run, undoes it. A
 * full disk is imitated by a limit on file size. Tests with a table of cases make a state folder
 * for each case, so no run of an earlier case is left to undo.
 */
#include "engine/UndoRenamer.h"

#include "engine/FilesRenamer.h"
#include "engine/JournalingFileManager.h"
#include "engine/RenameJournal.h"
#include "platform/FileNameCodec.h"
#include "platform/JournalFile.h"
#include "platform/PathString.h"
#include "tests/support/FileManagerOverride.h"
#include "tests/support/TemporaryStateHome.h"
#include "tests/support/TestDir.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// The test binary's own crash points: the environment names the move after
// which the process kills itself, before or after that move's record.
namespace velno::detail {

// With neither variable set, as in the parent process, this does nothing. SIGKILL cannot be
// caught, so no destructor and no flush runs, and what the journal then holds is what had reached
// the system before.
void journalCrashPoint(JournalCrashPoint point, std::int64_t moves)
{
    const char* variable = point == JournalCrashPoint::BeforeRecord ? "VELNO_TEST_KILL_BEFORE_RECORD"
                                                                    : "VELNO_TEST_KILL_AFTER_MOVE";
    if (const char* k = std::getenv(variable); k && std::atoll(k) == moves) {
        std::raise(SIGKILL);
    }
}

} // namespace velno::detail

namespace velno {
namespace {

using namespace Qt::StringLiterals;
using test::TestDir;

// Every entry below a folder by its raw relative name, with the bytes of
// each file ("/" for a folder): names that are not UTF-8 compare exactly.
QMap<QByteArray, QByteArray> snapshot(const TestDir& dir)
{
    // nftw takes a plain function pointer and passes no data of the caller's on, so the lambda
    // cannot capture and reaches the map and the prefix length through statics. result points to a
    // local map and is good only during the walk; two threads must not take snapshots at once.
    static QMap<QByteArray, QByteArray>* result;
    static qsizetype rootLength;
    QMap<QByteArray, QByteArray> entries;
    result = &entries;
    const QByteArray root = QFile::encodeName(dir.path());
    // One more for the slash: below /t/x the path /t/x/a.txt gives a.txt. The root's own path is
    // shorter than that, gives an empty name and is left out.
    rootLength = root.size() + 1;
    ::nftw(
        root.constData(),
        [](const char* path, const struct stat* info, int type, struct FTW*) {
            const QByteArray name = QByteArray(path).mid(rootLength);
            if (name.isEmpty()) {
                return 0;
            }
            if (type == FTW_D) {
                result->insert(name, "/");
                return 0;
            }
            QByteArray bytes(qsizetype(info->st_size), '\0');
            const int fd = ::open(path, O_RDONLY);
            if (fd >= 0 && ::read(fd, bytes.data(), size_t(bytes.size())) == info->st_size) {
                result->insert(name, bytes);
            } else {
                result->insert(name, "<unreadable>");
            }
            if (fd >= 0) {
                ::close(fd);
            }
            return 0;
        },
        16, FTW_PHYS);
    return entries;
}

// A state folder of the test's own for the journals.
class UndoTest : public ::testing::Test
{
protected:
    // Renames every file below the folder (and the folders too, when
    // asked) by the method; returns the engine's answer.
    static bool rename(const TestDir& folder, int (*method)(FilesRenamer&), bool withFolders = false,
        QString* error = nullptr)
    {
        FilesRenamer renamer(nullptr);
        renamer.setAddingFolders(withFolders);
        // Listed by the codec: QDir would spell a name that is not UTF-8 lossily.
        QStringList paths;
        if (DIR* listing = ::opendir(QFile::encodeName(folder.path()).constData())) {
            while (const dirent* entry = ::readdir(listing)) {
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
                    paths << folder.absolute(decodeFileName(entry->d_name));
                }
            }
            ::closedir(listing);
        }
        renamer.addAbsoluteSourcePaths(paths);
        method(renamer);
        const bool renamed = renamer.renameOldPathsToNew();
        // Copied after a successful answer too: when a record fails in mid-run, the run returns
        // true for what it moved and the error says why it stopped.
        if (error) {
            *error = renamer.lastRunError();
        }
        return renamed;
    }

    // Numbers the files NAMES of the folder, in that order, from 1.
    static void number(const TestDir& folder, const QStringList& names)
    {
        // The names are given by the caller because the row order decides the plan, and a
        // directory listing has no fixed order.
        FilesRenamer renamer(nullptr);
        QStringList paths;
        for (const QString& name : names) {
            paths << folder.absolute(name);
        }
        renamer.addAbsoluteSourcePaths(paths);
        renamer.sequentialNumberWithPrefix(u"n"_s, QString(), {}, 1, 1, 1, false);
        renamer.renameOldPathsToNew();
    }

    // n1 ... nCOUNT in an order that numbering turns into a shift by one
    // (n1 -> n2 ...), a swap of each pair, or one rotation of them all.
    static QStringList numberedNames(const char* plan, int count)
    {
        QStringList names;
        for (int i = 1; i <= count; ++i) {
            names << QStringLiteral("n%1.txt").arg(i);
        }
        if (std::strcmp(plan, "shift") == 0) {
            // For 3 this gives n0, n1, n2, which numbering turns into n1, n2, n3; dropping the
            // last name keeps the count.
            names.prepend(u"n0.txt"_s);
            names.removeLast();
        } else if (std::strcmp(plan, "swap") == 0) {
            // For 4 this gives n2, n1, n4, n3. With an odd count the last name has no partner and
            // keeps its place.
            for (int i = 0; i + 1 < count; i += 2) {
                names.swapItemsAt(i, i + 1);
            }
        } else {
            // Each plan but shift and swap ends here. For 3 this gives n3, n1, n2: n3 becomes n1,
            // n1 becomes n2 and n2 becomes n3.
            names.move(count - 1, 0);
        }
        return names;
    }

    static int prepend(FilesRenamer& renamer) { return renamer.addStringAtBegging(u"new-"_s); }
    static int upper(FilesRenamer& renamer)
    {
        // With false the extension changes as well: report.txt becomes REPORT.TXT.
        return renamer.changeCharactersToUppercasesWithExtensionPreserved(false);
    }

    test::TemporaryStateHome state;
    TestDir dir;
};

TEST_F(UndoTest, ARunUndoneRestoresEveryNameAndEveryByte)
{
    dir.createFile(u"a.txt"_s, "alpha");
    dir.createFile(u"b.txt"_s, "beta");
    dir.createFile(u"photos/c.jpg"_s, "gamma");
    dir.createFile(u"photos/deeper/d.jpg"_s, "delta");
    const auto before = snapshot(dir);

    ASSERT_TRUE(rename(dir, prepend, true));
    EXPECT_TRUE(dir.exists(u"new-photos/new-deeper/new-d.jpg"_s));
    const std::optional<JournalRunSummary> pending = UndoRenamer::lastUndoableRun();
    ASSERT_TRUE(pending);
    // Four files and the folders photos and deeper.
    EXPECT_EQ(pending->count, 6);
    EXPECT_EQ(pending->state, JournalRunSummary::Complete);

    // Undo in this process reads only the journal on disk, as a new one would.
    const UndoResult result = UndoRenamer::undoLastRun();
    EXPECT_EQ(result.error, QString());
    EXPECT_EQ(result.run, pending->run);
    EXPECT_EQ(result.restored, 6);
    EXPECT_TRUE(result.skipped.empty());
    EXPECT_EQ(snapshot(dir), before);
}

TEST_F(UndoTest, EachUndoGoesToTheRunBeforeTheLastOneUndone)
{
    dir.createFile(u"a.txt"_s, "alpha");
    const auto original = snapshot(dir);
    ASSERT_TRUE(rename(dir, prepend));
    const auto afterFirst = snapshot(dir);
    ASSERT_TRUE(rename(dir, [](FilesRenamer& r) { return r.addStringAtEnd(u"-2"_s); }));

    EXPECT_EQ(UndoRenamer::undoLastRun().restored, 1);
    EXPECT_EQ(snapshot(dir), afterFirst);
    EXPECT_EQ(UndoRenamer::undoLastRun().restored, 1);
    EXPECT_EQ(snapshot(dir), original);

    // With no run left to undo, the result is empty and is not an error.
    const UndoResult nothing = UndoRenamer::undoLastRun();
    EXPECT_EQ(nothing.run, QString());
    EXPECT_EQ(nothing.restored, 0);
    EXPECT_EQ(nothing.error, QString());
    const std::vector<JournalRunSummary> runs = UndoRenamer::runs();
    // Undone runs stay in the list, newest first; only their state changes.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_GT(runs[0].startTime, runs[1].startTime);
    EXPECT_EQ(runs[0].state, JournalRunSummary::Undone);
    EXPECT_EQ(runs[1].state, JournalRunSummary::Undone);
}

// A crash or a full disk cuts the newest journal anywhere in its last
// records: undo restores that run, marks it undone in a way the reader sees
// past the cut, and the next undo goes on to the run before.
TEST_F(UndoTest, AJournalCutInItsLastRecordsIsUndoneOnceAndThenTheRunBeforeIt)
{
    dir.createFile(u"a.txt"_s, "alpha");
    dir.createFile(u"b.txt"_s, "beta");
    const auto original = snapshot(dir);
    ASSERT_TRUE(rename(dir, prepend));
    const auto afterFirst = snapshot(dir);
    ASSERT_TRUE(rename(dir, [](FilesRenamer& r) { return r.addStringAtEnd(u"-2"_s); }));
    const auto afterSecond = snapshot(dir);
    const QString folder = journalFolderPath();
    const QStringList files = journal::runFiles(folder);
    // The older run's file comes first in the list, so files[1] is the journal to be cut.
    ASSERT_EQ(files.size(), 2);
    const QByteArray first = readWholeFile(folder + u'/' + files[0]).value();
    const QByteArray second = readWholeFile(folder + u'/' + files[1]).value();
    qsizetype lastRecords = second.size() - 1;
    for (int record = 0; record < 3; ++record) {
        // Each step goes back to the newline before. With p, a, b, c as lines the newlines are at
        // 1, 3, 5 and 7; starting at 7 the search finds 5, 3 and 1, so lastRecords + 1 is the
        // start of the last three records.
        lastRecords = second.lastIndexOf('\n', lastRecords - 1);
    }
    ASSERT_GT(lastRecords, 0);

    const auto write = [&folder](const QString& name, const QByteArray& bytes) {
        QFile file(folder + u'/' + name);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    };
    // From all three records missing to the whole journal, one byte more each time; both ends and
    // each place inside a record are tried.
    for (qsizetype cut = lastRecords + 1; cut <= second.size(); ++cut) {
        SCOPED_TRACE(second.left(cut).sliced(lastRecords + 1).toStdString());
        // Both files are written anew because the undo in the round before marked them undone.
        ASSERT_TRUE(write(files[0], first));
        ASSERT_TRUE(write(files[1], second.left(cut)));
        for (const QString& name : { u"a.txt"_s, u"b.txt"_s }) {
            // Puts the files back under their names after both runs, outside the engine so that no
            // new journal arises. In the first round they still have these names, and the calls
            // fail without effect.
            QFile::rename(dir.absolute(name), dir.absolute(u"new-"_s + name + u"-2"_s));
        }
        ASSERT_EQ(snapshot(dir), afterSecond);

        const UndoResult last = UndoRenamer::undoLastRun();
        EXPECT_EQ(last.run, journal::runOfFile(files[1]));
        EXPECT_EQ(snapshot(dir), afterFirst);
        const UndoResult before = UndoRenamer::undoLastRun();
        EXPECT_EQ(before.run, journal::runOfFile(files[0]));
        EXPECT_EQ(before.restored, 2);
        EXPECT_EQ(snapshot(dir), original);
    }
}

TEST_F(UndoTest, RunsAreUndoneNewestFirstThoughTheClockSteppedBack)
{
    dir.createFile(u"a.txt"_s, "alpha");
    const auto original = snapshot(dir);
    ASSERT_TRUE(rename(dir, prepend));
    const auto afterFirst = snapshot(dir);
    // The first run's journal as if the clock had been far ahead then.
    const QString folder = journalFolderPath();
    const QStringList files = journal::runFiles(folder);
    ASSERT_EQ(files.size(), 1);
    QString ahead = files[0];
    // Twenty nines are the highest number of this length, so a second run named by the present
    // clock alone would sort before the first. It must still be undone first.
    ahead.replace(QRegularExpression(u"[0-9]{20}"_s), u"99999999999999999999"_s);
    ASSERT_TRUE(QFile::rename(folder + u'/' + files[0], folder + u'/' + ahead));
    ASSERT_TRUE(rename(dir, [](FilesRenamer& r) { return r.addStringAtEnd(u"-2"_s); }));

    EXPECT_EQ(UndoRenamer::undoLastRun().restored, 1);
    EXPECT_EQ(snapshot(dir), afterFirst);
    EXPECT_EQ(UndoRenamer::undoLastRun().restored, 1);
    EXPECT_EQ(snapshot(dir), original);
}

// Another account could plant a journal that moves the user's files where
// it can reach them: a journal or its folder that others may write, or
// that is a link, is refused and nothing moves. (A folder or file of
// another owner needs a second account to show.)
TEST_F(UndoTest, AJournalOrItsFolderThatOthersMayWriteOrThatIsALinkIsRefused)
{
    struct Case
    {
        const char* what;
        // Given the state folder and the journal's file name.
        void (*change)(TestDir& state, const QString& journal);
        const char* message;
    };
    const Case cases[] = {
        { "folder writable by others",
            [](TestDir& s, const QString&) {
                ::chmod(QFile::encodeName(s.absolute(u"velno/journal"_s)).constData(), 0777);
            },
            "may be written by other accounts (mode 0777)" },
        { "folder writable by its group",
            [](TestDir& s, const QString&) {
                ::chmod(QFile::encodeName(s.absolute(u"velno/journal"_s)).constData(), 0770);
            },
            "may be written by other accounts (mode 0770)" },
        { "folder is a link",
            [](TestDir& s, const QString&) {
                // The link leads to the same journal, which could still be read through it; only
                // its being a link is left as grounds for refusal.
                QDir().rename(s.absolute(u"velno/journal"_s), s.absolute(u"velno/elsewhere"_s));
                ::symlink("elsewhere", QFile::encodeName(s.absolute(u"velno/journal"_s)).constData());
            },
            "is a symbolic link" },
        { "journal writable by others",
            [](TestDir& s, const QString& journal) {
                ::chmod(QFile::encodeName(s.absolute(u"velno/journal/"_s + journal)).constData(), 0666);
            },
            "may be written by other accounts (mode 0666)" },
        { "journal is a link",
            [](TestDir& s, const QString& journal) {
                const QString path = s.absolute(u"velno/journal/"_s + journal);
                QDir().rename(path, s.absolute(u"planted"_s));
                ::symlink(QFile::encodeName(s.absolute(u"planted"_s)).constData(),
                    QFile::encodeName(path).constData());
            },
            "is a symbolic link" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TemporaryStateHome state;
        TestDir folder;
        folder.createFile(u"a.txt"_s, "alpha");
        ASSERT_TRUE(rename(folder, prepend));
        const QStringList files = journal::runFiles(journalFolderPath());
        ASSERT_EQ(files.size(), 1);
        c.change(state, files[0]);
        const auto renamed = snapshot(folder);

        const UndoResult result = UndoRenamer::undoLastRun();
        EXPECT_TRUE(result.error.contains(QLatin1StringView(c.message))) << result.error.toStdString();
        EXPECT_EQ(result.restored, 0);
        EXPECT_EQ(snapshot(folder), renamed);
    }
}

// The disk holding the journal is full: a case-only item, whose undo must
// record its temporary name first, is not moved, and the cause named is
// the journal. With room again the same run is undone.
TEST_F(UndoTest, AJournalThatCannotGrowIsNamedAsTheCauseOfTheSkips)
{
    dir.createFile(u"a.txt"_s, "alpha");
    dir.createFile(u"b.txt"_s, "beta");
    const auto before = snapshot(dir);
    ASSERT_TRUE(rename(dir, upper));
    const auto renamed = snapshot(dir);
    const QString folder = journalFolderPath();
    const QString journal = folder + u'/' + journal::runFiles(folder).value(0);

    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit limit = saved;
    // The limit is the journal's present size, so a write that adds one byte fails. Only the soft
    // limit is lowered; a process may raise that again up to the hard one.
    limit.rlim_cur = rlim_t(readWholeFile(journal).value().size());
    // By default SIGXFSZ ends the process; ignored, it lets the write fail with EFBIG instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    // The limit holds for each file the process writes, so nothing is checked until it has been
    // lifted.
    const UndoResult full = UndoRenamer::undoLastRun();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(full.restored, 0);
    ASSERT_EQ(full.skipped.size(), 2u);
    for (const UndoSkip& skip : full.skipped) {
        EXPECT_EQ(skip.reason, u"journal-not-written"_s);
    }
    EXPECT_TRUE(full.journalError.startsWith(u"cannot write the journal "_s + journal + u": "_s))
        << full.journalError.toStdString();
    EXPECT_EQ(snapshot(dir), renamed);

    // A run whose items were skipped for this reason is not marked undone, so the second call
    // finds the same run.
    const UndoResult roomy = UndoRenamer::undoLastRun();
    EXPECT_EQ(roomy.restored, 2);
    EXPECT_EQ(roomy.journalError, QString());
    EXPECT_EQ(snapshot(dir), before);
}

TEST_F(UndoTest, AnItemNoLongerAsTheRunLeftItIsSkippedAndTheOthersAreRestored)
{
    struct Case
    {
        const char* what;
        // Done to the renamed "new-b.txt" (and around it) after the run.
        void (*change)(TestDir&);
        const char* reason;
        const char* skippedPath;
    };
    const Case cases[] = {
        { "moved away",
            [](TestDir& d) { QDir().rename(d.absolute(u"new-b.txt"_s), d.absolute(u"elsewhere"_s)); },
            "missing", "new-b.txt" },
        { "deleted", [](TestDir& d) { QFile::remove(d.absolute(u"new-b.txt"_s)); }, "missing", "new-b.txt" },
        { "old name taken by a new file", [](TestDir& d) { d.createFile(u"b.txt"_s, "newcomer"); },
            "old-name-taken", "new-b.txt" },
        { "replaced by another item",
            [](TestDir& d) {
                // The new file has the old name and may even get the freed inode number; the
                // journal's plan also records the birth time, by which the two can be told apart.
                QFile::remove(d.absolute(u"new-b.txt"_s));
                d.createFile(u"new-b.txt"_s, "impostor");
            },
            "replaced", "new-b.txt" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TemporaryStateHome state;
        TestDir folder;
        folder.createFile(u"a.txt"_s, "alpha");
        folder.createFile(u"b.txt"_s, "beta");
        folder.createFile(u"c.txt"_s, "gamma");
        ASSERT_TRUE(rename(folder, prepend));
        c.change(folder);
        const auto changed = snapshot(folder);

        const UndoResult result = UndoRenamer::undoLastRun();
        EXPECT_EQ(result.restored, 2);
        ASSERT_EQ(result.skipped.size(), 1u);
        EXPECT_EQ(result.skipped[0].path, folder.absolute(QString::fromLatin1(c.skippedPath)));
        EXPECT_EQ(result.skipped[0].reason, QString::fromLatin1(c.reason));
        // The skipped one and whatever stands in its way are as they were.
        auto expected = changed;
        for (const char* name : { "a.txt", "c.txt" }) {
            // take removes new-a.txt and insert puts the same bytes under a.txt. Entries for b
            // stay as the change left them, including b.txt where a newcomer holds the old name.
            expected.insert(name, expected.take(QByteArray("new-") + name));
        }
        EXPECT_EQ(snapshot(folder), expected);
    }
}

TEST_F(UndoTest, WhileTheJournalIsLockedUndoRefusesAndMovesNothing)
{
    dir.createFile(u"a.txt"_s, "alpha");
    ASSERT_TRUE(rename(dir, prepend));
    const auto renamed = snapshot(dir);
    QString error;
    // Held by this same process, so the lock must also keep out a second taker within one process.
    // It is released when the pointer goes, after the last check.
    const std::unique_ptr<FolderLock> lock = FolderLock::acquire(journalFolderPath(), &error);
    ASSERT_TRUE(lock) << error.toStdString();

    const UndoResult refused = UndoRenamer::undoLastRun();
    EXPECT_TRUE(refused.error.startsWith(u"another rename or undo is in progress"_s))
        << refused.error.toStdString();
    EXPECT_EQ(refused.restored, 0);
    EXPECT_EQ(snapshot(dir), renamed);
}

TEST_F(UndoTest, ANameHoldingByte0xFFGetsItsExactNameBack)
{
    // The byte 0xFF does not occur in UTF-8. The escape ends at the dot, which is no hex digit.
    dir.createFileBytes("caf\xff.txt", "bytes");
    // A journal record is one line with spaces between its fields, so the newline, the space and
    // the percent sign in this name must not be taken for part of the format.
    dir.createFileBytes("line\nbreak 100%", "more");
    const auto before = snapshot(dir);
    ASSERT_TRUE(rename(dir, prepend));
    EXPECT_NE(snapshot(dir), before);
    EXPECT_EQ(UndoRenamer::undoLastRun().restored, 2);
    EXPECT_EQ(snapshot(dir), before);
}

TEST_F(UndoTest, ACaseOnlyRenameIsUndone)
{
    dir.createFile(u"report.txt"_s, "text");
    dir.createFile(u"notes.md"_s, "more");
    const auto before = snapshot(dir);
    ASSERT_TRUE(rename(dir, upper));
    EXPECT_TRUE(dir.exists(u"REPORT.TXT"_s));
    const UndoResult result = UndoRenamer::undoLastRun();
    EXPECT_EQ(result.restored, 2);
    EXPECT_EQ(snapshot(dir), before);
}

// 251 letters and .txt make 255 bytes, the longest name common Linux file systems take. A
// temporary name made by adding a 0, as 1.txt0 is, would have 256 and be refused.
TEST_F(UndoTest, ACaseOnlyRenameOfANameOf255BytesIsUndone)
{
    // The temporary name of each step cannot simply be one digit longer.
    const QString name = u"r"_s.repeated(251) + u".txt"_s;
    dir.createFile(name, "long");
    const auto before = snapshot(dir);
    ASSERT_TRUE(rename(dir, upper));
    EXPECT_TRUE(dir.exists(name.toUpper()));
    const UndoResult result = UndoRenamer::undoLastRun();
    EXPECT_EQ(result.restored, 1);
    EXPECT_EQ(snapshot(dir), before);
}

// A file system that ignores letter case: a name reaches the entry spelled
// alike but for case, and no move may land on a name taken that way, not
// even the item's own.
class CaseInsensitiveFileManager : public test::FileManagerOverride
{
public:
    bool fileExistsAtPath(const QString& path, bool* isDirectory) override
    {
        return FileManager::fileExistsAtPath(entry(path), isDirectory);
    }
    std::optional<FileIdentity> identityAtPath(const QString& path) override
    {
        return FileManager::identityAtPath(entry(path));
    }
    // A move from report.txt to REPORT.TXT finds its own item at the destination and is refused,
    // so a case change takes two moves by way of another name. The source is resolved to the
    // spelling on disk, since the real file system below may tell cases apart.
    bool movePath(const QString& source, const QString& destination) override
    {
        if (FileManager::fileExistsAtPath(entry(destination), nullptr)) {
            return false;
        }
        return FileManager::movePath(entry(source), destination);
    }

private:
    // Only the last component is matched without case; the parent has to be spelled exactly. With
    // no match the path comes back unchanged, so a missing item stays missing.
    static QString entry(const QString& path)
    {
        const QString parent = stringByDeletingLastPathComponent(path);
        const QString name = lastPathComponent(path);
        for (const QString& present : QDir(parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            if (present.compare(name, Qt::CaseInsensitive) == 0) {
                return parent + u'/' + present;
            }
        }
        return path;
    }
};

TEST_F(UndoTest, ACaseOnlyRenameIsUndoneOnAFileSystemThatIgnoresCase)
{
    dir.createFile(u"report.txt"_s, "text");
    const auto before = snapshot(dir);
    CaseInsensitiveFileManager caseInsensitive;
    ASSERT_TRUE(rename(dir, upper));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { u"REPORT.TXT"_s });

    // A direct move back is refused here: the old name "exists" as the item.
    EXPECT_FALSE(caseInsensitive.movePath(dir.absolute(u"REPORT.TXT"_s), dir.absolute(u"report.txt"_s)));
    const UndoResult result = UndoRenamer::undoLastRun();
    EXPECT_EQ(result.restored, 1);
    EXPECT_TRUE(result.skipped.empty());
    EXPECT_EQ(snapshot(dir), before);
}

TEST_F(UndoTest, WithoutAJournalTheRunDoesNotStartAndNothingMoves)
{
    struct Case
    {
        const char* what;
        // Makes the journal impossible; returns what keeps it so.
        std::function<std::shared_ptr<void>(TestDir&)> block;
    };
    const Case cases[] = {
        { "state folder is a file",
            [](TestDir& s) {
                s.createFile(u"plain"_s);
                // A folder cannot be made below a plain file, so the journal has no place to go.
                qputenv("XDG_STATE_HOME", QFile::encodeName(s.absolute(u"plain"_s)));
                return std::shared_ptr<void>();
            } },
        { "journal folder is a file",
            [](TestDir& s) {
                s.createFile(u"velno/journal"_s);
                return std::shared_ptr<void>();
            } },
        { "journal folder may be written by others",
            [](TestDir& s) {
                s.createFolder(u"velno/journal"_s);
                ::chmod(QFile::encodeName(s.absolute(u"velno/journal"_s)).constData(), 0777);
                return std::shared_ptr<void>();
            } },
        { "another run or undo holds the lock",
            [](TestDir& s) {
                s.createFolder(u"velno/journal"_s);
                QString error;
                // The shared_ptr<void> remembers how to delete a FolderLock, so the lock is held
                // as long as the pointer lives. The cases before return an empty pointer, since
                // their block lasts by itself.
                return std::shared_ptr<void>(FolderLock::acquire(s.absolute(u"velno/journal"_s), &error));
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TemporaryStateHome state;
        TestDir folder;
        folder.createFile(u"a.txt"_s, "alpha");
        const auto before = snapshot(folder);
        // Has to stay alive until the rename has been refused; dropped earlier, it would free the
        // lock.
        const std::shared_ptr<void> blocker = c.block(state);

        QString error;
        EXPECT_FALSE(rename(folder, prepend, false, &error));
        EXPECT_TRUE(error.startsWith(u"nothing was renamed: the undo journal cannot be written: "_s))
            << error.toStdString();
        EXPECT_EQ(snapshot(folder), before);
    }
}

// The disk fills up after the first record: the move whose record fails
// stands, no further pair starts, and undo still finds both moved items.
TEST_F(UndoTest, ARecordThatCannotBeWrittenStopsTheRunAndUndoStillRestoresIt)
{
    QStringList names = { u"a.txt"_s, u"b.txt"_s, u"c.txt"_s };
    // Works out the size of the journal once the whole plan is written: two header lines and one P
    // line for each file. The test depends on this text matching the journal's format byte for
    // byte.
    qsizetype planBytes = qsizetype(std::strlen("velno-journal 1\nplan 3\n"));
    for (const QString& name : names) {
        dir.createFile(name, name.toLatin1());
        // Read before the run; a rename leaves device, inode and birth time alone.
        const FileIdentity id = FileManager::defaultManager().identityAtPath(dir.absolute(name)).value();
        planBytes += QStringLiteral("P %1 %2 %3 %4 %5\n")
                         .arg(id.device)
                         .arg(id.inode)
                         .arg(id.birthTime)
                         .arg(dir.absolute(name), dir.absolute(u"new-"_s + name))
                         .toUtf8()
                         .size();
    }
    const auto before = snapshot(dir);

    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit limit = saved;
    // Leaves room for the plan and exactly one record of four bytes. The first move is recorded,
    // the record of the second fails, and the third move does not begin.
    limit.rlim_cur = rlim_t(planBytes + qsizetype(std::strlen("d 0\n")));
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    QString error;
    const bool renamed = rename(dir, prepend, false, &error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(renamed);
    EXPECT_TRUE(error.startsWith(u"the undo journal could not be written after 2 moves"_s))
        << error.toStdString();
    // Moves are counted, not named, because the order in which the directory lists the files
    // decides which two go first.
    int moved = 0;
    for (const QString& name : names) {
        moved += dir.exists(u"new-"_s + name) ? 1 : 0;
    }
    EXPECT_EQ(moved, 2);
    ASSERT_EQ(UndoRenamer::runs().size(), 1u);
    EXPECT_EQ(UndoRenamer::runs()[0].state, JournalRunSummary::Interrupted);

    const UndoResult result = UndoRenamer::undoLastRun();
    // The second item has no record, yet it is restored: the plan, written before the first move,
    // holds its identity and both names.
    EXPECT_EQ(result.restored, 2);
    EXPECT_TRUE(result.skipped.empty());
    EXPECT_EQ(snapshot(dir), before);
}

// The process is killed in the middle of a run; undo then runs here, in the
// test's process, which never saw the run.
TEST_F(UndoTest, AfterAKillMidRunUndoRestoresEverythingAndChangesNothingElse)
{
    // The fast style forks without starting the binary again, so the child has this process's
    // folders and state; a new start would make folders of its own that the checks below do not
    // look at.
    GTEST_FLAG_SET(death_test_style, "fast");
    struct Case
    {
        const char* what;
        int files;
        int (*method)(FilesRenamer&);
        const char* variable;
        int move;
    };
    // In the last two cases item k makes moves 2k - 1 and 2k, so moves 201 and 202 both belong to
    // item 101: killed at the first it is at the temporary name, at the second at the new one.
    // BEFORE_RECORD leaves a move on disk that the journal does not show, and undo has to find the
    // item all the same.
    const Case cases[] = {
        { "after move 3,517 of 10,000", 10000, prepend, "VELNO_TEST_KILL_AFTER_MOVE", 3517 },
        { "between move 5,000 and its record", 10000, prepend, "VELNO_TEST_KILL_BEFORE_RECORD", 5000 },
        // Case-only pairs make two moves each: an odd move leaves the item
        // at its temporary name, an even one at its new name.
        { "case-only, at the temporary name, unrecorded", 300, upper, "VELNO_TEST_KILL_BEFORE_RECORD", 201 },
        { "case-only, at the new name, unrecorded", 300, upper, "VELNO_TEST_KILL_BEFORE_RECORD", 202 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TemporaryStateHome state;
        TestDir folder;
        folder.createFile(u"untouched/keep.txt"_s, "kept");
        for (int i = 0; i < c.files; ++i) {
            folder.createFile(
                QStringLiteral("f%1.txt").arg(i, 5, 10, QLatin1Char('0')), QByteArray::number(i));
        }
        const auto before = snapshot(folder);

        // The variable is set in the child alone, so the undo below runs without a crash point.
        // _Exit is reached only if the kill did not happen, and then the exit status makes the
        // check fail.
        EXPECT_EXIT(
            {
                qputenv(c.variable, QByteArray::number(c.move));
                rename(folder, c.method);
                std::_Exit(0);
            },
            ::testing::KilledBySignal(SIGKILL), "");
        // Shows that the child did move something before it died, or the undo would prove nothing.
        EXPECT_NE(snapshot(folder), before);
        ASSERT_EQ(UndoRenamer::runs().size(), 1u);
        EXPECT_EQ(UndoRenamer::runs()[0].state, JournalRunSummary::Interrupted);

        const UndoResult result = UndoRenamer::undoLastRun();
        EXPECT_TRUE(result.skipped.empty());
        EXPECT_EQ(snapshot(folder), before);
    }
}

TEST_F(UndoTest, ShiftsSwapsAndRotationsAreUndoneAlsoAfterAKillInTheirMiddle)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    struct Case
    {
        const char* plan;
        const char* variable; // none: the run completes
        // Counts moves, not rows: 150 swaps of three moves make 450, and the rotation makes 301,
        // so its case with 301 is cut at the very last one. 0 goes with a run that completes.
        int move;
    };
    // 300 rows: a shift makes 300 moves; swaps and the rotation go through
    // a temporary name, one more move per cycle.
    const Case cases[] = {
        { "shift", nullptr, 0 },
        { "swap", nullptr, 0 },
        { "rotation", nullptr, 0 },
        { "shift", "VELNO_TEST_KILL_AFTER_MOVE", 150 },
        { "swap", "VELNO_TEST_KILL_AFTER_MOVE", 151 },
        { "swap", "VELNO_TEST_KILL_BEFORE_RECORD", 152 },
        // At the temporary name, unrecorded; in the middle; the last move.
        { "rotation", "VELNO_TEST_KILL_BEFORE_RECORD", 1 },
        { "rotation", "VELNO_TEST_KILL_AFTER_MOVE", 150 },
        { "rotation", "VELNO_TEST_KILL_BEFORE_RECORD", 301 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.plan) + " " + (c.variable ? c.variable : "complete") + " "
            + std::to_string(c.move));
        test::TemporaryStateHome state;
        TestDir folder;
        const QStringList names = numberedNames(c.plan, 300);
        for (const QString& name : names) {
            folder.createFile(name, name.toUtf8());
        }
        const auto before = snapshot(folder);
        if (c.variable) {
            EXPECT_EXIT(
                {
                    qputenv(c.variable, QByteArray::number(c.move));
                    number(folder, names);
                    std::_Exit(0);
                },
                ::testing::KilledBySignal(SIGKILL), "");
        } else {
            number(folder, names);
            // Row 0 gets number 1, so n1.txt must hold n0.txt after a shift, n2.txt after a swap
            // and n300.txt after the rotation.
            EXPECT_EQ(folder.readFile(u"n1.txt"_s), names[0].toUtf8());
            EXPECT_EQ(folder.listing().size(), 300);
        }
        // A completed swap or rotation leaves the same 300 names as before; only the bytes of the
        // files show that items have moved.
        EXPECT_NE(snapshot(folder), before);

        const UndoResult result = UndoRenamer::undoLastRun();
        EXPECT_TRUE(result.skipped.empty());
        EXPECT_EQ(snapshot(folder), before);
    }
}

} // namespace
} // namespace velno
