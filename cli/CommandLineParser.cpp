/*
 * Turns the words of a velno-cli command line into a CommandLineRequest, or into a UsageError
 * whose message names the offending word or the missing part. Two constant tables drive the work:
 * one gives each method its positional arguments and the option groups it accepts, the other gives
 * each option its group and a function that writes its value into the request. The words are
 * walked once: a command or method first, then the method's arguments by position, then options
 * and paths in any order, and last the checks that need the whole line. The first error ends the
 * walk. A finished request can then be made into a RenameStep, and the help text is built here
 * too.
 */
#include "cli/CommandLineParser.h"

#include "engine/NameTemplate.h"
#include "engine/RecipeFile.h"

#include <QLatin1StringView>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>

namespace velno {

namespace {

// Which method-specific options a method accepts.
enum OptionGroup : unsigned
{
    // Zero, not a bit, so a mask test against it can never succeed; parse() therefore compares
    // with it before masking. In an option's entry it means that any method takes the option, in a
    // method's entry that the method has no options of its own.
    EveryMethod = 0,
    // From here on each value is one bit, so that groups combine: --start carries NumberOptions |
    // TemplateOptions, 4 | 16 = 20.
    ReplaceOptions = 1u << 0,
    KeepExtensionOption = 1u << 1,
    NumberOptions = 1u << 2,
    FromEndOption = 1u << 3,
    TemplateOptions = 1u << 4,
};

// Decides how takeMethodArgument() checks a positional word and which field of the request
// receives it.
enum class ArgumentKind
{
    // Taken as it stands, even when empty.
    Text,
    // An integer of 0 or more.
    Count,
    // A position counted from 1, so 0 is refused.
    From,
    // Like ListSource, any word but an empty one; whether it can be read is not looked at here.
    RecipeSource,
    ListSource,
};

// A method, or "run" with its recipe in place of one.
struct MethodEntry
{
    StepMethod method;
    // The words right after the method, in order; at most two.
    std::array<QLatin1StringView, 2> argumentNames;
    // Runs parallel to argumentNames. Slots at or past arity are left value-initialized and are
    // not read.
    std::array<ArgumentKind, 2> argumentKinds;
    // How many words parse() takes after the method before it starts to look for options. It must
    // match the number of filled slots in the two arrays.
    int arity;
    // A mask of OptionGroup bits; options of the EveryMethod group are accepted whatever it holds.
    unsigned groups;
};

using namespace Qt::StringLiterals;

// Looked up by StepMethod, so the order of the entries does not matter. A method without an entry
// here is reported as unknown even if methodNamed() knows its word.
const MethodEntry methodTable[] = {
    { StepMethod::Replace, { "FIND"_L1, "REPLACEMENT"_L1 }, { ArgumentKind::Text, ArgumentKind::Text }, 2,
        ReplaceOptions | KeepExtensionOption },
    { StepMethod::Number, {}, {}, 0, NumberOptions },
    { StepMethod::Upper, {}, {}, 0, KeepExtensionOption },
    { StepMethod::Lower, {}, {}, 0, KeepExtensionOption },
    { StepMethod::Capitalize, {}, {}, 0, KeepExtensionOption },
    { StepMethod::Prepend, { "TEXT"_L1 }, { ArgumentKind::Text }, 1, EveryMethod },
    { StepMethod::Append, { "TEXT"_L1 }, { ArgumentKind::Text }, 1, EveryMethod },
    { StepMethod::InsertBeforeExtension, { "TEXT"_L1 }, { ArgumentKind::Text }, 1, EveryMethod },
    { StepMethod::RemoveStart, { "COUNT"_L1 }, { ArgumentKind::Count }, 1, KeepExtensionOption },
    { StepMethod::RemoveEnd, { "COUNT"_L1 }, { ArgumentKind::Count }, 1, KeepExtensionOption },
    { StepMethod::RemoveRange, { "FROM"_L1, "COUNT"_L1 }, { ArgumentKind::From, ArgumentKind::Count }, 2,
        FromEndOption | KeepExtensionOption },
    { StepMethod::AddExtension, { "EXT"_L1 }, { ArgumentKind::Text }, 1, EveryMethod },
    { StepMethod::ChangeExtension, { "EXT"_L1 }, { ArgumentKind::Text }, 1, EveryMethod },
    { StepMethod::RemoveExtension, {}, {}, 0, EveryMethod },
    { StepMethod::Template, { "PATTERN"_L1 }, { ArgumentKind::Text }, 1,
        TemplateOptions | KeepExtensionOption },
};

// The method is not used: the recipe names its own.
const MethodEntry runEntry
    = { StepMethod::Replace, { "PRESET-OR-FILE"_L1 }, { ArgumentKind::RecipeSource }, 1, EveryMethod };

// The list gives the names: no method either.
const MethodEntry fromListEntry
    = { StepMethod::Replace, { "LIST"_L1 }, { ArgumentKind::ListSource }, 1, EveryMethod };

// The method words are RenameStep's.
QString nameOf(const MethodEntry& entry)
{
    // The addresses are compared because both special entries carry StepMethod::Replace as a
    // filler; going by the method would call them "replace" in messages.
    if (&entry == &fromListEntry) {
        return u"from-list"_s;
    }
    return &entry == &runEntry ? u"run"_s : QString(methodName(entry.method));
}

// Index + 1 is the sort code.
const QLatin1StringView sortKeys[] = {
    "name"_L1,
    "name-ci"_L1,
    "name-desc"_L1,
    "name-ci-desc"_L1,
    "size"_L1,
    "size-desc"_L1,
    "modified"_L1,
    "modified-desc"_L1,
    "created"_L1,
    "created-desc"_L1,
    "taken"_L1,
    "taken-desc"_L1,
};

// For error messages only: the word goes in unchanged, with quotes inside it not escaped.
QString quoted(const QString& word)
{
    return u"'"_s + word + u"'"_s;
}

// An optional sign and ASCII digits only, within the signed 32-bit range.
// QString::toInt would also take surrounding blanks.
std::optional<std::int32_t> parseInt32(const QString& word)
{
    // Once the sign is read, this stands at the first digit.
    qsizetype i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == u'-' || word[i] == u'+')) {
        negative = word[i] == u'-';
        ++i;
    }
    // Refuses an empty word as well as a sign with nothing after it, which would otherwise pass
    // the digit loop and come out as 0.
    if (i == word.size()) {
        return std::nullopt;
    }
    // The magnitude stays below 2^32 while it is checked after every digit.
    const std::int64_t limit = negative ? -std::int64_t(std::numeric_limits<std::int32_t>::min())
                                        : std::int64_t(std::numeric_limits<std::int32_t>::max());
    // Needs 64 bits: from a value at the limit of 2147483648, one more digit leads to at most
    // 21474836489 before the check refuses it.
    std::int64_t magnitude = 0;
    for (; i < word.size(); ++i) {
        const char16_t c = word[i].unicode();
        // The bounds are the ASCII digits themselves, so digits of other scripts are refused, as
        // is a second sign.
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        magnitude = magnitude * 10 + (c - u'0');
        // The limit depends on the sign: "-2147483648" passes with a magnitude of 2147483648,
        // while "2147483648" is one above the positive limit and is refused. Checking after each
        // digit also keeps a very long word from overflowing.
        if (magnitude > limit) {
            return std::nullopt;
        }
    }
    // The sign is applied while the value still has 64 bits; 2147483648 would not fit a signed
    // 32-bit integer before being negated.
    return std::int32_t(negative ? -magnitude : magnitude);
}

