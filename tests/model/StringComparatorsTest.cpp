/*
 * Checks the orderings used for sorting paths: by name with and without letter case, by size, and
 * by date of change or creation. Each forward comparator is paired with its reverse, and both are
 * asked with the arguments in either order. The name orders work on strings alone and are also
 * tested as relations, over triples of awkward strings. The size and date orders read the disk, so
 * they run on a scratch folder, where a missing item must compare as same and leave a log line.
 */
#include "model/StringComparators.h"

#include "tests/model/LogCapture.h"
#include "tests/model/QtPrinters.h"
#include "tests/support/TestDir.h"

#include <QDateTime>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace velno {

using namespace Qt::StringLiterals;
namespace {

using Comparator = std::function<ComparisonResult(const QString&, const QString&)>;

// Negation swaps ascending and descending and leaves same alone, which needs the two to be
// opposite numbers around zero.
ComparisonResult flipped(ComparisonResult result)
{
    return ComparisonResult(-int(result));
}

// Checks a comparator and its reverse on (a, b) and on (b, a).
void expectInBothOrders(const Comparator& forward, const Comparator& reverse, const QString& a,
    const QString& b, ComparisonResult expected)
{
    // The expected value is the forward answer for (a, b). Asking four times also catches a
    // comparator that is right for one order of its arguments but not for the other.
    EXPECT_EQ(forward(a, b), expected);
    EXPECT_EQ(forward(b, a), flipped(expected));
    EXPECT_EQ(reverse(a, b), flipped(expected));
    EXPECT_EQ(reverse(b, a), expected);
}

TEST(StringComparatorsTest, NameOrdersAreNaturalWithAndWithoutCase)
{
    struct Case
    {
        QString a;
        QString b;
        ComparisonResult withCase;
        ComparisonResult withoutCase;
    };
    // The rows pin down where a digit run counts as a number and where plain code units decide.
    // "img2" comes before "img10" because 2 < 10; "a01" comes before "a1" because the numbers are
    // equal and '0' is below '1'. The 20-digit number does not fit in 64 bits, so digit runs must
    // be compared without overflowing.
    const Case cases[] = {
        { u"img2.jpg"_s, u"img10.jpg"_s, OrderedAscending, OrderedAscending },
        { u"apple.txt"_s, u"Zebra.txt"_s, OrderedDescending, OrderedAscending },
        { u"Report.TXT"_s, u"report.txt"_s, OrderedAscending, OrderedSame },
        { u"\u00c4rger"_s, u"\u00e4RGER"_s, OrderedAscending, OrderedSame },
        { u"a.txt"_s, u"a.txt"_s, OrderedSame, OrderedSame },
        // Equal numbers: plain code-unit order breaks the tie, so never same.
        { u"a01"_s, u"a1"_s, OrderedAscending, OrderedAscending },
        { u"A01"_s, u"a1"_s, OrderedAscending, OrderedAscending },
        // The whole relative path counts: a folder before its contents.
        { u"Photos"_s, u"Photos/a.jpg"_s, OrderedAscending, OrderedAscending },
        { u"n99999999999999999999"_s, u"n100000000000000000000"_s, OrderedAscending, OrderedAscending },
        { u"file 2"_s, u"file10"_s, OrderedAscending, OrderedAscending },
        { u"x_1"_s, u"x1"_s, OrderedDescending, OrderedDescending },
        { u""_s, u"a"_s, OrderedAscending, OrderedAscending },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.toStdString() + " vs " + c.b.toStdString());
        expectInBothOrders(compare, reverseCompare, c.a, c.b, c.withCase);
        expectInBothOrders(caseInsensitiveCompare, caseInsensitiveReverseCompare, c.a, c.b, c.withoutCase);
    }
}

// Sorting relies on both orders being total and consistent, and validation
// on the case-insensitive one answering same exactly for case-only changes.
TEST(StringComparatorsTest, NameOrdersAreTotalAndSameOnlyForCaseOnlyDifferences)
{
    // Chosen to set the rules against each other: digit runs with leading zeros, letters whose
    // folding is unusual, surrogate pairs, a lone surrogate, a code unit above the surrogates and
    // the empty string. A mixture of code-unit and code-point order would show up as a failure of
    // one of the relations below.
    const QString strings[] = {
        u"a"_s,
        u"A"_s,
        u"a1"_s,
        u"A01"_s,
        u"a001"_s,
        u"a2"_s,
        u"a10"_s,
        u"a_"_s,
        u"b"_s,
        u"\u03a3\u0391\u03a3"_s, // final and medial sigma fold alike
        u"\u03c3\u03b1\u03c2"_s,
        u"\u212a"_s, // Kelvin sign folds to k
        u"k"_s,
        u"stra\u00dfe"_s,
        u"STRASSE"_s,
        u"\U00010400x"_s, // Deseret capital and small letter, outside the BMP
        u"\U00010428X"_s,
        QString(QChar(0xdcff)), // a byte of a name that is not UTF-8
        u"\uffff"_s,
        u"9"_s,
        u""_s,
    };
    for (const QString& a : strings) {
        for (const QString& b : strings) {
            SCOPED_TRACE(a.toStdString() + " vs " + b.toStdString());
            // With case, same means identical strings. Without case, the yardstick is QString's
            // own case-insensitive comparison, so the two have to agree on what a case-only change
            // is.
            EXPECT_EQ(compare(a, b) == OrderedSame, a == b);
            EXPECT_EQ(caseInsensitiveCompare(a, b) == OrderedSame, a.compare(b, Qt::CaseInsensitive) == 0);
            // Swapping the arguments must turn the answer round, otherwise a sort could depend on
            // the order in which it meets its elements.
            EXPECT_EQ(compare(a, b), flipped(compare(b, a)));
            EXPECT_EQ(caseInsensitiveCompare(a, b), flipped(caseInsensitiveCompare(b, a)));
            for (const QString& c : strings) {
                for (const Comparator& order : { Comparator(compare), Comparator(caseInsensitiveCompare) }) {
                    // Not descending means "before or same", so ties are part of the test: if a is
                    // not after b and b is not after c, then a must not be after c. With 21
                    // strings this runs through 9261 triples for each order.
                    if (order(a, b) != OrderedDescending && order(b, c) != OrderedDescending) {
                        EXPECT_NE(order(a, c), OrderedDescending)
                            << "not transitive through " << c.toStdString();
                    }
                }
            }
        }
    }
}

