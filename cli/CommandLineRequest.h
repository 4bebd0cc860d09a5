#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace velno {

// The renaming method a command line names; each maps to one engine entry point.
enum class CliMethod
{
    Replace,
    Number,
    Upper,
    Lower,
    Capitalize,
    Prepend,
    Append,
    InsertBeforeExtension,
    RemoveStart,
    RemoveEnd,
    RemoveRange,
    AddExtension,
    ChangeExtension,
    RemoveExtension,
    Template,
};

// Everything one command line asks for, before anything touches the disk.
// Fields that the chosen method does not use keep their defaults.
struct CommandLineRequest
{
    enum class Action
    {
        Run,
        Help,
        Version,
        // "undo [--json] [--list]": no method, no PATH.
        Undo,
    };

    Action action = Action::Run;
    CliMethod method = CliMethod::Upper;

    // The method's text argument(s): FIND and REPLACEMENT, the TEXT to add,
    // the EXT of the extension methods, or the template's PATTERN.
    QString text;
    QString replacement;
    // remove-start / remove-end COUNT, remove-range FROM (from 1) and COUNT.
    std::int32_t count = 0;
    std::int32_t from = 1;

    // Method options.
    bool regex = false;
    bool ignoreCase = false;
    bool firstOnly = false;
    bool keepExtension = false;
    bool fromEnd = false;
    QString prefix;
    QString suffix;
    // std::nullopt keeps each file's own extension.
    std::optional<QString> extension;
    std::int32_t start = 1;
    std::int32_t step = 1;
    std::int32_t digits = 1;
    bool sameWidth = false;

    // Intake switches, as the engine names them.
    bool addingFolders = false;
    bool addingFiles = true;
    bool recursing = true;
    // A sort code 1 to 12; 0 keeps the order of addition.
    std::int32_t sortOrder = 0;

    bool apply = false;
    bool json = false;
    bool strict = false;
    // undo --list: show the kept runs instead of undoing.
    bool list = false;

    // As typed: made absolute and checked only by the runner.
    QStringList paths;

    friend bool operator==(const CommandLineRequest&, const CommandLineRequest&) = default;
};

} // namespace velno