// Serves both malformed words and numbers out of range, since parseInt32() does not tell the two
// apart.
UsageError notAnInteger(const QString& what, const QString& word)
{
    return UsageError { what + u" must be a signed 32-bit integer, not "_s + quoted(word) };
}

using Setter = std::optional<UsageError> (*)(CommandLineRequest&, const QString&);

// One option as parse() sees it: found by name, checked against the method's groups, then applied
// through its setter.
struct OptionEntry
{
    // Compared with the whole word, so the "--start=5" form matches nothing and is an unknown
    // option.
    QLatin1StringView name;
    // When true, parse() consumes the following word as the value whatever it looks like, which is
    // what lets "--step -1" through.
    bool takesValue;
    // May hold several bits; sharing one of them with the method is enough.
    unsigned group;
    // Gets an empty string when the option takes no value. The table's lambdas capture nothing,
    // which is what lets them convert to this plain function pointer.
    Setter set;
};

// Leaves the field as it was when the value is refused. The option's name is passed in only for
// the message.
std::optional<UsageError> setInteger(std::int32_t* field, const QString& option, const QString& value)
{
    const std::optional<std::int32_t> number = parseInt32(value);
    if (!number) {
        return notAnInteger(option, value);
    }
    *field = *number;
    return std::nullopt;
}

