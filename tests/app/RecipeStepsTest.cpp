// The steps list and the Presets menu of the main window.
#include "app/VelnoController.h"

#include "app/MethodPanels.h"
#include "app/RecipeSteps.h"
#include "engine/RecipeFile.h"
#include "tests/app/AppTestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace velno::test {
namespace {

using namespace Qt::StringLiterals;

class RecipeStepsTest : public ::testing::Test
{
protected:
    // Gives the path only and creates nothing, so a test that puts a file there needs the folder
    // to exist first.
    QString presetFolder() const { return env.configHome() + u"/velno/presets"_s; }

    AppEnvironment env;
    TestDir files;
};

QListWidget* stepsList(const VelnoController& c)
{
    return c.myWindowMain->findChild<QListWidget*>(u"myListRecipeSteps"_s);
}

// A missing button fails the test by name, but the ASSERT returns from this helper only.
void click(const VelnoController& c, const char* name)
{
    QPushButton* button = c.myWindowMain->findChild<QPushButton*>(QLatin1StringView(name));
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

// What velno-cli proposes for the same files and recipe: "source -> destination".
QStringList cliNewNames(const QString& folder, const QStringList& arguments)
{
    QProcess process;
    // The arguments are bare file names, so they must be resolved against the test folder.
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral(VELNO_BIN_DIR "/velno-cli"), arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    QStringList names;
    for (const QJsonValue& row :
        QJsonDocument::fromJson(process.readAllStandardOutput())["rows"_L1].toArray()) {
        // The names are taken in the order of the printed rows, so comparing the lists also
        // compares the order.
        names << row["destination"_L1].toString();
    }
    return names;
}

TEST_F(RecipeStepsTest, APresetGivesTheWindowTheNamesTheCommandLineGives)
{
    // One lower-case extension, one upper-case and one name without any: the expected names keep
    // .jpeg and .JPG as they are and add nothing to the third.
    const QStringList names = { u"a.jpeg"_s, u"b.JPG"_s, u"c"_s };
    files.createFiles(names);
    ASSERT_TRUE(QDir().mkpath(presetFolder()));
    // QFile::copy does not create folders, hence the mkpath before it. The file's base name,
    // holiday, is the name the preset is loaded by.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELNO_TEST_SOURCE_DIR "/../support/recipes/numbered-holiday.json"),
        presetFolder() + u"/holiday.json"_s));

    auto c = env.startController();
    addFiles(*c, files, names);
    // A result that tests as false means success here, as the four steps in the list then show.
    EXPECT_FALSE(c->recipeSteps().loadPreset(u"holiday"_s));
    EXPECT_EQ(stepsList(*c)->count(), 4);
    EXPECT_EQ(stepsList(*c)->item(3)->checkState(), Qt::Unchecked);
    clickShowNewNames(*c);
    const QStringList expected = { u"My Holiday 01.jpeg"_s, u"My Holiday 02.JPG"_s, u"My Holiday 03"_s };
    EXPECT_EQ(newNames(*c), expected);
    // The command line gets the preset by name, not by path, so it has to find the same file in
    // the preset folder.
    EXPECT_EQ(
        cliNewNames(files.path(), QStringList { u"run"_s, u"holiday"_s, u"--json"_s } + names), expected);
    EXPECT_TRUE(c->myBtnRenameNow->isEnabled());
}

