#pragma once

#include <QString>

#include <optional>

namespace velno {

class FilesRenamer;

// The tags of the Method popup's items (the interface file lists them in its
// "itemTags"), one per way of making the new names.
enum class MethodTag : int
{
    FindAndReplace = 0,
    SequentialNumber = 1,
    UpperCase = 2,
    LowerCase = 3,
    Capitalized = 4,
    AddAtBeginning = 5,
    AddAtEnd = 6,
    AddBeforeExtension = 7,
    RemoveFromBeginning = 8,
    RemoveFromEnd = 9,
    RemoveAtRange = 10,
    AddExtension = 11,
    ChangeExtension = 12,
    RemoveExtension = 13,
    Template = 14,
};

// Everything one preview asks of the engine, as the method panels held it
// when they were read: the method and the values its panel gives it, in the
// engine's terms. Fields a method does not use keep their defaults, so two
// requests are equal exactly when they make the same names.
struct MethodRequest
{
    MethodTag method = MethodTag::FindAndReplace;
    // Find and replace.
    QString find;
    QString replacement;
    bool caseInsensitive = false;
    bool replacingAllFound = false;
    bool regularExpression = false;
    // Whatever method can leave the extension out of its change.
    bool preservingExtension = false;
    // The characters to add, or the extension to add or put in place.
    QString text;
    // Sequential numbering; no extension keeps each row's own.
    QString prefix;
    QString suffix;
    std::optional<QString> extension;
    int firstNumber = 0;
    int stepValue = 0;
    int leastFigures = 0;
    bool sameFigures = false;
    // Removing characters: how many (negative: counted from the end) and
    // from which index.
    int count = 0;
    int fromIndex = 0;
    // Template: the pattern; it numbers {n} by firstNumber and stepValue.
    QString pattern;

    bool operator==(const MethodRequest&) const = default;
};

// Makes the new names the request asks for; the run result (a
// PathPairState). A method without a tag of ours makes nothing and gives
// PPS_NO_NAME.
int makeNewNames(FilesRenamer& renamer, const MethodRequest& request);

} // namespace velno