// Nothing records that an option was already given, and each setter simply writes its field, so a
// repeated option is no error and the last value holds: "--start 1 --start 5" starts at 5. A new
// option needs an entry here and its own line in helpText().
const OptionEntry optionTable[] = {
    { "--regex"_L1, false, ReplaceOptions,
        [](CommandLineRequest& r, const QString&) -> std::optional<UsageError> {
            r.regex = true;
            return std::nullopt;
        } },
    { "--ignore-case"_L1, false, ReplaceOptions,
        [](CommandLineRequest& r, const QString&) -> std::optional<UsageError> {
            r.ignoreCase = true;
            return std::nullopt;
        } },
    { "--first"_L1, false, ReplaceOptions,
        [](CommandLineRequest& r, const QString&) -> std::optional<UsageError> {
            r.firstOnly = true;
            return std::nullopt;
        } },
    { "--keep-extension"_L1, false, KeepExtensionOption,
        [](CommandLineRequest& r, const QString&) -> std::optional<UsageError> {
            r.keepExtension = true;
            return std::nullopt;
        } },
    { "--from-end"_L1, false, FromEndOption,
        [](CommandLineRequest& r, const QString&) -> std::optional<UsageError> {
            r.fromEnd = true;
            return std::nullopt;
        } },
    { "--prefix"_L1, true, NumberOptions,
        [](CommandLineRequest& r, const QString& value) -> std::optional<UsageError> {
            r.prefix = value;
            return std::nullopt;
        } },
    { "--suffix"_L1, true, NumberOptions,
        [](CommandLineRequest& r, const QString& value) -> std::optional<UsageError> {
            r.suffix = value;
            return std::nullopt;
        } },
    { "--extension"_L1, true, NumberOptions,
        [](CommandLineRequest& r, const QString& value) -> std::optional<UsageError> {
            r.extension = value;
            return std::nullopt;
        } },
    { "--start"_L1, true, NumberOptions | TemplateOptions,
        [](CommandLineRequest& r, const QString& value) {
            return setInteger(&r.start, u"--start"_s, value);
        } },
    { "--step"_L1, true, NumberOptions | TemplateOptions,
        [](CommandLineRequest& r, const QString& value) { return setInteger(&r.step, u"--step"_s, value); } },
    { "--digits"_L1, true, NumberOptions,
        [](CommandLineRequest& r, const QString& value) -> std::optional<UsageError> {
            const std::optional<std::int32_t> digits = parseInt32(value);
            // Text that is no integer and a number outside the range share one message, so "abc",
            // "-1" and "256" are reported alike.
            if (!digits || *digits < 0 || *digits > 255) {
                return UsageError { u"--digits must be from 0 to 255, not "_s + quoted(value) };
            }
            r.digits = *digits;
            return std::nullopt;
        } },
    { "--same-width"_L1, false, NumberOptions,
        [](CommandLineRequest& r, const QString&) -> std::optional<UsageError> {
            r.sameWidth = true;
            return std::nullopt;
        } },
    { "--folders"_L1, false, EveryMethod,
        [](CommandLineRequest& r, const QString&) -> std::optional<UsageError> {
            r.addingFolders = true;
            return std::nullopt;
        } },
    { "--no-files"_L1, false, EveryMethod,
        [](CommandLineRequest& r, const QString&) -> std::optional<UsageError> {
            // This option and --no-recurse clear their field, where the other switches set theirs.
            r.addingFiles = false;
            return std::nullopt;
        } },
    { "--no-recurse"_L1, false, EveryMethod,
        [](CommandLineRequest& r, const QString&) -> std::optional<UsageError> {
            r.recursing = false;
            return std::nullopt;
        } },
    { "--sort"_L1, true, EveryMethod,
        [](CommandLineRequest& r, const QString& value) -> std::optional<UsageError> {
            // Keys match exactly and in lower case; "size" is found at index 4 and so gives sort
            // code 5. Reordering sortKeys would change the codes.
            for (std::int32_t i = 0; i < std::int32_t(std::size(sortKeys)); ++i) {
                if (value == sortKeys[i]) {
                    r.sortOrder = i + 1;
                    return std::nullopt;
                }
            }
            // The keys are spelled out by hand here and again in helpText(); both must follow a
            // change to sortKeys.
            return UsageError { u"unknown sort key "_s + quoted(value)
                + u" (name, name-ci, name-desc, name-ci-desc, size, size-desc, modified, modified-desc, "
                  u"created, created-desc, taken, taken-desc)"_s };
        } },
    { "--apply"_L1, false, EveryMethod,
        [](CommandLineRequest& r, const QString&) -> std::optional<UsageError> {
            r.apply = true;
            return std::nullopt;
        } },
    { "--json"_L1, false, EveryMethod,
        [](CommandLineRequest& r, const QString&) -> std::optional<UsageError> {
            r.json = true;
            return std::nullopt;
        } },
    { "--csv"_L1, false, EveryMethod,
        [](CommandLineRequest& r, const QString&) -> std::optional<UsageError> {
            r.csv = true;
            return std::nullopt;
        } },
    { "--strict"_L1, false, EveryMethod,
        [](CommandLineRequest& r, const QString&) -> std::optional<UsageError> {
            r.strict = true;
            return std::nullopt;
        } },
    { "--save-preset"_L1, true, EveryMethod,
        [](CommandLineRequest& r, const QString& value) -> std::optional<UsageError> {
            // The name is checked while the line is still being parsed, so a refused one ends as a
            // usage error like any other.
            if (const std::optional<QString> error = presetNameError(value)) {
                return UsageError { u"--save-preset: "_s + *error + u", not "_s + quoted(value) };
            }
            r.savePreset = value;
            return std::nullopt;
        } },
};

