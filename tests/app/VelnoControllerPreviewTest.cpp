// The controller's preview and rename run, driven through the real widgets.
#include "app/VelnoController.h"

#include "app/ControlValues.h"
#include "app/Stepper.h"
#include "engine/FilesRenamer.h"
#include "platform/LocalizedStrings.h"
#include "platform/PathString.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/FileManagerOverride.h"
#include "tests/support/TemporaryStateHome.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>

namespace velno::test {
namespace {

QStringList newNames(const VelnoController& c)
{
    QStringList values;
    const FilesTableModel* model = c.tableModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        values.append(model->index(row, FilesTableModel::ColumnNew).data().toString());
    }
    return values;
}

void choose(VelnoController& c, int tag)
{
    QComboBox* popup = c.myPubtnRenamingMethods;
    const int index = popup->findData(tag);
    ASSERT_GE(index, 0) << "no item tagged " << tag;
    popup->setCurrentIndex(index);
    emit popup->activated(index);
}

void setChecked(QAbstractButton* button, bool on)
{
    setStateOf(button, on ? 1 : 0);
}

void clickShowNewNames(VelnoController& c)
{
    QTest::mouseClick(
        c.myWindowMain->findChild<QPushButton*>(QStringLiteral("myBtnShowNewNames")), Qt::LeftButton);
}

void clickOkay(VelnoController& c)
{
    QTest::mouseClick(
        c.myWindowErrorMessage->findChild<QPushButton*>(QStringLiteral("myBtnErrorMessageOkay")),
        Qt::LeftButton);
}

// Adds the files, in the order given, from a fresh folder.
void addFiles(VelnoController& c, const TestDir& dir, const QStringList& names)
{
    QStringList paths;
    for (const QString& name : names) {
        paths.append(dir.absolute(name));
    }
    c.addSourcePaths(paths);
}

QString text(const char* key)
{
    const QString value = localizedStringForKey(QLatin1String(key));
    EXPECT_NE(value, QLatin1String(key)) << "no text for " << key;
    return value;
}

class VelnoControllerPreviewTest : public ::testing::Test
{
protected:
    AppEnvironment env;
};

TEST_F(VelnoControllerPreviewTest, EveryTagMakesItsEngineCallWithThePanelsValues)
{
    using Setup = std::function<void(VelnoController&)>;
    struct Case
    {
        const char* what;
        int tag;
        QStringList files;
        Setup setup;
        QStringList shown; // new names as the table shows them
    };
    const Case cases[] = {
        { "literal, every occurrence, any case, typed text swapped", 0, { QStringLiteral("A:b-a:b.a:b") },
            [](VelnoController& c) {
                c.myTxtfldFindRepFindString->setText(QStringLiteral("a/b"));
                c.myTxtfldFindRepReplaceString->setText(QStringLiteral("c/d"));
                setChecked(c.myBtnFindRepRegularExpression, false);
                setChecked(c.myBtnFindRepCaseInsensitive, true);
                setChecked(c.myBtnFindRepReplaceAllFound, true);
                setChecked(c.myBtnFindRepPreserveExtension, true);
            },
            { QStringLiteral("c/d-c/d.a/b") } },
        { "literal, first occurrence, with case, extension included", 0, { QStringLiteral("ab-Ab.ab") },
            [](VelnoController& c) {
                c.myTxtfldFindRepFindString->setText(QStringLiteral("Ab"));
                c.myTxtfldFindRepReplaceString->setText(QStringLiteral("x"));
                setChecked(c.myBtnFindRepRegularExpression, false);
                setChecked(c.myBtnFindRepCaseInsensitive, false);
                setChecked(c.myBtnFindRepReplaceAllFound, false);
                setChecked(c.myBtnFindRepPreserveExtension, false);
            },
            { QStringLiteral("ab-x.ab") } },
        { "regular expression, typed text swapped", 0, { QStringLiteral("x:12.txt") },
            [](VelnoController& c) {
                c.myTxtfldFindRepFindString->setText(QStringLiteral("x/(\\d)"));
                c.myTxtfldFindRepReplaceString->setText(QStringLiteral("y/$1"));
                setChecked(c.myBtnFindRepRegularExpression, true);
                setChecked(c.myBtnFindRepCaseInsensitive, false);
                setChecked(c.myBtnFindRepReplaceAllFound, false);
                setChecked(c.myBtnFindRepPreserveExtension, true);
            },
            { QStringLiteral("y/12.txt") } },
        { "numbering with an extension of its own", 1, { QStringLiteral("b.txt"), QStringLiteral("a.jpg") },
            [](VelnoController& c) {
                c.myTxtfldSeqNumPrefix->setText(QStringLiteral("p/"));
                c.myTxtfldSeqNumSuffix->setText(QStringLiteral("_s"));
                setChecked(c.myBtnSeqNumPreserveExtension, false);
                c.myCmbboxSeqNumExtension->setEditText(QStringLiteral("png"));
                c.myTxtfldSeqNumFirstNumber->setText(QStringLiteral("7"));
                c.myTxtfldSeqNumStepValue->setText(QStringLiteral("3"));
                c.myTxtfldSeqNumLeastFigures->setText(QStringLiteral("3"));
                setChecked(c.myBtnSeqNumSameFigures, false);
            },
            { QStringLiteral("p/007_s.png"), QStringLiteral("p/010_s.png") } },
        { "numbering keeping the extensions, one width", 1,
            { QStringLiteral("b.txt"), QStringLiteral("a.jpg"), QStringLiteral("c") },
            [](VelnoController& c) {
                c.myTxtfldSeqNumPrefix->setText(QString());
                c.myTxtfldSeqNumSuffix->setText(QString());
                setChecked(c.myBtnSeqNumPreserveExtension, true);
                c.myCmbboxSeqNumExtension->setEditText(QStringLiteral("png"));
                c.myTxtfldSeqNumFirstNumber->setText(QStringLiteral("8"));
                c.myTxtfldSeqNumStepValue->setText(QStringLiteral("1"));
                c.myTxtfldSeqNumLeastFigures->setText(QStringLiteral("1"));
                setChecked(c.myBtnSeqNumSameFigures, true);
            },
            { QStringLiteral("08.txt"), QStringLiteral("09.jpg"), QStringLiteral("10") } },
        { "upper case, extension kept", 2, { QStringLiteral("ab.txt") },
            [](VelnoController& c) { setChecked(c.myBtnChangeCasesPreserveExtension, true); },
            { QStringLiteral("AB.txt") } },
        { "lower case, extension too", 3, { QStringLiteral("AB.TXT") },
            [](VelnoController& c) { setChecked(c.myBtnChangeCasesPreserveExtension, false); },
            { QStringLiteral("ab.txt") } },
        { "capitalised", 4, { QStringLiteral("hello world.txt") },
            [](VelnoController& c) { setChecked(c.myBtnChangeCasesPreserveExtension, true); },
            { QStringLiteral("Hello World.txt") } },
        { "add at the beginning", 5, { QStringLiteral("ab.txt") },
            [](VelnoController& c) { c.myTxtfldAddCharCharacters->setText(QStringLiteral("x/")); },
            { QStringLiteral("x/ab.txt") } },
        { "add at the end", 6, { QStringLiteral("ab.txt") },
            [](VelnoController& c) { c.myTxtfldAddCharCharacters->setText(QStringLiteral("-z")); },
            { QStringLiteral("ab.txt-z") } },
        { "add before the extension", 7, { QStringLiteral("ab.txt") },
            [](VelnoController& c) { c.myTxtfldAddCharCharacters->setText(QStringLiteral("-z")); },
            { QStringLiteral("ab-z.txt") } },
        { "remove from the beginning", 8, { QStringLiteral("abcdef.txt") },
            [](VelnoController& c) {
                c.myTxtfldRemvCharBegOrEndNumberOfChars->setText(QStringLiteral("2"));
                setChecked(c.myBtnRemvCharBegOrEndPreserveExtension, true);
            },
            { QStringLiteral("cdef.txt") } },
        { "remove from the end", 9, { QStringLiteral("abcdef.txt") },
            [](VelnoController& c) {
                c.myTxtfldRemvCharBegOrEndNumberOfChars->setText(QStringLiteral("2"));
                setChecked(c.myBtnRemvCharBegOrEndPreserveExtension, true);
            },
            { QStringLiteral("abcd.txt") } },
        { "remove from the end, extension included", 9, { QStringLiteral("abcdef.txt") },
            [](VelnoController& c) {
                c.myTxtfldRemvCharBegOrEndNumberOfChars->setText(QStringLiteral("3"));
                setChecked(c.myBtnRemvCharBegOrEndPreserveExtension, false);
            },
            { QStringLiteral("abcdef.") } },
        { "range from position 3", 10, { QStringLiteral("abcdef.txt") },
            [](VelnoController& c) {
                c.myTxtfldRemvCharRangeFromNumber->setText(QStringLiteral("3"));
                c.myTxtfldRemvCharRangeNumOfChars->setText(QStringLiteral("2"));
                c.myBtnclRemvCharRangeFromBeginning->setChecked(true);
                setChecked(c.myBtnRemvCharRangePreserveExtension, true);
            },
            { QStringLiteral("abef.txt") } },
        { "range counted from the end", 10, { QStringLiteral("abcdef.txt") },
            [](VelnoController& c) {
                c.myTxtfldRemvCharRangeFromNumber->setText(QStringLiteral("2"));
                c.myTxtfldRemvCharRangeNumOfChars->setText(QStringLiteral("2"));
                c.myBtnclRemvCharRangeFromEnd->setChecked(true);
                setChecked(c.myBtnRemvCharRangePreserveExtension, true);
            },
            { QStringLiteral("abcf.txt") } },
        { "add an extension", 11, { QStringLiteral("ab.txt") },
            [](VelnoController& c) { c.myCmboxAddOrRepExtExtension->setEditText(QStringLiteral("p/g")); },
            { QStringLiteral("ab.txt.p/g") } },
        { "replace the extension", 12, { QStringLiteral("ab.txt") },
            [](VelnoController& c) { c.myCmboxAddOrRepExtExtension->setEditText(QStringLiteral("png")); },
            { QStringLiteral("ab.png") } },
        { "remove the extension", 13, { QStringLiteral("ab.txt") }, [](VelnoController&) {},
            { QStringLiteral("ab") } },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        TestDir files;
        files.createFiles(testCase.files);
        auto c = env.startController();
        addFiles(*c, files, testCase.files);
        choose(*c, testCase.tag);
        testCase.setup(*c);

        clickShowNewNames(*c);
        EXPECT_EQ(newNames(*c), testCase.shown);
        EXPECT_FALSE(c->myWindowErrorMessage->isVisible()) << c->myTxtfldErrorMessage->text().toStdString();
        EXPECT_TRUE(c->myBtnRenameNow->isEnabled());
    }
}

TEST_F(VelnoControllerPreviewTest, RangeStartCannotGoBelowOne)
{
    TestDir files;
    files.createFile(QStringLiteral("abcdef"));
    auto c = env.startController();
    addFiles(*c, files, { QStringLiteral("abcdef") });
    choose(*c, 10);
    QLineEdit* from = c->myTxtfldRemvCharRangeFromNumber;
    c->myTxtfldRemvCharRangeNumOfChars->setText(QStringLiteral("2"));
    c->myBtnclRemvCharRangeFromBeginning->setChecked(true);
    EXPECT_EQ(c->myStprRemvCharRangeFromNumber->minimum(), 1);

    // Typed: no minus sign gets in, and what is below 1 becomes 1 on leaving.
    c->myWindowMain->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(c->myWindowMain));
    from->setFocus();
    from->clear();
    QTest::keyClicks(from, QStringLiteral("-0"));
    EXPECT_EQ(from->text(), QStringLiteral("0"));
    QTest::keyClick(from, Qt::Key_Tab);
    EXPECT_EQ(from->text(), QStringLiteral("1"));

