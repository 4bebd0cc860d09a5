/*
 * Checks that a recipe, a list of rename steps run in order over rows of file names, gives the
 * same new names and states as the renamer's separate methods. Each step takes the name left by
 * the step before, starting from the row's source name, and only the name after the last step is
 * validated. Most tests build rows, run a recipe through makeRenamedFilenamesWithRecipe() and
 * compare the destinations with names written out by hand. The last two look at steps without any
 * rows: the text of argument errors, and the words that stand for methods.
 */
#include "engine/Recipe.h"

#include "engine/FilesRenamer.h"
#include "model/SortOrder.h"
#include "tests/engine/EngineTestRows.h"

#include <gtest/gtest.h>

#include <functional>

namespace velno {
namespace {

using test::EngineTestRows;
using namespace Qt::StringLiterals;

// The path is joined at compile time from the VELNO_SHARE_DIR macro. Tests with a regular
// expression step pass it to their rows; those without such a step leave it out.
const QString regexScript = QStringLiteral(VELNO_SHARE_DIR "/regex.pl");

// Makes a step and lets the caller change it in place, so that a table row or a recipe can hold it
// as one expression. The default for set is an empty function, which must be tested before the
// call because calling it would throw.
RenameStep step(StepMethod method, const std::function<void(RenameStep&)>& set = {})
{
    RenameStep made(method);
    if (set) {
        set(made);
    }
    return made;
}

// Each method as the front ends build it (the command line's defaults, the
// words of a preset file) against its entry point with the arguments that
// the window and the command line pass today.
TEST(RecipeTest, EveryMethodAsOneStepGivesTheNamesOfItsEntryPoint)
{
    struct Case
    {
        RenameStep step;
        // The direct call that must have the same effect as the step, return value included.
        std::function<int(FilesRenamer&)> entryPoint;
        // Names written out by hand, so that a mistake shared by the step and its entry point
        // still shows.
        QStringList expected;
    };
    const Case cases[] = {
        { step(StepMethod::Replace,
              [](RenameStep& s) {
                  s.arguments.find = u"a"_s;
                  s.arguments.replacement = u"x"_s;
                  s.arguments.caseInsensitive = true;
                  // Only the part after the last dot is the extension. In "Abc_a.tar.gz" the a of
                  // "tar" is therefore replaced too, giving "xbc_x.txr.gz", and in "Ba.a" the
                  // final a stays.
                  s.preservingExtension = true;
              }),
            [](FilesRenamer& r) { return r.findString(u"a"_s, u"x"_s, true, true, true); },
            { u"xbc_x.txr.gz"_s, u"Bx.a"_s } },
        { step(StepMethod::Replace,
              [](RenameStep& s) {
                  s.arguments.find = u"^(.)(.)"_s;
                  // Swaps the first two characters: "Abc" becomes "bAc".
                  s.arguments.replacement = u"$2$1"_s;
                  s.arguments.regex = true;
                  s.arguments.replacingAllFound = false;
              }),
            [](FilesRenamer& r) {
                return r.regularExpressionFindString(u"^(.)(.)"_s, u"$2$1"_s, false, false, false);
            },
            { u"bAc_a.tar.gz"_s, u"aB.a"_s } },
        { step(StepMethod::Number,
              [](RenameStep& s) {
                  s.arguments.prefix = u"n"_s;
                  s.arguments.firstNumber = 9;
                  // Pads every number to the width of the longest one in the run: two rows
                  // starting at 9 give 09 and 10.
                  s.arguments.sameFigures = true;
              }),
            [](FilesRenamer& r) {
                // The nullopt stands for an extension left unset, so each row keeps its own:
                // n09.gz and n10.a.
                return r.sequentialNumberWithPrefix(u"n"_s, QString(), std::nullopt, 9, 1, 1, true);
            },
            { u"n09.gz"_s, u"n10.a"_s } },
        { step(StepMethod::Upper),
            [](FilesRenamer& r) { return r.changeCharactersToUppercasesWithExtensionPreserved(false); },
            { u"ABC_A.TAR.GZ"_s, u"BA.A"_s } },
        { step(StepMethod::Lower, [](RenameStep& s) { s.preservingExtension = true; }),
            [](FilesRenamer& r) { return r.changeCharactersToLowercasesWithExtensionPreserved(true); },
            { u"abc_a.tar.gz"_s, u"ba.a"_s } },
        { step(StepMethod::Capitalize),
            [](FilesRenamer& r) { return r.changeCharactersCapitalizedWithExtensionPreserved(false); },
            { u"Abc_a.tar.gz"_s, u"Ba.a"_s } },
        { step(StepMethod::Prepend, [](RenameStep& s) { s.arguments.text = u"x"_s; }),
            [](FilesRenamer& r) { return r.addStringAtBegging(u"x"_s); },
            { u"xAbc_a.tar.gz"_s, u"xBa.a"_s } },
        { step(StepMethod::Append, [](RenameStep& s) { s.arguments.text = u"x"_s; }),
            [](FilesRenamer& r) { return r.addStringAtEnd(u"x"_s); }, { u"Abc_a.tar.gzx"_s, u"Ba.ax"_s } },
        { step(StepMethod::InsertBeforeExtension, [](RenameStep& s) { s.arguments.text = u"x"_s; }),
            [](FilesRenamer& r) { return r.addStringBeforeExtension(u"x"_s); },
            { u"Abc_a.tarx.gz"_s, u"Bax.a"_s } },
        { step(StepMethod::RemoveStart, [](RenameStep& s) { s.arguments.count = 2; }),
            [](FilesRenamer& r) { return r.removeCharacters(2, 0, false); }, { u"c_a.tar.gz"_s, u".a"_s } },
        { step(StepMethod::RemoveEnd,
              [](RenameStep& s) {
                  // With the extension kept, the two characters come off the part before it:
                  // "Abc_a.tar" becomes "Abc_a.t", and "Ba" becomes nothing, which leaves ".a".
                  s.arguments.count = 2;
                  s.preservingExtension = true;
              }),
            [](FilesRenamer& r) { return r.removeCharacters(-2, 0, true); }, { u"Abc_a.t.gz"_s, u".a"_s } },
        { step(StepMethod::RemoveRange,
              [](RenameStep& s) {
                  // from counts from 1, while the entry point takes the number of characters to
                  // skip, so 2 here is 1 there. "Abc_a.tar.gz" loses "bc_" and becomes
                  // "Aa.tar.gz".
                  s.arguments.from = 2;
                  s.arguments.count = 3;
              }),
            [](FilesRenamer& r) { return r.removeCharacters(3, 1, false); }, { u"Aa.tar.gz"_s, u"B"_s } },
        { step(StepMethod::RemoveRange,
              [](RenameStep& s) {
                  s.arguments.from = 2;
                  s.arguments.count = 3;
                  // Counts from the end, which the entry point expresses as a negative count. One
                  // character is skipped and three are removed: "Abc_a.tar.gz" keeps the z, loses
                  // "r.g" and becomes "Abc_a.taz".
                  s.arguments.fromEnd = true;
              }),
            [](FilesRenamer& r) { return r.removeCharacters(-3, 1, false); }, { u"Abc_a.taz"_s, u"a"_s } },
        { step(StepMethod::AddExtension, [](RenameStep& s) { s.arguments.text = u"bak"_s; }),
            [](FilesRenamer& r) { return r.addExtension(u"bak"_s); },
            { u"Abc_a.tar.gz.bak"_s, u"Ba.a.bak"_s } },
        { step(StepMethod::ChangeExtension, [](RenameStep& s) { s.arguments.text = u"bak"_s; }),
            [](FilesRenamer& r) { return r.changeExtension(u"bak"_s); },
            { u"Abc_a.tar.bak"_s, u"Ba.bak"_s } },
        { step(StepMethod::RemoveExtension), [](FilesRenamer& r) { return r.removeExtension(); },
            { u"Abc_a.tar"_s, u"Ba"_s } },
    };
    // One name with two dots shows where the extension begins; the other is so short that the
    // removals reach its edge.
    const QStringList names = { u"Abc_a.tar.gz"_s, u"Ba.a"_s };
    for (const Case& c : cases) {
        SCOPED_TRACE(methodName(c.step.method).data());
        EXPECT_FALSE(c.step.argumentError());
        // Separate rows for the two ways, so that neither run sees names left by the other.
        EngineTestRows byStep(names, regexScript);
        EngineTestRows byEntryPoint(names, regexScript);
        const int stepResult = byStep.renamer->makeRenamedFilenamesWithRecipe(Recipe({ c.step }));
        EXPECT_EQ(stepResult, c.entryPoint(*byEntryPoint.renamer));
        EXPECT_EQ(byStep.destinations(), c.expected);
        EXPECT_EQ(byStep.destinations(), byEntryPoint.destinations());
        EXPECT_EQ(byStep.states(), byEntryPoint.states());
    }
}

TEST(RecipeTest, EachStepWorksOnTheNameTheStepBeforeMade)
{
    EngineTestRows rows({ u"my_holiday_b.JPG"_s, u"my_holiday_a.jpeg"_s, u"notes"_s });
    // Sorting puts "my_holiday_a.jpeg" first although it was added second, so it has to receive
    // p01.
    rows.renamer->sortPathPairsOrderBy(SORT_BY_NAME);
    const Recipe recipe({
        step(StepMethod::Replace,
            [](RenameStep& s) {
                s.arguments.find = u"_"_s;
                s.arguments.replacement = u" "_s;
            }),
        step(StepMethod::Capitalize, [](RenameStep& s) { s.preservingExtension = true; }),
        // Switched off: it would take every name's first character.
        step(StepMethod::RemoveStart,
            [](RenameStep& s) {
                s.arguments.count = 1;
                s.enabled = false;
            }),
        step(StepMethod::Lower, [](RenameStep& s) { s.preservingExtension = false; }),
        // Numbers follow the view order, and a row without an extension
        // takes the one the steps before gave it: none.
        step(StepMethod::Number,
            [](RenameStep& s) {
                s.arguments.prefix = u"p"_s;
                // Pads to two figures, so the three rows get 01, 02 and 03.
                s.arguments.minimumFigures = 2;
            }),
        step(StepMethod::InsertBeforeExtension, [](RenameStep& s) { s.arguments.text = u" x"_s; }),
    });
    EXPECT_EQ(rows.renamer->makeRenamedFilenamesWithRecipe(recipe), PPS_VALID);
    // The second row went from "my_holiday_b.JPG" to "My Holiday B.JPG", "my holiday b.jpg",
    // "p02.jpg" and "p02 x.jpg". Its lower-case extension shows that numbering took the extension
    // from the running name and not from the source.
    EXPECT_EQ(rows.destinations(), (QStringList { u"p01 x.jpeg"_s, u"p02 x.jpg"_s, u"p03 x"_s }));

    // Runs the first two steps alone, because the later ones overwrite their result in the rows
    // above.
    EngineTestRows replaced({ u"my_holiday.JPG"_s });
    replaced.renamer->makeRenamedFilenamesWithRecipe(Recipe({ recipe.steps[0], recipe.steps[1] }));
    EXPECT_EQ(replaced.destinations(), QStringList { u"My Holiday.JPG"_s });
}

TEST(RecipeTest, OnlyTheFinalNameIsValidated)
{
    // On the way "a" holds a slash, is "." and meets the existing "b";
    // where it ends up is free.
    EngineTestRows rows({ u"a"_s });
    // On disk only and not a row, so it is a name that a renamed row could collide with.
    rows.dir.createFile(u"b"_s);
    // The name goes from "a" to "a/", then to "." when nine characters are taken from two, then to
    // "b" and at last to "b2". Validation after each step would stop this run early.
    const Recipe recipe({
        step(StepMethod::Append, [](RenameStep& s) { s.arguments.text = u"/"_s; }),
        step(StepMethod::RemoveStart, [](RenameStep& s) { s.arguments.count = 9; }),
        step(StepMethod::Replace,
            [](RenameStep& s) {
                // Replace looks for plain text unless regex is set, so this matches a real dot and
                // not just any character.
                s.arguments.find = u"."_s;
                s.arguments.replacement = u"b"_s;
            }),
        step(StepMethod::Append, [](RenameStep& s) { s.arguments.text = u"2"_s; }),
    });
    EXPECT_EQ(rows.renamer->makeRenamedFilenamesWithRecipe(recipe), PPS_VALID);
    EXPECT_EQ(rows.destinations(), QStringList { u"b2"_s });
}

TEST(RecipeTest, ARecipeWithNothingSwitchedOnLeavesEveryName)
{
    EngineTestRows rows({ u"a.txt"_s, u"b"_s });
    // Gives the rows a changed name first, so that the checks below show the recipe putting the
    // source names back.
    rows.renamer->addStringAtBegging(u"x"_s);
    EXPECT_EQ(rows.renamer->makeRenamedFilenamesWithRecipe(Recipe()), PPS_UNCHANGED);
    EXPECT_EQ(rows.destinations(), (QStringList { u"a.txt"_s, u"b"_s }));
    // A recipe whose only step is switched off must act like an empty one.
    RenameStep off = step(StepMethod::Upper);
    off.enabled = false;
    EXPECT_EQ(rows.renamer->makeRenamedFilenamesWithRecipe(Recipe({ off })), PPS_UNCHANGED);
    EXPECT_EQ(rows.states(), (QList<int> { PPS_UNCHANGED, PPS_UNCHANGED }));
}

TEST(RecipeTest, AnExpressionRejectedByAnEarlyStepMarksTheRowAndKeepsItsName)
{
    EngineTestRows rows({ u"a.txt"_s, u"b.txt"_s }, regexScript);
    // Leaves "xa.txt" and "xb.txt" as the names to be kept. Without it, keeping the name and going
    // back to the source would look alike.
    rows.renamer->addStringAtBegging(u"x"_s);
    const Recipe recipe({
        step(StepMethod::Replace,
            [](RenameStep& s) {
                s.arguments.find = u"(unclosed"_s;
                s.arguments.regex = true;
            }),
        step(StepMethod::Upper),
    });
    EXPECT_EQ(rows.renamer->makeRenamedFilenamesWithRecipe(recipe), PPS_INVALID_REGEXP);
    EXPECT_EQ(rows.states(), (QList<int> { PPS_INVALID_REGEXP, PPS_INVALID_REGEXP }));
    // Neither the source names nor upper-case ones: once the expression is rejected, the later
    // step has no effect on the destination.
    EXPECT_EQ(rows.destinations(), (QStringList { u"xa.txt"_s, u"xb.txt"_s }));
}

TEST(RecipeTest, ArgumentErrorsNameTheArgumentAndTheStep)
{
    struct Case
    {
        RenameStep step;
        // No value means that the arguments are accepted.
        std::optional<QString> error;
    };
    // The two from rows sit on either side of the limit: 0 is refused and 1 is accepted. A method
    // number outside the enumeration gets a message of its own.
    const Case cases[] = {
        { step(StepMethod::RemoveStart, [](RenameStep& s) { s.arguments.count = -1; }),
            u"count must be 0 or more, not -1"_s },
        { step(StepMethod::RemoveRange, [](RenameStep& s) { s.arguments.from = 0; }),
            u"from counts from 1 and must be 1 or more, not 0"_s },
        { step(StepMethod::RemoveRange, [](RenameStep& s) { s.arguments.from = 1; }), std::nullopt },
        // Numbering with any figures and step: the engine pads and numbers
        // every 32-bit value.
        { step(StepMethod::Number,
              [](RenameStep& s) {
                  s.arguments.minimumFigures = -4;
                  s.arguments.stepValue = 0;
              }),
            std::nullopt },
        { step(static_cast<StepMethod>(99)), u"there is no method number 99"_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(methodName(c.step.method).data());
        EXPECT_EQ(c.step.argumentError(), c.error);
    }
    // A step that is switched off is still checked, and it keeps its place in the count: second in
    // the list, so step 2.
    RenameStep off = cases[0].step;
    off.enabled = false;
    EXPECT_EQ(Recipe({ step(StepMethod::Upper), off }).argumentError(),
        u"step 2 (remove-start): count must be 0 or more, not -1"_s);
}

TEST(RecipeTest, MethodWordsAndValuesMapBothWays)
{
    for (const StepMethod method : allStepMethods()) {
        SCOPED_TRACE(int(method));
        // The word made for a method must lead back to that same method, so no two methods can
        // share a word.
        EXPECT_EQ(methodNamed(QString(methodName(method))), method);
    }
    // A new method has to raise this number. One that is absent from the list would escape the
    // loop above as well.
    EXPECT_EQ(allStepMethods().size(), 15u);
    // Words are matched with their case, and an empty word names no method.
    EXPECT_FALSE(methodNamed(u"Upper"_s));
    EXPECT_FALSE(methodNamed(QString()));
}

} // namespace
} // namespace velno
