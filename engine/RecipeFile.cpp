/*
 * Converts recipes to and from JSON and keeps named recipes, the presets, as files in one folder.
 * Writer and reader walk the same stepArguments() table, so both agree on which arguments a method
 * has. The reader is strict: an unknown key, a wrong type or an argument that cannot run refuses
 * the whole recipe, and the first fault found is the one reported. Loading, saving, renaming and
 * deleting a preset first check the name, then build the path from it, then go to the file.
 * Failures come back as RecipeFileError values, with a code to branch on and a message.
 */
#include "engine/RecipeFile.h"

#include "platform/FileManager.h"
#include "platform/NaturalCompare.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velno {

using namespace Qt::StringLiterals;

namespace {

// The reader and the writer share these words, so changing one makes files that hold the old word
// fail to load.
const QString formatKey = u"format"_s;
const QString stepsKey = u"steps"_s;
const QString methodKey = u"method"_s;
const QString enabledKey = u"enabled"_s;
const QString keepExtensionKey = u"keep-extension"_s;
const QString presetSuffix = u".json"_s;
// Counted in UTF-8 without the suffix: with ".json" a file name reaches at most 205 bytes, below
// the 255 that common file systems allow.
constexpr qsizetype maximumPresetNameBytes = 200;

RecipeFileError errorOf(RecipeFileError::Code code, const QString& fileName, const QString& what)
{
    return { code, fileName + u": "_s + what };
}

QString quoted(const QString& text)
{
    return u"\""_s + text + u"\""_s;
}

QJsonValue jsonOf(const StepArguments& arguments, const StepArgument::Member& member)
{
    return std::visit(
        [&](auto field) -> QJsonValue {
            using Value = std::remove_cvref_t<decltype(arguments.*field)>;
            if constexpr (std::is_same_v<Value, std::optional<QString>>) {
                // No value becomes null and not an empty string, since setArgument reads the two
                // back as different things.
                return arguments.*field ? QJsonValue(*(arguments.*field)) : QJsonValue(QJsonValue::Null);
            } else {
                return QJsonValue(arguments.*field);
            }
        },
        member);
}

// JSON numbers arrive as doubles: 3.0 gives 3, while 3.5 and 3000000000 give no value. A missing
// key is not a double either, so it too gives none.
std::optional<int> int32Of(const QJsonValue& value)
{
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double number = value.toDouble();
    // Tested before the cast, because converting a double outside int's range is undefined
    // behaviour.
    if (std::trunc(number) != number || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return int(number);
}

// Sets the argument from VALUE; the type it wanted when VALUE has another.
std::optional<QString> setArgument(
    StepArguments& arguments, const StepArgument::Member& member, const QJsonValue& value)
{
    // Nothing is changed when the type is wrong. The returned words finish stepFromJson's
    // sentence, as in "must be text or null".
    return std::visit(
        [&](auto field) -> std::optional<QString> {
            using Value = std::remove_cvref_t<decltype(arguments.*field)>;
            if constexpr (std::is_same_v<Value, QString>) {
                if (!value.isString()) {
                    return u"text"_s;
                }
                arguments.*field = value.toString();
            } else if constexpr (std::is_same_v<Value, std::optional<QString>>) {
                if (!value.isString() && !value.isNull()) {
                    return u"text or null"_s;
                }
                arguments.*field = value.isNull() ? std::nullopt : std::optional<QString>(value.toString());
            } else if constexpr (std::is_same_v<Value, bool>) {
                if (!value.isBool()) {
                    return u"true or false"_s;
                }
                arguments.*field = value.toBool();
            } else {
                // Takes whatever type has no branch above as a whole number, so an argument of a
                // new type needs its own branch.
                const std::optional<int> number = int32Of(value);
                if (!number) {
                    return u"a whole number from -2147483648 to 2147483647"_s;
                }
                arguments.*field = *number;
            }
            return std::nullopt;
        },
        member);
}

QStringList keysOf(StepMethod method)
{
    QStringList keys;
    for (const StepArgument& argument : stepArguments()) {
        if (argument.appliesTo(method)) {
            keys << QString(argument.key);
        }
    }
    if (takesExtensionSwitch(method)) {
        keys << keepExtensionKey;
    }
    keys << enabledKey;
    return keys;
}

// The text result is an error phrased to follow "step N ", which recipeFromJson puts in front.
std::variant<RenameStep, QString> stepFromJson(const QJsonValue& value)
{
    if (!value.isObject()) {
        return u"is not an object"_s;
    }
    const QJsonObject object = value.toObject();
    const QJsonValue methodValue = object.value(methodKey);
    if (!methodValue.isString()) {
        return u"has no \"method\" word"_s;
    }
    const std::optional<StepMethod> method = methodNamed(methodValue.toString());
    if (!method) {
        return u"there is no method "_s + quoted(methodValue.toString());
    }
    // Keys left out of the object keep the values the step is built with, so a file need not name
    // every argument.
    RenameStep step(*method);
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = it.key();
        if (key == methodKey) {
            continue;
        }
        const bool isSwitch = key == enabledKey || (key == keepExtensionKey && takesExtensionSwitch(*method));
        if (isSwitch) {
            if (!it.value().isBool()) {
                return quoted(key) + u" must be true or false"_s;
            }
            (key == enabledKey ? step.enabled : step.preservingExtension) = it.value().toBool();
            continue;
        }
        const auto argument = std::find_if(stepArguments().begin(), stepArguments().end(),
            [&](const StepArgument& a) { return key == a.key && a.appliesTo(*method); });
        if (argument == stepArguments().end()) {
            return quoted(key) + u" is not an argument of "_s + methodName(*method) + u" (it takes "_s
                + keysOf(*method).join(u", "_s) + u")"_s;
        }
        if (const std::optional<QString> wanted = setArgument(step.arguments, argument->member, it.value())) {
            return quoted(key) + u" must be "_s + *wanted;
        }
    }
    // Asked after the loop, when the given keys have been applied; asked earlier, it would judge
    // values the object is about to replace. A step switched off is asked too.
    if (const std::optional<QString> error = step.argumentError()) {
        return u"("_s + methodName(*method) + u"): "_s + *error;
    }
    return step;
}

// Line and column, from 1, of a byte offset.
QString positionOf(const QByteArray& content, qsizetype offset)
{
    // The clamp keeps the offset within the content, so the count below cannot run past the end.
    // Offsets are in bytes, so a letter of two UTF-8 bytes moves the column by two.
    offset = std::clamp(offset, qsizetype(0), content.size());
    const qsizetype line = std::count(content.begin(), content.begin() + offset, '\n') + 1;
    const qsizetype lineStart = content.lastIndexOf('\n', offset - 1) + 1;
    return u"line "_s + QString::number(line) + u", column "_s + QString::number(offset - lineStart + 1);
}

} // namespace

