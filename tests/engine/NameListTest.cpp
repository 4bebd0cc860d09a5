/*
 * Checks reading and writing of lists that pair an old path with a new name, as comma-separated or
 * tab-separated text. Reading turns bytes into entries that carry their line, an absolute old path
 * and a bare new name, or into one error with no entries. Tables cover accepted and malformed
 * input, and a final round trip sends difficult names through the writer, the dialect choice and
 * the reader.
 */
#include "engine/NameList.h"

#include "platform/FileNameCodec.h"

#include <gtest/gtest.h>

namespace velno {
namespace {

using namespace Qt::StringLiterals;

// Relative old paths are resolved against this folder, so "a.txt" is expected as "/lists/a.txt",
// while "/x/c.txt" stays as it is.
const QString folder = u"/lists"_s;

struct Pair
{
    // Counted from 1 in lines of the input. Blank lines and a header count too, although they give
    // no entry.
    int line;
    QString oldPath;
    QString newName;
};

struct ReadCase
{
    const char* what;
    QByteArray content;
    NameListDialect dialect;
    std::vector<Pair> expected;
};

TEST(NameListTest, ReadsWhatEitherDialectHolds)
{
    // The hex escapes in these literals end at the first character that is not a hex digit. The
    // BOM can stand directly before "Old" because O is none, but a header starting with a letter
    // from A to F would be swallowed by the escape.
    const ReadCase cases[] = {
        { "plain CSV, relative and absolute paths", "a.txt,b.txt\n/x/c.txt,d.txt\n", NameListDialect::Csv,
            { { 1, u"/lists/a.txt"_s, u"b.txt"_s }, { 2, u"/x/c.txt"_s, u"d.txt"_s } } },
        { "header, BOM, CRLF and no last line end", "\xEF\xBB\xBFOld Path,New Name\r\na,b\r\nc,d",
            NameListDialect::Csv, { { 2, u"/lists/a"_s, u"b"_s }, { 3, u"/lists/c"_s, u"d"_s } } },
        { "quotes with commas, quotes and a newline; the line is where the record starts",
            "\"a,1\",\"say \"\"hi\"\"\"\n\"two\nlines\",x\nlast,y\n", NameListDialect::Csv,
            { { 1, u"/lists/a,1"_s, u"say \"hi\""_s }, { 2, u"/lists/two\nlines"_s, u"x"_s },
                { 4, u"/lists/last"_s, u"y"_s } } },
        { "blank lines skipped, extra columns ignored (an export's state)",
            "\na,b,valid\n  \nc,d,exists,more\n", NameListDialect::Csv,
            { { 2, u"/lists/a"_s, u"b"_s }, { 4, u"/lists/c"_s, u"d"_s } } },
        { "an empty new name is kept for validation to refuse", "a,\n", NameListDialect::Csv,
            { { 1, u"/lists/a"_s, QString() } } },
        { "a new path in the same folder gives its last component", "/x/a,/x/b\nsub/c,sub/d\n",
            NameListDialect::Csv, { { 1, u"/x/a"_s, u"b"_s }, { 2, u"/lists/sub/c"_s, u"d"_s } } },
        { "tab-separated: commas and quotes are text", "a,1\t\"b\"\nc\td\r\n", NameListDialect::Tsv,
            { { 1, u"/lists/a,1"_s, u"\"b\""_s }, { 2, u"/lists/c"_s, u"d"_s } } },
        { "escapes: \\\\ is a backslash, other backslashes are themselves", "a\\\\b,c\\d\\x4\n",
            NameListDialect::Csv, { { 1, u"/lists/a\\b"_s, u"c\\d\\x4"_s } } },
        { "UTF-8 names", "Grüße.txt,Ωmega.txt\n", NameListDialect::Csv,
            { { 1, u"/lists/Grüße.txt"_s, u"Ωmega.txt"_s } } },
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        const NameListRead read = readNameList(c.content, c.dialect, folder);
        // The message dereferences the error, which is fine because it is evaluated just when the
        // assertion fails, that is, when there is an error.
        ASSERT_FALSE(read.error) << read.error->line << ": " << read.error->message.toStdString();
        // Must stop the test on a mismatch, since the loop below indexes the entries by the
        // expected count.
        ASSERT_EQ(read.entries.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(read.entries[i].line, c.expected[i].line);
            EXPECT_EQ(read.entries[i].oldPath, c.expected[i].oldPath);
            EXPECT_EQ(read.entries[i].newName, c.expected[i].newName);
        }
    }
}

TEST(NameListTest, ByteEscapesGiveNamesThatAreNotUtf8)
{
    // The doubled backslashes put the four characters \xE9 into the list itself, so the reader has
    // to decode them. Hex digits are accepted in either case.
    const NameListRead read = readNameList("caf\\xE9.txt,\\xff\\xFE\n", NameListDialect::Csv, folder);
    ASSERT_FALSE(read.error);
    ASSERT_EQ(read.entries.size(), 1u);
    // Compared as encoded bytes, because a lone E9 is not valid UTF-8 and has no ordinary text
    // form to compare with.
    EXPECT_EQ(encodeFileName(read.entries[0].oldPath), QByteArray("/lists/caf\xE9.txt"));
    EXPECT_EQ(encodeFileName(read.entries[0].newName), QByteArray("\xFF\xFE"));
}

struct FaultCase
{
    const char* what;
    QByteArray content;
    int line;
    // A fragment of the message, so its wording can change around the part that tells the faults
    // apart.
    const char* messagePart;
};

TEST(NameListTest, AMalformedListGivesNoEntriesAndNamesTheLine)
{
    // The second field alone is one byte over the limit, so the line is too long whether or not
    // the "a," before it is counted.
    const QByteArray longLine = "a," + QByteArray(maximumNameListRecordSize + 1, 'x') + '\n';
    const FaultCase cases[] = {
        { "one column", "a,b\nlonely\n", 2, "one column" },
        { "no old path", "a,b\n,c\n", 2, "no old path" },
        { "unclosed quote, reported where it opened", "a,b\n\"c,d\ne,f\n", 2, "never closed" },
        { "text after a closing quote", "\"a\"x,b\n", 1, "closing quote" },
        { "quote inside an unquoted field", "a\"b,c\n", 1, "quote inside" },
        { "bytes that are not UTF-8", "ok,fine\nbad\xE9,x\n", 2, "not UTF-8" },
        { "an escaped NUL", "a,b\\x00\n", 1, "00" },
        { "another folder", "a,/elsewhere/b\n", 1, "another folder" },
        { "duplicate old path, absolute and relative alike", "a,b\n/lists/a,c\n", 2, "line 1" },
        { "a line too long", longLine, 1, "too long" },
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        const NameListRead read = readNameList(c.content, NameListDialect::Csv, folder);
        ASSERT_TRUE(read.error);
        // Several cases have a good first line, and its entry must be discarded too: a list is
        // taken whole or not at all.
        EXPECT_TRUE(read.entries.empty());
        EXPECT_EQ(read.error->line, c.line);
        EXPECT_TRUE(read.error->message.contains(QLatin1StringView(c.messagePart)))
            << read.error->message.toStdString();
    }
}

TEST(NameListTest, DialectFromTheExtensionElseTheFirstLine)
{
    // A known extension decides, in either letter case, even when the content looks like the other
    // dialect.
    EXPECT_EQ(nameListDialectFor(u"x.TSV"_s, "a,b"), NameListDialect::Tsv);
    EXPECT_EQ(nameListDialectFor(u"x.csv"_s, "a\tb"), NameListDialect::Csv);
    EXPECT_EQ(nameListDialectFor(u"list"_s, "a\tb\n"), NameListDialect::Tsv);
    // This extension settles nothing, so the first line is looked at. Its tab is inside quotes and
    // does not count, and the tab on the second line comes too late to matter.
    EXPECT_EQ(nameListDialectFor(u"list.txt"_s, "\"a\tb\",c\nd\te\n"), NameListDialect::Csv);
}

TEST(NameListTest, WhatIsWrittenReadsBackAsTheSameNames)
{
    // Combines what could be lost in a round trip: a byte that is not UTF-8, quotes, a comma, a
    // newline and a closing backslash. The text \x41 is part of the name and must come back as
    // those four characters, not as the letter A.
    const QString strange = decodeFileName(QByteArray("odd\xE9 \\x41 \"q\",\nline\\"));
    const std::vector<NameListRow> rows = {
        { u"/d/plain.txt"_s, u"/d/new.txt"_s, u"valid"_s },
        { u"/d/"_s + strange, u"/d/"_s + strange + u"2"_s, u"exists"_s },
        { u"/d/none"_s, QString(), u"no name"_s },
    };
    const QByteArray written = writeNameList(rows);
    EXPECT_TRUE(written.startsWith("old path,new path,state\n"));
    // The old paths written are absolute, so the folder given here does not affect them.
    const NameListRead read = readNameList(written, nameListDialectFor(u"export.csv"_s, written), u"/"_s);
    ASSERT_FALSE(read.error) << read.error->message.toStdString();
    // Equal sizes show that the header was not taken for an entry and that the row without a new
    // name was kept.
    ASSERT_EQ(read.entries.size(), rows.size());
    EXPECT_EQ(read.entries[1].oldPath, rows[1].oldPath);
    // The writer puts out full new paths and the reader returns their last component, so the
    // folder "/d/" is gone here.
    EXPECT_EQ(read.entries[1].newName, strange + u"2"_s);
    EXPECT_EQ(read.entries[0].newName, u"new.txt"_s);
    EXPECT_TRUE(read.entries[2].newName.isEmpty());
}

} // namespace
} // namespace velno
