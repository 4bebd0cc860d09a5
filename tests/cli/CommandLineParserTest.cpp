/*
 * Table-driven tests that feed word lists to CommandLineParser::parse and check which side of its
 * result variant comes back: a CommandLineRequest or a UsageError. Accepted lines are mostly
 * compared with a complete expected request, built from a default one by changing the fields the
 * words should set, so a field changed by accident fails too. Rejected lines are matched by a
 * fragment of their message. A closing sweep runs short combinations of awkward words to check
 * that each gets a usable answer. The cases share no state, so their order within a table does not
 * matter.
 */
#include "cli/CommandLineParser.h"

#include <gtest/gtest.h>

#include <functional>

using namespace velno;
using namespace Qt::StringLiterals;

namespace {

// Builds an argument list from plain UTF-16 literals, which keeps the tables short. Each pointer
// is read up to its terminating null, so u"" still adds an empty word instead of vanishing;
// several cases depend on that.
QStringList words(std::initializer_list<const char16_t*> list)
{
    QStringList result;
    for (const char16_t* word : list) {
        result << QString::fromUtf16(word);
    }
    return result;
}

// Puts each word in its own brackets so that empty words and inner spaces show up in a failure:
// "upper" and "" give "[upper] []". An empty list and a list of one empty word both give "[]".
std::string traceOf(const QStringList& arguments)
{
    return (u"["_s + arguments.join(u"] ["_s) + u"]"_s).toStdString();
}

// Expected request for a method with its paths. The action and all other fields keep their
// defaults, so a case built on this also checks that parse leaves unmentioned fields alone.
CommandLineRequest runOf(StepMethod method, const QStringList& paths)
{
    CommandLineRequest request;
    request.method = method;
    request.paths = paths;
    return request;
}

} // namespace

