// End-to-end: the built velno-cli on real temporary folders.

#include "platform/FileNameCodec.h"
#include "tests/support/TemporaryStateHome.h"
#include "tests/support/TestDir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

using namespace velno;
using namespace Qt::StringLiterals;
using velno::test::TestDir;

namespace {

// VELNO_BIN_DIR must be a string literal set by the build, since it is joined to the rest at
// compile time.
QString builtProgram()
{
    return QStringLiteral(VELNO_BIN_DIR "/velno-cli");
}

// What one run left behind. An exitCode of -1 means the program did not end normally, which
// matches none of the statuses the tests expect.
struct CliResult
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;

    // Parses the output anew at each call. The checks are EXPECT because ASSERT cannot return from
    // a function with a result; after a failure the caller gets an empty object and its own
    // comparisons fail as well.
    QJsonObject json() const
    {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(out, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << out.toStdString();
        EXPECT_TRUE(document.isObject());
        return document.object();
    }

    // "source -> destination" of every row, in view order.
    QStringList rows() const
    {
        QStringList result;
        // A missing "rows" reads as an empty array, so the list is then empty.
        for (const QJsonValue& row : json().value("rows"_L1).toArray()) {
            result << row["source"_L1].toString() + u" -> "_s + row["destination"_L1].toString();
        }
        return result;
    }

    // The sources alone, in view order, for tests about which items are taken in and how they are
    // sorted.
    QStringList sources() const
    {
        QStringList result;
        for (const QJsonValue& row : json().value("rows"_L1).toArray()) {
            result << row["source"_L1].toString();
        }
        return result;
    }
};

// Runs the program to its end and collects its status and its two output streams separately. A
// program that cannot be started takes the same path as one that hangs: waitForFinished() returns
// false, the test is marked as failed, and the caller gets a result with status -1 and no output.
CliResult runProgram(const QString& program, const QStringList& arguments, const QString& workingDirectory)
{
    QProcess process;
    process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    CliResult result;
    // The limit is a minute, in milliseconds. After kill() the second wait lets the process be
    // gone before the QProcess is destroyed.
    if (!process.waitForFinished(60000)) {
        ADD_FAILURE() << "velno-cli did not finish";
        process.kill();
        process.waitForFinished();
        return result;
    }
    // exitCode() means nothing after a crash, so a crash is reported as -1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// Brackets around every argument keep spaces and empty arguments visible in a trace, as in
// "velno-cli [replace] [-v1] [] [--first]".
std::string commandLineOf(const QStringList& arguments)
{
    return (u"velno-cli ["_s + arguments.join(u"] ["_s) + u"]"_s).toStdString();
}

// Gives each test a fresh temporary folder, as GoogleTest builds a new fixture object per test,
// and runs the built program with that folder as its working folder. Relative paths in the
// arguments therefore name files created through dir.
class VelnoCliTest : public ::testing::Test
{
protected:
    CliResult cli(const QStringList& arguments) const
    {
        return runProgram(builtProgram(), arguments, dir.path());
    }

    TestDir dir;
};

// Each method once, previewed: the new names follow the method, and nothing
// on disk changes without --apply.
TEST(VelnoCliMethodsTest, EveryMethodPreviewsWithoutRenaming)
{
    struct Case
    {
        QStringList files;
        QStringList arguments; // the PATHs follow: the files, in order
        QStringList rows;
    };
    // Without --keep-extension a method sees the whole name, extension included. Values may begin
    // with a dash: a step of -2 takes the numbers from 8 to 6. With --same-width, 9 and 10 become
    // 09 and 10. remove-range takes a position counted from 1 and a length: 2 and 3 drop "bcd"
    // from "abcdef", and with --from-end, where "f" is position 1, they drop "cde".
    const Case cases[] = {
        { { u"song-v1-v1.flac"_s }, { u"replace"_s, u"-v1"_s, u"_"_s },
            { u"song-v1-v1.flac -> song__.flac"_s } },
        { { u"song-v1-v1.flac"_s }, { u"replace"_s, u"-v1"_s, u""_s, u"--first"_s },
            { u"song-v1-v1.flac -> song-v1.flac"_s } },
        { { u"Banana.TXT"_s }, { u"replace"_s, u"a"_s, u"o"_s, u"--ignore-case"_s, u"--keep-extension"_s },
            { u"Banana.TXT -> Bonono.TXT"_s } },
        { { u"track-07.ogg"_s },
            { u"replace"_s, u"^(\\w+)-(\\d+)$"_s, u"$2 $1"_s, u"--regex"_s, u"--keep-extension"_s },
            { u"track-07.ogg -> 07 track.ogg"_s } },
        { { u"a.jpg"_s, u"b"_s },
            { u"number"_s, u"--prefix"_s, u"img_"_s, u"--digits"_s, u"3"_s, u"--start"_s, u"8"_s, u"--step"_s,
                u"-2"_s },
            { u"a.jpg -> img_008.jpg"_s, u"b -> img_006"_s } },
        { { u"a.txt"_s, u"b"_s }, { u"number"_s, u"--suffix"_s, u"_x"_s, u"--extension"_s, u"jpg"_s },
            { u"a.txt -> 1_x.jpg"_s, u"b -> 2_x.jpg"_s } },
        { { u"a.txt"_s, u"b.txt"_s },
            { u"number"_s, u"--extension"_s, u""_s, u"--start"_s, u"9"_s, u"--same-width"_s },
            { u"a.txt -> 09"_s, u"b.txt -> 10"_s } },
        { { u"abc.txt"_s }, { u"upper"_s, u"--keep-extension"_s }, { u"abc.txt -> ABC.txt"_s } },
        { { u"ÄBC.TXT"_s }, { u"lower"_s }, { u"ÄBC.TXT -> äbc.txt"_s } },
        { { u"hello wORLD.txt"_s }, { u"capitalize"_s, u"--keep-extension"_s },
            { u"hello wORLD.txt -> Hello World.txt"_s } },
        { { u"a.txt"_s }, { u"prepend"_s, u"-x-"_s }, { u"a.txt -> -x-a.txt"_s } },
        { { u"a.txt"_s }, { u"append"_s, u"_old"_s }, { u"a.txt -> a.txt_old"_s } },
        { { u"a.txt"_s }, { u"insert-before-extension"_s, u"_v2"_s }, { u"a.txt -> a_v2.txt"_s } },
        { { u"abcdef.txt"_s }, { u"remove-start"_s, u"2"_s }, { u"abcdef.txt -> cdef.txt"_s } },
        { { u"abcdef.txt"_s }, { u"remove-end"_s, u"2"_s, u"--keep-extension"_s },
            { u"abcdef.txt -> abcd.txt"_s } },
        { { u"abcdef"_s }, { u"remove-range"_s, u"2"_s, u"3"_s }, { u"abcdef -> aef"_s } },
        { { u"abcdef"_s }, { u"remove-range"_s, u"2"_s, u"3"_s, u"--from-end"_s }, { u"abcdef -> abf"_s } },
        { { u"a.txt"_s }, { u"add-extension"_s, u"bak"_s }, { u"a.txt -> a.txt.bak"_s } },
        { { u"a.txt"_s }, { u"change-extension"_s, u"md"_s }, { u"a.txt -> a.md"_s } },
        { { u"a.tar.gz"_s }, { u"remove-extension"_s }, { u"a.tar.gz -> a.tar"_s } },
    };
    for (const Case& c : cases) {
        // A folder for each case, since the cases reuse names such as a.txt and the listing at the
        // end must hold the files of one case only.
        TestDir dir;
        dir.createFiles(c.files);
        QStringList arguments = c.arguments;
        arguments << u"--json"_s;
        for (const QString& file : c.files) {
            arguments << dir.absolute(file);
        }
        SCOPED_TRACE(commandLineOf(arguments));
        const CliResult result = runProgram(builtProgram(), arguments, dir.path());
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ(result.rows(), c.rows);
        EXPECT_FALSE(result.json().value("applied"_L1).toBool());
        // dir.listing() comes back sorted, while the files of a case stand in the order they are
        // passed.
        QStringList listing = c.files;
        listing.sort();
        EXPECT_EQ(dir.listing(), listing);
    }
}

TEST_F(VelnoCliTest, JsonDescribesEveryRowAndApplyRenames)
{
    dir.createFile(u"photos/a.jpg"_s, "A");
    dir.createFile(u"photos/B.JPG"_s, "B");
    // The folder is passed by its absolute path, yet the sources below begin with "photos/": a
    // file brought in by a folder is named from that folder on, and "directory" is the folder
    // above it.
    const CliResult result
        = cli({ u"replace"_s, u"a"_s, u"z"_s, dir.absolute(u"photos"_s), u"--json"_s, u"--apply"_s });
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QJsonObject json = result.json();
    // The run's own result is 3, the state of the unchanged row, although the other row is valid.
    // Unchanged rows do not block a run, so the exit status is still 0.
    EXPECT_EQ(json["result"_L1].toInt(), 3);
    EXPECT_EQ(json["result_name"_L1].toString(), u"PPS_UNCHANGED"_s);
    const QJsonArray rows = json["rows"_L1].toArray();
    // ASSERT, because the lines below index into the array.
    ASSERT_EQ(rows.size(), 2);
    // The folder's own walk lists B.JPG before a.jpg.
    EXPECT_EQ(rows[0]["directory"_L1].toString(), dir.path());
    // The replacement minds case and "B.JPG" holds no small "a", so the name stays as it is.
    EXPECT_EQ(rows[0]["source"_L1].toString(), u"photos/B.JPG"_s);
    EXPECT_EQ(rows[0]["destination"_L1].toString(), u"photos/B.JPG"_s);
    EXPECT_EQ(rows[0]["state"_L1].toInt(), 3);
    EXPECT_EQ(rows[0]["state_name"_L1].toString(), u"PPS_UNCHANGED"_s);
    EXPECT_FALSE(rows[0]["ticked"_L1].toBool());
    EXPECT_EQ(rows[1]["source"_L1].toString(), u"photos/a.jpg"_s);
    EXPECT_EQ(rows[1]["destination"_L1].toString(), u"photos/z.jpg"_s);
    EXPECT_EQ(rows[1]["state"_L1].toInt(), 1);
    EXPECT_EQ(rows[1]["state_name"_L1].toString(), u"PPS_VALID"_s);
    EXPECT_TRUE(rows[1]["ticked"_L1].toBool());
    EXPECT_TRUE(json["applied"_L1].toBool());
    // The unticked row is left out of the count.
    EXPECT_EQ(json["renamed"_L1].toInt(), 1);
    EXPECT_EQ(json["failed"_L1].toArray().size(), 0);
    EXPECT_EQ(dir.listing(), QStringList({ u"photos/"_s, u"photos/B.JPG"_s, u"photos/z.jpg"_s }));
    // The content shows that the file itself moved, not that a new one was made under its name.
    EXPECT_EQ(dir.readFile(u"photos/z.jpg"_s), "A");
}

TEST_F(VelnoCliTest, TextListsRowsWithMarksAndASummary)
{
    dir.createFiles({ u"foo.txt"_s, u"bar.txt"_s, u"boo.txt"_s, u"b00.txt"_s, u"a.txt"_s });
    // All three states in one listing: foo.txt gets a free name, bar.txt has no "o", and boo.txt
    // would become b00.txt, which is on disk but not among the arguments. The last one alone makes
    // the exit status 1, even for a preview.
    const CliResult preview = cli({ u"replace"_s, u"o"_s, u"0"_s, u"foo.txt"_s, u"bar.txt"_s, u"boo.txt"_s });
    EXPECT_EQ(preview.exitCode, 1);
    EXPECT_EQ(preview.out.toStdString(),
        "foo.txt -> f00.txt\n"
        "bar.txt -> bar.txt  (unchanged)\n"
        "boo.txt -> b00.txt  (exists)\n"
        "3 rows, 1 renamable; preview only\n");
    EXPECT_TRUE(preview.err.contains("already exists")) << preview.err.toStdString();

    // A change of case is marked but counts as renamable, and with --apply the summary reports
    // what was done in place of "preview only".
    const CliResult applied = cli({ u"upper"_s, u"a.txt"_s, u"--apply"_s });
    EXPECT_EQ(applied.exitCode, 0) << applied.err.toStdString();
    EXPECT_EQ(
        applied.out.toStdString(), "a.txt -> A.TXT  (case only)\n1 row, 1 renamable, 1 renamed, 0 failed\n");
    EXPECT_TRUE(applied.err.isEmpty());
    EXPECT_TRUE(dir.exists(u"A.TXT"_s));
    EXPECT_FALSE(dir.exists(u"a.txt"_s));
}

TEST_F(VelnoCliTest, SortKeysOrderTheRowsBeforeNumbering)
{
    // Creation order a1, b10, B2; modification order b10, a1, B2; sizes B2 < a1 < b10.
    dir.createFile(u"a1.txt"_s, "22");
    QThread::msleep(30); // birth times come from a coarse clock
    dir.createFile(u"b10.txt"_s, "333");
    QThread::msleep(30);
    dir.createFile(u"B2.txt"_s, "1");
    // One moment is taken for all files, so their times differ by exactly the ages given.
    const QDateTime now = QDateTime::currentDateTime();
    // Ages in seconds, so the greatest number is the oldest file: b10.txt comes first by
    // modification time.
    const std::pair<QString, int> ages[]
        = { { u"a1.txt"_s, 100 }, { u"b10.txt"_s, 200 }, { u"B2.txt"_s, 10 } };
    for (const auto& [name, age] : ages) {
        QFile file(dir.absolute(name));
        // The owner may set times through a descriptor opened for reading. WriteOnly would empty
        // the file, and its size is a sort key below.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_TRUE(file.setFileTime(now.addSecs(-age), QFileDevice::FileModificationTime));
    }

    struct Case
    {
        QString key;
        QStringList order;
    };
    // "name" compares by character code, so "B" comes before "a". "name-ci" ignores case and
    // compares digits as numbers: B2 stands before b10 because 2 < 10, where a comparison by
    // character would put "1" first. Each "-desc" order is the exact reverse of its key.
    const Case cases[] = {
        { QString(), { u"b10.txt"_s, u"a1.txt"_s, u"B2.txt"_s } }, // the order given
        { u"name"_s, { u"B2.txt"_s, u"a1.txt"_s, u"b10.txt"_s } },
        { u"name-ci"_s, { u"a1.txt"_s, u"B2.txt"_s, u"b10.txt"_s } },
        { u"name-desc"_s, { u"b10.txt"_s, u"a1.txt"_s, u"B2.txt"_s } },
        { u"name-ci-desc"_s, { u"b10.txt"_s, u"B2.txt"_s, u"a1.txt"_s } },
        { u"size"_s, { u"B2.txt"_s, u"a1.txt"_s, u"b10.txt"_s } },
        { u"size-desc"_s, { u"b10.txt"_s, u"a1.txt"_s, u"B2.txt"_s } },
        { u"modified"_s, { u"b10.txt"_s, u"a1.txt"_s, u"B2.txt"_s } },
        { u"modified-desc"_s, { u"B2.txt"_s, u"a1.txt"_s, u"b10.txt"_s } },
        { u"created"_s, { u"a1.txt"_s, u"b10.txt"_s, u"B2.txt"_s } },
        { u"created-desc"_s, { u"B2.txt"_s, u"b10.txt"_s, u"a1.txt"_s } },
    };
    for (const Case& c : cases) {
        // The files are always passed in the same order, neither by name nor by creation, so a key
        // that had no effect would leave b10.txt in front.
        QStringList arguments { u"number"_s, u"--json"_s, u"b10.txt"_s, u"a1.txt"_s, u"B2.txt"_s };
        if (!c.key.isEmpty()) {
            arguments << u"--sort"_s << c.key;
        }
        SCOPED_TRACE(commandLineOf(arguments));
        const CliResult result = cli(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ(result.sources(), c.order);
        // Numbers follow the sorted order.
        EXPECT_EQ(result.rows().first(), c.order.first() + u" -> 1.txt"_s);
    }
}

TEST_F(VelnoCliTest, SwitchesChooseWhatAFolderBringsIn)
{
    // The hidden file must stay out of every case below.
    dir.createFiles({ u"top/f.txt"_s, u"top/sub/g.txt"_s, u"top/.hidden"_s });
    struct Case
    {
        QStringList switches;
        QStringList sources;
    };
    // The folder passed is itself an item once --folders is given, and is listed before what it
    // holds. With --no-recurse and no --folders nothing is left to take in, which is an empty list
    // and not an error: the exit status is still 0.
    const Case cases[] = {
        { {}, { u"top/f.txt"_s, u"top/sub/g.txt"_s } },
        { { u"--folders"_s }, { u"top"_s, u"top/f.txt"_s, u"top/sub"_s, u"top/sub/g.txt"_s } },
        { { u"--folders"_s, u"--no-files"_s }, { u"top"_s, u"top/sub"_s } },
        { { u"--no-recurse"_s }, {} },
        { { u"--no-recurse"_s, u"--folders"_s }, { u"top"_s } },
    };
    for (const Case& c : cases) {
        // The trailing slash is dropped: the folder's own row reads "top".
        const QStringList arguments = QStringList { u"upper"_s, u"--json"_s, u"top/"_s } + c.switches;
        SCOPED_TRACE(commandLineOf(arguments));
        const CliResult result = cli(arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ(result.sources(), c.sources);
    }
}

TEST_F(VelnoCliTest, ARefusedRowBlocksTheRunWhereverItStands)
{
    // "photo" becomes "img": photo-1.jpg wants the name of the existing img-1.jpg, photo-2.jpg
    // wants img-2.jpg, which is free, and the other two hold no "photo".
    dir.createFiles({ u"photo-1.jpg"_s, u"img-1.jpg"_s, u"photo-2.jpg"_s, u"zzz.txt"_s });
    // Their new names: taken, taken itself, free, unchanged.
    const QStringList refusedFirst { u"photo-1.jpg"_s, u"photo-2.jpg"_s, u"zzz.txt"_s };
    const QStringList refusedLast { u"zzz.txt"_s, u"photo-2.jpg"_s, u"photo-1.jpg"_s };
    // Kept to show that not even the valid row was renamed.
    const QStringList before = dir.listing();
    const QStringList replace { u"replace"_s, u"photo"_s, u"img"_s, u"--apply"_s, u"--json"_s };
    // The folder brings its files in by name: unchanged, taken, free, unchanged.
    for (const QStringList& files : { refusedFirst, refusedLast, QStringList { u"."_s } }) {
        SCOPED_TRACE(files.join(u' ').toStdString());
        // In the third round img-1.jpg is an item as well. It keeps its name, so that name stays
        // taken.
        const CliResult result = cli(replace + files);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.json()["result_name"_L1].toString(), u"PPS_EXIST"_s);
        EXPECT_FALSE(result.json()["applied"_L1].toBool());
        EXPECT_TRUE(result.err.contains("nothing was renamed")) << result.err.toStdString();
        EXPECT_EQ(dir.listing(), before);
    }

    // Among benign rows the last that is not valid still gives the result.
    const CliResult benign = cli(replace + QStringList { u"zzz.txt"_s, u"photo-2.jpg"_s, u"img-1.jpg"_s });
    // The rows are unchanged, valid, unchanged. None of them is refused, so the valid one is
    // renamed and the result comes from the last row.
    EXPECT_EQ(benign.exitCode, 0) << benign.err.toStdString();
    EXPECT_EQ(benign.json()["result_name"_L1].toString(), u"PPS_UNCHANGED"_s);
    EXPECT_EQ(benign.json()["renamed"_L1].toInt(), 1);
    EXPECT_EQ(dir.listing(), QStringList({ u"img-1.jpg"_s, u"img-2.jpg"_s, u"photo-1.jpg"_s, u"zzz.txt"_s }));
}

TEST_F(VelnoCliTest, RefusedNamesExitOneAndRenameNothing)
{
    dir.createFiles({ u"a.txt"_s, u"b.txt"_s });
    // state is looked up in the JSON on standard output, message in the text on standard error, so
    // both reports of the same refusal are checked.
    struct Case
    {
        QStringList arguments;
        const char* state;
        const char* message;
    };
    // A step of 0 gives both files the same number, hence one name for two files. The 300 letters
    // go beyond the 255 bytes a Linux file name may have. "((" opens two groups and closes
    // neither, so it is no regular expression.
    const Case cases[] = {
        // The CLI passes "/" on as typed; a name cannot hold it.
        { { u"prepend"_s, u"new/"_s }, "PPS_INVALID_CHARACTER", "\"/\"" },
        { { u"prepend"_s, u"."_s }, "PPS_DOT_BEGINNING", "begins with \".\"" },
        { { u"append"_s, QString(300, u'x') }, "PPS_LONG", "too long" },
        { { u"replace"_s, u"(("_s, u"x"_s, u"--regex"_s }, "PPS_INVALID_REGEXP", "regular expression" },
        { { u"number"_s, u"--prefix"_s, u"same"_s, u"--step"_s, u"0"_s }, "PPS_DUPLICATE", "same new name" },
    };
    for (const Case& c : cases) {
        // --apply is given every time, so an unchanged listing shows that the refusal held the
        // renaming back.
        const QStringList arguments
            = c.arguments + QStringList { u"--apply"_s, u"--json"_s, u"a.txt"_s, u"b.txt"_s };
        SCOPED_TRACE(commandLineOf(arguments));
        const CliResult result = cli(arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.json()["result_name"_L1].toString(), QLatin1StringView(c.state));
        EXPECT_TRUE(result.err.contains(c.message)) << result.err.toStdString();
        EXPECT_EQ(dir.listing(), QStringList({ u"a.txt"_s, u"b.txt"_s }));
    }

    // Each of the rows is marked, in the listing and in the JSON.
    const QStringList same { u"number"_s, u"--prefix"_s, u"same"_s, u"--step"_s, u"0"_s, u"a.txt"_s,
        u"b.txt"_s };
    const CliResult text = cli(same);
    EXPECT_EQ(text.exitCode, 1);
    // Both rows carry the mark, not just the second one to claim the name.
    EXPECT_EQ(text.out.count("(duplicate)"), 2) << text.out.toStdString();
    for (const QJsonValue& row : cli(same + QStringList { u"--json"_s }).json()["rows"_L1].toArray()) {
        EXPECT_EQ(row["state"_L1].toInt(), 9);
        EXPECT_EQ(row["state_name"_L1].toString(), u"PPS_DUPLICATE"_s);
    }
}

TEST_F(VelnoCliTest, UsageErrorsExitTwoAndTouchNothing)
{
    dir.createFile(u"a.txt"_s);
    // A link whose target does not exist, used for the last case and for the run after the loop.
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(dir.absolute(u"dangling"_s)).constData()), 0);
    struct Case
    {
        QStringList arguments;
        const char* message;
    };
    // 2147483648 is 2^31, one more than a signed 32-bit number can hold. remove-range counts
    // positions from 1, so a FROM of 0 is turned down.
    const Case cases[] = {
        { {}, "no METHOD given" },
        { { u"rename"_s, u"a.txt"_s }, "unknown method 'rename'" },
        { { u"upper"_s, u"--apply"_s }, "no PATH given" },
        { { u"upper"_s, u"--bogus"_s, u"a.txt"_s }, "unknown option '--bogus'" },
        { { u"number"_s, u"--start"_s, u"2147483648"_s, u"a.txt"_s }, "signed 32-bit" },
        { { u"remove-range"_s, u"0"_s, u"1"_s, u"a.txt"_s }, "FROM" },
        // A typo among the PATHs stops the whole run, not just its own part.
        { { u"upper"_s, u"--apply"_s, u"a.txt"_s, u"a.tx"_s }, "no such file or folder: a.tx" },
        // ".." goes up from where the link leads: from nowhere.
        { { u"upper"_s, u"--apply"_s, u"a.txt"_s, u"dangling/.."_s }, "no such file or folder: dangling/.." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(commandLineOf(c.arguments));
        const CliResult result = cli(c.arguments);
        EXPECT_EQ(result.exitCode, 2);
        // Nothing goes to standard output, so a script reading it does not mistake an error for a
        // listing.
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
        EXPECT_TRUE(result.err.contains(c.message)) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains("velno-cli --help")) << result.err.toStdString();
        // The listing includes the link although its target is missing.
        EXPECT_EQ(dir.listing(), QStringList({ u"a.txt"_s, u"dangling"_s }));
    }

    // A dangling link exists: it is taken in like any other name.
    const CliResult link = cli({ u"upper"_s, u"dangling"_s, u"--apply"_s });
    // The link itself gets the new name. In the listing "DANGLING" comes first because capitals
    // sort before small letters.
    EXPECT_EQ(link.exitCode, 0) << link.err.toStdString();
    EXPECT_EQ(dir.listing(), QStringList({ u"DANGLING"_s, u"a.txt"_s }));
}

TEST_F(VelnoCliTest, FailedMovesExitThreeAndLoseNothing)
{
    dir.createFile(u"a.txt"_s, "first");
    dir.createFile(u"b.txt"_s, "second");
    // An immutable file cannot be renamed, not even by root.
    const QByteArray path = QFile::encodeName(dir.absolute(u"a.txt"_s));
    // Opened before the flag is set and kept open, as the same descriptor is needed to clear the
    // flag again. The flag belongs to the file, not to the descriptor, so it also binds the
    // program under test.
    const int fd = ::open(path.constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    int flags = 0;
    // The present flags are read first so that setting them back does not drop others. The comma
    // expression adds the immutable bit between the two calls, and || skips the second call when
    // the first one fails. Setting the bit takes a privilege that ordinary accounts lack, so the
    // test is skipped there.
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0
        || (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags)) != 0) {
        ::close(fd);
        GTEST_SKIP() << "this file system or account cannot make a file immutable";
    }
    // Runs however the test is left, also through a failing ASSERT; a file that stayed immutable
    // could not be deleted with the temporary folder. The lambda is mutable because it changes its
    // own copy of flags.
    const auto mutableAgain = qScopeGuard([fd, flags]() mutable {
        flags &= ~FS_IMMUTABLE_FL;
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        ::close(fd);
    });
    // a.txt is to become x1.txt and b.txt x2.txt. The first move fails, and the second must go
    // ahead with the number it was given.
    const CliResult result
        = cli({ u"number"_s, u"--prefix"_s, u"x"_s, u"a.txt"_s, u"b.txt"_s, u"--apply"_s, u"--json"_s });
    EXPECT_EQ(result.exitCode, 3);
    const QJsonObject json = result.json();
    // "applied" tells that renaming was carried out, not that every row succeeded; "failed" tells
    // the rest, by absolute path under the old name.
    EXPECT_TRUE(json["applied"_L1].toBool());
    EXPECT_EQ(json["renamed"_L1].toInt(), 1);
    EXPECT_EQ(json["failed"_L1].toArray(), QJsonArray({ dir.absolute(u"a.txt"_s) }));
    // The system's reason goes with the failed row only.
    const QJsonArray rows = json["rows"_L1].toArray();
    ASSERT_EQ(rows.size(), 2);
    // Renaming an immutable file fails with EPERM, and the row carries the system's own text for
    // that error.
    EXPECT_EQ(rows[0]["move_error"_L1].toString(), qt_error_string(EPERM));
    EXPECT_FALSE(rows[1].toObject().contains("move_error"_L1));
    EXPECT_TRUE(result.err.contains("could not be renamed")) << result.err.toStdString();
    EXPECT_EQ(dir.readFile(u"a.txt"_s), "first");
    EXPECT_EQ(dir.readFile(u"x2.txt"_s), "second");
    EXPECT_EQ(dir.listing(), QStringList({ u"a.txt"_s, u"x2.txt"_s }));
}

