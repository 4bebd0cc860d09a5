/*
 * Runs CommandLineRunner inside the test process, with two QBuffers in place of standard output
 * and standard error, and checks the exit status together with the text that came out. A runner
 * takes the two open devices, the working folder that relative paths start from, and a terminal
 * width, which is 0 where lines are to come out uncut. Faked metadata and a faked file system take
 * effect by constructing an override object, which is not handed to the runner, so that object has
 * to exist before run().
 */
#include "cli/CommandLineRunner.h"

#include "cli/OutputFormat.h"
#include "tests/support/FileManagerOverride.h"
#include "tests/support/MetadataReaderOverride.h"
#include "tests/support/TestDir.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace velno;
using namespace Qt::StringLiterals;
using velno::test::TestDir;

// On a terminal every line fits its width, however long the names.
TEST(CommandLineRunnerTest, ShortensLinesToTheTerminalWidth)
{
    TestDir dir;
    // The file name alone is 60 + 4 = 64 columns, so its row cannot fit in 40 without being cut.
    const QString longName = u"folder/"_s + QString(60, u'n') + u".txt"_s;
    dir.createFiles({ longName, u"short.txt"_s });
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    CommandLineRunner runner(&out, &err, dir.path(), 40);
    // The long name is passed last; it is --sort name that brings its row to lines[0].
    const int status = runner.run(
        QStringList { u"prepend"_s, u"x"_s, u"--sort"_s, u"name"_s, u"short.txt"_s, dir.absolute(longName) });
    ASSERT_EQ(status, 0) << err.data().toStdString();
    const QStringList lines = QString::fromUtf8(out.data()).split(u'\n', Qt::SkipEmptyParts);
    // Two rows and the summary line.
    ASSERT_EQ(lines.size(), 3);
    for (const QString& line : lines) {
        EXPECT_LE(displayWidth(line), 40) << line.toStdString();
    }
    EXPECT_TRUE(lines[0].contains(u"…"_s)) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(u"nnn.txt"_s)) << lines[0].toStdString();
    // A line that fits stays whole.
    EXPECT_EQ(lines[1], u"short.txt -> xshort.txt"_s);
}

TEST(CommandLineRunnerTest, TemplateNamesFromFieldsAndRefusesFilesLackingOne)
{
    // One file has both fields, one has a date but no camera, and scan.JPG has no entry, so the
    // pattern meets full, partial and absent values.
    MediaMetadata taken;
    taken.taken = QDateTime(QDate(2026, 7, 14), QTime(9, 31, 7), Qt::UTC);
    taken.camera = u"Canon EOS R5"_s;
    MediaMetadata earlier;
    earlier.taken = QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC);
    test::MetadataReaderOverride reader({ { u"IMG_1.JPG"_s, taken }, { u"IMG_2.JPG"_s, earlier } });
    TestDir dir;
    dir.createFiles({ u"IMG_1.JPG"_s, u"IMG_2.JPG"_s, u"scan.JPG"_s });
    // Adds the same three files after the given arguments, so without --sort the rows come in that
    // order.
    const auto run = [&dir](const QStringList& arguments, QByteArray* out, QByteArray* err) {
        QBuffer outBuffer;
        QBuffer errBuffer;
        outBuffer.open(QIODevice::WriteOnly);
        errBuffer.open(QIODevice::WriteOnly);
        CommandLineRunner runner(&outBuffer, &errBuffer, dir.path(), 0);
        const int status
            = runner.run(arguments + QStringList { u"IMG_1.JPG"_s, u"IMG_2.JPG"_s, u"scan.JPG"_s });
        *out = outBuffer.data();
        *err = errBuffer.data();
        return status;
    };
    QByteArray out;
    QByteArray err;

    // {camera|n:02} falls back to the counter when there is no camera. Sorted by date, IMG_2.JPG
    // comes first and has none, so it gets n = 1, written 01; IMG_1.JPG uses its camera. scan.JPG
    // has no date and no alternative to it, and that one row stops the whole run despite --apply.
    EXPECT_EQ(run({ u"template"_s, u"{date:%Y-%m-%d} {camera|n:02}"_s, u"--sort"_s, u"taken"_s,
                      u"--keep-extension"_s, u"--apply"_s },
                  &out, &err),
        CommandLineRunner::ExitNotRenamable);
    EXPECT_EQ(out,
        "IMG_2.JPG -> 2025-01-02 01.JPG\n"
        "IMG_1.JPG -> 2026-07-14 Canon EOS R5.JPG\n"
        "scan.JPG ->   (no value for {date})\n"
        "3 rows, 2 renamable; nothing renamed\n");
    EXPECT_TRUE(err.contains("cannot rename: a file lacks a value the pattern needs; nothing was renamed"))
        << err.data();
    EXPECT_EQ(dir.listing(), QStringList({ u"IMG_1.JPG"_s, u"IMG_2.JPG"_s, u"scan.JPG"_s }));

    // With name as the alternative to date every file gets a value, so the same three files now
    // pass.
    EXPECT_EQ(
        run({ u"template"_s, u"{date:%Y|name}"_s, u"--json"_s }, &out, &err), CommandLineRunner::ExitDone);
    const QJsonArray rows = QJsonDocument::fromJson(out).object().value(u"rows"_s).toArray();
    ASSERT_EQ(rows.size(), 3);
    // The fields are those the pattern names, so the camera is absent, and the date is given in
    // full although the pattern takes just its year.
    EXPECT_EQ(rows[0].toObject().value(u"fields"_s).toObject(),
        QJsonObject({ { u"date"_s, u"2026-07-14T09:31:07"_s }, { u"name"_s, u"IMG_1.JPG"_s } }));
    EXPECT_EQ(rows[2].toObject().value(u"fields"_s).toObject(),
        QJsonObject({ { u"date"_s, QJsonValue::Null }, { u"name"_s, u"scan.JPG"_s } }));
    EXPECT_EQ(rows[2].toObject().value(u"destination"_s).toString(), u"scan.JPG"_s);
}

