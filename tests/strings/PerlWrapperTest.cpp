/*
 * Runs PerlWrapper with a real Perl interpreter, on the project's regex script and on small
 * scripts written into a temporary folder. Settings go into the wrapper first; then replace()
 * handles one text, or replaceEach() a list. A single call returns text or throws, with separate
 * exceptions for a rejected expression, a timeout and a failed launch, while a list reports one
 * RegexRowResult per text. List results are turned into strings by describe() and compared with
 * fixed strings or with what single calls give.
 */
#include "strings/PerlWrapper.h"

#include "platform/FileNameCodec.h"
#include "tests/support/TestDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <random>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velno {
namespace {

// The path is joined by literal concatenation, so VELNO_SHARE_DIR must be defined by the build as
// a string literal.
const QString kScript = QStringLiteral(VELNO_SHARE_DIR "/regex.pl");

// Uses a new wrapper for each call, so no option or text carries over from one case to the next.
// Exceptions from replace() pass through, which the rejection tests rely on.
QString run(const QString& origin, const QString& found, const QString& replacement, bool g, bool i)
{
    PerlWrapper wrapper(kScript);
    wrapper.setOriginalString(origin);
    wrapper.setStringToBeFound(found);
    wrapper.setStringToBeReplacedWith(replacement);
    wrapper.setOptionG(g);
    wrapper.setOptionI(i);
    return wrapper.replace();
}

// A script of the test's own in the test's folder.
QString writeScript(test::TestDir& dir, const QString& name, const QByteArray& body)
{
    dir.createFile(name, body);
    return dir.absolute(name);
}

// The string depends on the final state of two flags, not on the calls that led there: i, g, g, i
// still gives "gi", and turning g off after setting both leaves "i".
TEST(PerlWrapperTest, optionsStringFollowsBothFlagsGFirst)
{
    struct Step
    {
        char option;
        bool on;
    };
    struct Case
    {
        std::vector<Step> steps;
        const char* expected;
    };
    const Case cases[] = {
        { {}, "" },
        { { { 'g', true } }, "g" },
        { { { 'i', true } }, "i" },
        { { { 'g', true }, { 'i', true } }, "gi" },
        { { { 'i', true }, { 'g', true } }, "gi" },
        { { { 'i', true }, { 'g', true }, { 'g', true }, { 'i', true } }, "gi" },
        { { { 'g', true }, { 'i', true }, { 'g', false } }, "i" },
        { { { 'g', false }, { 'i', false } }, "" },
    };
    for (const Case& c : cases) {
        PerlWrapper wrapper(kScript);
        std::string trace;
        for (const Step& step : c.steps) {
            // std::string(1, option) makes a one-letter string; adding the char to a literal would
            // move a pointer instead. Setting i, then g, is traced as "i+ g+ ".
            trace += std::string(1, step.option) + (step.on ? "+ " : "- ");
            if (step.option == 'g') {
                wrapper.setOptionG(step.on);
            } else {
                wrapper.setOptionI(step.on);
            }
        }
        // The trace is set after the loop, when the text is complete.
        SCOPED_TRACE(trace);
        EXPECT_EQ(wrapper.options(), QLatin1String(c.expected));
    }
}

TEST(PerlWrapperTest, regexWorkedCases)
{
    struct Case
    {
        const char16_t* origin;
        const char16_t* found;
        const char16_t* replacement;
        bool g;
        bool i;
        const char16_t* expected;
    };
    const Case cases[] = {
        // Options.
        { u"Photo photo PHOTO", u"photo", u"img", false, false, u"Photo img PHOTO" },
        { u"Photo photo PHOTO", u"photo", u"img", true, false, u"Photo img PHOTO" },
        { u"Photo photo PHOTO", u"photo", u"img", false, true, u"img photo PHOTO" },
        { u"Photo photo PHOTO", u"photo", u"img", true, true, u"img img img" },
        { u"no match", u"x+", u"y", true, true, u"no match" },
        // Non-ASCII: "." is one character, "i" folds non-ASCII letters.
        { u"Grüße.txt", u"ü", u"ue", true, false, u"Grueße.txt" },
        { u"ÄRGER.txt", u"^ä(.)", u"[$1]", false, true, u"[R]GER.txt" },
        { u"日本語.txt", u"^(.)(.)", u"$2$1", false, false, u"本日語.txt" },
        { u"a\U00010400b", u"a.b", u"ok", false, false, u"ok" },
        // Groups: numbered, braced, whole match, named, absent.
        { u"f0042.txt", u"^f(\\d+)", u"g_$1", false, false, u"g_0042.txt" },
        { u"2024-05-17", u"(\\d+)-(\\d+)-(\\d+)", u"$3.$2.$1", false, false, u"17.05.2024" },
        { u"ab", u"(a)", u"${1}0", false, false, u"a0b" },
        { u"ab", u"a", u"<$&>", true, false, u"<a>b" },
        { u"abcdefghijkl", u"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)", u"$11$10$1", false, false, u"kjal" },
        { u"img_12", u"(?<name>[a-z]+)_(?<num>\\d+)", u"$+{num}-$+{name}", false, false, u"12-img" },
        { u"ab", u"(x)?b", u"[$1]", false, false, u"a[]" },
        // Case escapes.
        { u"hello wide world", u"(\\w)(\\w*)", u"\\u$1$2", true, false, u"Hello Wide World" },
        { u"foo bar", u"(\\w+) (\\w+)", u"\\U$1\\E $2", false, false, u"FOO bar" },
        { u"FOO BAR", u"(\\w+)", u"\\L$1", true, false, u"foo bar" },
        { u"mIXED", u"(\\w+)", u"\\u\\L$1", false, false, u"Mixed" },
        { u"ABC", u"(\\w+)", u"\\l$1", false, false, u"aBC" },
        { u"straße", u"(.+)", u"\\U$1", false, false, u"STRASSE" },
        { u"émile", u"(\\w+)", u"\\u$1", false, false, u"Émile" },
        // Escapes, and everything else literal.
        { u"price", u"price", u"\\$5 \\\\ $0 $x \\n \\1", false, false, u"$5 \\ $0 $x \\n \\1" },
        { u"a", u"a", u"@{[ 1+1 ]} ${\\ 'x'} @ARGV", false, false, u"@{[ 1+1 ]} ${\\ 'x'} @ARGV" },
        // The same without a backslash, "${" or "$+", which take a shorter way.
        { u"price", u"pr(i)ce", u"$0 $x $ $$1 $100 @{[ 1+1 ]} @ARGV", false, false,
            u"$0 $x $ $i 0 @{[ 1+1 ]} @ARGV" },
        // Empty matches with "g" go between characters, as in Perl.
        { u"abc", u"x*", u"-", true, false, u"-a-b-c-" },
        // A fresh string and pattern.
        { u"", u"^", u"new", false, false, u"new" },
    };
    for (const Case& c : cases) {
        // The row with \U00010400 holds a surrogate pair, two QString units, yet "." has to match
        // it as one character.
        const QString origin = QString::fromUtf16(c.origin);
        const QString found = QString::fromUtf16(c.found);
        const QString replacement = QString::fromUtf16(c.replacement);
        SCOPED_TRACE(QStringLiteral("'%1' =~ s/%2/%3/%4%5")
                         .arg(origin, found, replacement)
                         .arg(c.g ? QStringLiteral("g") : QString())
                         .arg(c.i ? QStringLiteral("i") : QString())
                         .toStdString());
        EXPECT_EQ(run(origin, found, replacement, c.g, c.i), QString::fromUtf16(c.expected));
    }
}

// The patterns fail for different reasons, such as an open group, a quantifier with nothing to
// repeat and a reference to a group that does not exist. The outcome must be the same exception
// whichever options are set.
TEST(PerlWrapperTest, invalidExpressionsAreRejectedWithEveryOption)
{
    const char16_t* patterns[]
        = { u"(", u"[a", u"a**", u"*", u"\\", u"(?<n>a)\\k<m>", u"\\p{NoSuchProperty}" };
    for (const char16_t* pattern : patterns) {
        // The counter serves as two bits: bit 0 turns on "g" and bit 1 turns on "i", so 0 to 3
        // covers the four combinations.
        for (int options = 0; options < 4; ++options) {
            SCOPED_TRACE(QString::fromUtf16(pattern).toStdString() + " options " + std::to_string(options));
            EXPECT_THROW(run(QStringLiteral("abc"), QString::fromUtf16(pattern), QStringLiteral("x"),
                             options & 1, options & 2),
                InvalidRegularExpressionException);
        }
    }
}

// Each text would create the marker file if Perl evaluated it. Replacements must come back
// literally, while patterns with code blocks must be rejected.
TEST(PerlWrapperTest, userTextIsNeverRunAsCode)
{
    test::TestDir dir;
    const QString marker = dir.absolute(QStringLiteral("ran"));
    const QString touch = QStringLiteral("system(\"touch %1\")").arg(marker);

    const QString replacements[] = {
        QStringLiteral("@{[ %1 ]}").arg(touch),
        QStringLiteral("${\\ %1 }").arg(touch),
        QStringLiteral("`touch %1`$(touch %1)").arg(marker),
    };
    for (const QString& replacement : replacements) {
        SCOPED_TRACE(replacement.toStdString());
        // The pattern matches the whole text "a", so the result is the replacement itself,
        // character for character.
        EXPECT_EQ(run(QStringLiteral("a"), QStringLiteral("a"), replacement, true, true), replacement);
    }

    const QString patterns[] = {
        QStringLiteral("(?{ %1 })a").arg(touch),
        QStringLiteral("(??{ %1 })").arg(touch),
        QStringLiteral("a(?{ %1 })").arg(touch),
    };
    for (const QString& pattern : patterns) {
        SCOPED_TRACE(pattern.toStdString());
        EXPECT_THROW(run(QStringLiteral("a"), pattern, QStringLiteral("b"), false, false),
            InvalidRegularExpressionException);
    }
    // One check at the end covers the attempts above, since any of them that ran would have left
    // the file behind.
    EXPECT_FALSE(dir.exists(QStringLiteral("ran")));
}

TEST(PerlWrapperTest, namesThatAreNotUtf8GoThroughByteForByte)
{
    // Decoded file names carry an invalid byte as one character; the
    // script must see it as one character too and give it back intact.
    struct Case
    {
        QByteArray origin;
        const char16_t* found;
        const char16_t* replacement;
        QByteArray expected;
    };
    // Some literals are split after \xff because a hex escape takes in every hex digit that
    // follows: "\xffb" would be read as one escape, too large for a char. The rows with "^a.c$"
    // and "(.)" show that the invalid byte counts as exactly one character.
    const Case cases[] = {
        { "a\xff"
          "b.txt",
            u"b", u"c",
            "a\xff"
            "c.txt" },
        { "a\xff"
          "c",
            u"^a.c$", u"x", "x" },
        { "\xc3\xa9\xfe", u"é", u"e", "e\xfe" },
        { "\xed\xa0\x80x", u"x", u"y", "\xed\xa0\x80y" },
        { "\xff", u"(.)", u"$1$1", "\xff\xff" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.origin.toHex().toStdString());
        const QString result = run(decodeFileName(c.origin), QString::fromUtf16(c.found),
            QString::fromUtf16(c.replacement), true, false);
        // The comparison is made on encoded bytes, the form a file name has on disk.
        EXPECT_EQ(encodeFileName(result), c.expected);
    }
}

TEST(PerlWrapperTest, scriptGetsFourArgumentsAsBytes)
{
    test::TestDir dir;
    // Prints the argument count and then each argument in hex, so the exact bytes show. In the
    // expected text, c3bc is "ü" in UTF-8, 612062 is "a b" and 6769 is "gi".
    const QString script = writeScript(dir, QStringLiteral("args.pl"),
        "print scalar(@ARGV), '|', join('|', map { unpack 'H*', $_ } @ARGV);\n");

    PerlWrapper fresh(script);
    // Settings never given are passed as empty arguments, not left out. The count is followed by
    // one bar, and joining four empty strings adds three more, hence "4||||".
    EXPECT_EQ(fresh.replace(), QStringLiteral("4||||"));

    PerlWrapper wrapper(script);
    wrapper.setOriginalString(decodeFileName(QByteArray("\xff")));
    wrapper.setStringToBeFound(QStringLiteral("ü"));
    wrapper.setStringToBeReplacedWith(QStringLiteral("a b"));
    wrapper.setOptionI(true);
    wrapper.setOptionG(true);
    EXPECT_EQ(wrapper.replace(), QStringLiteral("4|ff|c3bc|612062|6769"));
    // The settings persist for another call.
    EXPECT_EQ(wrapper.replace(), QStringLiteral("4|ff|c3bc|612062|6769"));
}

TEST(PerlWrapperTest, outputIsTakenWholeAndStatusDecides)
{
    struct Case
    {
        const char* name;
        QByteArray body;
        bool rejected;
        // Left empty in the rejected rows, where it is not compared.
        QByteArray expected;
    };
    // With exit status 0 the output is the result as it stands, its line end included. Any other
    // status, or death by a signal, rejects the expression whatever was printed. The large outputs
    // exceed a usual pipe buffer: a caller that waited for the exit before reading would leave the
    // child blocked in its print.
    const Case cases[] = {
        { "nothing", "exit 0;", false, "" },
        { "line end", "print \"new\\n\";", false, "new\n" },
        { "invalid UTF-8", "print \"a\\xff\\xfe\";", false, "a\xff\xfe" },
        { "large", "print 'x' x 5_000_000;", false, QByteArray(5'000'000, 'x') },
        { "exit 3", "print 'text'; exit 3;", true, "" },
        { "exit 1 after much output", "print 'x' x 1_000_000; exit 1;", true, "" },
        { "die", "die 'no';", true, "" },
        { "killed", "kill 'KILL', $$;", true, "" },
    };
    test::TestDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name becomes the file name, so script paths with spaces are covered too.
        PerlWrapper wrapper(writeScript(dir, QString::fromLatin1(c.name) + QStringLiteral(".pl"), c.body));
        if (c.rejected) {
            EXPECT_THROW(wrapper.replace(), InvalidRegularExpressionException);
        } else {
            EXPECT_EQ(encodeFileName(wrapper.replace()), c.expected);
        }
    }
}