TEST(CommandLineParserTest, ReadsRequests)
{
    struct Case
    {
        QStringList arguments;
        // A function, so that each row can fill in its request with several statements; it is
        // called only when the row is compared.
        std::function<CommandLineRequest()> expected;
    };
    const Case cases[] = {
        // Method arguments are taken literally, also when they look like options.
        { words({ u"replace", u"-v1", u"_", u"a.flac" }),
            [] {
                CommandLineRequest r = runOf(StepMethod::Replace, { u"a.flac"_s });
                r.text = u"-v1"_s;
                r.replacement = u"_"_s;
                return r;
            } },
        { words({ u"replace", u"--", u"--apply", u"--", u"x" }),
            [] {
                // The first two words after "replace" are its arguments, whatever they look like.
                // Only the third, "--", ends the options, which leaves "x" as the single path.
                CommandLineRequest r = runOf(StepMethod::Replace, { u"x"_s });
                r.text = u"--"_s;
                r.replacement = u"--apply"_s;
                return r;
            } },
        { words(
              { u"replace", u"a", u"", u"p", u"--regex", u"--ignore-case", u"--first", u"--keep-extension" }),
            [] {
                // The replacement is not set here: the empty word given for it has to compare
                // equal to the default.
                CommandLineRequest r = runOf(StepMethod::Replace, { u"p"_s });
                r.text = u"a"_s;
                r.regex = r.ignoreCase = r.firstOnly = r.keepExtension = true;
                return r;
            } },
        // Options and PATHs in any order after the method arguments.
        { words({ u"upper", u"a.txt", u"--apply", u"b.txt", u"--json" }),
            [] {
                CommandLineRequest r = runOf(StepMethod::Upper, { u"a.txt"_s, u"b.txt"_s });
                r.apply = r.json = true;
                return r;
            } },
        // Option values are taken literally, "--" and option names included.
        { words({ u"number", u"--start", u"-5", u"--step", u"-2147483648", u"--digits", u"255", u"--prefix",
              u"--json", u"--suffix", u"", u"--extension", u"", u"--same-width", u"p" }),
            [] {
                // Every option here takes the next word as its value, so "-5" is a number and
                // "--json" a prefix; r.json stays at its default.
                CommandLineRequest r = runOf(StepMethod::Number, { u"p"_s });
                r.start = -5;
                // 2147483648 does not fit a 32-bit int, so the minus is applied to a wider type;
                // the result is the lowest 32-bit value and fits again.
                r.step = -2147483648;
                r.digits = 255;
                r.prefix = u"--json"_s;
                // Set explicitly, whereas the empty --suffix is left to match the default.
                r.extension = QString();
                r.sameWidth = true;
                return r;
            } },
        { words({ u"number", u"--prefix", u"--", u"p", u"--start", u"+2147483647", u"--start", u"007" }),
            [] {
                // This "--" is the value of --prefix and does not end the options, so the --start
                // words after "p" are still read as options.
                CommandLineRequest r = runOf(StepMethod::Number, { u"p"_s });
                r.prefix = u"--"_s;
                // The earlier "+2147483647" shows that a plus sign and the highest 32-bit value
                // are accepted; "007" shows that leading zeros are.
                r.start = 7; // the last one given counts
                return r;
            } },
        // After "--" every word is a PATH, a second "--" and "-" included.
        { words({ u"lower", u"a", u"--", u"--apply", u"-x", u"--", u"-" }),
            [] {
                // The first "--" is dropped as the separator; the four words after it join "a" in
                // the order given.
                return runOf(StepMethod::Lower, { u"a"_s, u"--apply"_s, u"-x"_s, u"--"_s, u"-"_s });
            } },
        { words({ u"capitalize", u"-" }), [] { return runOf(StepMethod::Capitalize, { u"-"_s }); } },
        { words({ u"lower", u"--folders", u"--no-files", u"--no-recurse", u"--strict", u"--sort",
              u"name-ci-desc", u"--keep-extension", u"é/ü" }),
            [] {
                CommandLineRequest r = runOf(StepMethod::Lower, { u"é/ü"_s });
                r.addingFolders = r.strict = r.keepExtension = true;
                r.addingFiles = r.recursing = false;
                // "name-ci-desc" is the fourth sort key, and codes count from 1;
                // MapsSortKeysToCodesInOrder checks the whole list.
                r.sortOrder = 4;
                return r;
            } },
        { words({ u"prepend", u"-", u"p" }),
            [] {
                CommandLineRequest r = runOf(StepMethod::Prepend, { u"p"_s });
                r.text = u"-"_s;
                return r;
            } },
        { words({ u"append", u"", u"p" }), [] { return runOf(StepMethod::Append, { u"p"_s }); } },
        { words({ u"insert-before-extension", u"_v2", u"p" }),
            [] {
                CommandLineRequest r = runOf(StepMethod::InsertBeforeExtension, { u"p"_s });
                r.text = u"_v2"_s;
                return r;
            } },
        { words({ u"remove-start", u"0", u"p" }), [] { return runOf(StepMethod::RemoveStart, { u"p"_s }); } },
        { words({ u"remove-end", u"2147483647", u"p", u"--keep-extension" }),
            [] {
                CommandLineRequest r = runOf(StepMethod::RemoveEnd, { u"p"_s });
                // The highest count a signed 32-bit integer can hold is accepted as it stands,
                // with no check against the length of a name.
                r.count = 2147483647;
                r.keepExtension = true;
                return r;
            } },
        { words({ u"remove-range", u"3", u"2", u"--from-end", u"p" }),
            [] {
                CommandLineRequest r = runOf(StepMethod::RemoveRange, { u"p"_s });
                // FROM comes before COUNT on the command line; the two differ here so that
                // swapping them would fail.
                r.from = 3;
                r.count = 2;
                r.fromEnd = true;
                return r;
            } },
        { words({ u"add-extension", u"-tar", u"p" }),
            [] {
                CommandLineRequest r = runOf(StepMethod::AddExtension, { u"p"_s });
                r.text = u"-tar"_s;
                return r;
            } },
        { words({ u"change-extension", u"", u"p" }),
            [] { return runOf(StepMethod::ChangeExtension, { u"p"_s }); } },
        { words({ u"remove-extension", u"p" }),
            [] { return runOf(StepMethod::RemoveExtension, { u"p"_s }); } },
        { words({ u"upper", u"p", u"--save-preset", u"caps é" }),
            [] {
                CommandLineRequest r = runOf(StepMethod::Upper, { u"p"_s });
                // Spaces and non-ASCII letters are allowed in a preset name, unlike "/" or a
                // leading ".", which NamesEachUsageError expects to be refused.
                r.savePreset = u"caps é"_s;
                return r;
            } },
        // A recipe in place of the method: every option for every method.
        { words({ u"run", u"--json", u"p", u"--apply", u"--sort", u"size", u"--save-preset", u"copy" }),
            [] {
                // The words name no method, yet the whole request is compared, so parse has to
                // leave StepMethod::Upper in this field for a recipe run.
                CommandLineRequest r = runOf(StepMethod::Upper, { u"p"_s });
                r.action = CommandLineRequest::Action::RunRecipe;
                // The word right after "run" is the source even when it is spelled like an option,
                // so r.json is not set.
                r.recipeSource = u"--json"_s;
                r.apply = true;
                r.sortOrder = 5;
                r.savePreset = u"copy"_s;
                return r;
            } },
        { words({ u"presets", u"--json" }),
            [] {
                // Starts from a default request because listing presets takes no paths and no
                // method.
                CommandLineRequest r;
                r.action = CommandLineRequest::Action::ListPresets;
                r.json = true;
                return r;
            } },
        { words({ u"template", u"{date|n:03} {title}", u"--start", u"10", u"--step", u"-2",
              u"--keep-extension", u"p" }),
            [] {
                CommandLineRequest r = runOf(StepMethod::Template, { u"p"_s });
                // The pattern is stored unexpanded, although parse does check it: bad fields and
                // unclosed braces are usage errors. --start and --step apply to it, while --digits
                // is refused.
                r.text = u"{date|n:03} {title}"_s;
                r.start = 10;
                r.step = -2;
                r.keepExtension = true;
                return r;
            } },
    };
    for (const Case& c : cases) {
        // Adds the words of the current row to any failure reported in this iteration.
        SCOPED_TRACE(traceOf(c.arguments));
        const ParseResult result = CommandLineParser::parse(c.arguments);
        const CommandLineRequest* request = std::get_if<CommandLineRequest>(&result);
        // The message is only evaluated when the assertion fails, which is when the variant holds
        // a UsageError; on success std::get would throw. A failure ends the test, so later rows
        // are not run.
        ASSERT_NE(request, nullptr) << std::get<UsageError>(result).message.toStdString();
        EXPECT_TRUE(*request == c.expected());
    }
}

