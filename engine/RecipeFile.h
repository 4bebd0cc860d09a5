#pragma once

#include "engine/Recipe.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

// Recipe files: one JSON object, written by hand or by Velno.
//
//   {
//       "format": 1,
//       "steps": [
//           { "method": "replace", "find": "_", "replacement": " " },
//           { "method": "capitalize", "keep-extension": true },
//           { "method": "number", "prefix": "Photo ", "digits": 3, "enabled": false }
//       ]
//   }
//
// "method" is a method word of the command line; the other keys of a step
// are its arguments (the table of RenameStep.cpp), "keep-extension" (every
// method but number) and "enabled". A key left out takes its default. A key
// the method does not take, a value of the wrong type, a newer format or a
// step whose arguments cannot run makes the whole file unreadable: nothing
// of it is used.
namespace velno {

inline constexpr int recipeFileFormat = 1;
// Far above any recipe; a file larger than this is not one.
inline constexpr qint64 maximumRecipeFileSize = 1024 * 1024;

struct RecipeFileError
{
    enum Code
    {
        Missing,
        Unreadable,
        Malformed,
        NewerFormat,
        BadContent,
        BadName,
        Exists,
        WriteFailed,
    };
    Code code = Malformed;
    // Names the file, and for text that is not JSON the line and column
    // where the parser stopped.
    QString message;
};

using RecipeRead = std::variant<Recipe, RecipeFileError>;

// Indented JSON with every argument of each step written out.
QByteArray recipeToJson(const Recipe& recipe);
// FILENAME only names the file in messages.
RecipeRead recipeFromJson(const QByteArray& content, const QString& fileName);

RecipeRead readRecipeFile(const QString& path);
// Atomic: the file is whole or as it was.
std::optional<RecipeFileError> writeRecipeFile(const QString& path, const Recipe& recipe);

// Presets: one recipe file per name, NAME.json in presetFolderPath().

// $XDG_CONFIG_HOME/velno/presets, or ~/.config/velno/presets.
QString presetFolderPath();
// Why NAME cannot name a preset: it must be a plain file name (no "/", not
// beginning with "."), valid text, at most 200 bytes. No value when it can.
std::optional<QString> presetNameError(const QString& name);
QString presetFilePath(const QString& name);
// Every saved preset's name, in natural order; a file that does not read is
// listed too (loading it reports why).
QStringList presetNames();
RecipeRead loadPreset(const QString& name);
// Replaces a preset saved under the name before.
std::optional<RecipeFileError> savePreset(const QString& name, const Recipe& recipe);
// Never replaces another preset.
std::optional<RecipeFileError> renamePreset(const QString& name, const QString& newName);
std::optional<RecipeFileError> deletePreset(const QString& name);

} // namespace velno