TEST(PerlWrapperTest, childPastTheTimeLimitIsKilledAndRejected)
{
    // Each script writes its process id first, so the test can tell that
    // the child is gone (killed and reaped), not merely abandoned.
    struct Case
    {
        const char* name;
        QByteArray body;
    };
    // The second script shows that the end of output is not the end of the child, and that partial
    // output is no result. The third prints without pause, so arriving data must not put off the
    // limit.
    const Case cases[] = {
        { "sleeps", "sleep 60;" },
        { "closes its output and sleeps", "print 'partial'; close STDOUT; sleep 60;" },
        { "loops printing", "$| = 1; print 'x' while 1;" },
    };
    test::TestDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString pidFile = dir.absolute(QString::fromLatin1(c.name) + QStringLiteral(".pid"));
        // The id goes to the file named by the first argument, which is the original string set
        // below. Closing the handle flushes it before the script starts to sleep or loop.
        const QByteArray body = "open my $f, '>', $ARGV[0] or die; print $f $$; close $f;\n" + c.body;
        PerlWrapper wrapper(writeScript(dir, QString::fromLatin1(c.name) + QStringLiteral(".pl"), body));
        wrapper.setOriginalString(pidFile);
        // Perl must start and write its id within this time; a much shorter limit could kill it
        // before the file exists.
        wrapper.setTimeLimit(std::chrono::milliseconds(500));
        EXPECT_THROW(wrapper.replace(), InvalidRegularExpressionException);

        QFile file(pidFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const pid_t pid = file.readAll().toInt();
        // toInt() gives 0 for text that is no number, and kill() with 0 would address the test's
        // own process group.
        ASSERT_GT(pid, 0);
        // Signal 0 sends nothing and only probes for the process. A killed child that nobody has
        // waited for still has its entry, so ESRCH shows that it was reaped as well.
        EXPECT_EQ(::kill(pid, 0), -1);
        EXPECT_EQ(errno, ESRCH);
    }
}