TEST_F(VelnoCliTest, RegexWithoutItsScriptsExitsFour)
{
    dir.createFile(u"a.txt"_s);
    // Copies of the program whose resources folder holds no script, or
    // regex.pl without the general code it loads for some arguments.
    for (const QStringList& scripts : { QStringList(), QStringList { u"regex.pl"_s } }) {
        // The first round prints an empty trace, as it copies no script.
        SCOPED_TRACE(scripts.join(u' ').toStdString());
        TestDir prefix;
        // The same layout as the build tree, where the scripts lie in ../share/velno as seen from
        // the program, so the copy looks in this prefix and does not find the built scripts.
        prefix.createFolder(u"bin"_s);
        prefix.createFolder(u"share/velno"_s);
        const QString copy = prefix.absolute(u"bin/velno-cli"_s);
        // QFile::copy() takes the permissions along, so the copy can be executed.
        ASSERT_TRUE(QFile::copy(builtProgram(), copy));
        for (const QString& script : scripts) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(VELNO_BIN_DIR "/../share/velno/") + script,
                prefix.absolute(u"share/velno/"_s + script)));
        }
        const CliResult result = runProgram(copy,
            { u"replace"_s, u"a"_s, u"b"_s, u"--regex"_s, u"--apply"_s, u"--json"_s, u"a.txt"_s },
            dir.path());
        // The missing interpreter has a status of its own, apart from a refused name (1) and a
        // usage error (2), and no JSON is printed although --json was given.
        EXPECT_EQ(result.exitCode, 4);
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
        EXPECT_TRUE(result.err.contains("regular-expression interpreter")) << result.err.toStdString();
        EXPECT_EQ(dir.listing(), QStringList({ u"a.txt"_s }));
    }
}

