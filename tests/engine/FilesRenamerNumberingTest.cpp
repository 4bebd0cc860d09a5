/*
 * Checks how rows are numbered: the text made for a single number, the width that the numbers of a
 * list share, and the names, states and overall result that follow. The number text is tested with
 * no rows at all. The other tests build an EngineTestRows, ask its renamer for a numbered preview,
 * then read destinations and states back in row order. A later numbering call replaces the
 * preview, so results are compared before the next call is made.
 */
#include "engine/FilesRenamer.h"

#include "tests/engine/EngineTestRows.h"

#include <gtest/gtest.h>

#include <climits>

namespace velno {
namespace {

using test::EngineTestRows;
using namespace Qt::StringLiterals;

// Three-digit padding makes index 7 "r007.txt", so for up to 1000 rows the names are distinct and
// sort in index order.
QStringList rowNames(int count)
{
    QStringList names;
    for (int index = 0; index < count; ++index) {
        names << QStringLiteral("r%1.txt").arg(index, 3, 10, QLatin1Char('0'));
    }
    return names;
}

// The figures are a least width, never a cut: 123 asked for in 2 figures stays "123", and zero or
// negative figures add nothing.
TEST(FilesRenamerNumberingTest, NumberText)
{
    struct Case
    {
        std::int64_t number;
        // The minus sign counts as one of the figures. That is why -5 already fills 2 and stays
        // "-5", while 3 figures give "0-5", with the zero put before the sign.
        int figures;
        QString text;
    };
    // The last two rows need 64-bit arithmetic. 6442450941 does not fit in 32 bits, and INT64_MIN
    // has no positive counterpart, so code that negated the number before writing it would
    // overflow.
    const Case cases[] = {
        { 7, 3, u"007"_s },
        { 123, 2, u"123"_s },
        { 0, 1, u"0"_s },
        { 5, 0, u"5"_s },
        { 5, -4, u"5"_s },
        { -5, 2, u"-5"_s },
        { -5, 3, u"0-5"_s },
        { 6442450941, 12, u"006442450941"_s },
        { INT64_MIN, 0, u"-9223372036854775808"_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 in %2").arg(c.number).arg(c.figures).toStdString());
        EXPECT_EQ(FilesRenamer::makeStringOfNumber(c.number, c.figures), c.text);
    }
}

TEST(FilesRenamerNumberingTest, PaddingStopsWhereEveryNameIsTooLong)
{
    // 255 zeros and the digit make exactly 256 code units, the most that padding produces. The
    // next check asks for two billion figures and still gets 256, so the request does not decide
    // how much memory is used.
    EXPECT_EQ(FilesRenamer::makeStringOfNumber(1, 256), QString(255, u'0') + u'1');
    EXPECT_EQ(FilesRenamer::makeStringOfNumber(1, 2000000000).size(), 256);

    // 255 code units still pass, 256 do not; two billion figures change
    // nothing but the memory the zeros would take.
    struct Case
    {
        int figures;
        int state;
    };
    const Case cases[]
        = { { 255, PPS_VALID }, { 256, PPS_LONG }, { 2000000000, PPS_LONG }, { INT_MAX, PPS_LONG } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.figures);
        EngineTestRows rows(rowNames(2));
        // Prefix, suffix and extension are all empty, so the name is the number alone and its
        // length equals the figures, up to the cap. This puts the boundary between 255 and 256
        // exactly on the figures argument.
        EXPECT_EQ(
            rows.renamer->sequentialNumberWithPrefix(QString(), QString(), QString(), 1, 1, c.figures, false),
            c.state);
        // The rows get the numbers 1 and 2, so their names differ even when padded and a duplicate
        // cannot hide the length state being tested.
        EXPECT_EQ(rows.states(), (QList<int> { c.state, c.state }));
        // The row keeps its overlong name, so it can still be shown, but the name must be no
        // longer than the cap.
        EXPECT_LE(rows.renamer->relativeDestinationPathAtIndex(0).size(), 256);
    }
}

TEST(FilesRenamerNumberingTest, NumbersAndTheirFigures)
{
    struct Case
    {
        const char* what;
        int first;
        int step;
        int rows;
        // A least width that holds whether or not the common width is on. With both, the larger
        // wins: 12 rows from 1 need 2 figures, and asking for 4 gives "0001" to "0012".
        int figures;
        // When true, all rows are padded to the widest number in the list, sign included. When
        // false, just the least figures apply.
        bool same;
        QStringList numbers;
    };
    // The width comes from the numbers really written, not from the row count. Three rows from 10
    // in steps of 50000 end at 10 + 2 * 50000 = 100010, so all take six figures. Counting from
    // -100 to 100 in steps of 50, the widest is "-100" with four characters, which turns -50 into
    // "0-50" and 0 into "0000".
    const Case cases[] = {
        { "12 rows, common width", 1, 1, 12, 1, true,
            { u"01"_s, u"02"_s, u"03"_s, u"04"_s, u"05"_s, u"06"_s, u"07"_s, u"08"_s, u"09"_s, u"10"_s,
                u"11"_s, u"12"_s } },
        { "9 rows, common width", 1, 1, 9, 1, true,
            { u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s } },
        { "10 rows, common width", 1, 1, 10, 1, true,
            { u"01"_s, u"02"_s, u"03"_s, u"04"_s, u"05"_s, u"06"_s, u"07"_s, u"08"_s, u"09"_s, u"10"_s } },
        { "from 0, the width of 9", 0, 1, 10, 1, true,
            { u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s } },
        // The common width is that of the widest number written, whatever
        // the step.
        { "step 10", 1, 10, 20, 1, true,
            { u"001"_s, u"011"_s, u"021"_s, u"031"_s, u"041"_s, u"051"_s, u"061"_s, u"071"_s, u"081"_s,
                u"091"_s, u"101"_s, u"111"_s, u"121"_s, u"131"_s, u"141"_s, u"151"_s, u"161"_s, u"171"_s,
                u"181"_s, u"191"_s } },
        { "step 100", 1, 100, 3, 1, true, { u"001"_s, u"101"_s, u"201"_s } },
        { "from 10 in steps of 5", 10, 5, 3, 1, true, { u"10"_s, u"15"_s, u"20"_s } },
        { "the last number wider than the count", 10, 50000, 3, 1, true,
            { u"000010"_s, u"050010"_s, u"100010"_s } },
        { "counting down, the first is the widest", 100, -45, 3, 1, true, { u"100"_s, u"055"_s, u"010"_s } },
        { "down across zero", -100, 50, 5, 1, true,
            { u"-100"_s, u"0-50"_s, u"0000"_s, u"0050"_s, u"0100"_s } },
        { "least figures above the common width", 1, 1, 12, 4, true,
            { u"0001"_s, u"0002"_s, u"0003"_s, u"0004"_s, u"0005"_s, u"0006"_s, u"0007"_s, u"0008"_s,
                u"0009"_s, u"0010"_s, u"0011"_s, u"0012"_s } },
        { "same figures off", 1, 1, 12, 1, false,
            { u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s, u"10"_s, u"11"_s,
                u"12"_s } },
        { "step 0", 5, 0, 3, 2, false, { u"05"_s, u"05"_s, u"05"_s } },
        { "negative, same figures on", -2, 1, 5, 2, true, { u"-2"_s, u"-1"_s, u"00"_s, u"01"_s, u"02"_s } },
        { "negative, same figures off", -2, 1, 5, 2, false, { u"-2"_s, u"-1"_s, u"00"_s, u"01"_s, u"02"_s } },
        { "counting down", 3, -2, 4, 1, false, { u"3"_s, u"1"_s, u"-1"_s, u"-3"_s } },
        // Past the 32-bit range the text stays the true value.
        { "largest first number and step", INT_MAX, INT_MAX, 3, 1, true,
            { u"2147483647"_s, u"4294967294"_s, u"6442450941"_s } },
        { "smallest first number", INT_MIN, -1, 2, 1, true, { u"-2147483648"_s, u"-2147483649"_s } },
        // W is the width of 3 + INT_MAX - 1, computed without overflow.
        { "common width past the 32-bit range", INT_MAX, -1, 3, 1, true,
            { u"2147483647"_s, u"2147483646"_s, u"2147483645"_s } },
        { "common width counts a minus sign", -5, 10, 2, 1, true, { u"-5"_s, u"05"_s } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new row set per case keeps one preview from leaking into the next. The row count must
        // match the length of the numbers list, since whole lists are compared below.
        EngineTestRows rows(rowNames(c.rows));
        // Step 0 gives every row one name.
        EXPECT_EQ(rows.renamer->sequentialNumberWithPrefix(
                      u"p"_s, u"s"_s, u"jpg"_s, c.first, c.step, c.figures, c.same),
            c.step == 0 ? PPS_DUPLICATE : PPS_VALID);
        QStringList expected;
        for (const QString& number : c.numbers) {
            expected << u"p"_s + number + u"s.jpg"_s;
        }
        EXPECT_EQ(rows.destinations(), expected);
    }
}

TEST(FilesRenamerNumberingTest, ExtensionPrefixAndSuffix)
{
    struct Case
    {
        const char* what;
        QString prefix;
        QString suffix;
        // Three cases are told apart: no value keeps the row's extension, an empty string removes
        // it, and other text replaces it. Treating empty and absent alike would break one of the
        // first two cases below.
        std::optional<QString> extension;
        QStringList expected;
    };
    const Case cases[] = {
        { "each row keeps its own extension", u"p"_s, u"s"_s, std::nullopt, { u"p1s.txt"_s, u"p2s"_s } },
        { "an empty extension drops every one", u"p"_s, u"s"_s, QString(), { u"p1s"_s, u"p2s"_s } },
        { "one extension for all", u"p"_s, u"s"_s, u"jpg"_s, { u"p1s.jpg"_s, u"p2s.jpg"_s } },
        { "the number alone", QString(), QString(), std::nullopt, { u"1.txt"_s, u"2"_s } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second file has no extension, which shows that keeping a row's own extension adds no
        // stray dot: "b" becomes "p2s", not "p2s.".
        EngineTestRows rows({ u"a.txt"_s, u"b"_s });
        rows.renamer->sequentialNumberWithPrefix(c.prefix, c.suffix, c.extension, 1, 1, 1, false);
        EXPECT_EQ(rows.destinations(), c.expected);
    }
}

TEST(FilesRenamerNumberingTest, NumbersFollowTheViewOrderAndTheResultItsLastInvalidRow)
{
    EngineTestRows rows({ u"c.txt"_s, u"a.txt"_s, u"b.txt"_s });
    // This file is on disk but not among the rows, so the third row's new name "n3.txt" meets a
    // file that no rename in the list would move away.
    rows.dir.createFile(u"n3.txt"_s);
    // Sorting has to come before numbering, because numbers are given in the order the rows have
    // at the time of the call. Here a.txt moves to index 0 and gets 1.
    rows.renamer->sortPathPairsOrderBy(SORT_BY_NAME);
    // Two valid rows do not hide the one that fails: the call returns the third row's state.
    EXPECT_EQ(
        rows.renamer->sequentialNumberWithPrefix(u"n"_s, QString(), std::nullopt, 1, 1, 1, false), PPS_EXIST);
    EXPECT_EQ(rows.destinations(), (QStringList { u"n1.txt"_s, u"n2.txt"_s, u"n3.txt"_s }));
    EXPECT_EQ(rows.renamer->relativeSourcePathAtIndex(0), u"a.txt"_s);
    EXPECT_EQ(rows.states(), (QList<int> { PPS_VALID, PPS_VALID, PPS_EXIST }));

    // A slash in the prefix is found by each row's validation.
    EXPECT_EQ(rows.renamer->sequentialNumberWithPrefix(u"a/"_s, QString(), std::nullopt, 1, 1, 1, false),
        PPS_INVALID_CHARACTER);
}

TEST(FilesRenamerNumberingTest, AnEmptyListIsValid)
{
    // With no rows there is no last number to take a common width from, so the call with the same
    // width switched on must cope with a count of zero.
    EngineTestRows rows({});
    EXPECT_EQ(
        rows.renamer->sequentialNumberWithPrefix(u"p"_s, QString(), std::nullopt, 1, 1, 3, true), PPS_VALID);
    EXPECT_EQ(rows.renamer->removeExtension(), PPS_VALID);
}

} // namespace
} // namespace velno