// A script or interpreter that cannot be started says nothing about the user's expression, so it
// has an exception of its own.
TEST(PerlWrapperTest, launchFailuresAreNotRejectedExpressions)
{
    test::TestDir dir;
    dir.createFolder(QStringLiteral("folder.pl"));
    const QString scripts[] = {
        dir.absolute(QStringLiteral("missing.pl")),
        dir.absolute(QStringLiteral("folder.pl")),
        QString(),
    };
    for (const QString& script : scripts) {
        SCOPED_TRACE(script.toStdString());
        EXPECT_THROW(PerlWrapper(script).replace(), PerlLaunchException);
    }

    const QString script = writeScript(dir, QStringLiteral("fine.pl"), "print 'ok';");
    // The second constructor argument is the interpreter to run.
    EXPECT_THROW(PerlWrapper(script, dir.absolute(QStringLiteral("no-perl"))).replace(), PerlLaunchException);
    EXPECT_THROW(PerlWrapper(script, script).replace(), PerlLaunchException); // not executable
    // The same script works with the default interpreter, so the two failures above come from the
    // interpreter path.
    EXPECT_EQ(PerlWrapper(script).replace(), QStringLiteral("ok"));
}

TEST(PerlWrapperTest, unreadableScriptIsALaunchFailure)
{
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    test::TestDir dir;
    const QString script = writeScript(dir, QStringLiteral("secret.pl"), "print 'ok';");
    ASSERT_EQ(::chmod(encodeFileName(script).constData(), 0), 0);
    // Perl itself exits with an error status when it cannot open its script, which by status alone
    // would pass for a rejected expression.
    EXPECT_THROW(PerlWrapper(script).replace(), PerlLaunchException);
}

