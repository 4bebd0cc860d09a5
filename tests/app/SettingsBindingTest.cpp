// The settings kept between starts, read back in a new process.
#include "app/VelnoController.h"

#include "app/ControlValues.h"
#include "app/ExtensionList.h"
#include "app/FilesAndFoldersDialog.h"
#include "app/MethodPanels.h"
#include "app/SettingsBinding.h"
#include "app/Stepper.h"
#include "engine/FilesRenamer.h"
#include "platform/LocalizedStrings.h"
#include "platform/PathString.h"
#include "platform/UserDefaults.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/FileManagerOverride.h"
#include "tests/support/TemporaryStateHome.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDragEnterEvent>
#include <QGroupBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>

namespace velno::test {
namespace {

// The tests that run through several stores make an AppEnvironment for each case and leave this
// one unused.
class SettingsBindingTest : public ::testing::Test
{
protected:
    AppEnvironment env;
};

TEST_F(SettingsBindingTest, StoredValuesOfTheWrongTypeCountAsMissing)
{
    // A case is the text of a settings store and the checks to run on a controller started from
    // it.
    struct Case
    {
        const char* store;
        std::function<void(VelnoController&)> check;
    };
    const Case cases[] = {
        { "[General]\nAddFiles=yes\nAddFolders=1\nRecurseFolder=0\n",
            [](VelnoController& c) {
                // "yes" is not a number, so AddFiles reads as 0 and not as true. The engine is
                // asked as well, since it has to agree with the restored buttons.
                EXPECT_EQ(stateOf(c.myBtnAddFiles), 0);
                EXPECT_FALSE(c.renamer().addingFiles());
                EXPECT_TRUE(c.renamer().addingFolders());
                EXPECT_FALSE(c.renamer().recursingFolder());
            } },
        { "[General]\nSelectedMethod=42\n",
            [](VelnoController& c) {
                // No method has the index 42, so the first one is chosen and its panel shown.
                EXPECT_EQ(c.myPubtnRenamingMethods->currentIndex(), 0);
                EXPECT_EQ(shownPanel(c), c.myViewFindAndReplace);
            } },
        { "[General]\nSelectedMethod=13\nSeqNumPreserveExtension=1\n",
            [](VelnoController& c) {
                // The shown panel follows the stored method even when settings of another panel
                // are stored too. Keeping the old extension leaves nothing to choose, so the
                // extension box is disabled.
                EXPECT_EQ(shownPanel(c), c.myViewRemoveExtension);
                EXPECT_EQ(stateOf(c.myBtnSeqNumPreserveExtension), 1);
                EXPECT_FALSE(c.myCmbboxSeqNumExtension->isEnabled());
            } },
        { "[General]\nSeqNumPreserveExtension=0\nSeqNumFirstNum=7x\nSeqNumStepVal=-3\n",
            [](VelnoController& c) {
                EXPECT_EQ(stateOf(c.myBtnSeqNumPreserveExtension), 0);
                EXPECT_TRUE(c.myCmbboxSeqNumExtension->isEnabled());
                // "7x" is not read as 7: a stored value must be a number as a whole, and the field
                // falls back to 0. The valid -3 reaches both the field and its stepper.
                EXPECT_EQ(c.myTxtfldSeqNumFirstNumber->text(), QStringLiteral("0"));
                EXPECT_EQ(c.myTxtfldSeqNumStepValue->text(), QStringLiteral("-3"));
                EXPECT_EQ(c.myStprSeqNumStepValue->value(), -3);
            } },
        { "[General]\nExtensionsList=jpg\nPrefOpaqueLevelOfWindows=0.5\n",
            [](VelnoController& c) {
                // A single entry is stored without a comma and reads as plain text, yet must
                // become a list of one. In the text view each extension ends with a line break.
                EXPECT_EQ(c.extensionsList(), QStringList { QStringLiteral("jpg") });
                EXPECT_EQ(c.myTxtviewPrefExtensionsList->toPlainText(), QStringLiteral("jpg\n"));
                // Qt keeps the opacity in steps of 1/255: 0.5 becomes 127/255, about 0.498, which
                // the tolerance allows.
                EXPECT_NEAR(c.myWindowMain->windowOpacity(), 0.5, 1.0 / 255);
            } },
        { "[General]\nExtensionsList=@ByteArray(jpg)\nPrefOpaqueLevelOfWindows=dim\n",
            [](VelnoController& c) {
                // A byte array is neither text nor a list, so the extensions count as missing and
                // the box stays empty, with no rows to drop down.
                EXPECT_EQ(c.extensionsList(), QStringList());
                EXPECT_EQ(c.myCmbboxSeqNumExtension->count(), 0);
                EXPECT_EQ(c.myCmbboxSeqNumExtension->maxVisibleItems(), 0);
                // Missing is 0.0, which the slider lifts to its lowest value.
                EXPECT_EQ(c.mySldrPrefOpaqueLevel->value(), c.mySldrPrefOpaqueLevel->minimum());
            } },
        { "[General]\nRemvCharRangeFromBeginning=0\nRemvCharRangeFromEnd=1\nSeqNumSort=6\n",
            [](VelnoController& c) {
                // The sort value 6 is compared with the data of the chosen item, not with its
                // position in the popup.
                EXPECT_EQ(stateOf(c.myBtnclRemvCharRangeFromEnd), 1);
                EXPECT_EQ(stateOf(c.myBtnclRemvCharRangeFromBeginning), 0);
                EXPECT_EQ(c.myPubtnSeqNumSort->currentData().toInt(), 6);
                // A key newer than the store keeps the interface's value.
                EXPECT_EQ(stateOf(c.myBtnPrefPreviewAsYouType), 1);
            } },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.store);
        // A new environment for each case, so that nothing saved by one is found by the next. The
        // store is written before the controller starts, because settings are read at start-up.
        AppEnvironment fresh;
        fresh.writeStore(testCase.store);
        auto c = fresh.startController();
        testCase.check(*c);
    }
}

TEST_F(SettingsBindingTest, EverySettingSurvivesARestart)
{
    auto c = env.startController();
    TestDir opened;
    // The file is there so that its folder can be picked in the open panel; that folder is
    // expected back as LastOpenFolder, with its non-ASCII letter intact.
    opened.createFile(QStringLiteral("Ürlaub/a.txt"));
    c->openFiles();
    c->openPanel()->setDirectory(opened.absolute(QStringLiteral("Ürlaub")));
    c->openPanel()->selectFile(opened.absolute(QStringLiteral("Ürlaub/a.txt")));
    c->openPanel()->accept();
    // The sort popup offers what the list allows; the next start's is empty.
    c->clearList();
    setStateOf(c->myBtnAddFiles, 0);
    setStateOf(c->myBtnAddFolders, 1);
    setStateOf(c->myBtnRecursingFolder, 0);
    // Index 10 is the method whose panel is expected under ShownPanel at the end.
    c->myPubtnRenamingMethods->setCurrentIndex(10);
    setStateOf(c->myBtnclPrefQuitApplication, 1);
    c->mySldrPrefOpaqueLevel->setValue(55);
    // The line of blanks is dropped, while the comma in "a, b" does not split it: three lines give
    // two extensions.
    c->myTxtviewPrefExtensionsList->setPlainText(QStringLiteral("a, b\n   \nÜml\n"));
    c->setExtensionsListToArray();
    setStateOf(c->myBtnChangeCasesPreserveExtension, 0);
    setStateOf(c->myBtnRemvCharRangePreserveExtension, 0);
    setStateOf(c->myBtnclRemvCharRangeFromEnd, 1);
    c->myTxtfldRemvCharRangeFromNumber->setText(QStringLiteral("3"));
    // Text typed into the field is cut down to its leading number, so "4 chars" comes back as "4"
    // with the stepper at 4. A stored "7x", by contrast, counts as missing.
    c->myTxtfldRemvCharRangeNumOfChars->setText(QStringLiteral("4 chars"));
    setStateOf(c->myBtnFindRepCaseInsensitive, 1);
    setStateOf(c->myBtnFindRepPreserveExtension, 0);
    setStateOf(c->myBtnFindRepRegularExpression, 1);
    setStateOf(c->myBtnFindRepReplaceAllFound, 0);
    setStateOf(c->myBtnRemvCharBegOrEndPreserveExtension, 0);
    c->myTxtfldRemvCharBegOrEndNumberOfChars->setText(QStringLiteral("5"));
    setStateOf(c->myBtnSeqNumPreserveExtension, 0);
    setStateOf(c->myBtnSeqNumSameFigures, 1);
    c->myTxtfldSeqNumFirstNumber->setText(QStringLiteral("100"));
    c->myTxtfldSeqNumLeastFigures->setText(QStringLiteral("6"));
    c->myTxtfldSeqNumStepValue->setText(QStringLiteral("-2"));
    // Looked up by its data, since the position of a sort order depends on what the popup offers.
    c->myPubtnSeqNumSort->setCurrentIndex(c->myPubtnSeqNumSort->findData(SORT_BY_DATE_CREATED_REVERSE));
    setChecked(c->myBtnPrefPreviewAsYouType, false);
    c->myTxtfldFindRepFindString->setText(QStringLiteral(" a, b "));
    c->myTxtfldFindRepReplaceString->setText(QStringLiteral("@x"));
    c->myTxtfldSeqNumPrefix->setText(QStringLiteral("Ürlaub 10:30 "));
    c->myTxtfldSeqNumSuffix->setText(QStringLiteral("\"q\""));
    // The typed text is kept as it stands and is not added to the box's items; both boxes still
    // count two entries after the restart.
    c->myCmbboxSeqNumExtension->setEditText(QStringLiteral("png"));
    c->myTxtfldAddCharCharacters->setText(QStringLiteral("42"));
    c->myCmboxAddOrRepExtExtension->setEditText(QStringLiteral("tar.gz"));
    c->myWindowMain->resize(777, 555);
    // Closing the window has to ask for the end of the program exactly once. What the new process
    // reads next is what was stored by then.
    c->myWindowMain->close();
    ASSERT_EQ(env.quitRequests(), 1);

    // Read in another process, so that no value can come from objects still alive in this one.
    const QJsonObject restored = env.restoredInNewProcess();
    const auto array
        = [](std::initializer_list<QJsonValue> values) { return QJsonValue(QJsonArray(values)); };
    struct Case
    {
        const char* key;
        QJsonValue value;
    };
    // One case for every key of the table, as its control shows it.
    const Case cases[] = {
        { "AddFiles", 0 },
        { "AddFolders", 1 },
        { "RecurseFolder", 0 },
        { "SelectedMethod", 10 },
        { "PrefClearListAutomatically", 0 },
        { "PrefQuitApp", 1 },
        { "PrefOpaqueLevelOfWindows", 55 },
        { "ExtensionsList", array({ QStringLiteral("a, b"), QStringLiteral("Üml") }) },
        { "ChangeCasesPreserveExtension", 0 },
        { "RemvCharRangePreserveExtension", 0 },
        { "RemvCharRangeFromBeginning", 0 },
        { "RemvCharRangeFromEnd", 1 },
        { "RemvCharRangeFromNumber", array({ QStringLiteral("3"), 3 }) },
        { "RemvCharRangeNumOfChars", array({ QStringLiteral("4"), 4 }) },
        { "FindRepCaseInsensitive", 1 },
        { "FindRepPreserveExtension", 0 },
        { "FindRepRegexp", 1 },
        { "FindRepReplaceAll", 0 },
        { "RemvCharBegOrEndPreserveExtension", 0 },
        { "RemvCharBegOrEndNumOfChars", array({ QStringLiteral("5"), 5 }) },
        { "SeqNumPreserveExtension", 0 },
        { "SeqNumSameFigs", 1 },
        { "SeqNumFirstNum", array({ QStringLiteral("100"), 100 }) },
        { "SeqNumLeastFigs", array({ QStringLiteral("6"), 6 }) },
        { "SeqNumStepVal", array({ QStringLiteral("-2"), -2 }) },
        { "SeqNumSort", int(SORT_BY_DATE_CREATED_REVERSE) },
        { "PrefPreviewAsYouType", 0 },
        { "FindRepFindString", QStringLiteral(" a, b ") },
        { "FindRepReplaceString", QStringLiteral("@x") },
        { "SeqNumPrefix", QStringLiteral("Ürlaub 10:30 ") },
        { "SeqNumSuffix", QStringLiteral("\"q\"") },
        { "SeqNumExtension", QStringLiteral("png") },
        { "AddCharCharacters", QStringLiteral("42") },
        { "AddOrRepExtExtension", QStringLiteral("tar.gz") },
        { "LastOpenFolder", opened.absolute(QStringLiteral("Ürlaub")) },
    };
    QStringList covered;
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.key);
        covered.append(QLatin1String(testCase.key));
        // A key absent from the output gives an undefined value, which equals none of the expected
        // ones.
        EXPECT_EQ(restored.value(QLatin1String(testCase.key)), testCase.value);
    }
    QStringList keys;
    for (const Setting& setting : c->settingsBinding().settings()) {
        keys.append(setting.key);
    }
    // The lists are compared in order, so the cases must stand in the order of the settings table.
    // A new setting fails here until it gets its case, and so does a key listed twice.
    EXPECT_EQ(covered, keys) << "a key of the table without its case here";

    // And what follows from the controls.
    const QJsonObject derived = restored.value(QStringLiteral("derived")).toObject();
    // Follows from AddFiles 0, AddFolders 1 and RecurseFolder 0 above.
    EXPECT_EQ(derived.value(QStringLiteral("Engine")), array({ false, true, false }));
    EXPECT_EQ(derived.value(QStringLiteral("ShownPanel")), QStringLiteral("myViewRemoveCharactersAtRange"));
    // The slider's 55 stands for 0.55, which Qt holds as 140/255, about 0.549.
    EXPECT_NEAR(derived.value(QStringLiteral("WindowOpacity")).toDouble(), 0.55, 1.0 / 255);
    EXPECT_EQ(derived.value(QStringLiteral("ExtensionsText")), QStringLiteral("a, b\nÜml\n"));
    EXPECT_EQ(derived.value(QStringLiteral("ExtensionsInBoxes")), array({ 2, 2 }));
    // SeqNumPreserveExtension was switched off, which lets an extension be chosen again.
    EXPECT_EQ(derived.value(QStringLiteral("SeqNumExtensionEnabled")), true);
    EXPECT_EQ(derived.value(QStringLiteral("PreferencesVersion")), 210);
    EXPECT_EQ(derived.value(QStringLiteral("MainWindowFrame")), array({ 777, 555 }));
}