// Writes the arguments that apply to a method even at their defaults, and steps switched off too,
// so the file does not depend on defaults. QJsonObject sorts its keys, so the order of the inserts
// does not show in the file.
QByteArray recipeToJson(const Recipe& recipe)
{
    QJsonArray steps;
    for (const RenameStep& step : recipe.steps) {
        QJsonObject object;
        object.insert(methodKey, QString(methodName(step.method)));
        for (const StepArgument& argument : stepArguments()) {
            if (argument.appliesTo(step.method)) {
                object.insert(QString(argument.key), jsonOf(step.arguments, argument.member));
            }
        }
        if (takesExtensionSwitch(step.method)) {
            object.insert(keepExtensionKey, step.preservingExtension);
        }
        object.insert(enabledKey, step.enabled);
        steps.append(object);
    }
    QJsonObject document;
    document.insert(formatKey, recipeFileFormat);
    document.insert(stepsKey, steps);
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

RecipeRead recipeFromJson(const QByteArray& content, const QString& fileName)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(content, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        return errorOf(RecipeFileError::Malformed, fileName,
            positionOf(content, parseError.offset) + u": "_s + parseError.errorString());
    }
    if (!document.isObject()) {
        return errorOf(RecipeFileError::Malformed, fileName, u"is not a recipe: no JSON object"_s);
    }
    const QJsonObject object = document.object();
    const std::optional<int> format = int32Of(object.value(formatKey));
    if (!format || *format < 1) {
        return errorOf(RecipeFileError::Malformed, fileName,
            u"is not a recipe: \"format\" must be a format number (this version writes "_s
                + QString::number(recipeFileFormat) + u")"_s);
    }
    // Tested before the keys, so that a newer file with keys unknown here is reported as newer and
    // not as faulty.
    if (*format > recipeFileFormat) {
        return errorOf(RecipeFileError::NewerFormat, fileName,
            u"was written by a newer version of Velno (format "_s + QString::number(*format)
                + u"; this version reads format "_s + QString::number(recipeFileFormat) + u")"_s);
    }
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key() != formatKey && it.key() != stepsKey) {
            return errorOf(RecipeFileError::BadContent, fileName,
                quoted(it.key()) + u" is not a key of a recipe (format, steps)"_s);
        }
    }
    const QJsonValue stepsValue = object.value(stepsKey);
    // An absent key is not an array either, so "steps" is required; an empty list is accepted and
    // gives a recipe without steps.
    if (!stepsValue.isArray()) {
        return errorOf(RecipeFileError::BadContent, fileName, u"\"steps\" must be a list of steps"_s);
    }
    Recipe recipe;
    const QJsonArray steps = stepsValue.toArray();
    for (qsizetype i = 0; i < steps.size(); ++i) {
        std::variant<RenameStep, QString> step = stepFromJson(steps.at(i));
        if (const QString* error = std::get_if<QString>(&step)) {
            // Counted from 1 in the message: a fault at index 1 is reported as step 2.
            return errorOf(
                RecipeFileError::BadContent, fileName, u"step "_s + QString::number(i + 1) + u' ' + *error);
        }
        recipe.steps.push_back(std::get<RenameStep>(std::move(step)));
    }
    return recipe;
}