TEST_F(VelnoCliTest, HiddenAndUnreadablePathsPassedOverAreNamedOnStandardError)
{
    // Permission bits do not stop root, so no folder would be unreadable.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every folder";
    }
    // The files have to be created before their folders are closed to everyone, the owner
    // included.
    dir.createFiles({ u".dotfile"_s, u"locked/a"_s, u"tree/b"_s, u"tree/shut/c"_s });
    // One folder is passed as an argument, the other is met inside a folder that is; the messages
    // differ for the two.
    for (const char* folder : { "locked", "tree/shut" }) {
        ASSERT_EQ(::chmod(QFile::encodeName(dir.absolute(QLatin1String(folder))).constData(), 0), 0);
    }
    const CliResult result = cli({ u"upper"_s, u".dotfile"_s, u"locked"_s, u"tree"_s, u"--apply"_s });
    // Opened again right after the run and before any check, since listing() and the removal of
    // the temporary folder must get into them.
    for (const char* folder : { "locked", "tree/shut" }) {
        ::chmod(QFile::encodeName(dir.absolute(QLatin1String(folder))).constData(), 0755);
    }
    // Paths that are passed over do not make the run a failure.
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // The program learns its working folder from the system, with links resolved, so the expected
    // paths are resolved in the same way.
    const QString here = QDir(dir.path()).canonicalPath();
    // Comparing the whole list also rules out further messages. What was passed as an argument is
    // named by its path, while the unreadable folder found inside tree is only counted.
    EXPECT_EQ(QString::fromUtf8(result.err).split(u'\n', Qt::SkipEmptyParts),
        QStringList({ u"velno-cli: skipped, hidden: "_s + here + u"/.dotfile"_s,
            u"velno-cli: cannot read the folder, nothing in it taken in: "_s + here + u"/locked"_s,
            u"velno-cli: skipped 1 folder inside that could not be read"_s }));
    // One file was renamed, tree/b; everything passed over kept its name.
    EXPECT_EQ(dir.listing(),
        QStringList({ u".dotfile"_s, u"locked/"_s, u"locked/a"_s, u"tree/"_s, u"tree/B"_s, u"tree/shut/"_s,
            u"tree/shut/c"_s }));
}

