/*
 * Checks that a recipe survives being written as JSON and read back, that a faulty file yields an
 * error instead of part of a recipe, and that presets can be saved, listed, loaded, renamed and
 * deleted by name. Reading returns a variant that holds either the recipe or the error. Saving,
 * renaming and deleting return an optional error instead, so EXPECT_FALSE on them means success.
 * The preset tests work in a temporary config folder, the JSON tests on bytes in memory.
 */
#include "engine/RecipeFile.h"

#include "tests/support/TemporaryStateHome.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace velno {
namespace {

using test::TemporaryConfigHome;
using namespace Qt::StringLiterals;

// Serves as the label in error messages; the JSON is passed beside it as bytes, and no file of
// this name is created.
const QString fileName = u"tidy.json"_s;

// Builds one step for each method in the order of allStepMethods(), then one more numbering step
// at the end. The fixed indices below depend on that order: a method inserted ahead of them would
// move these settings to other steps, and the round-trip test expects step 0 to be replace.
Recipe everyKindOfStep()
{
    Recipe recipe;
    for (const StepMethod method : allStepMethods()) {
        recipe.steps.emplace_back(method);
    }
    RenameStep& replace = recipe.steps[0];
    // A quote and a backslash, which JSON must escape, and a letter outside ASCII.
    replace.arguments.find = u"_\"\\é"_s;
    replace.arguments.replacement = u" "_s;
    replace.arguments.regex = true;
    replace.arguments.replacingAllFound = false;
    replace.preservingExtension = true;
    RenameStep& number = recipe.steps[1];
    // Sets the extension to empty text, which is not the same as leaving it unset: the file must
    // hold "" for this step and null for the unset one.
    number.arguments.extension = QString();
    // The lowest 32-bit value, written as a difference because 2147483648 alone does not fit an
    // int.
    number.arguments.firstNumber = -2147483647 - 1;
    number.arguments.minimumFigures = 3;
    number.enabled = false;
    recipe.steps[10].arguments.from = 4;
    recipe.steps[10].arguments.fromEnd = true;
    recipe.steps[12].arguments.text = u"jpg"_s;
    // Numbering that keeps each row's own extension writes it as null.
    RenameStep keepOwn(StepMethod::Number);
    keepOwn.arguments.prefix = u"p"_s;
    recipe.steps.push_back(keepOwn);
    return recipe;
}

TEST(RecipeFileTest, WhatIsWrittenReadsBackTheSame)
{
    const Recipe recipe = everyKindOfStep();
    const QByteArray json = recipeToJson(recipe);
    const RecipeRead read = recipeFromJson(json, fileName);
    // Stops the test here on an error, since std::get on the wrong alternative throws. The message
    // is taken from the variant only when the assertion fails.
    ASSERT_TRUE(std::holds_alternative<Recipe>(read))
        << std::get<RecipeFileError>(read).message.toStdString();
    EXPECT_EQ(std::get<Recipe>(read), recipe);

    // Readable by hand: the format number, method words, every argument.
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    EXPECT_EQ(object.value("format"_L1).toInt(), 1);
    const QJsonObject first = object.value("steps"_L1)[0].toObject();
    EXPECT_EQ(first.value("method"_L1).toString(), u"replace"_s);
    // Comparing with a QJsonValue tells a written false from a missing key; toBool() would give
    // false for both.
    EXPECT_EQ(first.value("replace-all"_L1), QJsonValue(false));
    // Index of the extra numbering step, which was pushed last.
    const qsizetype last = qsizetype(recipe.steps.size()) - 1;
    // True only for a written null. A key left out would read as undefined, for which isNull() is
    // false.
    EXPECT_TRUE(object.value("steps"_L1)[last].toObject().value("extension"_L1).isNull());
    EXPECT_EQ(object.value("steps"_L1)[1].toObject().value("extension"_L1), QJsonValue(u""_s));
}

TEST(RecipeFileTest, KeysLeftOutTakeTheirDefaults)
{
    // "format" stands after "steps" to show that the order of keys does not matter, and 2.0 is
    // accepted as the whole number 2.
    const QByteArray json = R"({"steps": [
        {"method": "replace", "find": "_", "replacement": " "},
        {"method": "insert-before-extension", "text": "x"},
        {"method": "number", "digits": 2.0},
        {"method": "lower", "enabled": false}
    ], "format": 1})";
    const RecipeRead read = recipeFromJson(json, fileName);
    ASSERT_TRUE(std::holds_alternative<Recipe>(read))
        << std::get<RecipeFileError>(read).message.toStdString();
    // The expected steps start from the constructor and set only what the JSON names, so the
    // comparison holds only if the reader fills in the constructor's defaults.
    RenameStep replace(StepMethod::Replace);
    replace.arguments.find = u"_"_s;
    replace.arguments.replacement = u" "_s;
    RenameStep insert(StepMethod::InsertBeforeExtension);
    insert.arguments.text = u"x"_s;
    RenameStep number(StepMethod::Number);
    number.arguments.minimumFigures = 2;
    RenameStep lower(StepMethod::Lower);
    lower.enabled = false;
    EXPECT_EQ(std::get<Recipe>(read), Recipe({ replace, insert, number, lower }));
    // Spelled out because the expected step comes from the same constructor and would agree with
    // either default.
    EXPECT_TRUE(std::get<Recipe>(read).steps[1].preservingExtension);
}