// Gives null for an unknown word. The pointer leads into a constant table or to one of the two
// special entries, and callers rely on that identity to recognize run and from-list.
const MethodEntry* findMethod(const QString& name)
{
    // These two words are settled before methodNamed() is asked, because they stand for no
    // StepMethod.
    if (name == "run"_L1) {
        return &runEntry;
    }
    if (name == "from-list"_L1) {
        return &fromListEntry;
    }
    const std::optional<StepMethod> method = methodNamed(name);
    for (const MethodEntry& entry : methodTable) {
        // An empty optional equals no method, so an unknown word runs through the table and ends
        // at the null below.
        if (method == entry.method) {
            return &entry;
        }
    }
    return nullptr;
}

// Gives null when no entry bears exactly this name.
const OptionEntry* findOption(const QString& name)
{
    for (const OptionEntry& entry : optionTable) {
        if (name == entry.name) {
            return &entry;
        }
    }
    return nullptr;
}

// Checks one positional word and stores it; the request is untouched when an error is returned.
// The caller must keep position below the entry's arity. For "remove-range 3 2", position 0 puts 3
// into from and position 1 puts 2 into count.
std::optional<UsageError> takeMethodArgument(
    CommandLineRequest& request, const MethodEntry& entry, int position, const QString& word)
{
    const QString name = entry.argumentNames[size_t(position)];
    switch (entry.argumentKinds[size_t(position)]) {
    case ArgumentKind::RecipeSource:
        if (word.isEmpty()) {
            return UsageError { name + u" cannot be empty"_s };
        }
        request.recipeSource = word;
        return std::nullopt;
    case ArgumentKind::ListSource:
        if (word.isEmpty()) {
            return UsageError { name + u" cannot be empty"_s };
        }
        request.listSource = word;
        return std::nullopt;
    // Position alone picks the field: for replace the first word is what to find and the second
    // what to put there, while methods with a single text use the first field.
    case ArgumentKind::Text:
        (position == 0 ? request.text : request.replacement) = word;
        return std::nullopt;
    case ArgumentKind::Count: {
        const std::optional<std::int32_t> count = parseInt32(word);
        if (!count) {
            return notAnInteger(name, word);
        }
        // Tested apart from the parsing so that "-2" gets a message about the range instead of
        // being called no integer.
        if (*count < 0) {
            return UsageError { name + u" must be 0 or more, not "_s + quoted(word) };
        }
        request.count = *count;
        return std::nullopt;
    }
    case ArgumentKind::From: {
        const std::optional<std::int32_t> from = parseInt32(word);
        if (!from) {
            return notAnInteger(name, word);
        }
        if (*from < 1) {
            return UsageError { name + u" counts from 1 and must be 1 or more, not "_s + quoted(word) };
        }
        request.from = *from;
        return std::nullopt;
    }
    }
    // Every kind returns inside the switch; this only gives the function a value on the path after
    // it.
    return std::nullopt;
}