TEST_F(VelnoCliTest, NamesWithSpacesNonAsciiAndLeadingDashes)
{
    dir.createFile(u"-my file é.txt"_s, "x");
    dir.createFile(u"日本/--x"_s);
    // After "--" an argument is a path even if it begins with a dash. The second path needs no
    // such help, as it begins with its folder.
    const CliResult result = cli(
        { u"prepend"_s, u"new "_s, u"--apply"_s, u"--json"_s, u"--"_s, u"-my file é.txt"_s, u"日本/--x"_s });
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // A file passed by itself goes by its bare name in the row, without the folder in front.
    EXPECT_EQ(result.rows(), QStringList({ u"-my file é.txt -> new -my file é.txt"_s, u"--x -> new --x"_s }));
    EXPECT_EQ(dir.listing(), QStringList({ u"new -my file é.txt"_s, u"日本/"_s, u"日本/new --x"_s }));
}

TEST_F(VelnoCliTest, DotDotThroughALinkRenamesWhatTheKernelReads)
{
    // Two files named x, so the listing tells which of them was reached.
    dir.createFiles({ u"real/sub/s"_s, u"real/x"_s, u"x"_s });
    ASSERT_EQ(::symlink("real/sub", QFile::encodeName(dir.absolute(u"l"_s)).constData()), 0);
    // The kernel follows l to real/sub and goes up from there to real, so l/../x is real/x.
    // Dropping "l/.." as mere text would have renamed the x at the top instead.
    const CliResult result = cli({ u"upper"_s, u"l/../x"_s, u"--apply"_s });
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(dir.listing(),
        QStringList({ u"l"_s, u"real/"_s, u"real/X"_s, u"real/sub/"_s, u"real/sub/s"_s, u"x"_s }));
}