// Google Test makes a new fixture object for each test, so every test starts with a folder of its
// own.
class AttributeComparatorsTest : public ::testing::Test
{
protected:
    test::TestDir dir;
};

TEST_F(AttributeComparatorsTest, SizesCompareByTheEntryItself)
{
    // The names are chosen so that plain text order, b10, b2000, b300, differs from the order by
    // size, 10, 300, 2000.
    dir.createFile(u"b10"_s, QByteArray(10, 'x'));
    dir.createFile(u"b2000"_s, QByteArray(2000, 'x'));
    dir.createFile(u"b300"_s, QByteArray(300, 'x'));
    // A link is judged by its own entry: five bytes of target text, not 2000.
    ASSERT_TRUE(QFile::link(u"b2000"_s, dir.absolute(u"link"_s)));
    struct Case
    {
        QString a;
        QString b;
        ComparisonResult expected;
    };
    // In the last row the link's 5 bytes come before 10. Had the link been followed, 2000 would
    // come after it and the answer would be descending.
    const Case cases[] = {
        { u"b10"_s, u"b300"_s, OrderedAscending },
        { u"b300"_s, u"b2000"_s, OrderedAscending },
        { u"b10"_s, u"b10"_s, OrderedSame },
        { u"link"_s, u"b10"_s, OrderedAscending },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.toStdString() + " vs " + c.b.toStdString());
        expectInBothOrders(compareSize, reverseCompareSize, dir.absolute(c.a), dir.absolute(c.b), c.expected);
    }
}

TEST_F(AttributeComparatorsTest, DatesCompareChronologically)
{
    const QDateTime now = QDateTime::currentDateTime();
    // The older modification date goes to the file made first, so both kinds of date put "old"
    // before "new", and the creation check holds with either source.
    dir.createFile(u"old"_s, QByteArray(), now.addDays(-2));
    // Birth times come from a coarse clock; two files made at once may share one.
    QThread::msleep(30);
    dir.createFile(u"new"_s, QByteArray(), now.addDays(-1));
    expectInBothOrders(compareDateModified, reverseCompareDateModified, dir.absolute(u"old"_s),
        dir.absolute(u"new"_s), OrderedAscending);
    expectInBothOrders(compareDateModified, reverseCompareDateModified, dir.absolute(u"old"_s),
        dir.absolute(u"old"_s), OrderedSame);
    // Birth times (or, without them, the modification dates above) follow the
    // order of creation.
    expectInBothOrders(compareDateCreated, reverseCompareDateCreated, dir.absolute(u"old"_s),
        dir.absolute(u"new"_s), OrderedAscending);
}

// A sort may meet an item that has just gone. The comparison then answers same, whichever side is
// missing, and the log line names the comparator that was asked.
TEST_F(AttributeComparatorsTest, MissingItemComparesAsSameAndLogsOneLine)
{
    dir.createFile(u"present"_s, QByteArray(5, 'x'));
    struct Case
    {
        const char* name;
        Comparator comparator;
        QString line;
    };
    const Case cases[] = {
        { "compareSize", compareSize, u"compareSize:  File not exist"_s },
        { "reverseCompareSize", reverseCompareSize, u"reverseCompareSize:  File not exist"_s },
        { "compareDateModified", compareDateModified, u"compareDateModified:  File not exist"_s },
        { "reverseCompareDateModified", reverseCompareDateModified,
            u"reverseCompareDateModified:  File not exist"_s },
        { "compareDateCreated", compareDateCreated, u"compareDateCreated:  File not exist"_s },
        { "reverseCompareDateCreated", reverseCompareDateCreated,
            u"reverseCompareDateCreated:  File not exist"_s },
    };
    const QString present = dir.absolute(u"present"_s);
    const QString missing = dir.absolute(u"missing"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each row, so the lines counted below belong to one comparator.
        test::LogCapture log;
        EXPECT_EQ(c.comparator(missing, present), OrderedSame);
        EXPECT_EQ(c.comparator(present, missing), OrderedSame);
        EXPECT_EQ(c.comparator(missing, missing), OrderedSame);
        // Three calls, three lines: the last call has two missing items and still logs one line.
        EXPECT_EQ(log.lines(), QStringList({ c.line, c.line, c.line }));
        // Emptied so that the next check sees what the comparison of two present items logs, which
        // must be nothing.
        log.lines().clear();
        c.comparator(present, present);
        EXPECT_TRUE(log.lines().isEmpty());
    }
}

} // namespace
} // namespace velno