// Also true for "--" and for words such as "-5", so callers must deal with "--" first, and a path
// that begins with "-" has to come after it.
bool isOptionWord(const QString& word)
{
    // "-" alone is a name like any other.
    return word.size() > 1 && word.startsWith(u'-');
}

// Ties a flag's word to the request field it switches on, so that parseCommand() can serve
// different commands without knowing their flags.
struct CommandFlag
{
    QLatin1StringView name;
    // A pointer to member: it names a field of any request, and is applied to the one being
    // filled.
    bool CommandLineRequest::*field;
};

// A command of its own ("undo", "presets") and its flags, in any order;
// nothing else.
ParseResult parseCommand(
    const QStringList& arguments, CommandLineRequest::Action action, std::initializer_list<CommandFlag> flags)
{
    CommandLineRequest request;
    request.action = action;
    const QString& command = arguments.first();
    // Word 0 is the command itself, so the list must not be empty; parse() has made sure of that.
    for (qsizetype index = 1; index < arguments.size(); ++index) {
        const QString& word = arguments[index];
        if (word == "--help"_L1 || word == "-h"_L1) {
            // Help replaces the command's action, but only if no earlier word was refused: "undo x
            // --help" reports the x.
            request.action = CommandLineRequest::Action::Help;
            return request;
        }
        const auto flag
            = std::find_if(flags.begin(), flags.end(), [&](const CommandFlag& f) { return word == f.name; });
        if (flag != flags.end()) {
            request.*(flag->field) = true;
            continue;
        }
        // The message lists what the command does take: "undo --csv" gives "option '--csv' does
        // not apply to undo (--json, --list)". A bare "--" ends up here as well.
        if (isOptionWord(word)) {
            QStringList names;
            for (const CommandFlag& f : flags) {
                names << f.name;
            }
            return UsageError { u"option "_s + quoted(word) + u" does not apply to "_s + command + u" ("_s
                + names.join(u", "_s) + u")"_s };
        }
        return UsageError { command + u" takes no PATH, not "_s + quoted(word) };
    }
    return request;
}

} // namespace