TEST_F(VelnoCliTest, PathsAreMadeAbsoluteAndCleanedWithoutResolvingLinks)
{
    dir.createFiles({ u"sub/a.txt"_s, u"b.txt"_s });
    ASSERT_EQ(::symlink("sub", QFile::encodeName(dir.absolute(u"link"_s)).constData()), 0);
    const QString here = QDir(dir.path()).canonicalPath();
    // Three ways to write a path. "./sub/../b.txt" is shortened to b.txt, as sub is a real folder;
    // "link/a.txt" keeps the link in its path; "sub/" brings in its one file.
    const CliResult result
        = cli({ u"upper"_s, u"--json"_s, u"./sub/../b.txt"_s, u"link/a.txt"_s, u"sub/"_s });
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QJsonArray rows = result.json()["rows"_L1].toArray();
    // The same a.txt is reached through the link and through the folder, and both rows stay
    // because their paths differ.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(
        rows[0]["directory"_L1].toString() + u'/' + rows[0]["source"_L1].toString(), here + u"/b.txt"_s);
    EXPECT_EQ(
        rows[1]["directory"_L1].toString() + u'/' + rows[1]["source"_L1].toString(), here + u"/link/a.txt"_s);
    EXPECT_EQ(
        rows[2]["directory"_L1].toString() + u'/' + rows[2]["source"_L1].toString(), here + u"/sub/a.txt"_s);

    // "." is the working folder itself, taken in as a folder.
    const CliResult dot
        = runProgram(builtProgram(), { u"upper"_s, u"--json"_s, u"."_s }, dir.absolute(u"sub"_s));
    ASSERT_EQ(dot.exitCode, 0) << dot.err.toStdString();
    // The row is named from the folder on, as if the folder had been passed by name, and
    // "directory" is its parent.
    EXPECT_EQ(dot.sources(), QStringList({ u"sub/a.txt"_s }));
    EXPECT_EQ(dot.json()["rows"_L1].toArray()[0]["directory"_L1].toString(), here);
}