    // Set by code (as a stored setting is restored): raised when read.
    from->setText(QStringLiteral("0"));
    clickShowNewNames(*c);
    EXPECT_EQ(from->text(), QStringLiteral("1"));
    EXPECT_EQ(newNames(*c), QStringList({ QStringLiteral("cdef") }));
}

TEST_F(VelnoControllerPreviewTest, PreviewResultDecidesBetweenTheRenameButtonAndTheErrorSheet)
{
    using Setup = std::function<void(VelnoController&)>;
    struct Case
    {
        const char* what;
        QStringList files;
        QStringList added;
        int tag;
        Setup setup;
        const char* sheetKey; // nullptr: no sheet, the rename button is enabled
    };
    static const QByteArray longName(300, 'n');
    const auto find = [](const char* found, const char* replacement, bool regex) {
        return [=](VelnoController& c) {
            c.myTxtfldFindRepFindString->setText(QLatin1String(found));
            c.myTxtfldFindRepReplaceString->setText(QLatin1String(replacement));
            setChecked(c.myBtnFindRepRegularExpression, regex);
            setChecked(c.myBtnFindRepPreserveExtension, false);
        };
    };
    const Case cases[] = {
        { "an existing target", { QStringLiteral("a.txt"), QStringLiteral("b.txt") },
            { QStringLiteral("a.txt") }, 0, find("a", "b", false), "ErrMessageExist" },
        { "an invalid regular expression", { QStringLiteral("a.txt") }, { QStringLiteral("a.txt") }, 0,
            find("(", "b", true), "ErrMessageInvalidRegexp" },
        { "a leading dot", { QStringLiteral("a.txt") }, { QStringLiteral("a.txt") }, 0, find("a", ".", false),
            "ErrMessageDotBeginning" },
        { "a slash in a name", { QStringLiteral("a.txt") }, { QStringLiteral("a.txt") }, 0,
            find("a", "x:y", false), "ErrMessageInvalidCharacter" },
        { "a name too long", { QStringLiteral("a.txt") }, { QStringLiteral("a.txt") }, 0,
            find("a", longName.constData(), false), "ErrMessageLong" },
        { "every row unchanged", { QStringLiteral("a.txt") }, { QStringLiteral("a.txt") }, 0,
            find("q", "r", false), nullptr },
        // A clash blocks the run though an unchanged row comes after it.
        { "a clash, then an unchanged row",
            { QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt") },
            { QStringLiteral("a.txt"), QStringLiteral("c.txt") }, 0, find("a", "b", false),
            "ErrMessageExist" },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        TestDir files;
        files.createFiles(testCase.files);
        auto c = env.startController();
        addFiles(*c, files, testCase.added);
        choose(*c, testCase.tag);
        testCase.setup(*c);

        clickShowNewNames(*c);
        if (!testCase.sheetKey) {
            EXPECT_FALSE(c->myWindowErrorMessage->isVisible())
                << c->myTxtfldErrorMessage->text().toStdString();
            EXPECT_TRUE(c->myBtnRenameNow->isEnabled());
            continue;
        }
        EXPECT_TRUE(c->myWindowErrorMessage->isVisible());
        EXPECT_EQ(c->myTxtfldErrorMessage->text(), text(testCase.sheetKey));
        EXPECT_FALSE(c->myBtnRenameNow->isEnabled());
        EXPECT_FALSE(c->renamer().actualRenamingAtIndex(0));
        clickOkay(*c);
        EXPECT_FALSE(c->myWindowErrorMessage->isVisible());
    }
}

TEST_F(VelnoControllerPreviewTest, ResultsWithoutAKeyOfTheirOwnStillGetAText)
{
    // A row emptied by its method is proposed "." (or "." and its extension),
    // so no preview comes out as 0 on a real disk.
    auto c = env.startController();
    c->showErrorMessageOfPathPairState(PPS_NO_NAME);
    EXPECT_TRUE(c->myWindowErrorMessage->isVisible());
    EXPECT_EQ(c->myTxtfldErrorMessage->text(), text("ErrMessageNoName"));
    clickOkay(*c);
    c->showErrorMessageOfPathPairState(42);
    EXPECT_EQ(c->myTxtfldErrorMessage->text(), text("ErrMessageUnknownState").arg(42));
    clickOkay(*c);
    EXPECT_FALSE(c->myWindowErrorMessage->isVisible());
}

TEST_F(VelnoControllerPreviewTest, AnErrorLeavesAnEnabledRenameButtonEnabled)
{
    TestDir files;
    files.createFiles({ QStringLiteral("a.txt"), QStringLiteral("b.txt") });
    auto c = env.startController();
    addFiles(*c, files, { QStringLiteral("a.txt") });
    c->myTxtfldFindRepFindString->setText(QStringLiteral("a"));
    c->myTxtfldFindRepReplaceString->setText(QStringLiteral("z"));
    clickShowNewNames(*c);
    ASSERT_TRUE(c->myBtnRenameNow->isEnabled());
    c->myTxtfldFindRepReplaceString->setText(QStringLiteral("b"));
    clickShowNewNames(*c);
    EXPECT_TRUE(c->myWindowErrorMessage->isVisible());
    EXPECT_TRUE(c->myBtnRenameNow->isEnabled());
    clickOkay(*c);
}

// Records the application's cursor whenever the engine looks at the disk.
class CursorWatchingFileManager : public FileManagerOverride
{
public:
    std::optional<Qt::CursorShape> seen;
    bool throwing = false;

    bool fileExistsAtPath(const QString& path, bool* isDirectory) override
    {
        const QCursor* cursor = QApplication::overrideCursor();
        seen = cursor ? std::optional<Qt::CursorShape>(cursor->shape()) : std::nullopt;
        if (throwing) {
            throw std::runtime_error("disk gone");
        }
        return FileManager::fileExistsAtPath(path, isDirectory);
    }
    bool fileExistsAtPath(const QString& path) override { return fileExistsAtPath(path, nullptr); }
};

TEST_F(VelnoControllerPreviewTest, RegularExpressionPreviewShowsTheBusyCursorWhileItRuns)
{
    TestDir files;
    files.createFile(QStringLiteral("a.txt"));
    auto c = env.startController();
    addFiles(*c, files, { QStringLiteral("a.txt") });
    c->myTxtfldFindRepFindString->setText(QStringLiteral("a"));
    c->myTxtfldFindRepReplaceString->setText(QStringLiteral("b"));
    struct Case
    {
        bool regex;
        bool throwing;
        std::optional<Qt::CursorShape> during;
    };
    const Case cases[] = {
        { true, false, Qt::WaitCursor },
        { false, false, std::nullopt },
        { true, true, Qt::WaitCursor },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testing::Message() << "regex " << testCase.regex << ", throwing " << testCase.throwing);
        CursorWatchingFileManager watching;
        watching.throwing = testCase.throwing;
        setChecked(c->myBtnFindRepRegularExpression, testCase.regex);
        clickShowNewNames(*c);
        EXPECT_EQ(watching.seen, testCase.during);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(c->myWindowErrorMessage->isVisible(), testCase.throwing);
        if (testCase.throwing) {
            EXPECT_TRUE(c->myTxtfldErrorMessage->text().contains(QStringLiteral("disk gone")));
            clickOkay(*c);
        }
    }
}

