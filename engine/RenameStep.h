#pragma once

#include <QLatin1StringView>
#include <QString>

#include <optional>
#include <span>
#include <variant>

namespace velno {

// Every kind of renaming step, in one place. The values are the tags of the
// window's method popup; methodName() gives the words that the command line
// and the preset files use. A new kind is a value here, a row of the method
// table and of the argument table (RenameStep.cpp), and one transform
// (FilesRenamerGeneration.cpp).
enum class StepMethod : int
{
    Replace = 0,
    Number = 1,
    Upper = 2,
    Lower = 3,
    Capitalize = 4,
    Prepend = 5,
    Append = 6,
    InsertBeforeExtension = 7,
    RemoveStart = 8,
    RemoveEnd = 9,
    RemoveRange = 10,
    AddExtension = 11,
    ChangeExtension = 12,
    RemoveExtension = 13,
    Template = 14,
};

// The arguments of every kind of step, each typed. A step of one kind keeps
// the fields of the others at their defaults, so two steps are equal exactly
// when they make the same names. The defaults are those of the command line.
struct StepArguments
{
    // Replace.
    QString find;
    QString replacement;
    bool regex = false;
    bool caseInsensitive = false;
    bool replacingAllFound = true;
    // The characters to add, or the extension to add or put in place.
    QString text;
    // Removing: how many characters (0 or more), and for a range the
    // position of the first, counted from 1 (from the end when fromEnd).
    int count = 0;
    int from = 1;
    bool fromEnd = false;
    // Numbering; no extension keeps each row's own.
    QString prefix;
    QString suffix;
    std::optional<QString> extension;
    int firstNumber = 1;
    int stepValue = 1;
    int minimumFigures = 1;
    bool sameFigures = false;
    // Template: the name pattern (NameTemplate); it numbers {n} by
    // firstNumber and stepValue.
    QString pattern;

    friend bool operator==(const StepArguments&, const StepArguments&) = default;
};

// One step of a recipe: a method, its arguments, the extension switch and
// whether the step takes part. With the switch on, the step changes the name
// without its last extension and joins the extension back as the driver
// does; numbering makes the whole name and has its own extension argument,
// so the switch means nothing to it.
struct RenameStep
{
    RenameStep() = default;
    // The method's defaults: the switch is on only for adding text before
    // the extension, as its entry point has it.
    explicit RenameStep(StepMethod method);

    StepMethod method = StepMethod::Replace;
    StepArguments arguments;
    bool preservingExtension = false;
    bool enabled = true;

    // What is wrong with the arguments, as a sentence naming the argument;
    // no value when the step can run.
    std::optional<QString> argumentError() const;

    friend bool operator==(const RenameStep&, const RenameStep&) = default;
};

// The word of a method ("replace", "remove-range"), and the method of a
// word; no value for a word that names none.
QLatin1StringView methodName(StepMethod method);
std::optional<StepMethod> methodNamed(const QString& name);
// Every method, in the order of their values.
std::span<const StepMethod> allStepMethods();

// The arguments as the words of the preset files name them. Each argument
// belongs to the methods its table row lists; the file reader and writer
// and the validation of a step go through this table alone.
struct StepArgument
{
    using Member = std::variant<QString StepArguments::*, bool StepArguments::*, int StepArguments::*,
        std::optional<QString> StepArguments::*>;

    QLatin1StringView key;
    Member member;
    bool appliesTo(StepMethod method) const;
    // The methods, as a bit per method value.
    unsigned methods;
};
std::span<const StepArgument> stepArguments();
// Whether the extension switch is the user's to set for a method (every
// method but numbering).
bool takesExtensionSwitch(StepMethod method);

} // namespace velno