TEST(PerlWrapperTest, defaultScriptIsTheOneTheBuildInstalls)
{
    PerlWrapper wrapper;
    // Both paths are cleaned, so a different spelling of the same place, such as a doubled slash,
    // does not matter.
    EXPECT_EQ(QDir::cleanPath(wrapper.scriptPath()), QDir::cleanPath(kScript));
    wrapper.setOriginalString(QStringLiteral("f0001.txt"));
    wrapper.setStringToBeFound(QStringLiteral("^f(\\d+)"));
    wrapper.setStringToBeReplacedWith(QStringLiteral("g_$1"));
    EXPECT_EQ(wrapper.replace(), QStringLiteral("g_0001.txt"));
}

// --- A whole list through one interpreter ---------------------------------

struct Expression
{
    const char16_t* pattern;
    const char16_t* replacement;
};

// Gives a result as text, so that a failed comparison prints something readable. Replaced text
// appears as the hex of its encoded bytes, which keeps line ends and invalid bytes visible: "bx"
// becomes "replaced: 62 78". An empty result is "replaced: " with nothing after it, distinct from
// "rejected".
std::string describe(const RegexRowResult& result)
{
    switch (result.kind) {
    case RegexRowResult::Replaced:
        return "replaced: " + encodeFileName(result.text).toHex(' ').toStdString();
    case RegexRowResult::Rejected:
        return "rejected";
    case RegexRowResult::TimedOut:
        return "timed out";
    case RegexRowResult::NotTried:
        return "not tried";
    }
    return "?";
}