// Expects the words without the program's name, so that the first is the method or command. Gives
// either a complete request or the first error met from left to right.
ParseResult CommandLineParser::parse(const QStringList& arguments)
{
    CommandLineRequest request;
    if (arguments.isEmpty()) {
        return UsageError { u"no METHOD given"_s };
    }
    const QString& first = arguments.first();
    // Seen here only as the very first word; the option loop below looks for them again once the
    // method's arguments are taken.
    if (first == "--help"_L1 || first == "-h"_L1) {
        request.action = CommandLineRequest::Action::Help;
        return request;
    }
    if (first == "--version"_L1) {
        request.action = CommandLineRequest::Action::Version;
        return request;
    }
    if (first == "undo"_L1) {
        return parseCommand(arguments, CommandLineRequest::Action::Undo,
            { { "--json"_L1, &CommandLineRequest::json }, { "--list"_L1, &CommandLineRequest::list } });
    }
    if (first == "presets"_L1) {
        return parseCommand(arguments, CommandLineRequest::Action::ListPresets,
            { { "--json"_L1, &CommandLineRequest::json } });
    }
    const MethodEntry* method = findMethod(first);
    if (!method) {
        return UsageError { u"unknown method "_s + quoted(first) };
    }
    // For run and from-list the request's method keeps its default value; the action is what tells
    // them apart from a method.
    if (method == &runEntry) {
        request.action = CommandLineRequest::Action::RunRecipe;
    } else if (method == &fromListEntry) {
        request.action = CommandLineRequest::Action::FromList;
    } else {
        request.method = method->method;
    }

    qsizetype index = 1;
    // Runs before any word is tested for being an option, which is how arguments may begin with
    // "-": in "prepend --help dir" the text is "--help" and dir is the path. Afterwards index
    // stands at the first word behind the arguments.
    for (int position = 0; position < method->arity; ++position, ++index) {
        // Names the first argument that is lacking, so "replace a" answers "replace needs
        // REPLACEMENT".
        if (index >= arguments.size()) {
            return UsageError { nameOf(*method) + u" needs "_s + method->argumentNames[size_t(position)] };
        }
        if (std::optional<UsageError> error
            = takeMethodArgument(request, *method, position, arguments[index])) {
            return *error;
        }
    }

    bool optionsEnded = false;
    for (; index < arguments.size(); ++index) {
        const QString& word = arguments[index];
        // Only the first "--" is a separator; a second one is taken as a path of that name.
        if (!optionsEnded && word == "--"_L1) {
            optionsEnded = true;
            continue;
        }
        // Paths and options may be mixed freely until "--" is met.
        if (optionsEnded || !isOptionWord(word)) {
            if (word.isEmpty()) {
                return UsageError { u"an empty PATH was given"_s };
            }
            request.paths << word;
            continue;
        }
        // Returns at once, past the checks after the loop, so "upper --help" works without a path.
        // Words further right are not looked at.
        if (word == "--help"_L1 || word == "-h"_L1) {
            request.action = CommandLineRequest::Action::Help;
            return request;
        }
        if (word == "--version"_L1) {
            request.action = CommandLineRequest::Action::Version;
            return request;
        }
        const OptionEntry* option = findOption(word);
        if (!option) {
            return UsageError { u"unknown option "_s + quoted(word) };
        }
        // For --start the group is 20: template has 16 | 2 = 18 and shares bit 16, while upper has
        // only 2, shares nothing and is refused.
        if (option->group != EveryMethod && (method->groups & option->group) == 0) {
            return UsageError { u"option "_s + option->name + u" does not apply to "_s + nameOf(*method) };
        }
        QString value;
        if (option->takesValue) {
            if (index + 1 >= arguments.size()) {
                return UsageError { u"option "_s + option->name + u" needs a value"_s };
            }
            // Moving index on keeps the value from being read again as a path or option. The value
            // is not examined here, so "--prefix --json" makes "--json" the prefix.
            value = arguments[++index];
        }
        if (std::optional<UsageError> error = option->set(request, value)) {
            return *error;
        }
    }

    // Has to wait for the end of the loop, since the two may come in either order.
    if (request.json && request.csv) {
        return UsageError { u"--json and --csv cannot both be given"_s };
    }
    // A list names its items itself; PATH only narrows where they are looked for.
    if (request.paths.isEmpty() && request.action != CommandLineRequest::Action::FromList) {
        return UsageError { u"no PATH given"_s };
    }
    // Parsed only to report a malformed pattern as a usage error; the result is dropped, and
    // stepOf() hands on the pattern as text.
    if (request.method == StepMethod::Template) {
        const NameTemplate pattern = NameTemplate::parse(request.text);
        if (!pattern.isValid()) {
            return UsageError { u"PATTERN: "_s + pattern.errorMessage() };
        }
    }
    return request;
}