TEST(RecipeFileTest, ABrokenFileIsReportedWithItsNameAndReadsAsNothing)
{
    struct Case
    {
        QByteArray content;
        // Malformed covers text that is not JSON, JSON that is no object, and a "format" that is
        // absent or not a number. BadContent is for a format 1 object with wrong keys or values.
        RecipeFileError::Code code;
        // Some part of the message; several rows leave out the file name, which the loop checks on
        // its own.
        QString message;
    };
    // The format 2 row also holds a method unknown to format 1, yet must report NewerFormat: the
    // format is judged before the steps. Unknown keys are errors and are not skipped. Steps count
    // from 1, so "uper" in the second place is step 2. The count 2147483648 is one above the
    // largest int, and 1.5 is refused where 2.0 is accepted above.
    const Case cases[] = {
        { "{\"format\": 1,\n \"steps\": [\n  {\"method\": \"upper\",}\n]}", RecipeFileError::Malformed,
            u"tidy.json: line 3, column 23: "_s },
        { "", RecipeFileError::Malformed, u"tidy.json: line 1, column 1: "_s },
        { "[1]", RecipeFileError::Malformed, u"tidy.json: is not a recipe: no JSON object"_s },
        { "{\"steps\": []}", RecipeFileError::Malformed,
            u"tidy.json: is not a recipe: \"format\" must be"_s },
        { "{\"format\": \"1\", \"steps\": []}", RecipeFileError::Malformed, u"\"format\" must be"_s },
        { "{\"format\": 2, \"steps\": [{\"method\": \"warp\"}]}", RecipeFileError::NewerFormat,
            u"tidy.json: was written by a newer version of Velno (format 2; this version reads format 1)"_s },
        { "{\"format\": 1, \"steps\": [], \"name\": \"x\"}", RecipeFileError::BadContent,
            u"tidy.json: \"name\" is not a key of a recipe (format, steps)"_s },
        { "{\"format\": 1, \"steps\": {}}", RecipeFileError::BadContent,
            u"tidy.json: \"steps\" must be a list of steps"_s },
        { "{\"format\": 1, \"steps\": [{\"method\": \"upper\"}, {\"method\": \"uper\"}]}",
            RecipeFileError::BadContent, u"tidy.json: step 2 there is no method \"uper\""_s },
        { "{\"format\": 1, \"steps\": [{\"text\": \"x\"}]}", RecipeFileError::BadContent,
            u"tidy.json: step 1 has no \"method\" word"_s },
        { "{\"format\": 1, \"steps\": [{\"method\": \"replace\", \"fnd\": \"x\"}]}",
            RecipeFileError::BadContent,
            u"tidy.json: step 1 \"fnd\" is not an argument of replace (it takes find, replacement, regex, "
            u"ignore-case, replace-all, keep-extension, enabled)"_s },
        { "{\"format\": 1, \"steps\": [{\"method\": \"number\", \"keep-extension\": true}]}",
            RecipeFileError::BadContent, u"step 1 \"keep-extension\" is not an argument of number"_s },
        { "{\"format\": 1, \"steps\": [{\"method\": \"remove-start\", \"count\": 1.5}]}",
            RecipeFileError::BadContent,
            u"step 1 \"count\" must be a whole number from -2147483648 to 2147483647"_s },
        { "{\"format\": 1, \"steps\": [{\"method\": \"remove-start\", \"count\": 2147483648}]}",
            RecipeFileError::BadContent, u"step 1 \"count\" must be a whole number"_s },
        { "{\"format\": 1, \"steps\": [{\"method\": \"remove-start\", \"count\": -1}]}",
            RecipeFileError::BadContent, u"step 1 (remove-start): count must be 0 or more, not -1"_s },
        { "{\"format\": 1, \"steps\": [{\"method\": \"upper\", \"enabled\": 1}]}",
            RecipeFileError::BadContent, u"step 1 \"enabled\" must be true or false"_s },
        { "{\"format\": 1, \"steps\": [{\"method\": \"number\", \"extension\": 3}]}",
            RecipeFileError::BadContent, u"step 1 \"extension\" must be text or null"_s },
        { "{\"format\": 1, \"steps\": [\"upper\"]}", RecipeFileError::BadContent,
            u"step 1 is not an object"_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content.toStdString());
        const RecipeRead read = recipeFromJson(c.content, fileName);
        ASSERT_TRUE(std::holds_alternative<RecipeFileError>(read));
        const RecipeFileError& error = std::get<RecipeFileError>(read);
        EXPECT_EQ(error.code, c.code);
        EXPECT_TRUE(error.message.startsWith(u"tidy.json: "_s)) << error.message.toStdString();
        EXPECT_TRUE(error.message.contains(c.message)) << error.message.toStdString();
    }
}