// The name's bytes reach the program raw (a shell builds the argument, as
// QProcess would encode it as UTF-8), and JSON gives them back as \udcXX.
TEST_F(VelnoCliTest, BytesThatAreNotUtf8SurviveArgumentsAndJson)
{
    // The byte 0xFF occurs nowhere in valid UTF-8, so this name cannot be decoded as text.
    dir.createFileBytes("a\xff.txt", "raw");
    // With sh -c, the argument after the script becomes $0, which hands over the program's path
    // without quoting it into the script. printf turns the octal \377 into the byte 0xFF, and exec
    // puts the program in the shell's place, so the exit status is its own.
    const CliResult result = runProgram(u"/bin/sh"_s,
        { u"-c"_s, u"exec \"$0\" prepend x --json --apply \"$(printf 'a\\377.txt')\""_s, builtProgram() },
        dir.path());
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // Checked on the raw output, since parsing would turn the escape into a character and hide how
    // it was written.
    EXPECT_TRUE(result.out.contains("\"source\": \"a\\udcff.txt\"")) << result.out.toStdString();
    EXPECT_TRUE(result.out.contains("\"destination\": \"xa\\udcff.txt\"")) << result.out.toStdString();
    const QString destination = result.json()["rows"_L1].toArray()[0]["destination"_L1].toString();
    // The way back: U+DCFF is encoded as the byte 0xFF again, so a script can find the file from
    // the JSON.
    EXPECT_EQ(encodeFileName(destination), QByteArray("xa\xff.txt"));
    // Plain lstat() takes the name as bytes, with no decoding in between.
    struct stat info;
    EXPECT_EQ(::lstat((QFile::encodeName(dir.path()) + "/xa\xff.txt").constData(), &info), 0);

    // Text shows the byte as an escape.
    const CliResult text = runProgram(u"/bin/sh"_s,
        { u"-c"_s, u"exec \"$0\" append _ \"$(printf 'xa\\377.txt')\""_s, builtProgram() }, dir.path());
    EXPECT_EQ(text.exitCode, 0) << text.err.toStdString();
    EXPECT_EQ(text.out.toStdString(), "xa\\xff.txt -> xa\\xff.txt_\n1 row, 1 renamable; preview only\n");

    // The folder's own clean-up goes by decoded names and cannot reach this one.
    ::unlink((QFile::encodeName(dir.path()) + "/xa\xff.txt").constData());
    ::unlink((QFile::encodeName(dir.path()) + "/a\xff.txt").constData());
}

// Each run and undo is its own process; the journals go to a state folder
// of the test's own.
class VelnoCliUndoTest : public VelnoCliTest
{
protected:
    // One state folder for the whole test, so that what one process wrote to its journal is there
    // for the next one to undo, and runs from other tests are not.
    velno::test::TemporaryStateHome state;
};

// A plan exported with --csv, changed as a spreadsheet would, read back by
// from-list, renamed and undone, each step its own process.
TEST_F(VelnoCliUndoTest, AnExportedPlanEditedAndReadBackRenamesAndUndoes)
{
    // A comma in a name forces quotes in the CSV.
    dir.createFiles({ u"a.txt"_s, u"b, c.txt"_s, u"keep.txt"_s });
    // The byte 0xE9 before "." is not valid UTF-8, so this name has to survive the list as an
    // escape.
    dir.createFileBytes("caf\xe9.txt");
    const CliResult exported
        = cli({ u"upper"_s, u"--keep-extension"_s, u"--csv"_s, u"--sort"_s, u"name"_s, u"."_s });
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    const QByteArray folder = QFile::encodeName(dir.path());
    // Paths are absolute, only the fields with a comma are quoted, and the stray byte is written
    // as the four characters \xE9, which keeps the list itself valid text.
    EXPECT_EQ(exported.out,
        "old path,new path,state\n" + folder + "/a.txt," + folder + "/A.txt,case only\n\"" + folder
            + "/b, c.txt\",\"" + folder + "/B, C.txt\",case only\n" + folder + "/caf\\xE9.txt," + folder
            + "/CAF\\xE9.txt,case only\n" + folder + "/keep.txt," + folder + "/KEEP.txt,case only\n");

    QByteArray edited = exported.out;
    // A bare name in place of the absolute new path, as someone might type it into the cell.
    edited.replace(folder + "/A.txt", "alpha.txt");
    // Lines of the list that it does not name keep their names.
    edited.replace(folder + "/keep.txt," + folder + "/KEEP.txt,case only\n", "");
    // Written after the export, so the list does not name itself. As a file in "." it is an item
    // of the next run, and it keeps its name like keep.txt.
    QFile list(dir.absolute(u"plan.csv"_s));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(edited);
    // Closing writes the buffered data out before another process reads the file.
    list.close();

    const CliResult renamed = cli({ u"from-list"_s, u"plan.csv"_s, u"--apply"_s, u"--json"_s, u"."_s });
    ASSERT_EQ(renamed.exitCode, 0) << renamed.err.toStdString();
    EXPECT_TRUE(dir.exists(u"alpha.txt"_s));
    EXPECT_TRUE(dir.exists(u"B, C.txt"_s));
    EXPECT_TRUE(dir.exists(u"keep.txt"_s));
    EXPECT_TRUE(dir.exists(u"plan.csv"_s));
    struct stat info;
    // The escape was turned back into the byte 0xE9, so the new name holds the raw byte and not
    // the text \xE9.
    EXPECT_EQ(::lstat((folder + "/CAF\xe9.txt").constData(), &info), 0);

    // One undo takes back the whole list.
    EXPECT_EQ(cli({ u"undo"_s }).exitCode, 0);
    EXPECT_TRUE(dir.exists(u"a.txt"_s));
    EXPECT_TRUE(dir.exists(u"b, c.txt"_s));
    EXPECT_EQ(::lstat((folder + "/caf\xe9.txt").constData(), &info), 0);
    ::unlink((folder + "/caf\xe9.txt").constData());
}

TEST_F(VelnoCliTest, AListThatCannotBeUsedSaysWhichLineAndRenamesNothing)
{
    dir.createFiles({ u"a.txt"_s, u"sub/b.txt"_s });
    struct Case
    {
        QByteArray list;
        QStringList paths;
        const char* said;
    };
    const Case cases[] = {
        { "a.txt,x.txt\n\"b.txt,y.txt\n", {}, "list.csv:2: a quoted field is never closed" },
        { "a.txt,x.txt\nnope.txt,y.txt\n", {}, "list.csv:2: no such file or folder" },
        { "a.txt,x.txt\nsub/b.txt,y.txt\n", { u"sub"_s }, "list.csv:1: the old path is not among the items" },
        { "a.txt,x.txt\nbad\xff,y.txt\n", {}, "list.csv:2: the line holds bytes that are not UTF-8" },
    };
    for (const Case& c : cases) {
        QFile list(dir.absolute(u"list.csv"_s));
        // The same file is used for each case, so it is emptied on opening.
        ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
        list.write(c.list);
        list.close();
        const QStringList arguments = QStringList { u"from-list"_s, u"list.csv"_s, u"--apply"_s } + c.paths;
        SCOPED_TRACE(commandLineOf(arguments));
        const CliResult result = cli(arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.err.contains(c.said)) << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
        // The extra parentheses are needed: without them the macro would take the commas between
        // the braces as separators of its own arguments.
        EXPECT_EQ(dir.listing(), (QStringList { u"a.txt"_s, u"list.csv"_s, u"sub/"_s, u"sub/b.txt"_s }));
    }
}