// Prepares a run: the files in a folder of their own, added to the list and
// previewed with "x" added at the beginning.
struct PreviewedRun
{
    TestDir files;
    std::unique_ptr<VelnoController> c;

    PreviewedRun(AppEnvironment& env, const QStringList& names, bool clearAfterwards)
    {
        files.createFiles(names);
        c = env.startController();
        (clearAfterwards ? c->myBtnclPrefClearListAutomatically : c->myBtnclPrefQuitApplication)
            ->setChecked(true);
        addFiles(*c, files, names);
        choose(*c, 5);
        c->myTxtfldAddCharCharacters->setText(QStringLiteral("x"));
        clickShowNewNames(*c);
        EXPECT_TRUE(c->myBtnRenameNow->isEnabled());
    }
};

TEST_F(VelnoControllerPreviewTest, RunRenamesTheTickedRowsThenClearsTheListLater)
{
    PreviewedRun run(
        env, { QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt") }, true);
    VelnoController& c = *run.c;
    c.renamer().setActualRenaming(false, 1);
    QSignalSpy caredFor(&c, &VelnoController::caredForSomethingAfterRenaming);

    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(c.myBtnRenameNow, Qt::LeftButton);
    EXPECT_EQ(run.files.listing(),
        QStringList({ QStringLiteral("b.txt"), QStringLiteral("xa.txt"), QStringLiteral("xc.txt") }));
    EXPECT_EQ(c.myPidIndicator->maximum(), 3);
    EXPECT_EQ(c.myPidIndicator->value(), 3);
    EXPECT_EQ(c.myTxtfldStatusMessage->text(), text("MessageDone"));
    EXPECT_FALSE(c.myBtnRenameNow->isEnabled());
    EXPECT_EQ(c.tableModel()->rowCount(), 3);

    ASSERT_TRUE(caredFor.wait(10000));
    EXPECT_GE(clock.elapsed(), 1400);
    EXPECT_EQ(caredFor.count(), 1);
    EXPECT_EQ(c.tableModel()->rowCount(), 0);
    EXPECT_EQ(c.myPidIndicator->value(), 0);
    EXPECT_EQ(c.myTxtfldStatusMessage->text(), QString());
    EXPECT_EQ(env.quitRequests(), 0);
}

TEST_F(VelnoControllerPreviewTest, RunWithTheQuitAlternativeQuitsLaterAndSavesTheSettings)
{
    PreviewedRun run(env, { QStringLiteral("a.txt") }, false);
    VelnoController& c = *run.c;
    QSignalSpy caredFor(&c, &VelnoController::caredForSomethingAfterRenaming);
    QTest::mouseClick(c.myBtnRenameNow, Qt::LeftButton);
    EXPECT_EQ(run.files.listing(), QStringList({ QStringLiteral("xa.txt") }));
    EXPECT_EQ(env.quitRequests(), 0);

    ASSERT_TRUE(caredFor.wait(10000));
    EXPECT_EQ(env.quitRequests(), 1);
    const QByteArray saved = env.readStore();
    EXPECT_TRUE(saved.contains("PrefQuitApp=1")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("SelectedMethod=5")) << saved.toStdString();
}

TEST_F(VelnoControllerPreviewTest, EmptyListRunLeavesTheBarEmptyNotBusy)
{
    auto c = env.startController();
    clickShowNewNames(*c);
    ASSERT_TRUE(c->myBtnRenameNow->isEnabled());
    QTest::mouseClick(c->myBtnRenameNow, Qt::LeftButton);
    EXPECT_GT(c->myPidIndicator->maximum(), c->myPidIndicator->minimum());
    EXPECT_EQ(c->myPidIndicator->value(), 0);
    EXPECT_EQ(c->myTxtfldStatusMessage->text(), text("MessageDone"));
}

// Letter-case renames go through a temporary name; this one refuses the
// chosen steps, as a disk rarely would.
class FailingMoves : public FileManagerOverride
{
public:
    bool movePath(const QString& source, const QString& destination) override
    {
        const QString from = lastPathComponent(source);
        // b.txt cannot move at all; c.txt reaches its temporary name and can
        // go neither on nor back.
        if (from == QLatin1String("b.txt") || from == QLatin1String("c.txt0")) {
            return false;
        }
        return FileManager::movePath(source, destination);
    }
};

TEST_F(VelnoControllerPreviewTest, RunWithFailuresCountsThemMarksTheRowsAndKeepsTheList)
{
    for (const bool clearAfterwards : { true, false }) {
        SCOPED_TRACE(clearAfterwards ? "clear afterwards" : "quit afterwards");
        TestDir files;
        const QStringList names
            = { QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt") };
        files.createFiles(names);
        auto c = env.startController();
        (clearAfterwards ? c->myBtnclPrefClearListAutomatically : c->myBtnclPrefQuitApplication)
            ->setChecked(true);
        addFiles(*c, files, names);
        choose(*c, 2);
        setChecked(c->myBtnChangeCasesPreserveExtension, false);
        clickShowNewNames(*c);
        ASSERT_TRUE(c->myBtnRenameNow->isEnabled());
        QSignalSpy caredFor(c.get(), &VelnoController::caredForSomethingAfterRenaming);
        {
            FailingMoves failing;
            QTest::mouseClick(c->myBtnRenameNow, Qt::LeftButton);
        }
        EXPECT_EQ(files.listing(),
            QStringList({ QStringLiteral("A.TXT"), QStringLiteral("b.txt"), QStringLiteral("c.txt0") }));
        EXPECT_EQ(c->myTxtfldStatusMessage->text(), text("MessageDoneWithFailures").arg(1).arg(2));
        EXPECT_EQ(c->myPidIndicator->value(), c->myPidIndicator->maximum());

        const FilesTableModel* model = c->tableModel();
        const auto icon = [&](int row) {
            return model->index(row, FilesTableModel::ColumnNew).data(Qt::DecorationRole).value<QIcon>();
        };
        const auto tip = [&](int row) {
            return model->index(row, FilesTableModel::ColumnNew).data(Qt::ToolTipRole).toString();
        };
        ASSERT_FALSE(icon(0).isNull());
        ASSERT_FALSE(icon(1).isNull());
        EXPECT_NE(icon(0).cacheKey(), icon(1).cacheKey());
        EXPECT_EQ(icon(1).cacheKey(), icon(2).cacheKey());
        EXPECT_EQ(tip(0), text("RowMarkRenamed"));
        EXPECT_EQ(tip(1), text("RowMarkFailed"));
        EXPECT_EQ(tip(2), text("RowMarkFailedAtTemporaryName").arg(QStringLiteral("c.txt0")));
        EXPECT_TRUE(model->index(0, FilesTableModel::ColumnOld).data(Qt::DecorationRole).isNull());

        ASSERT_TRUE(caredFor.wait(10000));
        EXPECT_EQ(model->rowCount(), 3);
        EXPECT_EQ(env.quitRequests(), 0);
        EXPECT_EQ(c->myTxtfldStatusMessage->text(), text("MessageDoneWithFailures").arg(1).arg(2));

        // A new preview takes the marks away: they told of the last run.
        clickShowNewNames(*c);
        EXPECT_TRUE(icon(1).isNull());
        EXPECT_EQ(tip(1), model->index(1, FilesTableModel::ColumnNew).data().toString());
        if (c->myWindowErrorMessage->isVisible()) {
            clickOkay(*c);
        }
    }
}

TEST_F(VelnoControllerPreviewTest, RunThatCannotBeJournaledRenamesNothingAndSaysWhy)
{
    TemporaryStateHome state;
    // A file where the journal folder would be: the journal cannot be written.
    state.createFile(QStringLiteral("velno"));
    PreviewedRun run(env, { QStringLiteral("a.txt"), QStringLiteral("b.txt") }, true);
    VelnoController& c = *run.c;
    QSignalSpy caredFor(&c, &VelnoController::caredForSomethingAfterRenaming);

    QTest::mouseClick(c.myBtnRenameNow, Qt::LeftButton);
    EXPECT_EQ(run.files.listing(), QStringList({ QStringLiteral("a.txt"), QStringLiteral("b.txt") }));
    ASSERT_TRUE(c.myWindowErrorMessage->isVisible());
    EXPECT_EQ(c.myTxtfldErrorMessage->text(), text("ErrMessageRunStopped").arg(c.renamer().lastRunError()));
    EXPECT_TRUE(c.myTxtfldErrorMessage->text().contains(QStringLiteral("journal")));
    EXPECT_EQ(c.myTxtfldStatusMessage->text(), text("MessageDoneWithFailures").arg(0).arg(2));
    clickOkay(c);

    ASSERT_TRUE(caredFor.wait(10000));
    EXPECT_EQ(c.tableModel()->rowCount(), 2);
    EXPECT_EQ(env.quitRequests(), 0);
}

// Counts how often a widget is painted.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }
};

TEST_F(VelnoControllerPreviewTest, ProgressBarIsRedrawnDuringTheRunOnlyWhenItChanges)
{
    constexpr int count = 3000;
    QStringList names;
    for (int i = 0; i < count; ++i) {
        names.append(QStringLiteral("f%1").arg(i, 4, 10, QLatin1Char('0')));
    }
    PreviewedRun run(env, names, true);
    VelnoController& c = *run.c;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(c.myWindowMain));
    const int barLength = c.myPidIndicator->width();
    ASSERT_LT(barLength, count / 4);

    PaintCounter counter;
    c.myPidIndicator->installEventFilter(&counter);
    QTest::mouseClick(c.myBtnRenameNow, Qt::LeftButton);
    c.myPidIndicator->removeEventFilter(&counter);

    // Painted while the run held the event loop, and no more than once per
    // pixel it filled (the bar paints itself now and then as well).
    EXPECT_EQ(c.myPidIndicator->value(), count);
    EXPECT_GE(counter.paints, 10);
    EXPECT_LE(counter.paints, 2 * barLength + 2);
    EXPECT_TRUE(run.files.exists(QStringLiteral("xf2999")));
}

TEST_F(VelnoControllerPreviewTest, ProgressBarEndsAtEachRunsCountThoughItsStepsDrawNothing)
{
    // The bar hears of a step only when its drawing would change; a bar with
    // no room to fill changes with none, and must still end at the count.
    PreviewedRun run(env, { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }, true);
    VelnoController& c = *run.c;
    c.myPidIndicator->setMinimumWidth(0);
    c.myPidIndicator->resize(0, c.myPidIndicator->height());
    QSignalSpy caredFor(&c, &VelnoController::caredForSomethingAfterRenaming);
    QTest::mouseClick(c.myBtnRenameNow, Qt::LeftButton);
    EXPECT_EQ(c.myPidIndicator->value(), 3);
    ASSERT_TRUE(caredFor.wait(10000));
    EXPECT_EQ(c.myPidIndicator->value(), 0);

    // The next run counts from its own start, not on from the last one.
    const QStringList names = { QStringLiteral("d"), QStringLiteral("e") };
    run.files.createFiles(names);
    addFiles(c, run.files, names);
    clickShowNewNames(c);
    ASSERT_TRUE(c.myBtnRenameNow->isEnabled());
    QTest::mouseClick(c.myBtnRenameNow, Qt::LeftButton);
    EXPECT_EQ(c.myPidIndicator->maximum(), 2);
    EXPECT_EQ(c.myPidIndicator->value(), 2);
    EXPECT_TRUE(run.files.exists(QStringLiteral("xe")));
}

} // namespace
} // namespace velno::test