// Each row ends in "; ", the last one included, so expected strings must end that way too.
std::string describe(const std::vector<RegexRowResult>& results)
{
    std::string text;
    for (const RegexRowResult& result : results) {
        text += describe(result) + "; ";
    }
    return text;
}

// Names made of pieces that matter to the script: spaces, line ends,
// letters with and without case, characters beyond the BMP, and bytes that
// are no UTF-8 (a stray continuation, a cut sequence, an encoded surrogate).
QStringList generatedNames(int count)
{
    const QByteArray pieces[]
        = { "a", "A", "b", "1", "42", " ", "\n", ".", "_", "-", "$", "\\", "\xc3\xa9", "\xc3\x84", "\xc3\x9f",
              "\xe6\x97\xa5", "\xf0\x90\x90\x80", "\xff", "\xc3", "\xed\xa0\x80", "img", "IMG", ".jpg" };
    // The seed is fixed, and the values are reduced with % because the standard specifies the
    // output of mt19937 but not that of its distributions. The names are therefore the same on
    // each run.
    std::mt19937 random(20261218);
    QStringList names;
    for (int n = 0; n < count; ++n) {
        QByteArray name;
        // Takes 0 to 6 pieces, so an empty name can come up.
        const int length = int(random() % 7);
        for (int i = 0; i < length; ++i) {
            name += pieces[random() % std::size(pieces)];
        }
        names << decodeFileName(name);
    }
    return names;
}