TEST_F(VelnoCliUndoTest, OutputThatCannotBeWrittenExitsOneAndSaysWhatWasDone)
{
    dir.createFiles({ u"a"_s, u"b"_s });
    struct Case
    {
        QStringList arguments;
        const char* said;
        QStringList listing;
    };
    // The cases build on each other and must stay in this order: the preview changes nothing, the
    // second run renames both files, and the undo takes back that very run. A null said means
    // nothing was done that would have to be reported.
    const Case cases[] = {
        { { u"upper"_s, u"a"_s, u"b"_s }, nullptr, { u"a"_s, u"b"_s } },
        { { u"upper"_s, u"a"_s, u"b"_s, u"--apply"_s }, "the rename was done: 2 renamed",
            { u"A"_s, u"B"_s } },
        { { u"undo"_s }, "the undo was done: 2 restored", { u"a"_s, u"b"_s } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(commandLineOf(c.arguments));
        // Not runProgram(), which collects standard output. Here it goes to /dev/full, where every
        // write fails as if the disk were full.
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.setStandardOutputFile(u"/dev/full"_s);
        process.start(builtProgram(), c.arguments);
        ASSERT_TRUE(process.waitForFinished(60000));
        const QByteArray err = process.readAllStandardError();
        // The status is 1 even where the renaming itself succeeded, so the message has to tell the
        // caller that the files did change.
        EXPECT_EQ(process.exitCode(), 1) << err.toStdString();
        EXPECT_TRUE(err.contains("write error on standard output")) << err.toStdString();
        // Checks both directions: the words must be there when something was done, and must be
        // missing after a preview.
        EXPECT_EQ(c.said != nullptr, err.contains("was done")) << err.toStdString();
        if (c.said) {
            EXPECT_TRUE(err.contains(c.said)) << err.toStdString();
        }
        EXPECT_EQ(dir.listing(), c.listing);
    }
}

TEST_F(VelnoCliUndoTest, UndoInANewProcessRestoresTheLastRunThenTheOneBefore)
{
    dir.createFile(u"a.txt"_s, "alpha");
    dir.createFile(u"b.txt"_s, "beta");
    // Two runs, one on top of the other: a.txt becomes x-a.txt and then X-A.TXT.
    ASSERT_EQ(cli({ u"prepend"_s, u"x-"_s, u"a.txt"_s, u"b.txt"_s, u"--apply"_s }).exitCode, 0);
    ASSERT_EQ(cli({ u"upper"_s, u"x-a.txt"_s, u"x-b.txt"_s, u"--apply"_s }).exitCode, 0);
    EXPECT_EQ(dir.listing(), QStringList({ u"X-A.TXT"_s, u"X-B.TXT"_s }));

    const CliResult list = cli({ u"undo"_s, u"--list"_s, u"--json"_s });
    EXPECT_EQ(list.exitCode, 0);
    // The newest run comes first, so runs[0] is the change to capitals and runs[1] the prefix.
    const QJsonArray runs = list.json()["runs"_L1].toArray();
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0]["count"_L1].toInt(), 2);
    EXPECT_EQ(runs[0]["state"_L1].toString(), u"complete"_s);

    const CliResult last = cli({ u"undo"_s, u"--json"_s });
    EXPECT_EQ(last.exitCode, 0) << last.err.toStdString();
    // Comparing whole objects also shows that the JSON holds no other keys. The run undone is the
    // one listed first.
    EXPECT_EQ(last.json(),
        QJsonObject(
            { { u"run"_s, runs[0]["run"_L1] }, { u"restored"_s, 2 }, { u"skipped"_s, QJsonArray() } }));
    EXPECT_EQ(dir.listing(), QStringList({ u"x-a.txt"_s, u"x-b.txt"_s }));

    // A second undo goes on to the run before; it neither repeats nor reverses the first undo.
    const CliResult before = cli({ u"undo"_s });
    EXPECT_EQ(before.exitCode, 0);
    EXPECT_EQ(before.out, "run " + runs[1]["run"_L1].toString().toUtf8() + ": 2 restored, 0 skipped\n");
    EXPECT_EQ(dir.readFile(u"a.txt"_s), "alpha");
    EXPECT_EQ(dir.readFile(u"b.txt"_s), "beta");

    // Having nothing left to undo is not an error: the status is 0, and "run" is null where a
    // run's name would stand.
    const CliResult nothing = cli({ u"undo"_s, u"--json"_s });
    EXPECT_EQ(nothing.exitCode, 0);
    EXPECT_EQ(nothing.out, "{\"run\": null, \"restored\": 0, \"skipped\": []}\n");
    // Undone runs stay in the list, marked as such, and are passed over by later undos.
    const CliResult listed = cli({ u"undo"_s, u"--list"_s });
    EXPECT_EQ(listed.out.count("undone"), 2) << listed.out.toStdString();
}

TEST_F(VelnoCliUndoTest, SkippedItemsExitThreeAndAreNamedInJson)
{
    dir.createFile(u"a.txt"_s, "alpha");
    dir.createFile(u"b.txt"_s, "beta");
    ASSERT_EQ(cli({ u"append"_s, u"_1"_s, u"a.txt"_s, u"b.txt"_s, u"--apply"_s }).exitCode, 0);
    // Takes the old name after the rename, so that a.txt_1 cannot go back without overwriting this
    // file.
    dir.createFile(u"a.txt"_s, "newcomer");

    const CliResult undo = cli({ u"undo"_s, u"--json"_s });
    // The status is 3 as soon as an item is skipped; b.txt is restored all the same.
    EXPECT_EQ(undo.exitCode, 3);
    const QJsonObject json = undo.json();
    EXPECT_EQ(json["restored"_L1].toInt(), 1);
    // The path is the one the file has now, a.txt_1, because that is where it stays.
    EXPECT_EQ(json["skipped"_L1].toArray(),
        QJsonArray({ QJsonObject(
            { { u"path"_s, dir.absolute(u"a.txt_1"_s) }, { u"reason"_s, u"old-name-taken"_s } }) }));
    // Neither file with a claim to a.txt has lost its content.
    EXPECT_EQ(dir.readFile(u"a.txt"_s), "newcomer");
    EXPECT_EQ(dir.readFile(u"a.txt_1"_s), "alpha");
    EXPECT_EQ(dir.readFile(u"b.txt"_s), "beta");
}

TEST_F(VelnoCliUndoTest, WithoutAJournalNothingIsRenamedAndTheExitIsThree)
{
    dir.createFile(u"a.txt"_s);
    // A plain file stands where the program needs a folder of that name, so the journal has no
    // place to go.
    state.createFile(u"velno"_s);
    const CliResult result = cli({ u"upper"_s, u"a.txt"_s, u"--apply"_s, u"--json"_s });
    // The rename is given up rather than carried out without a way back, so "applied" is false and
    // the file keeps its name.
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_FALSE(result.json()["applied"_L1].toBool());
    EXPECT_TRUE(result.err.contains("the undo journal cannot be written")) << result.err.toStdString();
    EXPECT_EQ(dir.listing(), QStringList({ u"a.txt"_s }));
}

// Adds a configuration folder of the test's own, where presets are kept. It lasts through all runs
// of a test, so a preset saved by one process is found by the next.
class VelnoCliRecipeTest : public VelnoCliTest
{
protected:
    velno::test::TemporaryConfigHome config;
};