TEST(CommandLineParserTest, MapsSortKeysToCodesInOrder)
{
    // The order is the data under test: the key at index i must give code i + 1, so "size" at
    // index 4 gives 5. Inserting or moving a key here changes the expected codes.
    const char16_t* keys[] = { u"name", u"name-ci", u"name-desc", u"name-ci-desc", u"size", u"size-desc",
        u"modified", u"modified-desc", u"created", u"created-desc", u"taken", u"taken-desc" };
    for (int i = 0; i < int(std::size(keys)); ++i) {
        SCOPED_TRACE(QString::fromUtf16(keys[i]).toStdString());
        const ParseResult result = CommandLineParser::parse(words({ u"upper", u"--sort", keys[i], u"p" }));
        // Must come before std::get, which throws if the variant holds the other type.
        ASSERT_TRUE(std::holds_alternative<CommandLineRequest>(result));
        EXPECT_EQ(std::get<CommandLineRequest>(result).sortOrder, i + 1);
    }
}

TEST(CommandLineParserTest, UndoTakesItsTwoOptionsInAnyOrder)
{
    struct Case
    {
        QStringList arguments;
        bool json;
        bool list;
    };
    // The last row shows that repeating an option is accepted and means the same as giving it
    // once.
    const Case cases[] = {
        { words({ u"undo" }), false, false },
        { words({ u"undo", u"--json" }), true, false },
        { words({ u"undo", u"--list", u"--json" }), true, true },
        { words({ u"undo", u"--list", u"--list" }), false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(traceOf(c.arguments));
        const ParseResult result = CommandLineParser::parse(c.arguments);
        ASSERT_TRUE(std::holds_alternative<CommandLineRequest>(result));
        // Starts from a default request, so undo must leave every field but these three untouched.
        CommandLineRequest expected;
        expected.action = CommandLineRequest::Action::Undo;
        expected.json = c.json;
        expected.list = c.list;
        EXPECT_EQ(std::get<CommandLineRequest>(result), expected);
    }
}

TEST(CommandLineParserTest, HelpAndVersionNeedNoPath)
{
    struct Case
    {
        QStringList arguments;
        CommandLineRequest::Action action;
    };
    // Help and version win over errors that would otherwise be reported: "-h --bogus" does not
    // complain of an unknown option, nor "upper --help" of a missing PATH.
    const Case cases[] = {
        { words({ u"--help" }), CommandLineRequest::Action::Help },
        { words({ u"-h", u"--bogus" }), CommandLineRequest::Action::Help },
        { words({ u"upper", u"--help" }), CommandLineRequest::Action::Help },
        { words({ u"--version" }), CommandLineRequest::Action::Version },
        { words({ u"number", u"p", u"--version" }), CommandLineRequest::Action::Version },
        { words({ u"undo", u"--help" }), CommandLineRequest::Action::Help },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(traceOf(c.arguments));
        const ParseResult result = CommandLineParser::parse(c.arguments);
        ASSERT_TRUE(std::holds_alternative<CommandLineRequest>(result));
        // Only the action is compared, so whatever else was read before it, such as the path in
        // "number p --version", is left open.
        EXPECT_EQ(std::get<CommandLineRequest>(result).action, c.action);
    }
}

TEST(CommandLineParserTest, NamesEachUsageError)
{
    struct Case
    {
        QStringList arguments;
        // Matched with contains(), so a row may stop at the part that matters and leave the rest
        // of the wording free.
        const char16_t* message; // a part of the message
    };
    // Some rows fix which error is reported. In "--sort --apply" the second word is taken as the
    // key, so the key is unknown. A FROM of -2147483648 is a valid integer and fails only on its
    // range. Around the limits, 2147483648 and -2147483649 are each one step outside 32 bits.
    // Blanks, trailing letters, hex and the non-ASCII digit U+0663 do not count as integers.
    const Case cases[] = {
        { {}, u"no METHOD given" },
        { words({ u"frobnicate", u"p" }), u"unknown method 'frobnicate'" },
        { words({ u"" }), u"unknown method ''" },
        { words({ u"--" }), u"unknown method '--'" },
        { words({ u"Upper", u"p" }), u"unknown method 'Upper'" },
        { words({ u"replace", u"a" }), u"replace needs REPLACEMENT" },
        { words({ u"prepend" }), u"prepend needs TEXT" },
        { words({ u"remove-range", u"1" }), u"remove-range needs COUNT" },
        { words({ u"upper" }), u"no PATH given" },
        { words({ u"upper", u"--apply", u"--" }), u"no PATH given" },
        { words({ u"remove-extension", u"--apply" }), u"no PATH given" },
        { words({ u"upper", u"p", u"" }), u"an empty PATH" },
        { words({ u"upper", u"--", u"" }), u"an empty PATH" },
        { words({ u"upper", u"--bogus", u"p" }), u"unknown option '--bogus'" },
        { words({ u"upper", u"-x.txt" }), u"unknown option '-x.txt'" },
        { words({ u"number", u"--start=5", u"p" }), u"unknown option '--start=5'" },
        { words({ u"upper", u"--regex", u"p" }), u"option --regex does not apply to upper" },
        { words({ u"upper", u"--start", u"1", u"p" }), u"option --start does not apply to upper" },
        { words({ u"prepend", u"x", u"--keep-extension", u"p" }), u"option --keep-extension does not apply" },
        { words({ u"remove-start", u"1", u"--from-end", u"p" }), u"option --from-end does not apply" },
        { words({ u"number", u"p", u"--start" }), u"option --start needs a value" },
        { words({ u"upper", u"p", u"--sort" }), u"option --sort needs a value" },
        { words({ u"number", u"p", u"--start", u"2147483648" }), u"--start must be a signed 32-bit integer" },
        { words({ u"number", u"p", u"--start", u"-2147483649" }),
            u"--start must be a signed 32-bit integer" },
        { words({ u"number", u"p", u"--step", u"99999999999999999999999999" }),
            u"--step must be a signed 32-bit" },
        { words({ u"number", u"p", u"--step", u"" }), u"--step must be a signed 32-bit integer, not ''" },
        { words({ u"number", u"p", u"--step", u" 5" }), u"--step must be a signed 32-bit" },
        { words({ u"number", u"p", u"--step", u"5x" }), u"--step must be a signed 32-bit" },
        { words({ u"number", u"p", u"--step", u"-" }), u"--step must be a signed 32-bit" },
        { words({ u"number", u"p", u"--step", u"0x10" }), u"--step must be a signed 32-bit" },
        { words({ u"number", u"p", u"--step", u"\u0663" }), u"--step must be a signed 32-bit" },
        { words({ u"number", u"p", u"--digits", u"256" }), u"--digits must be from 0 to 255" },
        { words({ u"number", u"p", u"--digits", u"-1" }), u"--digits must be from 0 to 255" },
        { words({ u"remove-start", u"-1", u"p" }), u"COUNT must be 0 or more" },
        { words({ u"remove-end", u"1.5", u"p" }), u"COUNT must be a signed 32-bit integer" },
        { words({ u"remove-range", u"0", u"1", u"p" }), u"FROM counts from 1" },
        { words({ u"remove-range", u"-2147483648", u"1", u"p" }), u"FROM counts from 1" },
        { words({ u"remove-range", u"1", u"-1", u"p" }), u"COUNT must be 0 or more" },
        { words({ u"upper", u"--sort", u"Name", u"p" }), u"unknown sort key 'Name'" },
        { words({ u"upper", u"--sort", u"--apply", u"p" }), u"unknown sort key '--apply'" },
        { words({ u"undo", u"--apply" }), u"option '--apply' does not apply to undo" },
        { words({ u"undo", u"--json", u"p" }), u"undo takes no PATH, not 'p'" },
        { words({ u"undo", u"--" }), u"option '--' does not apply to undo" },
        { words({ u"run" }), u"run needs PRESET-OR-FILE" },
        { words({ u"run", u"", u"p" }), u"PRESET-OR-FILE cannot be empty" },
        { words({ u"run", u"tidy" }), u"no PATH given" },
        { words({ u"run", u"tidy", u"--keep-extension", u"p" }),
            u"option --keep-extension does not apply to run" },
        { words({ u"upper", u"p", u"--save-preset" }), u"option --save-preset needs a value" },
        { words({ u"upper", u"p", u"--save-preset", u"a/b" }),
            u"--save-preset: a preset name cannot hold \"/\"" },
        { words({ u"upper", u"p", u"--save-preset", u".x" }), u"cannot begin with \".\", not '.x'" },
        { words({ u"presets", u"p" }), u"presets takes no PATH, not 'p'" },
        { words({ u"presets", u"--list" }), u"option '--list' does not apply to presets (--json)" },
        { words({ u"template", u"{titel}", u"p" }), u"PATTERN: unknown field {titel}" },
        { words({ u"template", u"{date:%Q}", u"p" }), u"PATTERN: unknown date directive" },
        { words({ u"template", u"{n", u"p" }), u"PATTERN: unclosed \"{\"" },
        { words({ u"template", u"{n}", u"--digits", u"3", u"p" }),
            u"option --digits does not apply to template" },
        { words({ u"template" }), u"template needs PATTERN" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(traceOf(c.arguments));
        const ParseResult result = CommandLineParser::parse(c.arguments);
        const UsageError* error = std::get_if<UsageError>(&result);
        ASSERT_NE(error, nullptr);
        EXPECT_TRUE(error->message.contains(QString::fromUtf16(c.message))) << error->message.toStdString();
    }
}

// Every list of up to three words from awkward pieces parses to something,
// and a run request always carries a PATH.
TEST(CommandLineParserTest, AnyShortWordListGivesAnAnswer)
{
    // The words mix separators, options that need values, methods with zero to two arguments, an
    // integer one past the 32-bit limit and an unpaired surrogate (0xDCFF). Sixteen words give 16
    // + 256 + 4096 = 4368 different lists.
    const QStringList vocabulary
        = words({ u"", u"-", u"--", u"---", u"--start", u"--sort", u"--help", u"replace", u"number",
            u"remove-range", u"run", u"--save-preset", u"-1", u"2147483648", u"\xdcff", u"p" });
    // Counts run requests, so that the test cannot pass merely because every list was rejected and
    // the path check never ran.
    int runs = 0;
    for (const QString& a : vocabulary) {
        for (const QString& b : vocabulary) {
            for (const QString& c : vocabulary) {
                // The shorter lists do not depend on the inner loops and are parsed repeatedly;
                // that costs time but changes no result. The empty list is not among them;
                // NamesEachUsageError covers it.
                for (const QStringList& arguments :
                    { QStringList { a }, QStringList { a, b }, QStringList { a, b, c } }) {
                    const ParseResult result = CommandLineParser::parse(arguments);
                    if (const CommandLineRequest* request = std::get_if<CommandLineRequest>(&result)) {
                        // Other actions are left out because they are valid without a path, as
                        // "--help" alone is.
                        if (request->action == CommandLineRequest::Action::Run
                            || request->action == CommandLineRequest::Action::RunRecipe) {
                            ++runs;
                            EXPECT_FALSE(request->paths.isEmpty()) << traceOf(arguments);
                        }
                    } else {
                        // A rejection must explain itself: an empty message would leave the user
                        // without a reason.
                        EXPECT_FALSE(std::get<UsageError>(result).message.isEmpty()) << traceOf(arguments);
                    }
                }
            }
        }
    }
    EXPECT_GT(runs, 0);
}
