/*
 * Runs the name generators on small lists and compares the new names, the row states and the
 * result of the run with worked values. The first tests are tables: for each case a list is built,
 * an entry point is called and the destinations are read back. Later tests send the names through
 * a Perl script and cover its failures, such as a rejected expression, a row that takes too long
 * or a script that is not there. The last one makes previews on a copy, which reach the list only
 * when they are taken over.
 */
#include "engine/FilesRenamer.h"

#include "tests/engine/EngineTestRows.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace velno {
namespace {

using test::EngineTestRows;
using test::TestDir;
using namespace Qt::StringLiterals;

// Global because the message handler below is a plain function pointer and cannot carry a capture.
// It must be cleared before a run, or lines of an earlier one would be counted.
QStringList gLogLines;

// Keeps just the text, which is all the test compares; the type and the place of the message are
// dropped.
void collectLogLine(QtMsgType, const QMessageLogContext&, const QString& message)
{
    gLogLines << message;
}

// A missing name part and an empty one join alike: the dot is written even then, so a lost name
// shows as .txt, or as a lone dot when the extension is empty too. A name without an extension
// gets no dot.
TEST(FilesRenamerGenerationTest, JoiningNamePartAndExtension)
{
    struct Case
    {
        std::optional<QString> namePart;
        QString extension;
        QString joined;
    };
    const Case cases[] = {
        { QString(), QString(), QStringLiteral(".") },
        { QString(), QStringLiteral("txt"), QStringLiteral(".txt") },
        { std::nullopt, QStringLiteral("txt"), QStringLiteral(".txt") },
        { QStringLiteral("abc"), QString(), QStringLiteral("abc") },
        { QStringLiteral("abc"), QStringLiteral("txt"), QStringLiteral("abc.txt") },
    };
    for (const Case& c : cases) {
        // An optional without a value has no text of its own, so the trace writes (none), which
        // tells a missing part from an empty one.
        SCOPED_TRACE(
            (c.namePart.value_or(QStringLiteral("(none)")) + QLatin1Char('|') + c.extension).toStdString());
        // The extension is passed first and the name part second, the reverse of their order in
        // the result.
        EXPECT_EQ(FilesRenamer::stringAppendedExtension(c.extension, c.namePart), c.joined);
    }
}

// Each case is a list of one row, so the result of the run must be the state of that row. The last
// three arguments of findString are, in order, ignoring case, replacing all matches and preserving
// the extension: with false, false, true only the first small a of AaAa.txt goes, which gives
// AxAa.txt.
TEST(FilesRenamerGenerationTest, EachEntryPointGivesTheWorkedName)
{
    using Run = std::function<int(FilesRenamer&)>;
    // U+DCE9 is half of a surrogate pair without its partner, made of U+DC00 plus the byte. A
    // mapping that dropped or replaced it would change a byte of the name on disk.
    const QString lone(QChar(0xDCE9));
    struct Case
    {
        const char* what;
        QString name;
        Run run;
        QString expected;
        // Checked only where the worked case is about the state; a change of
        // letter case alone gives PPS_CASE_ONLY.
        std::optional<int> state = std::nullopt;
    };
    // In the last two cases removeCharacters gets a count of 10 and a start of 0. With the
    // extension preserved only the a of a.txt goes, and .txt is left, a name that begins with a
    // dot. Nothing is left of abc, and the join then gives a lone dot, which counts as no name.
    const Case cases[] = {
        { "find, case-insensitive, all", QStringLiteral("aAa.txt"),
            [](FilesRenamer& r) { return r.findString(u"a"_s, u"x"_s, true, true, true); },
            QStringLiteral("xxx.txt") },
        { "find, with case, first only", QStringLiteral("AaAa.txt"),
            [](FilesRenamer& r) { return r.findString(u"a"_s, u"x"_s, false, false, true); },
            QStringLiteral("AxAa.txt") },
        { "find leaves a preserved extension alone", QStringLiteral("test.txt"),
            [](FilesRenamer& r) { return r.findString(u"t"_s, u"T"_s, false, true, true); },
            QStringLiteral("TesT.txt") },
        { "find reaches the extension when not preserved", QStringLiteral("test.txt"),
            [](FilesRenamer& r) { return r.findString(u"t"_s, u"T"_s, false, true, false); },
            QStringLiteral("TesT.TxT") },
        { "upper, extension preserved", QStringLiteral("abc.txt"),
            [](FilesRenamer& r) { return r.changeCharactersToUppercasesWithExtensionPreserved(true); },
            QStringLiteral("ABC.txt") },
        { "upper, whole name", QStringLiteral("abc.txt"),
            [](FilesRenamer& r) { return r.changeCharactersToUppercasesWithExtensionPreserved(false); },
            QStringLiteral("ABC.TXT") },
        { "upper, only the last extension splits off", QStringLiteral("a.tar.gz"),
            [](FilesRenamer& r) { return r.changeCharactersToUppercasesWithExtensionPreserved(true); },
            QStringLiteral("A.TAR.gz") },
        { "upper, no extension to preserve", QStringLiteral("readme"),
            [](FilesRenamer& r) { return r.changeCharactersToUppercasesWithExtensionPreserved(true); },
            QStringLiteral("README") },
        { "upper, full mapping", QStringLiteral("straße"),
            [](FilesRenamer& r) { return r.changeCharactersToUppercasesWithExtensionPreserved(false); },
            QStringLiteral("STRASSE") },
        { "lower, beyond ASCII", QStringLiteral("ÀÉÎ.TXT"),
            [](FilesRenamer& r) { return r.changeCharactersToLowercasesWithExtensionPreserved(true); },
            QStringLiteral("àéî.TXT") },
        { "capitalise words between white space", QStringLiteral("hello wORLD  o'neil\tmc-donald.TXT"),
            [](FilesRenamer& r) { return r.changeCharactersCapitalizedWithExtensionPreserved(true); },
            QStringLiteral("Hello World  O'neil\tMc-donald.TXT") },
        { "capitalise the whole name", QStringLiteral("my file.TXT"),
            [](FilesRenamer& r) { return r.changeCharactersCapitalizedWithExtensionPreserved(false); },
            QStringLiteral("My File.txt") },
        // Title case differs from upper case for the digraphs.
        { "capitalise to title case", QStringLiteral("ǆemal ÉLAN"),
            [](FilesRenamer& r) { return r.changeCharactersCapitalizedWithExtensionPreserved(false); },
            QStringLiteral("ǅemal Élan") },
        // U+10428 and U+10400: a small and a capital letter outside the BMP.
        { "capitalise a letter outside the BMP", QStringLiteral("\U00010428\U00010400 \U00010400"),
            [](FilesRenamer& r) { return r.changeCharactersCapitalizedWithExtensionPreserved(false); },
            QStringLiteral("\U00010400\U00010428 \U00010400") },
        // A byte of a name that is not UTF-8 is held as a lone surrogate
        // (here the byte E9) and must come through every case mapping.
        { "upper keeps a lone surrogate", u"caf"_s + lone + u".txt"_s,
            [](FilesRenamer& r) { return r.changeCharactersToUppercasesWithExtensionPreserved(false); },
            u"CAF"_s + lone + u".TXT"_s },
        { "lower keeps a lone surrogate", u"CAF"_s + lone,
            [](FilesRenamer& r) { return r.changeCharactersToLowercasesWithExtensionPreserved(false); },
            u"caf"_s + lone },
        { "capitalise keeps a lone surrogate", lone + u"ABC DE"_s + lone + u"F"_s,
            [](FilesRenamer& r) { return r.changeCharactersCapitalizedWithExtensionPreserved(false); },
            lone + u"abc De"_s + lone + u"f"_s },
        { "add at beginning", QStringLiteral("a.txt"),
            [](FilesRenamer& r) { return r.addStringAtBegging(u"x"_s); }, QStringLiteral("xa.txt") },
        { "add at end", QStringLiteral("a.txt"), [](FilesRenamer& r) { return r.addStringAtEnd(u"x"_s); },
            QStringLiteral("a.txtx") },
        { "add before extension", QStringLiteral("a.txt"),
            [](FilesRenamer& r) { return r.addStringBeforeExtension(u"x"_s); }, QStringLiteral("ax.txt") },
        { "add at end, no extension", QStringLiteral("a"),
            [](FilesRenamer& r) { return r.addStringAtEnd(u"x"_s); }, QStringLiteral("ax") },
        { "add before extension, no extension", QStringLiteral("a"),
            [](FilesRenamer& r) { return r.addStringBeforeExtension(u"x"_s); }, QStringLiteral("ax") },
        { "add extension", QStringLiteral("a.txt"), [](FilesRenamer& r) { return r.addExtension(u"bak"_s); },
            QStringLiteral("a.txt.bak") },
        { "change extension", QStringLiteral("a.txt"),
            [](FilesRenamer& r) { return r.changeExtension(u"bak"_s); }, QStringLiteral("a.bak") },
        { "change extension of a name without one", QStringLiteral("a"),
            [](FilesRenamer& r) { return r.changeExtension(u"bak"_s); }, QStringLiteral("a.bak") },
        { "remove extension", QStringLiteral("a.tar.gz"), [](FilesRenamer& r) { return r.removeExtension(); },
            QStringLiteral("a.tar") },
        { "remove extension of a name without one", QStringLiteral("a"),
            [](FilesRenamer& r) { return r.removeExtension(); }, QStringLiteral("a"), PPS_UNCHANGED },
        { "remove every character, extension preserved", QStringLiteral("a.txt"),
            [](FilesRenamer& r) { return r.removeCharacters(10, 0, true); }, QStringLiteral(".txt"),
            PPS_DOT_BEGINNING },
        { "remove every character of the whole name", QStringLiteral("abc"),
            [](FilesRenamer& r) { return r.removeCharacters(10, 0, false); }, QStringLiteral("."),
            PPS_NO_NAME },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new list for each case keeps names and states of the cases before out of this one.
        EngineTestRows rows({ c.name });
        const int result = c.run(*rows.renamer);
        EXPECT_EQ(rows.destinations(), QStringList { c.expected });
        // Holds the result to the row's own state in all cases; a worked state is checked on top
        // where the case gives one.
        EXPECT_EQ(result, rows.renamer->pathPairStateAtIndex(0));
        if (c.state) {
            EXPECT_EQ(result, *c.state);
        }
    }
}

// The small form of a capital sigma depends on its neighbours: ς when a cased letter stands before
// it and none after it, otherwise σ. In ΟΔΟΣ ΚΑΙ the space ends the word and gives ς. In ΟΔΟΣ.TXT,
// mapped as a whole, the T behind the stop counts as following, which gives σ.
TEST(FilesRenamerGenerationTest, CapitalSigmaEndingAWordBecomesFinalSigma)
{
    struct Case
    {
        QString name;
        QString lower;
        QString capitalized;
    };
    const Case cases[] = {
        { u"ΟΔΟΣ ΚΑΙ ΣΟΦΙΑ.txt"_s, u"οδος και σοφια.txt"_s, u"Οδος Και Σοφια.txt"_s },
        // The word's first letter is the context of the rest.
        { u"ΑΣ"_s, u"ας"_s, u"Ας"_s },
        { u"Σ"_s, u"σ"_s, u"Σ"_s },
        // Marks and a stop pass unseen: a cased letter after them keeps σ.
        { u"ΑΣ́Β"_s, u"ασ́β"_s, u"Ασ́β"_s },
        { u"ΑΣ'Α ΑΣ́"_s, u"ασ'α ας́"_s, u"Ασ'α Ας́"_s },
        { u"ΟΔΟΣ.TXT"_s, u"οδοσ.txt"_s, u"Οδοσ.txt"_s },
        { u"ΑΣ1"_s, u"ας1"_s, u"Ας1"_s },
        // A byte that is not UTF-8 is no letter.
        { u"ΑΣ"_s + QChar(0xdcff), u"ας"_s + QChar(0xdcff), u"Ας"_s + QChar(0xdcff) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EngineTestRows rows({ c.name });
        rows.renamer->changeCharactersToLowercasesWithExtensionPreserved(false);
        EXPECT_EQ(rows.destinations(), QStringList { c.lower });
        // The second run starts from the source name again and not from the lower-case preview
        // above, so one list serves both mappings.
        rows.renamer->changeCharactersCapitalizedWithExtensionPreserved(false);
        EXPECT_EQ(rows.destinations(), QStringList { c.capitalized });
    }
}

// A positive count removes forward from the start. A negative one mirrors this from the end, and
// the start is then counted from the end too. For -2 and 1 on abcdef the f is passed over and d
// and e go, which leaves abcf. For -5 and 2 only the four characters before ef can be taken, so
// the count is cut to what is there.
TEST(FilesRenamerGenerationTest, RemovingCharacters)
{
    struct Case
    {
        int count;
        int start;
        QString name;
        QString expected;
    };
    // In the cases with U+1F600, a is code unit 0, the emoji fills units 1 and 2, and b is unit 3.
    // Taking only unit 1 or only unit 2 would leave half a pair, so both go and ab remains.
    const QString abcdef = QStringLiteral("abcdef");
    // An emptied name part shows as "." (joined with no extension).
    const Case cases[] = {
        { 2, 0, abcdef, QStringLiteral("cdef") },
        { 10, 0, abcdef, QStringLiteral(".") },
        { 2, 3, abcdef, QStringLiteral("abcf") },
        { 5, 3, abcdef, QStringLiteral("abc") },
        { 3, 6, abcdef, abcdef },
        { 0, 2, abcdef, abcdef },
        { -2, 0, abcdef, QStringLiteral("abcd") },
        { -10, 0, abcdef, QStringLiteral(".") },
        { -2, 1, abcdef, QStringLiteral("abcf") },
        { -5, 2, abcdef, QStringLiteral("ef") },
        { -1, 6, abcdef, abcdef },
        // A negative start counts as 0.
        { 2, -3, abcdef, QStringLiteral("cdef") },
        { -2, -1, abcdef, QStringLiteral("abcd") },
        // Counts at the ends of the integer range neither wrap nor crash.
        { INT_MAX, 3, abcdef, QStringLiteral("abc") },
        { INT_MIN, 0, abcdef, QStringLiteral(".") },
        { INT_MIN, INT_MAX, abcdef, abcdef },
        // A bound inside a surrogate pair takes the whole character.
        { 1, 1, QStringLiteral("a\U0001F600b"), QStringLiteral("ab") },
        { 1, 2, QStringLiteral("a\U0001F600b"), QStringLiteral("ab") },
        { -1, 1, QStringLiteral("a\U0001F600b"), QStringLiteral("ab") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 N %2 S %3").arg(c.name).arg(c.count).arg(c.start).toStdString());
        EngineTestRows rows({ c.name });
        // None of the names has an extension, so nothing is preserved and the positions run over
        // the whole string.
        rows.renamer->removeCharacters(c.count, c.start, false);
        EXPECT_EQ(rows.destinations(), QStringList { c.expected });
    }
}

// A run over several rows has one state to report. The last refused row decides it. With none
// refused, the last row in a state other than valid does, and PPS_VALID is left for lists whose
// rows are all valid or that have no rows. For e1, v1, u the result is PPS_EXIST although the
// unchanged u comes later.
TEST(FilesRenamerGenerationTest, RunResultIsTheLastRefusedStateElseTheLastBenignOne)
{
    struct Case
    {
        QStringList rows;
        QList<int> states;
        int result;
    };
    // Replacing "1" by "2": e1 meets the existing e2, v1 is free, u has no "1".
    const Case cases[] = {
        // A refused row outranks the benign ones in any order.
        { { u"e1"_s, u"v1"_s, u"u"_s }, { PPS_EXIST, PPS_VALID, PPS_UNCHANGED }, PPS_EXIST },
        { { u"u"_s, u"v1"_s, u"e1"_s }, { PPS_UNCHANGED, PPS_VALID, PPS_EXIST }, PPS_EXIST },
        { { u"v1"_s, u"w1"_s }, { PPS_VALID, PPS_VALID }, PPS_VALID },
        { {}, {}, PPS_VALID },
        // Upper case: a case-only change and an unchanged name count alike.
        { { u"B"_s, u"a"_s }, { PPS_UNCHANGED, PPS_CASE_ONLY }, PPS_CASE_ONLY },
        { { u"a"_s, u"B"_s }, { PPS_CASE_ONLY, PPS_UNCHANGED }, PPS_UNCHANGED },
        // c meets the existing C, another item.
        { { u"c"_s, u"B"_s, u"a"_s }, { PPS_EXIST, PPS_UNCHANGED, PPS_CASE_ONLY }, PPS_EXIST },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows.join(QLatin1Char(' ')).toStdString());
        EngineTestRows rows(c.rows);
        // These two are on disk but not in the list, so no row will move them out of the way, and
        // a row that would take one of their names is refused.
        rows.dir.createFiles({ u"e2"_s, u"C"_s });
        // A row named B marks the upper-case cases; the others replace 1 by 2. A new upper-case
        // case therefore needs such a row.
        const bool upper = c.rows.contains(u"B"_s);
        const int result = upper ? rows.renamer->changeCharactersToUppercasesWithExtensionPreserved(false)
                                 : rows.renamer->findString(u"1"_s, u"2"_s, false, true, false);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(rows.states(), c.states);
    }
}

// Called through the driver, this method makes no name part: a.txt is left with .txt, and b, which
// has no extension either, with a lone dot. Both rows are refused, and the state of the later one
// is the result.
TEST(FilesRenamerGenerationTest, SequentialNumberThroughTheDriverLogsAndGivesOnlyTheExtension)
{
    EngineTestRows rows({ u"a.txt"_s, u"b"_s });
    gLogLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectLogLine);
    const int result = rows.renamer->makeRenamedFilenamesWithMethod(SEQUENTIAL_NUMBER, {}, true);
    // The former handler goes back before the checks, so that no later message of the test program
    // lands in the list, whatever the checks find.
    qInstallMessageHandler(previous);
    // "." would name the folder itself: no name at all.
    EXPECT_EQ(rows.states(), (QList<int> { PPS_DOT_BEGINNING, PPS_NO_NAME }));
    EXPECT_EQ(result, PPS_NO_NAME);
    EXPECT_EQ(rows.destinations(), (QStringList { u".txt"_s, u"."_s }));
    // Two equal lines, because the message comes once for each row and not once for the run.
    EXPECT_EQ(gLogLines, QStringList(2, u"'SEQUENTIAL_NUMBER' cannot be handled."_s));
}

// An unknown method number leaves names and states as the last preview made them and reports
// PPS_VALID. SEQUENTIAL_NUMBER, which is known but not handled by the driver, replaces them
// instead.
TEST(FilesRenamerGenerationTest, AnUnknownMethodChangesNoRow)
{
    EngineTestRows rows({ u"a.txt"_s, u"b.txt"_s });
    rows.renamer->changeExtension(u"txt"_s);
    // Gives names that differ from the sources, so a method that reset the rows would be noticed.
    rows.renamer->addStringAtEnd(u"x"_s);
    for (const int method : { -1, 13, INT_MAX }) {
        SCOPED_TRACE(method);
        EXPECT_EQ(rows.renamer->makeRenamedFilenamesWithMethod(method, {}, false), PPS_VALID);
        EXPECT_EQ(rows.destinations(), (QStringList { u"a.txtx"_s, u"b.txtx"_s }));
        EXPECT_EQ(rows.states(), (QList<int> { PPS_VALID, PPS_VALID }));
    }
}

// With case ignored, img1 and IMG22 both match, and $1 puts their digits behind photo_. Grüße does
// not match and stays unchanged, and this state is reported over the valid ones.
TEST(FilesRenamerGenerationTest, RegularExpressionThroughTheScript)
{
    EngineTestRows rows(
        { u"img1.jpg"_s, u"IMG22.jpg"_s, u"Grüße.jpg"_s }, QStringLiteral(VELNO_SHARE_DIR "/regex.pl"));
    FilesRenamer& renamer = *rows.renamer;
    EXPECT_EQ(
        renamer.regularExpressionFindString(u"^img(\\d+)"_s, u"photo_$1"_s, true, true, true), PPS_UNCHANGED);
    EXPECT_EQ(rows.destinations(), (QStringList { u"photo_1.jpg"_s, u"photo_22.jpg"_s, u"Grüße.jpg"_s }));

    // Options reach the script in their slots: case-sensitive, first match only.
    EXPECT_EQ(renamer.regularExpressionFindString(u"[a-zü]"_s, u"_"_s, false, false, true), PPS_UNCHANGED);
    // Only the first small letter of each name goes: the i of img1 and the r of Grüße. IMG22 has
    // none and is unchanged, and its state is the result of the run although a valid row follows
    // it.
    EXPECT_EQ(rows.destinations(), (QStringList { u"_mg1.jpg"_s, u"IMG22.jpg"_s, u"G_üße.jpg"_s }));
}

// The expression lacks its closing bracket, so it fails for the list as a whole and not for single
// rows. The rows keep the names of the preview before but lose their ticks.
TEST(FilesRenamerGenerationTest, ARejectedExpressionMarksEveryRowAndKeepsItsName)
{
    EngineTestRows rows({ u"a.txt"_s, u"b.txt"_s }, QStringLiteral(VELNO_SHARE_DIR "/regex.pl"));
    FilesRenamer& renamer = *rows.renamer;
    // Gives the rows names that differ from their sources; without this a name that was kept could
    // not be told from one that was reset.
    renamer.addStringAtBegging(u"x"_s);
    EXPECT_EQ(
        renamer.regularExpressionFindString(u"(unclosed"_s, u"y"_s, false, true, true), PPS_INVALID_REGEXP);
    EXPECT_EQ(rows.states(), (QList<int> { PPS_INVALID_REGEXP, PPS_INVALID_REGEXP }));
    EXPECT_EQ(rows.destinations(), (QStringList { u"xa.txt"_s, u"xb.txt"_s }));
    EXPECT_FALSE(renamer.actualRenamingAtIndex(0));
    EXPECT_FALSE(renamer.actualRenamingAtIndex(1));
}

// The list goes through one interpreter; a row on which the expression runs
// past the time limit is refused as timed out, the others as usual.
TEST(FilesRenamerGenerationTest, ARowPastTheTimeLimitIsRefusedAsTimedOut)
{
    // Forty letters a give the group (.*a){30} a huge number of ways to share them out, which
    // takes far longer than the limit. The names b and ab cannot hold thirty of them, so that
    // branch fails at once there and the plain b matches.
    const QString endless = QString(40, u'a') + u".txt"_s;
    EngineTestRows rows({ u"b.txt"_s, endless, u"ab.txt"_s }, QStringLiteral(VELNO_SHARE_DIR "/regex.pl"));
    FilesRenamer& renamer = *rows.renamer;
    // Short, so that the test ends soon, yet long enough for the two quick rows to finish.
    renamer.setRegexTimeLimit(std::chrono::milliseconds(300));
    EXPECT_EQ(renamer.regularExpressionFindString(u"^(.*a){30}|b"_s, u"c"_s, false, true, true),
        PPS_INVALID_REGEXP);
    // No preview came before this one, so the row in the middle has no new name to show. The row
    // after it is still worked on.
    EXPECT_EQ(rows.destinations(), (QStringList { u"c.txt"_s, QString(), u"ac.txt"_s }));
    EXPECT_EQ(rows.states(), (QList<int> { PPS_VALID, PPS_INVALID_REGEXP, PPS_VALID }));
    EXPECT_TRUE(renamer.pathPairAtIndex(1)->regexTimedOut());
    EXPECT_FALSE(renamer.pathPairAtIndex(0)->regexTimedOut());

    // A rejected expression is not a timed-out one.
    EXPECT_EQ(renamer.regularExpressionFindString(u"(("_s, u"c"_s, false, true, true), PPS_INVALID_REGEXP);
    // The mark belongs to the last run: it was set on this row above and must go when the next
    // failure has another cause.
    EXPECT_FALSE(renamer.pathPairAtIndex(1)->regexTimedOut());
}

// A script that knows only the call of one name still renames every row.
TEST(FilesRenamerGenerationTest, AScriptOfOneNameACallRunsOncePerRow)
{
    TestDir scripts;
    // The script exits with 2 unless it gets four arguments, so a call that hands over the list in
    // another form fails and the renamer has to turn to one call per row. It prints n_ and its
    // first argument, which shows that each row had a call with its own name.
    scripts.createFile(u"old.pl"_s, "exit 2 unless @ARGV == 4; print \"n_$ARGV[0]\";");
    EngineTestRows rows({ u"a.txt"_s, u"b.txt"_s }, scripts.absolute(u"old.pl"_s));
    EXPECT_EQ(rows.renamer->regularExpressionFindString(u"x"_s, u"y"_s, false, true, true), PPS_VALID);
    EXPECT_EQ(rows.destinations(), (QStringList { u"n_a.txt"_s, u"n_b.txt"_s }));
}

// A failed launch says nothing about the expression, so it comes out as an exception and not as a
// state of the rows. Names and states stay those of the preview before.
TEST(FilesRenamerGenerationTest, AnInterpreterThatCannotStartStopsTheRunAndPassesThrough)
{
    TestDir scripts;
    EngineTestRows rows({ u"a.txt"_s, u"b.txt"_s }, scripts.absolute(u"missing.pl"_s));
    FilesRenamer& renamer = *rows.renamer;
    renamer.addStringAtBegging(u"x"_s);
    EXPECT_THROW(renamer.regularExpressionFindString(u"a"_s, u"b"_s, false, true, true), PerlLaunchException);
    EXPECT_EQ(rows.states(), (QList<int> { PPS_VALID, PPS_VALID }));
    EXPECT_EQ(rows.destinations(), (QStringList { u"xa.txt"_s, u"xb.txt"_s }));
}

// A preview made on a copy changes nothing of the list until it is taken
// over; stopped (every kind of step asks), it throws and the copy is all it
// touched. The list taken over is the copy's, sorting and all.
TEST(FilesRenamerGenerationTest, WorkOnACopyIsTheListsOnlyOnceTakenOverAndStopsWhenAsked)
{
    EngineTestRows rows({ u"a.txt"_s, u"b.txt"_s, u"xb.txt"_s }, QStringLiteral(VELNO_SHARE_DIR "/regex.pl"));
    FilesRenamer& renamer = *rows.renamer;
    // The order is now xb, b, a and no longer that of adding, so a takeover that lost the sorting
    // would show in the names checked below.
    renamer.sortPathPairsOrderBy(SORT_BY_NAME_REVERSE);
    renamer.addStringAtBegging(u"x"_s);
    const QStringList shown = rows.destinations();
    const QList<int> states = rows.states();

    // One preview is made by the renamer alone and one goes through the script, as both kinds have
    // to ask and to stop.
    const std::function<int(FilesRenamer&)> previews[] = {
        [](FilesRenamer& r) { return r.addStringAtBegging(u"y"_s); },
        [](FilesRenamer& r) { return r.regularExpressionFindString(u"^"_s, u"y"_s, false, true, true); },
    };
    for (const auto& preview : previews) {
        const std::unique_ptr<FilesRenamer> stopped = renamer.copyForWork();
        int asked = 0;
        // The answer false at the first question stops the work. The counter shows that nothing is
        // asked after the refusal.
        stopped->setProgress([&](int done, int total) {
            EXPECT_EQ(total, 3);
            EXPECT_LE(done, total);
            ++asked;
            return false;
        });
        EXPECT_THROW(preview(*stopped), WorkStopped);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(rows.destinations(), shown);

        const std::unique_ptr<FilesRenamer> copy = renamer.copyForWork();
        EXPECT_EQ(preview(*copy), PPS_VALID);
        EXPECT_EQ(rows.destinations(), shown);
        EXPECT_EQ(rows.states(), states);
        renamer.takeListOf(*copy);
        // The y goes before each source name and not before the x names shown until now, so xb.txt
        // becomes yxb.txt and b.txt becomes yb.txt.
        EXPECT_EQ(rows.destinations(), (QStringList { u"yxb.txt"_s, u"yb.txt"_s, u"ya.txt"_s }));
        // Puts the list back to the x names, so that it equals the saved names again when the loop
        // comes to the second preview.
        renamer.addStringAtBegging(u"x"_s);
    }
}

} // namespace
} // namespace velno
