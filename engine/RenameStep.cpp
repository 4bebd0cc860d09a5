/*
 * Holds the fixed tables that tie each step method to its text name and to the arguments it takes,
 * and checks a step's arguments. Lookups in both directions go through one method table, whose
 * rows stand in the order of the enum values, so a value serves as an index. Arguments are matched
 * to methods by bit masks, one bit per method value. A recipe is checked by asking its steps in
 * order and passing on the first complaint, prefixed with the step's position and method name.
 */
#include "engine/RenameStep.h"

#include "engine/NameTemplate.h"
#include "engine/Recipe.h"

#include <array>

namespace velno {

using namespace Qt::StringLiterals;

namespace {

struct MethodEntry
{
    StepMethod method;
    QLatin1StringView name;
};

// In the order of the values, so that a value is its own index.
constexpr std::array methodTable = {
    MethodEntry { StepMethod::Replace, "replace"_L1 },
    MethodEntry { StepMethod::Number, "number"_L1 },
    MethodEntry { StepMethod::Upper, "upper"_L1 },
    MethodEntry { StepMethod::Lower, "lower"_L1 },
    MethodEntry { StepMethod::Capitalize, "capitalize"_L1 },
    MethodEntry { StepMethod::Prepend, "prepend"_L1 },
    MethodEntry { StepMethod::Append, "append"_L1 },
    MethodEntry { StepMethod::InsertBeforeExtension, "insert-before-extension"_L1 },
    MethodEntry { StepMethod::RemoveStart, "remove-start"_L1 },
    MethodEntry { StepMethod::RemoveEnd, "remove-end"_L1 },
    MethodEntry { StepMethod::RemoveRange, "remove-range"_L1 },
    MethodEntry { StepMethod::AddExtension, "add-extension"_L1 },
    MethodEntry { StepMethod::ChangeExtension, "change-extension"_L1 },
    MethodEntry { StepMethod::RemoveExtension, "remove-extension"_L1 },
    MethodEntry { StepMethod::Template, "template"_L1 },
};

// Derived from methodTable at compile time, so the list that allStepMethods hands out cannot drift
// from the names. Being static, it outlives every span made over it.
constexpr std::array allMethods = [] {
    std::array<StepMethod, methodTable.size()> methods {};
    for (std::size_t i = 0; i < methodTable.size(); ++i) {
        methods[i] = methodTable[i].method;
    }
    return methods;
}();

// Guards the indexing in methodName: were the rows for Upper (2) and Lower (3) swapped, each would
// be shown under the other's name, so the build stops instead. An enum value added after the last
// row passes this check; until it has a row, methodName calls it "unknown" and argumentError
// refuses it.
constexpr bool tableInValueOrder()
{
    for (std::size_t i = 0; i < methodTable.size(); ++i) {
        if (int(methodTable[i].method) != int(i)) {
            return false;
        }
    }
    return true;
}
static_assert(tableInValueOrder());

// Shifting a 32-bit unsigned by 32 or more is undefined, so such values, negative ones included
// after the cast, get an empty mask that matches no argument.
constexpr unsigned bit(StepMethod method)
{
    return unsigned(method) < 32 ? 1u << unsigned(method) : 0;
}

// Masks may overlap: RemoveRange is in both removeMethods and range, so it takes count as well as
// from and from-end.
constexpr unsigned textMethods = bit(StepMethod::Prepend) | bit(StepMethod::Append)
    | bit(StepMethod::InsertBeforeExtension) | bit(StepMethod::AddExtension)
    | bit(StepMethod::ChangeExtension);
constexpr unsigned removeMethods
    = bit(StepMethod::RemoveStart) | bit(StepMethod::RemoveEnd) | bit(StepMethod::RemoveRange);
constexpr unsigned replace = bit(StepMethod::Replace);
constexpr unsigned number = bit(StepMethod::Number);
constexpr unsigned range = bit(StepMethod::RemoveRange);
constexpr unsigned pattern = bit(StepMethod::Template);

// The last column is the set of methods that take the argument. A method found in no row, such as
// Upper, takes none.
const StepArgument argumentTable[] = {
    { "find"_L1, &StepArguments::find, replace },
    { "replacement"_L1, &StepArguments::replacement, replace },
    { "regex"_L1, &StepArguments::regex, replace },
    { "ignore-case"_L1, &StepArguments::caseInsensitive, replace },
    { "replace-all"_L1, &StepArguments::replacingAllFound, replace },
    { "text"_L1, &StepArguments::text, textMethods },
    { "count"_L1, &StepArguments::count, removeMethods },
    { "from"_L1, &StepArguments::from, range },
    { "from-end"_L1, &StepArguments::fromEnd, range },
    { "prefix"_L1, &StepArguments::prefix, number },
    { "suffix"_L1, &StepArguments::suffix, number },
    { "extension"_L1, &StepArguments::extension, number },
    { "start"_L1, &StepArguments::firstNumber, number | pattern },
    { "step"_L1, &StepArguments::stepValue, number | pattern },
    { "digits"_L1, &StepArguments::minimumFigures, number },
    { "same-width"_L1, &StepArguments::sameFigures, number },
    { "pattern"_L1, &StepArguments::pattern, pattern },
};

} // namespace

// Both initializers read the parameter, not the member, so the order in which the members are
// declared does not matter.
RenameStep::RenameStep(StepMethod method)
    : method(method)
    , preservingExtension(method == StepMethod::InsertBeforeExtension)
{ }

std::optional<QString> RenameStep::argumentError() const
{
    // Must come first: it lets the later checks, and the name lookup in Recipe::argumentError,
    // rely on a method that has a row.
    if (int(method) < 0 || std::size_t(method) >= methodTable.size()) {
        return u"there is no method number "_s + QString::number(int(method));
    }
    // Zero is accepted. With a count of -1 and a from of 0, RemoveRange reports only the count,
    // since the first error found is returned.
    if ((bit(method) & removeMethods) && arguments.count < 0) {
        return u"count must be 0 or more, not "_s + QString::number(arguments.count);
    }
    if (method == StepMethod::RemoveRange && arguments.from < 1) {
        return u"from counts from 1 and must be 1 or more, not "_s + QString::number(arguments.from);
    }
    if (method == StepMethod::Template) {
        const NameTemplate parsed = NameTemplate::parse(arguments.pattern);
        if (!parsed.isValid()) {
            return u"pattern: "_s + parsed.errorMessage();
        }
    }
    return std::nullopt;
}

std::optional<QString> Recipe::argumentError() const
{
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (const std::optional<QString> error = steps[i].argumentError()) {
            // Positions are shown from 1: a bad from of 0 in steps[2] reads "step 3
            // (remove-range): from counts from 1 and must be 1 or more, not 0".
            return u"step "_s + QString::number(i + 1) + u" ("_s + methodName(steps[i].method) + u"): "_s
                + *error;
        }
    }
    return std::nullopt;
}

QLatin1StringView methodName(StepMethod method)
{
    // A negative value wraps to a huge index, so the single upper bound test catches it too.
    const std::size_t index = std::size_t(method);
    return index < methodTable.size() ? methodTable[index].name : "unknown"_L1;
}

// The match is exact and case-sensitive: "upper" is found, "Upper" is not. The fallback "unknown"
// from methodName does not convert back either.
std::optional<StepMethod> methodNamed(const QString& name)
{
    for (const MethodEntry& entry : methodTable) {
        if (name == entry.name) {
            return entry.method;
        }
    }
    return std::nullopt;
}

std::span<const StepMethod> allStepMethods()
{
    return allMethods;
}

bool StepArgument::appliesTo(StepMethod method) const
{
    return (methods & bit(method)) != 0;
}

std::span<const StepArgument> stepArguments()
{
    return argumentTable;
}

bool takesExtensionSwitch(StepMethod method)
{
    return method != StepMethod::Number;
}

} // namespace velno