// Translates the request's flat fields into the arguments of its one method. It goes by the method
// alone, so it suits requests whose method parse() has set, not those for run or from-list. Cases
// that break take on --keep-extension at the end; cases that return leave the step's own setting
// alone.
RenameStep CommandLineParser::stepOf(const CommandLineRequest& r)
{
    RenameStep step(r.method);
    StepArguments& a = step.arguments;
    switch (r.method) {
    case StepMethod::Replace:
        a.find = r.text;
        a.replacement = r.replacement;
        a.regex = r.regex;
        a.caseInsensitive = r.ignoreCase;
        // Turned round: the option asks for the first match only, the step for all of them.
        a.replacingAllFound = !r.firstOnly;
        break;
    case StepMethod::Number:
        a.prefix = r.prefix;
        a.suffix = r.suffix;
        a.extension = r.extension;
        a.firstNumber = r.start;
        a.stepValue = r.step;
        a.minimumFigures = r.digits;
        a.sameFigures = r.sameWidth;
        // Skips the last assignment, as number does not accept --keep-extension and has the
        // extension argument instead.
        return step;
    case StepMethod::RemoveRange:
        a.from = r.from;
        a.fromEnd = r.fromEnd;
        // A range needs a count as well, so it goes on into the shared assignment below.
        [[fallthrough]];
    case StepMethod::RemoveStart:
    case StepMethod::RemoveEnd:
        a.count = r.count;
        break;
    case StepMethod::Prepend:
    case StepMethod::Append:
    case StepMethod::InsertBeforeExtension:
    case StepMethod::AddExtension:
    case StepMethod::ChangeExtension:
        a.text = r.text;
        // Their switch is the method's own: the command line has no
        // --keep-extension for them.
        return step;
    case StepMethod::Template:
        // The command line keeps the pattern in the general text field, while the step has a field
        // of its own for it.
        a.pattern = r.text;
        a.firstNumber = r.start;
        a.stepValue = r.step;
        break;
    case StepMethod::Upper:
    case StepMethod::Lower:
    case StepMethod::Capitalize:
    case StepMethod::RemoveExtension:
        break;
    }
    // The request's value replaces whatever the new step was created with.
    step.preservingExtension = r.keepExtension;
    return step;
}