TEST_F(VelnoCliRecipeTest, AStepSavedAsAPresetIsListedAndRunsInALaterProcess)
{
    dir.createFiles({ u"a_b.txt"_s, u"c_d.txt"_s });
    // Saves the step while previewing it: a_b.txt is still there under its old name at the end of
    // the test.
    const CliResult saved
        = cli({ u"replace"_s, u"_"_s, u" "_s, u"a_b.txt"_s, u"--save-preset"_s, u"spaces"_s });
    EXPECT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    // The notice goes to standard error and leaves the listing on standard output undisturbed.
    EXPECT_TRUE(saved.err.contains("saved as preset spaces"));
    EXPECT_TRUE(config.exists(u"velno/presets/spaces.json"_s));

    const CliResult listed = cli({ u"presets"_s });
    EXPECT_EQ(listed.exitCode, 0);
    // The preset's name, then the methods of its steps.
    EXPECT_EQ(listed.out, "spaces  replace\n");
    const QJsonObject listedJson = cli({ u"presets"_s, u"--json"_s }).json();
    EXPECT_EQ(listedJson["presets"_L1][0]["name"_L1].toString(), u"spaces"_s);
    EXPECT_EQ(listedJson["presets"_L1][0]["steps"_L1][0].toString(), u"replace"_s);

    // Run on another file than the one it was saved with: the preset holds the step, not the
    // paths.
    const CliResult ran = cli({ u"run"_s, u"spaces"_s, u"c_d.txt"_s, u"--json"_s, u"--apply"_s });
    EXPECT_EQ(ran.exitCode, 0) << ran.err.toStdString();
    EXPECT_EQ(ran.rows(), QStringList { u"c_d.txt -> c d.txt"_s });
    // The JSON tells which recipe was used, by preset name and by the file behind it.
    const QJsonObject recipe = ran.json()["recipe"_L1].toObject();
    EXPECT_EQ(recipe["preset"_L1].toString(), u"spaces"_s);
    EXPECT_EQ(recipe["file"_L1].toString(), config.absolute(u"velno/presets/spaces.json"_s));
    EXPECT_EQ(dir.listing(), (QStringList { u"a_b.txt"_s, u"c d.txt"_s }));
}

// The same file gives the window the same names (VelnoControllerRecipeTest).
TEST_F(VelnoCliRecipeTest, ARecipeFileRunsItsStepsInOrder)
{
    dir.createFiles({ u"b.JPG"_s, u"a.jpeg"_s, u"c"_s });
    const QString file = QStringLiteral(VELNO_TEST_SOURCE_DIR "/support/recipes/numbered-holiday.json");
    const CliResult result
        = cli({ u"run"_s, file, u"--sort"_s, u"name"_s, u"--json"_s, u"b.JPG"_s, u"a.jpeg"_s, u"c"_s });
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // Sorted by name, a.jpeg is number 1 though it was passed second. The extensions come through
    // all three steps as they were, capitals included.
    EXPECT_EQ(result.rows(),
        (QStringList {
            u"a.jpeg -> My Holiday 01.jpeg"_s, u"b.JPG -> My Holiday 02.JPG"_s, u"c -> My Holiday 03"_s }));
    const QJsonObject recipe = result.json()["recipe"_L1].toObject();
    // Null because the recipe was given as a file and not by a preset's name.
    EXPECT_TRUE(recipe["preset"_L1].isNull());
    EXPECT_EQ(recipe["steps"_L1].toArray(), QJsonArray({ u"number"_s, u"replace"_s, u"capitalize"_s }));

    // A word without "/" that names no preset is a file in the working folder.
    QFile::copy(file, dir.absolute(u"holiday.json"_s));
    // With a single file the numbering starts again at 1, written 01.
    const CliResult local = cli({ u"run"_s, u"holiday.json"_s, u"c"_s });
    EXPECT_EQ(local.exitCode, 0) << local.err.toStdString();
    EXPECT_EQ(local.out, "c -> My Holiday 01\n1 row, 1 renamable; preview only\n");
}

TEST_F(VelnoCliRecipeTest, AnUnusableRecipeExitsFiveAndRenamesNothing)
{
    dir.createFiles({ u"a.txt"_s });
    // The steps end in the middle of an object, on the second line, and the message has to name
    // that line.
    dir.createFile(u"broken.json"_s, "{\"format\": 1,\n\"steps\": [}");
    // Both the format and the method are unknown; the message expected below is about the format,
    // which is the reason the user can act on.
    dir.createFile(u"newer.json"_s, "{\"format\": 7, \"steps\": [{\"method\": \"teleport\"}]}");
    // A preset that is valid JSON but names a method that does not exist.
    config.createFile(u"velno/presets/bad.json"_s, "{\"format\": 1, \"steps\": [{\"method\": \"uper\"}]}");
    // A recipe without steps is still valid, and is listed below as such.
    config.createFile(u"velno/presets/good.json"_s, "{\"format\": 1, \"steps\": []}");
    struct Case
    {
        QString source;
        QString message;
    };
    // A bare word may be a preset, as "bad" is, or a file in the working folder, as "newer.json"
    // is; "./" in front asks for a file. Steps are counted from 1 in the messages.
    const Case cases[] = {
        { u"nothing"_s, u"velno-cli: no preset or recipe file named nothing (presets are kept in "_s },
        { u"./broken.json"_s, dir.absolute(u"broken.json: line 2, column "_s) },
        { u"newer.json"_s, u"newer.json: was written by a newer version of Velno (format 7"_s },
        { u"bad"_s, u"bad.json: step 1 there is no method \"uper\""_s },
        { u"./gone.json"_s, u"gone.json: no such file"_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        const CliResult result = cli({ u"run"_s, c.source, u"a.txt"_s, u"--apply"_s, u"--json"_s });
        // A recipe that cannot be used has its own status, 5, and prints no JSON even with --json.
        EXPECT_EQ(result.exitCode, 5);
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_TRUE(QString::fromUtf8(result.err).contains(c.message)) << result.err.toStdString();
    }
    EXPECT_EQ(dir.listing(), (QStringList { u"a.txt"_s, u"broken.json"_s, u"newer.json"_s }));

    // One unusable preset does not spoil the list: it is named on standard error, the others are
    // printed, and the status stays 0.
    const CliResult listed = cli({ u"presets"_s });
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_EQ(listed.out, "good  (no steps)\n");
    EXPECT_TRUE(listed.err.startsWith("velno-cli: skipped: ")) << listed.err.toStdString();
}

TEST_F(VelnoCliTest, HelpAndVersion)
{
    const CliResult help = cli({ u"--help"_s });
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: velno-cli METHOD")) << help.out.toStdString();
    // The help must fit a terminal of 80 columns. size() counts bytes, which equals columns as
    // long as the text is ASCII.
    for (const QByteArray& line : help.out.split('\n')) {
        EXPECT_LE(line.size(), 80) << line.toStdString();
    }
    const CliResult version = cli({ u"--version"_s });
    EXPECT_EQ(version.exitCode, 0);
    // Accepts three numbers of whatever value, so a new release does not break the test.
    EXPECT_TRUE(QRegularExpression(u"^velno-cli \\d+\\.\\d+\\.\\d+\n$"_s)
                    .match(QString::fromUtf8(version.out))
                    .hasMatch())
        << version.out.toStdString();
}

} // namespace