namespace {

// Every folder as FUSE exFAT: the kind from the source device, folding confirmed.
struct PretendExfat : velno::test::FileManagerOverride
{
    std::optional<FolderFileSystem> fileSystemOfFolder(const QString& folder) override
    {
        // The real lookup still runs and only the fuse flag is changed; a folder with no answer
        // keeps none.
        std::optional<FolderFileSystem> found = FileManager::fileSystemOfFolder(folder);
        if (found) {
            found->fuse = true;
        }
        return found;
    }
    FileSystemKind fileSystemKindOfFuseMount(std::uint64_t) override { return FileSystemKind::Exfat; }
    std::optional<bool> caseFlippedNameResolves(const QString&) override { return true; }
};

} // namespace

// A name the folder's file system refuses is refused at preview, saying which rule.
TEST(CommandLineRunnerTest, SaysWhichRuleOfTheFileSystemRefusesAName)
{
    TestDir dir;
    dir.createFiles({ u"a.txt"_s });
    PretendExfat exfat;
    struct Case
    {
        QStringList arguments;
        int status;
        QString out;
        QString err;
    };
    // The second name has 252 + 5 = 257 UTF-16 units, two over the limit.
    const Case cases[] = {
        { { u"replace"_s, u"a"_s, u"x:y"_s, u"a.txt"_s }, 1,
            u"a.txt -> x:y.txt  (invalid character: exFAT does not allow ':' in names)\n"_s,
            u"velno-cli: cannot rename: exFAT does not allow ':' in names\n"_s },
        { { u"append"_s, u"é"_s.repeated(252), u"a.txt"_s }, 1, QString(),
            u"velno-cli: cannot rename: a new name is too long: exFAT takes names of at most 255 UTF-16 code "
            u"units\n"_s },
        // 400 bytes, but 200 UTF-16 units: fine there.
        { { u"prepend"_s, u"é"_s.repeated(194), u"a.txt"_s }, 0, QString(), QString() },
    };
    for (const Case& c : cases) {
        // Cut to 30 characters because some arguments are hundreds long.
        SCOPED_TRACE(c.arguments.join(u' ').left(30).toStdString());
        QBuffer out;
        QBuffer err;
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        CommandLineRunner runner(&out, &err, dir.path(), 0);
        EXPECT_EQ(runner.run(c.arguments), c.status);
        // An empty out means the listing is not compared, while an empty err does demand that
        // nothing was printed.
        if (!c.out.isEmpty()) {
            EXPECT_TRUE(QString::fromUtf8(out.data()).startsWith(c.out)) << out.data().toStdString();
        }
        EXPECT_EQ(QString::fromUtf8(err.data()), c.err);
    }
}