RecipeRead readRecipeFile(const QString& path)
{
    QFile file(path);
    // Told apart from a file that cannot be opened, because loadPreset looks for this code to word
    // a missing preset its own way.
    if (!file.exists()) {
        return errorOf(RecipeFileError::Missing, path, u"no such file"_s);
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return errorOf(RecipeFileError::Unreadable, path, u"cannot be read: "_s + file.errorString());
    }
    // Asks for one byte over the limit: getting it proves the file too large without reading the
    // rest, while a file of exactly the limit passes.
    const QByteArray content = file.read(maximumRecipeFileSize + 1);
    if (content.size() > maximumRecipeFileSize) {
        return errorOf(RecipeFileError::Malformed, path,
            u"is not a recipe: larger than "_s + QString::number(maximumRecipeFileSize) + u" bytes"_s);
    }
    // A failed read returns whatever it got, so without this test a read error would go on as
    // short content and be reported as bad JSON.
    if (file.error() != QFileDevice::NoError) {
        return errorOf(RecipeFileError::Unreadable, path, u"cannot be read: "_s + file.errorString());
    }
    return recipeFromJson(content, path);
}

std::optional<RecipeFileError> writeRecipeFile(const QString& path, const Recipe& recipe)
{
    QSaveFile file(path);
    const QByteArray content = recipeToJson(recipe);
    // QSaveFile writes to a temporary file that commit puts in place of the old one, so a failure
    // on the way leaves an existing recipe as it was. A short write stops the chain before commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        return errorOf(RecipeFileError::WriteFailed, path, u"cannot be written: "_s + file.errorString());
    }
    return std::nullopt;
}

QString presetFolderPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/velno/presets"_s;
}