TEST_F(RecipeStepsTest, TheStepsListEditsTheRecipeAndThePanelEditsTheSelectedStep)
{
    files.createFiles({ u"a.txt"_s });
    auto c = env.startController();
    addFiles(*c, files, { u"a.txt"_s });
    // No steps: the panel alone, as ever.
    choose(*c, StepMethod::Prepend);
    c->myTxtfldAddCharCharacters->setText(u"x_"_s);
    clickShowNewNames(*c);
    EXPECT_EQ(newNames(*c), QStringList { u"x_a.txt"_s });

    // Each click adds a step made from what the panel shows: first the prepend of "x_", then upper
    // case. Choosing Upper in between must leave the first step alone. Run in order, a.txt becomes
    // x_a.txt and then X_A.txt.
    click(*c, "myBtnAddStep");
    choose(*c, StepMethod::Upper);
    click(*c, "myBtnAddStep");
    ASSERT_EQ(stepsList(*c)->count(), 2);
    clickShowNewNames(*c);
    EXPECT_EQ(newNames(*c), QStringList { u"X_A.txt"_s });

    // Selecting a step shows it in the panel, and the panel's changes go
    // into it; the names shown are then stale until the next preview.
    stepsList(*c)->setCurrentRow(0);
    EXPECT_EQ(c->methodPanels().selectedMethod(), StepMethod::Prepend);
    EXPECT_EQ(c->myTxtfldAddCharCharacters->text(), u"x_"_s);
    c->myTxtfldAddCharCharacters->setText(u"y_"_s);
    // Changing a step does not recompute the names, so renaming is barred until they are shown
    // again.
    EXPECT_FALSE(c->myBtnRenameNow->isEnabled());
    clickShowNewNames(*c);
    EXPECT_EQ(newNames(*c), QStringList { u"Y_A.txt"_s });

    // Moved below the upper case, then the upper case switched off.
    click(*c, "myBtnStepDown");
    // Upper case is now row 0 and the prepend row 1. With both on, a.txt would become A.txt and
    // then y_A.txt; with row 0 off, it becomes y_a.txt.
    stepsList(*c)->item(0)->setCheckState(Qt::Unchecked);
    clickShowNewNames(*c);
    EXPECT_EQ(newNames(*c), QStringList { u"y_a.txt"_s });
    // The recipe has to follow the order of the list: the prepend is found at index 1 after the
    // move.
    EXPECT_EQ(c->recipeSteps().steps().at(1).arguments.text, u"y_"_s);

    // Removal acts on the selected row, so a row is selected before each click.
    stepsList(*c)->setCurrentRow(1);
    click(*c, "myBtnRemoveStep");
    stepsList(*c)->setCurrentRow(0);
    click(*c, "myBtnRemoveStep");
    EXPECT_TRUE(c->recipeSteps().steps().empty());
    // With the last step gone, the panel's own method counts again, as it did before any step was
    // added.
    choose(*c, StepMethod::RemoveExtension);
    clickShowNewNames(*c);
    EXPECT_EQ(newNames(*c), QStringList { u"a"_s });
}

TEST_F(RecipeStepsTest, TheStepsComeBackAtStartAndABrokenPresetIsReported)
{
    {
        // The first controller is saved and destroyed inside this block, so the second one finds
        // nothing but what was stored.
        auto c = env.startController();
        RenameStep lower(StepMethod::Lower);
        // A step that is switched off must come back switched off, both from the stored steps and
        // from the preset.
        lower.enabled = false;
        c->recipeSteps().setSteps({ RenameStep(StepMethod::RemoveExtension), lower });
        EXPECT_FALSE(c->recipeSteps().saveAsPreset(u"tidy"_s, c->currentRecipe()));
        c->applicationWillTerminate();
    }
    auto c = env.startController();
    ASSERT_EQ(c->recipeSteps().steps().size(), 2u);
    EXPECT_FALSE(c->recipeSteps().steps()[1].enabled);
    // std::get throws if loading gave anything but a recipe, which fails the test.
    EXPECT_EQ(std::get<Recipe>(velno::loadPreset(u"tidy"_s)).steps, c->recipeSteps().steps());

    // Loaded from the menu, a broken file says which and changes nothing.
    QFile broken(presetFolder() + u"/broken.json"_s);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("{\"format\": 1,\n\"steps\": [{\"method\": \"upper\"},]}");
    broken.close();
    QMenu* presets = c->myWindowMain->findChild<QMenu*>(u"menuPresets"_s);
    ASSERT_NE(presets, nullptr);
    // The menu is never really opened, so the signal is sent by hand before its entries are read.
    emit presets->aboutToShow();
    QMenu* load = presets->actions().at(1)->menu();
    ASSERT_NE(load, nullptr);
    QAction* item = nullptr;
    for (QAction* action : load->actions()) {
        item = action->text() == u"broken"_s ? action : item;
    }
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_TRUE(c->myTxtfldErrorMessage->text().contains(broken.fileName() + u": line 2"_s))
        << c->myTxtfldErrorMessage->text().toStdString();
    // The two steps from before the failed load are still there.
    EXPECT_EQ(c->recipeSteps().steps().size(), 2u);

    // Deleting asks first; only OK deletes.
    const auto deleteFromMenu = [&] {
        emit presets->aboutToShow();
        for (QAction* action : presets->actions().at(3)->menu()->actions()) {
            if (action->text() == u"tidy"_s) {
                action->trigger();
            }
        }
        return c->myWindowMain->findChild<QMessageBox*>(u"myWindowDeletePreset"_s);
    };
    QMessageBox* question = deleteFromMenu();
    ASSERT_NE(question, nullptr);
    question->button(QMessageBox::Cancel)->click();
    EXPECT_TRUE(QFile::exists(presetFolder() + u"/tidy.json"_s));
    // The cancelled box must be gone before asking again, or the search by object name could
    // return the old box instead of the new one.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !c->myWindowMain->findChild<QMessageBox*>(u"myWindowDeletePreset"_s); }));
    question = deleteFromMenu();
    ASSERT_NE(question, nullptr);
    question->button(QMessageBox::Ok)->click();
    EXPECT_FALSE(QFile::exists(presetFolder() + u"/tidy.json"_s));
}

} // namespace
} // namespace velno::test
