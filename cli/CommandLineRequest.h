#pragma once

#include "engine/RenameStep.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace velno {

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
        // "run PRESET-OR-FILE [OPTIONS] PATH...": the recipe instead of a method.
        RunRecipe,
        // "presets [--json]".
        ListPresets,
        // "from-list LIST [OPTIONS] [PATH...]": new names from a list.
        FromList,
    };

    Action action = Action::Run;
    StepMethod method = StepMethod::Upper;
    // run: the preset's name or the recipe file's path, as typed.
    QString recipeSource;
    // from-list: the list's path, as typed.
    QString listSource;
    // --save-preset NAME: what ran is saved under NAME first.
    std::optional<QString> savePreset;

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
    // The rows as a list of old path, new path and state (CSV), which
    // from-list reads back.
    bool csv = false;
    bool strict = false;
    // undo --list: show the kept runs instead of undoing.
    bool list = false;

    // As typed: made absolute and checked only by the runner.
    QStringList paths;

    friend bool operator==(const CommandLineRequest&, const CommandLineRequest&) = default;
};

} // namespace velno