std::optional<QString> presetNameError(const QString& name)
{
    if (name.isEmpty()) {
        return u"a preset needs a name"_s;
    }
    // Also keeps out "." and "..", and names that the folder listing would skip as hidden.
    if (name.startsWith(u'.')) {
        return u"a preset name cannot begin with \".\""_s;
    }
    if (name.contains(u'/')) {
        return u"a preset name cannot hold \"/\""_s;
    }
    const bool control = std::any_of(
        name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
    // An unpaired surrogate has no UTF-8 form, so the file name would not read back as the same
    // text.
    if (control || !name.isValidUtf16()) {
        return u"a preset name must be printable text"_s;
    }
    // Bytes count, not letters: 100 letters of two bytes fill the limit and one more is refused.
    if (name.toUtf8().size() > maximumPresetNameBytes) {
        return u"a preset name can have at most "_s + QString::number(maximumPresetNameBytes) + u" bytes"_s;
    }
    return std::nullopt;
}

QString presetFilePath(const QString& name)
{
    return presetFolderPath() + u'/' + name + presetSuffix;
}

QStringList presetNames()
{
    QStringList names;
    const QStringList files = QDir(presetFolderPath()).entryList({ u"*"_s + presetSuffix }, QDir::Files);
    for (const QString& file : files) {
        const QString name = file.chopped(presetSuffix.size());
        // Leaves out files lying in the folder under names that loadPreset would refuse.
        if (!presetNameError(name)) {
            names << name;
        }
    }
    std::sort(names.begin(), names.end(),
        [](const QString& a, const QString& b) { return naturalCompare(a, b, Qt::CaseInsensitive) < 0; });
    return names;
}

RecipeRead loadPreset(const QString& name)
{
    if (const std::optional<QString> error = presetNameError(name)) {
        return RecipeFileError { RecipeFileError::BadName, *error };
    }
    RecipeRead read = readRecipeFile(presetFilePath(name));
    // A missing file is reported by the preset's name; other errors pass on as readRecipeFile made
    // them.
    if (const RecipeFileError* error = std::get_if<RecipeFileError>(&read);
        error && error->code == RecipeFileError::Missing) {
        return RecipeFileError { RecipeFileError::Missing,
            u"no preset named "_s + quoted(name) + u" ("_s + presetFilePath(name) + u" is missing)"_s };
    }
    return read;
}

// Replaces a preset of the same name without an Exists error, unlike renamePreset.
std::optional<RecipeFileError> savePreset(const QString& name, const Recipe& recipe)
{
    if (const std::optional<QString> error = presetNameError(name)) {
        return RecipeFileError { RecipeFileError::BadName, *error };
    }
    // mkpath also succeeds when the folder is there already, so the first save makes it and later
    // ones go on.
    if (!QDir().mkpath(presetFolderPath())) {
        return errorOf(RecipeFileError::WriteFailed, presetFolderPath(), u"the folder cannot be made"_s);
    }
    return writeRecipeFile(presetFilePath(name), recipe);
}

std::optional<RecipeFileError> renamePreset(const QString& name, const QString& newName)
{
    for (const QString& each : { name, newName }) {
        if (const std::optional<QString> error = presetNameError(each)) {
            return RecipeFileError { RecipeFileError::BadName, *error };
        }
    }
    FileManager& manager = FileManager::defaultManager();
    const QString from = presetFilePath(name);
    const QString to = presetFilePath(newName);
    if (!manager.fileExistsAtPath(from)) {
        return RecipeFileError { RecipeFileError::Missing, u"no preset named "_s + quoted(name) };
    }
    // Renaming a preset to its own name ends here as well, since its file is there.
    if (manager.fileExistsAtPath(to)) {
        return RecipeFileError { RecipeFileError::Exists,
            u"a preset named "_s + quoted(newName) + u" exists already"_s };
    }
    if (!manager.movePath(from, to)) {
        return errorOf(RecipeFileError::WriteFailed, from, u"cannot be renamed to "_s + to);
    }
    return std::nullopt;
}

std::optional<RecipeFileError> deletePreset(const QString& name)
{
    if (const std::optional<QString> error = presetNameError(name)) {
        return RecipeFileError { RecipeFileError::BadName, *error };
    }
    QFile file(presetFilePath(name));
    // Tested first so that a missing preset gets the code Missing rather than WriteFailed.
    if (!file.exists()) {
        return RecipeFileError { RecipeFileError::Missing, u"no preset named "_s + quoted(name) };
    }
    // Removes the file for good; it is not moved to the trash.
    if (!file.remove()) {
        return errorOf(
            RecipeFileError::WriteFailed, file.fileName(), u"cannot be deleted: "_s + file.errorString());
    }
    return std::nullopt;
}

} // namespace velno