TEST(RecipeFileTest, PresetsAreFilesInTheConfigFolder)
{
    // Has to exist before the first preset call, so that the presets land in this folder.
    TemporaryConfigHome home;
    const Recipe recipe({ RenameStep(StepMethod::Upper), RenameStep(StepMethod::RemoveExtension) });
    EXPECT_TRUE(presetNames().isEmpty());
    EXPECT_FALSE(savePreset(u"tidy photos"_s, recipe));
    EXPECT_FALSE(savePreset(u"b10"_s, Recipe()));
    EXPECT_FALSE(savePreset(u"b9"_s, recipe));
    EXPECT_TRUE(QFile::exists(home.absolute(u"velno/presets/tidy photos.json"_s)));
    // Digits are ordered by their value: b9 comes before b10, while a comparison by characters
    // would put b10 first.
    EXPECT_EQ(presetNames(), (QStringList { u"b9"_s, u"b10"_s, u"tidy photos"_s }));
    EXPECT_EQ(std::get<Recipe>(loadPreset(u"tidy photos"_s)), recipe);

    // Saving again replaces; renaming never does.
    EXPECT_FALSE(savePreset(u"b9"_s, Recipe()));
    EXPECT_EQ(std::get<Recipe>(loadPreset(u"b9"_s)), Recipe());
    // The target exists, so nothing may change: b9 must still be there for the next rename to
    // succeed.
    const std::optional<RecipeFileError> taken = renamePreset(u"b9"_s, u"b10"_s);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->code, RecipeFileError::Exists);
    EXPECT_FALSE(renamePreset(u"b9"_s, u"nine"_s));
    EXPECT_FALSE(deletePreset(u"b10"_s));
    EXPECT_EQ(presetNames(), (QStringList { u"nine"_s, u"tidy photos"_s }));
    // Deleting a preset that is already gone is an error, not a silent success.
    EXPECT_EQ(deletePreset(u"b10"_s)->code, RecipeFileError::Missing);

    // A broken file stays listed; loading it says what is wrong and where.
    home.createFile(u"velno/presets/broken.json"_s, "{\"format\": 1, \"steps\": [");
    // The list goes by file names and does not depend on the content being readable.
    EXPECT_TRUE(presetNames().contains(u"broken"_s));
    const RecipeRead broken = loadPreset(u"broken"_s);
    ASSERT_TRUE(std::holds_alternative<RecipeFileError>(broken));
    // A loaded preset is named by its full path in the message, unlike the bare label passed to
    // recipeFromJson above.
    EXPECT_TRUE(std::get<RecipeFileError>(broken).message.startsWith(
        home.absolute(u"velno/presets/broken.json: line 1"_s)));
    EXPECT_EQ(std::get<RecipeFileError>(loadPreset(u"gone"_s)).code, RecipeFileError::Missing);
}

TEST(RecipeFileTest, APresetNameIsAPlainFileName)
{
    TemporaryConfigHome home;
    // In order: no name, a leading dot, a path out of the folder, a separator, a line break, a
    // lone surrogate that has no valid UTF-8 form, and one character more than the limit.
    const QString names[] = { QString(), u".hidden"_s, u"../up"_s, u"a/b"_s, u"line\nbreak"_s,
        u"lone"_s + QChar(0xDC80), QString(201, u'x') };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(presetNameError(name));
        // Saving must refuse the name by itself, without the caller having asked presetNameError()
        // first.
        const std::optional<RecipeFileError> error = savePreset(name, Recipe());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, RecipeFileError::BadName);
    }
    // 200 characters is the longest name accepted; the table above holds the 201 that are refused.
    EXPECT_FALSE(presetNameError(QString(200, u'x')));
    EXPECT_FALSE(presetNameError(u"Fotos – 2026 (März)"_s));
    // Refused names must leave no trace, not even an empty presets folder.
    EXPECT_TRUE(home.listing().isEmpty());
}

} // namespace
} // namespace velno