TEST_F(SettingsBindingTest, AChangedSettingReachesTheDiskSoonWithEveryOtherKey)
{
    auto c = env.startController();
    // Loading and the first start's defaults are no change of the user's.
    EXPECT_FALSE(c->saveTimer()->isActive());
    EXPECT_EQ(c->saveTimer()->interval(), 1000);
    // Shortened before the first change, so the test need not wait a second. Even at 0 the timer
    // fires only from the event loop, so it is still active when checked after setText.
    c->saveTimer()->setInterval(0);
    QTest::mouseClick(c->myBtnAddFolders, Qt::LeftButton);
    c->myTxtfldFindRepFindString->setText(QStringLiteral("holiday"));
    ASSERT_TRUE(c->saveTimer()->isActive());
    // Waiting runs the event loop and ends at the first write. Both changes were made before it,
    // so that write must hold them both.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !env.readStore().isEmpty(); }));

    // Read back as the next start would, the program still running.
    const QJsonObject restored = env.restoredInNewProcess();
    EXPECT_EQ(restored.value(QStringLiteral("AddFolders")), 1);
    EXPECT_EQ(restored.value(QStringLiteral("FindRepFindString")), QStringLiteral("holiday"));
    const QByteArray saved = env.readStore();
    for (const Setting& setting : c->settingsBinding().settings()) {
        // Looks for the key with its equals sign, so a longer key that merely begins the same does
        // not count. Settings nobody touched must be written too.
        EXPECT_TRUE(saved.contains(setting.key.toUtf8() + '=')) << setting.key.toStdString();
    }
    EXPECT_TRUE(saved.contains("PreferencesVersion=210"));
}

TEST_F(SettingsBindingTest, ExtensionListsOfAnyLengthSurviveARestart)
{
    // The edges of storing a list: no entry at all, one entry whose comma must not split it, one
    // whose leading blank must stay, and a plain pair.
    const QStringList cases[] = {
        {},
        { QStringLiteral("a,b") },
        { QStringLiteral(" png") },
        { QStringLiteral("jpg"), QStringLiteral("png") },
    };
    for (const QStringList& list : cases) {
        SCOPED_TRACE(list.join(u'|').toStdString());
        AppEnvironment fresh;
        auto c = fresh.startController();
        c->myTxtviewPrefExtensionsList->setPlainText(list.isEmpty() ? QString() : list.join(u'\n'));
        c->setExtensionsListToArray();
        // Checked in memory first, so that a difference after the restart points to storing or
        // reading and not to the parsing of the text.
        ASSERT_EQ(c->extensionsList(), list);
        // Closing the window is what saves here; no save timer is waited for.
        c->myWindowMain->close();
        EXPECT_EQ(fresh.restoredInNewProcess().value(QStringLiteral("ExtensionsList")).toArray(),
            QJsonArray::fromStringList(list));
    }
}

} // namespace
} // namespace velno::test