// The template fields and date formats come from the lists that templateFields() and
// templateDateDirectives() return, so additions there show up by themselves. Methods, options,
// sort keys and exit statuses are fixed text that must be kept in step with the tables above by
// hand.
QString CommandLineParser::helpText()
{
    QString fields;
    for (const TemplateFieldInfo& field : templateFields()) {
        // Pads the indented sample to 29 characters and adds a blank, so descriptions line up
        // after 30. A longer sample is not cut; it pushes its description to the right.
        fields += (u"  "_s + QLatin1StringView(field.sample)).leftJustified(29) + u' '
            + QLatin1StringView(field.description) + u'\n';
    }
    QString directives;
    for (const auto& [directive, meaning] : templateDateDirectives()) {
        directives += u"  "_s + QLatin1StringView(directive) + u' ' + QLatin1StringView(meaning) + u'\n';
    }
    // A raw string: line breaks and columns print as they stand, and the backslashes in the LISTS
    // part need no escaping.
    return uR"(Usage: velno-cli METHOD [METHOD ARGUMENTS] [OPTIONS] [--] PATH...
       velno-cli run PRESET-OR-FILE [OPTIONS] [--] PATH...
       velno-cli from-list LIST [OPTIONS] [--] [PATH...]
       velno-cli presets [--json]
       velno-cli undo [--json] [--list]

Shows the new names of the files at PATH; renames them with --apply.
Method arguments are taken literally, even when they begin with "-".
run applies the steps of a saved preset, or of a recipe file (a word with a
"/" in it, or one that names no preset), one after the other; presets lists
the saved presets.
from-list gives the items a list names the new names it gives them: a CSV
or tab-separated file of the old path (relative to the list's folder, or
absolute) and the new name, one item a line, a header line "old path,new
name" allowed (see LISTS below); without PATH the list's items are taken in
as they are, with PATH the list names items found there.
undo gives the items of the last rename run not yet undone their old names
back, also after a restart or a crash; --list shows the kept runs.

Methods:
  replace FIND REPLACEMENT       --regex --ignore-case --first --keep-extension
  number                         --prefix TEXT --suffix TEXT --extension EXT
                                 --start N --step N --digits N --same-width
  upper, lower, capitalize       --keep-extension
  prepend TEXT, append TEXT, insert-before-extension TEXT
  remove-start COUNT, remove-end COUNT
                                 --keep-extension
  remove-range FROM COUNT        --from-end --keep-extension (FROM from 1)
  add-extension EXT, change-extension EXT, remove-extension
  template PATTERN               --start N --step N --keep-extension

Options for every method:
  --folders        take in folders themselves
  --no-files       take in no files
  --no-recurse     do not look below added folders
  --sort KEY       name, name-ci, name-desc, name-ci-desc, size, size-desc,
                   modified, modified-desc, created, created-desc,
                   taken, taken-desc
  --apply          rename on disk after the preview
  --json           print the outcome as one JSON document
  --csv            print old path, new path and state of every row as a
                   CSV list, which from-list reads back
  --strict         fail when any row cannot be renamed
  --save-preset NAME
                   save the method (or run's recipe) as preset NAME first
  --help, --version
  --               every word after it is a PATH

Exit status: 0 done, 1 names not renamable, 2 usage error,
3 some renames failed, 4 the regular-expression interpreter could not run,
5 the preset or recipe file could not be read or saved.
undo: 0 every item back or nothing to undo, 1 undo could not start,
2 usage error, 3 some items were skipped.

LISTS: UTF-8, CSV (RFC 4180: quotes around fields with commas, quotes or
line breaks, "" for a quote) or tab-separated, by the extension (.csv, .tsv)
or else the first line; further columns are ignored. A byte of a name that
is not UTF-8 is written \xNN (two hexadecimal digits), a backslash before
another or before such an escape as \\. A malformed line, or an old path
that does not exist or is not among PATH's items, stops everything before
anything is renamed, with the line named (exit status 2).

Template fields, in braces; {a|b} takes the first that has a value, {{ and }}
are braces. A file lacking a value the pattern needs is not renamed. "/" and
NUL in a value become "_". Sorting by date taken puts files without one last.
)"_s + fields
        + u"\nDate formats ({date:%Y-%m-%d}; without one %Y-%m-%d %H.%M.%S):\n"_s + directives;
}

} // namespace velno