// The same results as one call per text, on generated names and on the
// patterns and replacements a user writes, bad ones too; the options go
// round the expressions (one call per text costs some milliseconds).
TEST(PerlWrapperTest, aWholeListGivesWhatOneCallPerTextGives)
{
    // No expected results are listed, since replace() supplies them. The last rows include
    // patterns that are rejected, so both ways must agree on refusals as well as on text.
    const Expression expressions[] = {
        { u"a", u"x" },
        { u"^(\\w)(\\w*)", u"\\u$1\\L$2" },
        { u"(a|b)+", u"[$&]" },
        { u"(?<first>.)(?<rest>.*)$", u"$+{rest}$+{first}" },
        { u"\\d+", u"<${0}$1$10>" },
        { u"(.)(.)?", u"\\U$2\\E$1" },
        { u"\\s", u"_" },
        { u"^", u"$" },
        { u"$", u".bak" },
        { u"", u"-" },
        { u".", u"\\l$&" },
        { u"[^\\x00-\\x7f]", u"?" },
        { u"img_?(\\d*)", u"photo-$1" },
        { u"\\n", u"\\\\n" },
        { u"a", u"x\\" },
        { u"(", u"x" },
        { u"a{2,1}", u"x" },
        { u"(?{ 1 })", u"x" },
        { u"(?R)", u"x" },
    };
    // With the three names added below there are 17, so 19 expressions make 323 calls of
    // replace(). The running time grows with this count.
    QStringList names = generatedNames(14);
    // QStringLiteral takes its length from the array, so the NUL in the middle survives. The
    // generated pieces contain no NUL, which is why this name is added by hand.
    names << QString() << QStringLiteral("a\u0000b") << QString(700, u'a');

    int options = 0;
    for (const Expression& expression : expressions) {
        // The first expression gets 1 ("g"), then come 2 ("i"), 3 (both) and 0 (neither).
        // Inserting a row shifts the options of those after it.
        options = (options + 1) % 4;
        PerlWrapper wrapper(kScript);
        wrapper.setStringToBeFound(QString::fromUtf16(expression.pattern));
        wrapper.setStringToBeReplacedWith(QString::fromUtf16(expression.replacement));
        wrapper.setOptionG(options & 1);
        wrapper.setOptionI(options & 2);
        SCOPED_TRACE(QStringLiteral("s/%1/%2/%3")
                         .arg(QString::fromUtf16(expression.pattern),
                             QString::fromUtf16(expression.replacement), wrapper.options())
                         .toStdString());
        const std::vector<RegexRowResult> batch = wrapper.replaceEach(names);
        // Must stop the test on a mismatch, because the loop below indexes the results by name.
        ASSERT_EQ(batch.size(), std::size_t(names.size()));
        for (qsizetype i = 0; i < names.size(); ++i) {
            wrapper.setOriginalString(names[i]);
            RegexRowResult once;
            // A timeout is caught here as a rejected expression, so it would differ from a "timed
            // out" row of the list. A launch failure is not caught and fails the test.
            try {
                once = { RegexRowResult::Replaced, wrapper.replace() };
            } catch (const InvalidRegularExpressionException&) {
                once = { RegexRowResult::Rejected, QString() };
            }
            EXPECT_EQ(describe(batch[std::size_t(i)]), describe(once))
                << "name " << encodeFileName(names[i]).left(40).toHex(' ').toStdString();
        }
    }
}

TEST(PerlWrapperTest, aWholeListRejectsWhatCannotBeFramed)
{
    PerlWrapper wrapper(kScript);
    wrapper.setStringToBeFound(QStringLiteral("a"));
    wrapper.setStringToBeReplacedWith(QStringLiteral("x"));
    const QStringList names = { QStringLiteral("a"), QStringLiteral("a\u0000a"), QStringLiteral("ba") };
    // A NUL in one text costs that row alone; the rows on either side keep their results.
    EXPECT_EQ(describe(wrapper.replaceEach(names)), "replaced: 78; rejected; replaced: 62 78; ");

    // Text the pattern multiplies past the output limit (64 MiB) is refused.
    wrapper.setStringToBeReplacedWith(QString(100'000, u'x'));
    wrapper.setOptionG(true);
    EXPECT_EQ(describe(wrapper.replaceEach({ QString(700, u'a'), QStringLiteral("b") })),
        "rejected; replaced: 62; ");

    // The first entry puts the NUL in the pattern. The empty one stands for the other case, where
    // the pattern is "a" and the NUL is the replacement. Either setting applies to the whole list,
    // so no row can succeed.
    const QString withNul[] = { QStringLiteral("a\u0000"), QString() };
    for (const QString& text : withNul) {
        wrapper.setStringToBeFound(text.isEmpty() ? QStringLiteral("a") : text);
        wrapper.setStringToBeReplacedWith(text.isEmpty() ? QStringLiteral("\u0000") : QStringLiteral("x"));
        EXPECT_EQ(describe(wrapper.replaceEach(names)), "rejected; rejected; rejected; ");
    }
}

// A pattern that backtracks without end: each text on which it runs past
// the limit is stopped and named, the others keep their results, and after
// the third such text of the list the rest is not tried at all.
TEST(PerlWrapperTest, aWholeListGivesUpAfterThreeTextsPastTheLimit)
{
    const QString endless(40, u'a');
    PerlWrapper wrapper(kScript);
    // The first greedy rounds take far too many letters, and the engine must go through a huge
    // number of ways to share 40 letters among 30 rounds. "b" and "c" contain no "a" and fail at
    // once.
    wrapper.setStringToBeFound(QStringLiteral("(.*a){30}"));
    wrapper.setStringToBeReplacedWith(QStringLiteral("x"));
    wrapper.setTimeLimit(std::chrono::milliseconds(300));
    const QStringList names = { QStringLiteral("b"), endless, QStringLiteral("c"), endless, endless,
        QStringLiteral("d"), endless };
    // The timeouts need not be consecutive: the success of "c" does not reset the count, which
    // reaches three at the fifth text. "d" would be quick, but it is no longer tried. The list
    // thus spends about three limits on slow texts, however long it is.
    EXPECT_EQ(describe(wrapper.replaceEach(names)),
        "replaced: 62; timed out; replaced: 63; timed out; timed out; not tried; not tried; ");

    // One text past the limit, one call: its own exception, still a
    // rejected expression to callers that know only that.
    wrapper.setOriginalString(endless);
    EXPECT_THROW(wrapper.replace(), RegularExpressionTimedOutException);
}

// Scripts that know only the call of one text (four arguments): the list
// goes one call per text, with the results that call gives.
TEST(PerlWrapperTest, aWholeListFallsBackToOneCallPerTextForOtherScripts)
{
    struct Case
    {
        const char* name;
        QByteArray body;
    };
    // The scripts meet the unknown list call in different ways: they refuse it, answer it with
    // text of their own, wait for the end of input, or hang. The second prints its argument count,
    // so text from any other form of call would show. The last one sends a greeting and then
    // stops, so a greeting alone must not commit the wrapper to the list call.
    const Case cases[] = {
        { "strict four arguments",
            "exit 2 unless @ARGV == 4; exit 3 if $ARGV[0] eq 'bad'; print uc $ARGV[0];" },
        { "any arguments", "exit 3 if $ARGV[0] eq 'bad'; print uc($ARGV[0]), ':', scalar @ARGV;" },
        { "reads its input first", "my @in = <STDIN>; exit 3 if $ARGV[0] eq 'bad'; print uc $ARGV[0];" },
        { "waits on a call it does not know",
            "sleep 60 if @ARGV != 4; exit 3 if $ARGV[0] eq 'bad'; print uc $ARGV[0];" },
        { "greets but no more",
            "if (@ARGV == 1) { $| = 1; print \"velno-regex-batch 1\\0\"; sleep 60 } "
            "exit 3 if $ARGV[0] eq 'bad'; print uc $ARGV[0];" },
    };
    test::TestDir dir;
    // "bad" makes the scripts exit with 3, a rejected row between two good ones. The line end in
    // the last text must stay inside its argument.
    const QStringList names = { QStringLiteral("one"), QStringLiteral("bad"), QStringLiteral("a\nb") };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PerlWrapper wrapper(writeScript(dir, QString::fromLatin1(c.name) + QStringLiteral(".pl"), c.body));
        // Keeps the two scripts that sleep for 60 seconds from holding up the test.
        wrapper.setTimeLimit(std::chrono::milliseconds(500));
        // Built with replace() on the same script and settings, so the expected text holds for
        // whatever each script prints.
        std::string expected;
        for (const QString& name : names) {
            wrapper.setOriginalString(name);
            try {
                expected += describe(RegexRowResult { RegexRowResult::Replaced, wrapper.replace() }) + "; ";
            } catch (const InvalidRegularExpressionException&) {
                expected += "rejected; ";
            }
        }
        // The fallback must not show: no timeout or untried row may appear because the list call
        // was tried first.
        EXPECT_EQ(describe(wrapper.replaceEach(names)), expected);
    }
}

} // namespace
} // namespace velno
