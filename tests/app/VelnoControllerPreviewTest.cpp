// The preview and the rename run, driven through the real widgets.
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
#include "tests/support/MetadataReaderOverride.h"
#include "tests/support/TemporaryStateHome.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDragEnterEvent>
#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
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
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <stdexcept>

namespace velno::test {
namespace {

// Gives each test an environment of its own, from which it starts controllers. The same object
// later tells how many quits were asked for and what the settings store holds.
class VelnoControllerPreviewTest : public ::testing::Test
{
protected:
    AppEnvironment env;
};

// Each case fills one method's panel, presses the preview button and compares the new names in row
// order. All the cases are meant to succeed, so the error sheet must stay closed and Rename must
// be enabled after each one.
TEST_F(VelnoControllerPreviewTest, EveryTagMakesItsEngineCallWithThePanelsValues)
{
    using Setup = std::function<void(VelnoController&)>;
    struct Case
    {
        const char* what;
        StepMethod tag;
        QStringList files;
        // Runs after the files are in the list and the method is chosen, and before the preview is
        // made.
        Setup setup;
        QStringList shown; // new names as the table shows them
    };
    const Case cases[] = {
        { "literal, every occurrence, any case, a colon as typed", StepMethod::Replace,
            { QStringLiteral("A:b-a:b.a:b") },
            [](VelnoController& c) {
                // With the extension kept, only A:b-a:b is searched. Both parts match when case is
                // ignored and become c:d, while the a:b behind the dot stays.
                c.myTxtfldFindRepFindString->setText(QStringLiteral("a:b"));
                c.myTxtfldFindRepReplaceString->setText(QStringLiteral("c:d"));
                setChecked(c.myBtnFindRepRegularExpression, false);
                setChecked(c.myBtnFindRepCaseInsensitive, true);
                setChecked(c.myBtnFindRepReplaceAllFound, true);
                setChecked(c.myBtnFindRepPreserveExtension, true);
            },
            { QStringLiteral("c:d-c:d.a:b") } },
        { "literal, first occurrence, with case, extension included", StepMethod::Replace,
            { QStringLiteral("ab-Ab.ab") },
            [](VelnoController& c) {
                // Case counts here, so the ab at the start is passed over. Ab is the first match
                // and the only one replaced: ab-Ab.ab becomes ab-x.ab.
                c.myTxtfldFindRepFindString->setText(QStringLiteral("Ab"));
                c.myTxtfldFindRepReplaceString->setText(QStringLiteral("x"));
                setChecked(c.myBtnFindRepRegularExpression, false);
                setChecked(c.myBtnFindRepCaseInsensitive, false);
                setChecked(c.myBtnFindRepReplaceAllFound, false);
                setChecked(c.myBtnFindRepPreserveExtension, false);
            },
            { QStringLiteral("ab-x.ab") } },
        { "regular expression, a colon as typed", StepMethod::Replace, { QStringLiteral("x:12.txt") },
            [](VelnoController& c) {
                // The field receives x:(\d), the second backslash being C++ escaping. The match is
                // x:1, $1 puts the 1 back, and the 2 behind it is not touched, so x:12 becomes
                // y:12.
                c.myTxtfldFindRepFindString->setText(QStringLiteral("x:(\\d)"));
                c.myTxtfldFindRepReplaceString->setText(QStringLiteral("y:$1"));
                setChecked(c.myBtnFindRepRegularExpression, true);
                setChecked(c.myBtnFindRepCaseInsensitive, false);
                setChecked(c.myBtnFindRepReplaceAllFound, false);
                setChecked(c.myBtnFindRepPreserveExtension, true);
            },
            { QStringLiteral("y:12.txt") } },
        { "numbering with an extension of its own", StepMethod::Number,
            { QStringLiteral("b.txt"), QStringLiteral("a.jpg") },
            [](VelnoController& c) {
                // The rows get 7 and 7 + 3 = 10, padded to three figures as 007 and 010. As the
                // files' extensions are not kept, both names end in the png of the box.
                c.myTxtfldSeqNumPrefix->setText(QStringLiteral("p:"));
                c.myTxtfldSeqNumSuffix->setText(QStringLiteral("_s"));
                setChecked(c.myBtnSeqNumPreserveExtension, false);
                c.myCmbboxSeqNumExtension->setEditText(QStringLiteral("png"));
                c.myTxtfldSeqNumFirstNumber->setText(QStringLiteral("7"));
                c.myTxtfldSeqNumStepValue->setText(QStringLiteral("3"));
                c.myTxtfldSeqNumLeastFigures->setText(QStringLiteral("3"));
                setChecked(c.myBtnSeqNumSameFigures, false);
            },
            { QStringLiteral("p:007_s.png"), QStringLiteral("p:010_s.png") } },
        { "numbering keeping the extensions, one width", StepMethod::Number,
            { QStringLiteral("b.txt"), QStringLiteral("a.jpg"), QStringLiteral("c") },
            [](VelnoController& c) {
                // The numbers are 8, 9 and 10. One figure would be enough for the first two, but
                // with one width for all the widest number decides, so they become 08 and 09. The
                // png in the box has no effect while extensions are kept, and c, which has none,
                // gets none.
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
        { "upper case, extension kept", StepMethod::Upper, { QStringLiteral("ab.txt") },
            [](VelnoController& c) { setChecked(c.myBtnChangeCasesPreserveExtension, true); },
            { QStringLiteral("AB.txt") } },
        { "lower case, extension too", StepMethod::Lower, { QStringLiteral("AB.TXT") },
            [](VelnoController& c) { setChecked(c.myBtnChangeCasesPreserveExtension, false); },
            { QStringLiteral("ab.txt") } },
        { "capitalised", StepMethod::Capitalize, { QStringLiteral("hello world.txt") },
            [](VelnoController& c) { setChecked(c.myBtnChangeCasesPreserveExtension, true); },
            { QStringLiteral("Hello World.txt") } },
        { "add at the beginning", StepMethod::Prepend, { QStringLiteral("ab.txt") },
            [](VelnoController& c) { c.myTxtfldAddCharCharacters->setText(QStringLiteral("x:")); },
            { QStringLiteral("x:ab.txt") } },
        { "add at the end", StepMethod::Append, { QStringLiteral("ab.txt") },
            [](VelnoController& c) { c.myTxtfldAddCharCharacters->setText(QStringLiteral("-z")); },
            { QStringLiteral("ab.txt-z") } },
        { "add before the extension", StepMethod::InsertBeforeExtension, { QStringLiteral("ab.txt") },
            [](VelnoController& c) { c.myTxtfldAddCharCharacters->setText(QStringLiteral("-z")); },
            { QStringLiteral("ab-z.txt") } },
        { "remove from the beginning", StepMethod::RemoveStart, { QStringLiteral("abcdef.txt") },
            [](VelnoController& c) {
                c.myTxtfldRemvCharBegOrEndNumberOfChars->setText(QStringLiteral("2"));
                setChecked(c.myBtnRemvCharBegOrEndPreserveExtension, true);
            },
            { QStringLiteral("cdef.txt") } },
        { "remove from the end", StepMethod::RemoveEnd, { QStringLiteral("abcdef.txt") },
            [](VelnoController& c) {
                c.myTxtfldRemvCharBegOrEndNumberOfChars->setText(QStringLiteral("2"));
                setChecked(c.myBtnRemvCharBegOrEndPreserveExtension, true);
            },
            { QStringLiteral("abcd.txt") } },
        { "remove from the end, extension included", StepMethod::RemoveEnd, { QStringLiteral("abcdef.txt") },
            [](VelnoController& c) {
                // The count runs over the whole name here: the last three characters of abcdef.txt
                // are its extension, which leaves the dot standing.
                c.myTxtfldRemvCharBegOrEndNumberOfChars->setText(QStringLiteral("3"));
                setChecked(c.myBtnRemvCharBegOrEndPreserveExtension, false);
            },
            { QStringLiteral("abcdef.") } },
        { "range from position 3", StepMethod::RemoveRange, { QStringLiteral("abcdef.txt") },
            [](VelnoController& c) {
                // Positions count from 1, so two characters from position 3 are c and d.
                c.myTxtfldRemvCharRangeFromNumber->setText(QStringLiteral("3"));
                c.myTxtfldRemvCharRangeNumOfChars->setText(QStringLiteral("2"));
                c.myBtnclRemvCharRangeFromBeginning->setChecked(true);
                setChecked(c.myBtnRemvCharRangePreserveExtension, true);
            },
            { QStringLiteral("abef.txt") } },
        { "range counted from the end", StepMethod::RemoveRange, { QStringLiteral("abcdef.txt") },
            [](VelnoController& c) {
                // Counted from the end, position 2 is e, and the range runs on toward the
                // beginning: e and d go, and abcf is left.
                c.myTxtfldRemvCharRangeFromNumber->setText(QStringLiteral("2"));
                c.myTxtfldRemvCharRangeNumOfChars->setText(QStringLiteral("2"));
                c.myBtnclRemvCharRangeFromEnd->setChecked(true);
                setChecked(c.myBtnRemvCharRangePreserveExtension, true);
            },
            { QStringLiteral("abcf.txt") } },
        { "add an extension", StepMethod::AddExtension, { QStringLiteral("ab.txt") },
            [](VelnoController& c) { c.myCmboxAddOrRepExtExtension->setEditText(QStringLiteral("p:g")); },
            { QStringLiteral("ab.txt.p:g") } },
        { "an extension typed with its dot", StepMethod::AddExtension, { QStringLiteral("README") },
            [](VelnoController& c) { c.myCmboxAddOrRepExtExtension->setEditText(QStringLiteral(".jpg")); },
            { QStringLiteral("README.jpg") } },
        { "numbering with an extension typed with its dot", StepMethod::Number, { QStringLiteral("b.txt") },
            [](VelnoController& c) {
                // The dot typed in front is not doubled: the name is 1.png and not 1..png.
                setChecked(c.myBtnSeqNumPreserveExtension, false);
                c.myCmbboxSeqNumExtension->setEditText(QStringLiteral(".png"));
                c.myTxtfldSeqNumFirstNumber->setText(QStringLiteral("1"));
            },
            { QStringLiteral("1.png") } },
        { "replace the extension", StepMethod::ChangeExtension, { QStringLiteral("ab.txt") },
            [](VelnoController& c) { c.myCmboxAddOrRepExtExtension->setEditText(QStringLiteral("png")); },
            { QStringLiteral("ab.png") } },
        { "remove the extension", StepMethod::RemoveExtension, { QStringLiteral("ab.txt") },
            [](VelnoController&) {}, { QStringLiteral("ab") } },
        { "template, numbered, extension kept", StepMethod::Template,
            { QStringLiteral("b.txt"), QStringLiteral("a.jpg") },
            [](VelnoController& c) {
                // The number is padded to two figures: 5 gives 05, and the step of 2 gives 07 for
                // the second row. {name} is the name without its extension, and the kept extension
                // goes behind the whole result, so b.txt becomes b:05.txt.
                c.myTxtfldTemplatePattern->setText(QStringLiteral("{name}:{n:02}"));
                c.myTxtfldTemplateFirstNumber->setText(QStringLiteral("5"));
                c.myTxtfldTemplateStepValue->setText(QStringLiteral("2"));
                setChecked(c.myBtnTemplatePreserveExtension, true);
            },
            { QStringLiteral("b:05.txt"), QStringLiteral("a:07.jpg") } },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        // A new folder and a new controller for each case, so that no file, row or preview of the
        // case before can play a part.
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

// A colon is an ordinary character all the way through: in the names read from the disk, in the
// typed text and in the names the run writes. Adding the folder t1 lists the file inside it, shown
// with the folder in front.
TEST_F(VelnoControllerPreviewTest, NamesAreTypedAndShownAsTheDiskHoldsThem)
{
    TestDir files;
    files.createFiles({ QStringLiteral("10:30 meeting.txt"), QStringLiteral("t1/beach.jpg") });
    auto c = env.startController();
    addFiles(*c, files, { QStringLiteral("10:30 meeting.txt"), QStringLiteral("t1") });
    EXPECT_EQ(column(*c, FilesTableModel::ColumnOld),
        QStringList({ QStringLiteral("10:30 meeting.txt"), QStringLiteral("t1/beach.jpg") }));
    choose(*c, StepMethod::Prepend);
    c->myTxtfldAddCharCharacters->setText(QStringLiteral("a:b "));
    clickShowNewNames(*c);
    // The prefix goes before the last part of the path only, so the file stays in its folder:
    // t1/beach.jpg becomes t1/a:b beach.jpg.
    EXPECT_EQ(newNames(*c),
        QStringList({ QStringLiteral("a:b 10:30 meeting.txt"), QStringLiteral("t1/a:b beach.jpg") }));
    QTest::mouseClick(c->myBtnRenameNow, Qt::LeftButton);
    EXPECT_TRUE(files.exists(QStringLiteral("a:b 10:30 meeting.txt")));
    EXPECT_TRUE(files.exists(QStringLiteral("t1/a:b beach.jpg")));
}

// Each case leads to one result of the preview. Either the sheet opens with the text for that
// result and Rename is off, or there is no sheet and Rename is on.
TEST_F(VelnoControllerPreviewTest, PreviewResultDecidesBetweenTheRenameButtonAndTheErrorSheet)
{
    using Setup = std::function<void(VelnoController&)>;
    struct Case
    {
        const char* what;
        QStringList files;
        // The files put into the list. Those in files but not in here only lie on the disk, as
        // b.txt does in the first case, where it is the target that a.txt runs into.
        QStringList added;
        StepMethod tag;
        Setup setup;
        const char* sheetKey; // nullptr: no sheet, the rename button is enabled
    };
    // find() captures bare pointers and reads them only when the setup runs, so this text has to
    // outlive the call. With 300 characters it is above the 255 bytes that common Linux file
    // systems allow for a name.
    static const QByteArray longName(300, 'n');
    // Builds a setup for the Replace panel. The extension is searched too, and the switches for
    // case and for every occurrence stay as they are: no case depends on them, since what is
    // searched for occurs at most once in a name.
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
            { QStringLiteral("a.txt") }, StepMethod::Replace, find("a", "b", false), "ErrMessageExist" },
        { "an invalid regular expression", { QStringLiteral("a.txt") }, { QStringLiteral("a.txt") },
            StepMethod::Replace, find("(", "b", true), "ErrMessageInvalidRegexp" },
        { "a leading dot", { QStringLiteral("a.txt") }, { QStringLiteral("a.txt") }, StepMethod::Replace,
            find("a", ".", false), "ErrMessageDotBeginning" },
        { "a slash in a name", { QStringLiteral("a.txt") }, { QStringLiteral("a.txt") }, StepMethod::Replace,
            find("a", "x/y", false), "ErrMessageInvalidCharacter" },
        { "a name too long", { QStringLiteral("a.txt") }, { QStringLiteral("a.txt") }, StepMethod::Replace,
            find("a", longName.constData(), false), "ErrMessageLong" },
        { "every row unchanged", { QStringLiteral("a.txt") }, { QStringLiteral("a.txt") },
            StepMethod::Replace, find("q", "r", false), nullptr },
        { "two rows onto one name", { QStringLiteral("a1.txt"), QStringLiteral("a2.txt") },
            { QStringLiteral("a1.txt"), QStringLiteral("a2.txt") }, StepMethod::Replace,
            find("[12]", "x", true), "ErrMessageDuplicate" },
        // A clash blocks the run though an unchanged row comes after it.
        { "a clash, then an unchanged row",
            { QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt") },
            { QStringLiteral("a.txt"), QStringLiteral("c.txt") }, StepMethod::Replace, find("a", "b", false),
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
            // A preview that changes nothing is not an error, so the button is on although no row
            // would get another name.
            EXPECT_TRUE(c->myBtnRenameNow->isEnabled());
            continue;
        }
        EXPECT_TRUE(c->myWindowErrorMessage->isVisible());
        EXPECT_EQ(c->myTxtfldErrorMessage->text(), text(testCase.sheetKey));
        EXPECT_FALSE(c->myBtnRenameNow->isEnabled());
        // In each case with a sheet the first row is among the refused ones. It must have lost its
        // tick as well, so that the engine itself would leave it out of a run.
        EXPECT_FALSE(c->renamer().actualRenamingAtIndex(0));
        // The sheet is closed by its own button before the next case, and closing it is part of
        // what is tested.
        clickOkay(*c);
        EXPECT_FALSE(c->myWindowErrorMessage->isVisible());
    }
}

// A pattern that backtracks without end: its rows say they timed out, and
// the sheet says the expression took too long, not that it is invalid.
TEST_F(VelnoControllerPreviewTest, ARegularExpressionPastTheTimeLimitSaysSo)
{
    TestDir files;
    // Thirty groups have to share forty letters, and each greedy .* first takes as many as it can.
    // The matcher therefore goes through a huge number of divisions before one fits. The name b
    // matches the second alternative at once.
    const QString endless(40, u'a');
    files.createFiles({ endless, QStringLiteral("b") });
    auto c = env.startController();
    addFiles(*c, files, { endless, QStringLiteral("b") });
    // Set before the preview, because that is when the expression runs. The short limit keeps the
    // test from waiting long for the timeout.
    c->renamer().setRegexTimeLimit(std::chrono::milliseconds(200));
    choose(*c, StepMethod::Replace);
    c->myTxtfldFindRepFindString->setText(QStringLiteral("(.*a){30}|b"));
    c->myTxtfldFindRepReplaceString->setText(QStringLiteral("c"));
    setChecked(c->myBtnFindRepRegularExpression, true);

    clickShowNewNames(*c);
    EXPECT_TRUE(c->myWindowErrorMessage->isVisible());
    EXPECT_EQ(c->myTxtfldErrorMessage->text(), text("ErrMessageRegexpTimedOut").arg(10).arg(3));
    const QAbstractItemModel* model = c->tableModel();
    // The place of the long name in the list is looked up and not assumed.
    const int row = c->renamer().relativeSourcePathAtIndex(0).endsWith(endless) ? 0 : 1;
    EXPECT_EQ(model->index(row, FilesTableModel::ColumnNew).data(Qt::ToolTipRole).toString(),
        text("RowReasonRegexpTimedOut"));
    // One row of two is refused. The row b still gets its name, so a timeout in one row does not
    // take the others with it.
    EXPECT_EQ(c->myTxtfldStatusMessage->text(),
        text("MessageRowsRefused")
            .arg(QStringLiteral("1"), QStringLiteral("2"), text("SummaryRegexpTimedOut").arg(1)));
    EXPECT_FALSE(c->myBtnRenameNow->isEnabled());
}

// A swap, and two rows onto one name: the tip of each new name says which
// other row decides it; the swap runs, the duplicates cannot be ticked.
TEST_F(VelnoControllerPreviewTest, RowsThatAnotherRowDecidesNameItInTheirTip)
{
    TestDir files;
    // The order in the list decides the numbers: 2.txt comes first and gets 1, 1.txt comes second
    // and gets 2, which makes the swap.
    const QStringList names = { QStringLiteral("2.txt"), QStringLiteral("1.txt"), QStringLiteral("x.txt"),
        QStringLiteral("y.txt") };
    for (const QString& name : names) {
        // Each file holds its own first name as its content, so that the run's effect can be read
        // from the files afterwards.
        files.createFile(name, name.toUtf8());
    }
    auto c = env.startController();
    addFiles(*c, files, names);
    choose(*c, StepMethod::Number);
    c->myTxtfldSeqNumPrefix->setText(QString());
    c->myTxtfldSeqNumSuffix->setText(QString());
    setChecked(c->myBtnSeqNumPreserveExtension, true);
    c->myTxtfldSeqNumFirstNumber->setText(QStringLiteral("1"));
    c->myTxtfldSeqNumStepValue->setText(QStringLiteral("1"));
    c->myTxtfldSeqNumLeastFigures->setText(QStringLiteral("1"));
    setChecked(c->myBtnSeqNumSameFigures, false);
    clickShowNewNames(*c);
    // 1, 2 swap; x and y become 3 and 4.
    EXPECT_TRUE(c->myBtnRenameNow->isEnabled());
    const FilesTableModel* model = c->tableModel();
    const auto tip = [&](int row) {
        return model->index(row, FilesTableModel::ColumnNew).data(Qt::ToolTipRole).toString();
    };
    // Row 0 wants the name 1.txt, which row 1 still holds. The tip names that row, as the new name
    // is free only once it has moved away.
    EXPECT_EQ(tip(0), text("RowTipFreedBy").arg(QStringLiteral("1.txt")));
    EXPECT_EQ(tip(1), text("RowTipFreedBy").arg(QStringLiteral("2.txt")));
    // No file has the name 3.txt and no other row wants it, so the tip is just the new name.
    EXPECT_EQ(tip(2), QStringLiteral("3.txt"));
    QTest::mouseClick(c->myBtnRenameNow, Qt::LeftButton);
    // After the swap the file called 1.txt holds the text 2.txt and the other way round. Had one
    // overwritten the other, a file would be missing or both texts would be the same.
    EXPECT_EQ(files.readFile(QStringLiteral("1.txt")), "2.txt");
    EXPECT_EQ(files.readFile(QStringLiteral("2.txt")), "1.txt");
    EXPECT_EQ(c->myPidIndicator->value(), c->myPidIndicator->maximum());

    // Step 0 gives two new rows one name.
    TestDir others;
    others.createFiles({ QStringLiteral("a.txt"), QStringLiteral("b.txt") });
    auto d = env.startController();
    addFiles(*d, others, { QStringLiteral("a.txt"), QStringLiteral("b.txt") });
    choose(*d, StepMethod::Number);
    d->myTxtfldSeqNumPrefix->setText(QStringLiteral("n"));
    // With a step of 0 the second number equals the first, so both rows are proposed the same
    // name.
    d->myTxtfldSeqNumStepValue->setText(QStringLiteral("0"));
    clickShowNewNames(*d);
    EXPECT_EQ(d->myTxtfldErrorMessage->text(), text("ErrMessageDuplicate"));
    clickOkay(*d);
    const FilesTableModel* dModel = d->tableModel();
    // The tip names the other row of the pair: row 0 speaks of b.txt and row 1 of a.txt. Neither
    // box can be ticked, so the user cannot choose one of the two by hand.
    for (const int row : { 0, 1 }) {
        EXPECT_EQ(dModel->index(row, FilesTableModel::ColumnNew).data(Qt::ToolTipRole).toString(),
            text("RowTipDuplicate").arg(row == 0 ? QStringLiteral("b.txt") : QStringLiteral("a.txt")));
        EXPECT_FALSE(dModel->flags(dModel->index(row, FilesTableModel::ColumnOnOff)) & Qt::ItemIsEnabled);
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
    // A number without a text of its own falls back to a general text that quotes the number, so
    // the sheet does not open empty.
    c->showErrorMessageOfPathPairState(42);
    EXPECT_EQ(c->myTxtfldErrorMessage->text(), text("ErrMessageUnknownState").arg(42));
    clickOkay(*c);
    EXPECT_FALSE(c->myWindowErrorMessage->isVisible());
}

// Takes one controller through the states of the Rename button: empty list, fresh preview, edited
// field, field set back, refused preview. renameActually() is also called directly while the
// button is off, so the refusal has to be in that method and not only in the button.
TEST_F(VelnoControllerPreviewTest, RenameIsOnlyForAFreshPreviewThatLetsTheRunGoAhead)
{
    TestDir files;
    files.createFiles({ QStringLiteral("a.txt"), QStringLiteral("b.txt") });
    auto c = env.startController();
    // With this on, typing would lead to a new preview by itself, and the stale state looked at
    // below would not last.
    c->myBtnPrefPreviewAsYouType->setChecked(false);
    // The text searched for is the extension itself, so the extension has to be part of the
    // search: a.txt becomes a_X.txt.
    setChecked(c->myBtnFindRepPreserveExtension, false);
    c->myTxtfldFindRepFindString->setText(QStringLiteral(".txt"));
    c->myTxtfldFindRepReplaceString->setText(QStringLiteral("_X.txt"));

    // A preview of an empty list has nothing to rename, whatever it says.
    c->myBtnclPrefQuitApplication->setChecked(true);
    clickShowNewNames(*c);
    EXPECT_FALSE(c->myBtnRenameNow->isEnabled());
    c->renameActually();
    // The quit alternative is chosen, so a run over the empty list that counted as done would end
    // the program.
    EXPECT_EQ(env.quitRequests(), 0);

    addFiles(*c, files, { QStringLiteral("a.txt") });
    clickShowNewNames(*c);
    ASSERT_TRUE(c->myBtnRenameNow->isEnabled());
    EXPECT_FALSE(c->newNamesStale());

    // The field changes: what the table shows is no longer what Rename
    // would apply.
    c->myTxtfldFindRepReplaceString->setText(QStringLiteral("_Y.txt"));
    EXPECT_TRUE(c->newNamesStale());
    EXPECT_FALSE(c->myBtnRenameNow->isEnabled());
    c->renameActually();
    // The refused call has left the disk alone, although the table still shows a name that could
    // have been applied.
    EXPECT_EQ(files.listing(), QStringList({ QStringLiteral("a.txt"), QStringLiteral("b.txt") }));
    const FilesTableModel* model = c->tableModel();
    const QModelIndex newName = model->index(0, FilesTableModel::ColumnNew);
    // The old result stays readable, but the row's hint, its grey colour and the column's title
    // all say that it no longer holds.
    EXPECT_EQ(newName.data().toString(), QStringLiteral("a_X.txt"));
    EXPECT_EQ(newName.data(Qt::ToolTipRole).toString(), text("PreviewStaleHint"));
    EXPECT_EQ(newName.data(Qt::ForegroundRole).value<QBrush>().color(),
        QApplication::palette().color(QPalette::Disabled, QPalette::Text));
    EXPECT_EQ(model->headerData(FilesTableModel::ColumnNew, Qt::Horizontal).toString(),
        text("ColumnTitleNewStale"));
    // Typed back as it was: the preview is true again.
    c->myTxtfldFindRepReplaceString->setText(QStringLiteral("_X.txt"));
    // What counts is the values and not the fact of an edit. With the old text back, the earlier
    // preview holds again without another press of the button.
    EXPECT_FALSE(c->newNamesStale());
    EXPECT_TRUE(c->myBtnRenameNow->isEnabled());
    EXPECT_FALSE(newName.data(Qt::ForegroundRole).isValid());

    // An error result turns Rename off: it would rename the valid rows of a
    // refused preview.
    c->myTxtfldFindRepFindString->setText(QStringLiteral("a"));
    c->myTxtfldFindRepReplaceString->setText(QStringLiteral("b"));
    clickShowNewNames(*c);
    EXPECT_TRUE(c->myWindowErrorMessage->isVisible());
    EXPECT_FALSE(c->myBtnRenameNow->isEnabled());
    clickOkay(*c);
    // The names are fresh this time and only the error stands in the way; the direct call must
    // still rename nothing.
    c->renameActually();
    EXPECT_EQ(files.listing(), QStringList({ QStringLiteral("a.txt"), QStringLiteral("b.txt") }));
}

// Each case makes a fresh preview, changes one thing and looks whether the names became stale. The
// last four lines then check that another preview sets things right after either kind of change.
TEST_F(VelnoControllerPreviewTest, WhatFeedsTheNamesMakesThePreviewStaleAndNothingElseDoes)
{
    TestDir files;
    // c.txt is on the disk for all the cases but joins the list only in the one that adds a file.
    files.createFiles({ QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt") });
    using Change = std::function<void(VelnoController&)>;
    struct Case
    {
        const char* what;
        StepMethod method;
        Change change;
        bool stale;
    };
    const Case cases[] = {
        { "the method", StepMethod::Append, [](VelnoController& c) { choose(c, StepMethod::Prepend); },
            true },
        { "a switch of the panel", StepMethod::Replace,
            [](VelnoController& c) { QTest::mouseClick(c.myBtnFindRepCaseInsensitive, Qt::LeftButton); },
            true },
        { "the numbering's extension box", StepMethod::Number,
            [](VelnoController& c) {
                // The box has a say in the names only while the extensions are not kept, so the
                // switch goes off before the text is set.
                setChecked(c.myBtnSeqNumPreserveExtension, false);
                c.myCmbboxSeqNumExtension->setEditText(QStringLiteral("png"));
            },
            true },
        { "a file added", StepMethod::Append,
            [&files](VelnoController& c) { addFiles(c, files, { QStringLiteral("c.txt") }); }, true },
        { "the order", StepMethod::Number,
            [](VelnoController& c) { chooseFromPopup(c.myPubtnSeqNumSort, SORT_BY_NAME_REVERSE); }, true },
        { "a field of another panel", StepMethod::Append,
            [](VelnoController& c) { c.myTxtfldFindRepFindString->setText(QStringLiteral("zz")); }, false },
        { "a switch of another panel", StepMethod::Append,
            [](VelnoController& c) { QTest::mouseClick(c.myBtnFindRepCaseInsensitive, Qt::LeftButton); },
            false },
        { "the intake switches", StepMethod::Append,
            [](VelnoController& c) { QTest::mouseClick(c.myBtnAddFolders, Qt::LeftButton); }, false },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        // An environment for each case, so that a setting changed in one cannot decide whether the
        // next is stale.
        AppEnvironment fresh;
        auto c = fresh.startController();
        c->myBtnPrefPreviewAsYouType->setChecked(false);
        addFiles(*c, files, { QStringLiteral("a.txt"), QStringLiteral("b.txt") });
        choose(*c, testCase.method);
        // Gives the Append cases names that differ from the old ones. The cases for Replace and
        // Number read their own panels and are not touched by it.
        c->myTxtfldAddCharCharacters->setText(QStringLiteral("-1"));
        clickShowNewNames(*c);
        ASSERT_TRUE(c->myBtnRenameNow->isEnabled());

        testCase.change(*c);
        EXPECT_EQ(c->newNamesStale(), testCase.stale);
        // Stale names and an enabled button exclude each other, so the one is expected to be the
        // opposite of the other.
        EXPECT_EQ(c->myBtnRenameNow->isEnabled(), !testCase.stale);
        clickShowNewNames(*c);
        EXPECT_FALSE(c->newNamesStale());
        EXPECT_TRUE(c->myBtnRenameNow->isEnabled());
    }
}

TEST_F(VelnoControllerPreviewTest, PreviewAsYouTypeShowsTheNamesAMomentAfterTypingStopsWithoutTheSheet)
{
    TestDir files;
    files.createFiles({ QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("xb.txt") });
    auto c = env.startController();
    EXPECT_TRUE(c->myBtnPrefPreviewAsYouType->isChecked());
    // The real delay is checked first, since the test replaces it a few lines below.
    EXPECT_EQ(c->previewTimer()->interval(), 400);
    addFiles(*c, files, { QStringLiteral("a.txt"), QStringLiteral("b.txt") });
    choose(*c, StepMethod::Prepend);
    // At 0 the timer fires as soon as the event loop gets to it, so the test does not have to sit
    // out the delay after each key.
    c->previewTimer()->setInterval(0);
    c->myWindowMain->activateWindow();
    // QApplication::focusWidget(), used below, gives the field only while its window is the active
    // one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(c->myWindowMain));

    QTest::keyClicks(c->myTxtfldAddCharCharacters, QStringLiteral("y"));
    EXPECT_TRUE(c->newNamesStale() || c->tableModel()->rowCount() == 2);
    // The name is not there straight after the key: qWaitFor() runs the event loop, in which the
    // timer fires and the preview is made.
    ASSERT_TRUE(QTest::qWaitFor([&] { return newNames(*c).first() == QLatin1String("ya.txt"); }));
    EXPECT_TRUE(c->myBtnRenameNow->isEnabled());

    // "xb.txt" is there: the rows say so, the sheet stays closed and the
    // focus stays in the field.
    c->myTxtfldAddCharCharacters->clear();
    QTest::keyClicks(c->myTxtfldAddCharCharacters, QStringLiteral("x"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return newNames(*c).first() == QLatin1String("xa.txt"); }));
    // The preview button would open the sheet for this result. Here it would take the focus away
    // in the middle of typing, so the rows and the status line alone report the clash.
    EXPECT_FALSE(c->myWindowErrorMessage->isVisible());
    EXPECT_FALSE(c->myBtnRenameNow->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), c->myTxtfldAddCharCharacters);
    // xa.txt is free and xb.txt is taken, which makes one refused row of two.
    EXPECT_EQ(c->myTxtfldStatusMessage->text(),
        text("MessageRowsRefused")
            .arg(QStringLiteral("1"), QStringLiteral("2"), text("SummaryExistOne").arg(1)));

    // Off: typing only marks the names stale.
    c->myBtnPrefPreviewAsYouType->setChecked(false);
    QTest::keyClicks(c->myTxtfldAddCharCharacters, QStringLiteral("z"));
    // Time for a preview to appear if one were still being started, the timer's interval being 0.
    // The field now holds xz, while the table must go on showing the names for x.
    QTest::qWait(20);
    EXPECT_EQ(newNames(*c).first(), QStringLiteral("xa.txt"));
    EXPECT_TRUE(c->newNamesStale());
}

TEST_F(VelnoControllerPreviewTest, RefusedRowsShowTheirReasonAndTheStatusLineSumsThemUp)
{
    TestDir files;
    // The name has 250 + 4 = 254 bytes. The prefix y makes it 255, the most a name may have on
    // common Linux file systems, so the first preview passes.
    const QString longName = QString(250, u'n') + QStringLiteral(".txt");
    // zzb.txt and zzc.txt are not put into the list. They are there to be in the way of b.txt and
    // c.txt once the prefix is zz.
    files.createFiles({ QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("zzb.txt"),
        QStringLiteral("c.txt"), QStringLiteral("zzc.txt"), longName });
    auto c = env.startController();
    addFiles(
        *c, files, { QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt"), longName });
    choose(*c, StepMethod::Prepend);
    c->myTxtfldAddCharCharacters->setText(QStringLiteral("y"));
    clickShowNewNames(*c);
    ASSERT_TRUE(c->myBtnRenameNow->isEnabled()) << c->myTxtfldStatusMessage->text().toStdString();
    // Nothing refused: no mark, no summary.
    EXPECT_EQ(c->myTxtfldStatusMessage->text(), QString());
    EXPECT_TRUE(c->tableModel()->index(0, FilesTableModel::ColumnNew).data(Qt::DecorationRole).isNull());

    // 256 bytes for the long one.
    c->myTxtfldAddCharCharacters->setText(QStringLiteral("zz"));
    clickShowNewNames(*c);
    // The refused preview came from the button, so its sheet is open and has to be closed.
    clickOkay(*c);
    const FilesTableModel* model = c->tableModel();
    struct Case
    {
        int row;
        const char* reasonKey; // nullptr: no mark
    };
    const Case cases[] = {
        { 0, nullptr },
        { 1, "RowReasonExist" },
        { 2, "RowReasonExist" },
        { 3, "RowReasonLong" },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.row);
        const QModelIndex cell = model->index(testCase.row, FilesTableModel::ColumnNew);
        const QIcon icon = cell.data(Qt::DecorationRole).value<QIcon>();
        // Row 0 becomes zza.txt, which is free, so it carries no mark even though the rows below
        // it are refused.
        EXPECT_EQ(icon.isNull(), testCase.reasonKey == nullptr);
        if (testCase.reasonKey) {
            EXPECT_EQ(cell.data(Qt::ToolTipRole).toString(), text(testCase.reasonKey));
        }
    }
    // Three rows of four are refused. The summary groups them by reason and does not list the
    // rows: two names that exist and one that is too long, joined by a comma.
    EXPECT_EQ(c->myTxtfldStatusMessage->text(),
        text("MessageRowsRefused")
            .arg(QStringLiteral("3"), QStringLiteral("4"),
                text("SummaryExist").arg(2) + QStringLiteral(", ") + text("SummaryLong").arg(1)));
}

TEST_F(VelnoControllerPreviewTest, TemplateRowsLackingAValueNameTheFieldInTheirTip)
{
    MediaMetadata dated;
    dated.taken = QDateTime(QDate(2026, 7, 14), QTime(9, 31, 7), Qt::UTC);
    // Only a.jpg is given a time. b.jpg has none, so the date field has no value for it.
    MetadataReaderOverride reader({ { QStringLiteral("a.jpg"), dated } });
    TestDir files;
    files.createFiles({ QStringLiteral("a.jpg"), QStringLiteral("b.jpg") });
    auto c = env.startController();
    addFiles(*c, files, { QStringLiteral("a.jpg"), QStringLiteral("b.jpg") });
    choose(*c, StepMethod::Template);
    // The fields menu inserts at the cursor.
    c->myTxtfldTemplatePattern->setText(QStringLiteral("shot "));
    // The button is reached by its object name, so renaming that object breaks this test.
    auto* fields = c->myWindowMain->findChild<QToolButton*>(QStringLiteral("myBtnTemplateFields"));
    ASSERT_NE(fields, nullptr);
    const QList<QAction*> actions = fields->menu()->actions();
    // The entry is found by how its text begins, so the menu can be put in another order without
    // touching the test.
    const auto date = std::find_if(actions.begin(), actions.end(),
        [](QAction* action) { return action->text().startsWith(QStringLiteral("{date:")); });
    ASSERT_NE(date, actions.end());
    (*date)->trigger();
    // setText() left the cursor at the end, so the field is inserted behind the space of the text
    // typed before.
    EXPECT_EQ(c->myTxtfldTemplatePattern->text(), QStringLiteral("shot {date:%Y-%m-%d %H.%M.%S}"));

    clickShowNewNames(*c);
    clickOkay(*c);
    // A row without a value gets no new name at all, not one with a gap where the date belongs.
    // The time 9:31:07 is written with two figures in each part.
    EXPECT_EQ(newNames(*c), QStringList({ QStringLiteral("shot 2026-07-14 09.31.07.jpg"), QString() }));
    // a.jpg has a good name, yet the one refused row keeps the button off.
    EXPECT_FALSE(c->myBtnRenameNow->isEnabled());
    const QModelIndex refused = c->tableModel()->index(1, FilesTableModel::ColumnNew);
    EXPECT_EQ(
        refused.data(Qt::ToolTipRole).toString(), text("RowTipMissingValue").arg(QStringLiteral("{date}")));

    // A pattern that does not parse says why beneath the field.
    auto* fault = c->myWindowMain->findChild<QLabel*>(QStringLiteral("myTxtfldTemplateFault"));
    ASSERT_NE(fault, nullptr);
    // The pattern itself is sound. That a value is lacking for one file is told in that row, not
    // beneath the field.
    EXPECT_EQ(fault->text(), QString());
    c->myTxtfldTemplatePattern->setText(QStringLiteral("{dat}"));
    // Read straight after the text is set, with no turn of the event loop between, so the message
    // does not wait for a preview.
    EXPECT_EQ(fault->text(), QStringLiteral("unknown field {dat}"));
}

// Every folder as exFAT, which folds case.
class PretendExfat : public FileManagerOverride
{
public:
    std::optional<FolderFileSystem> fileSystemOfFolder(const QString& folder) override
    {
        // The qualified call goes to the base class and so gets the real answer. Only the kind is
        // exchanged in it, and a folder without an answer stays without one.
        std::optional<FolderFileSystem> found = FileManager::fileSystemOfFolder(folder);
        if (found) {
            found->kind = FileSystemKind::Exfat;
        }
        return found;
    }
    std::optional<bool> caseFlippedNameResolves(const QString&) override { return true; }
};

TEST_F(VelnoControllerPreviewTest, ANameTheFileSystemRefusesSaysWhichRuleInTheTipAndOnTheSheet)
{
    TestDir files;
    files.createFiles({ QStringLiteral("a.txt"), QStringLiteral("b.txt") });
    // The object is not handed to anyone: an override is in force while it lives. It therefore
    // stands before the controller, so that the list is filled and previewed under its answers.
    PretendExfat exfat;
    auto c = env.startController();
    addFiles(*c, files, { QStringLiteral("a.txt"), QStringLiteral("b.txt") });
    choose(*c, StepMethod::Replace);
    c->myTxtfldFindRepFindString->setText(QStringLiteral("a"));
    // The colon that other tests here rename with freely is what this file system refuses.
    c->myTxtfldFindRepReplaceString->setText(QStringLiteral("x:y"));
    setChecked(c->myBtnFindRepRegularExpression, false);
    clickShowNewNames(*c);
    const QString rule = QStringLiteral("exFAT does not allow ':' in names.");
    // The sheet gives the general text, a blank line and then the rule. The row's tip below
    // consists of the rule alone.
    EXPECT_EQ(
        c->myTxtfldErrorMessage->text(), text("ErrMessageInvalidCharacter") + QStringLiteral("\n\n") + rule);
    clickOkay(*c);
    EXPECT_FALSE(c->myBtnRenameNow->isEnabled());
    EXPECT_EQ(c->tableModel()->index(0, FilesTableModel::ColumnNew).data(Qt::ToolTipRole).toString(), rule);
}

// Records the application's cursor whenever the engine looks at the disk.
class CursorWatchingFileManager : public FileManagerOverride
{
public:
    // The cursor at the latest look at the disk, empty when no override cursor was set at that
    // moment.
    std::optional<Qt::CursorShape> seen;
    // Makes the look at the disk fail after the cursor has been noted, so seen is filled in that
    // case too.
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
    // Goes through the other overload, so that the cursor is noted and the exception thrown
    // whichever of the two the engine calls.
    bool fileExistsAtPath(const QString& path) override { return fileExistsAtPath(path, nullptr); }
};

// The wait cursor is wanted only for regular expressions, and it has to be gone afterwards even
// when the preview ends in an exception. The cursor is looked at from inside the preview, through
// the file manager that the engine calls.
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
        // Made anew in each round, so that seen starts empty and a cursor noted in the round
        // before cannot pass for this one.
        CursorWatchingFileManager watching;
        watching.throwing = testCase.throwing;
        setChecked(c->myBtnFindRepRegularExpression, testCase.regex);
        clickShowNewNames(*c);
        EXPECT_EQ(watching.seen, testCase.during);
        // Override cursors form a stack in Qt that holds for the whole application. One not taken
        // back after the exception would stay over all its windows.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // b.txt is not on the disk, so the preview itself has nothing to refuse; only the
        // exception brings up the sheet, with its text in it.
        EXPECT_EQ(c->myWindowErrorMessage->isVisible(), testCase.throwing);
        if (testCase.throwing) {
            EXPECT_TRUE(c->myTxtfldErrorMessage->text().contains(QStringLiteral("disk gone")));
            clickOkay(*c);
        }
    }
}

TEST_F(VelnoControllerPreviewTest, RunRenamesTheTickedRowsThenClearsTheListLater)
{
    // Brings a list whose preview is already made, with an x put before each name. The last
    // argument chooses what follows the run: true clears the list, false quits.
    PreviewedRun run(
        env, { QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt") }, true);
    VelnoController& c = *run.c;
    // Takes the tick from b.txt, which has a valid new name and must still keep its old one.
    c.renamer().setActualRenaming(false, 1);
    // The spy has to be there before the click, or a signal sent early would go uncounted and the
    // check for 0 below would mean nothing.
    QSignalSpy caredFor(&c, &VelnoController::caredForSomethingAfterRenaming);

    QTest::mouseClick(c.myBtnRenameNow, Qt::LeftButton);
    EXPECT_EQ(run.files.listing(),
        QStringList({ QStringLiteral("b.txt"), QStringLiteral("xa.txt"), QStringLiteral("xc.txt") }));
    // The bar counts the rows of the list and not the renames: it runs to 3 although only two
    // files were renamed.
    EXPECT_EQ(c.myPidIndicator->maximum(), 3);
    EXPECT_EQ(c.myPidIndicator->value(), 3);
    EXPECT_EQ(c.myTxtfldStatusMessage->text(), text("MessageDone"));
    EXPECT_FALSE(c.myBtnRenameNow->isEnabled());
    EXPECT_EQ(c.tableModel()->rowCount(), 3);

    // Later, from the event loop: the run's outcome stays in view a moment.
    EXPECT_EQ(caredFor.count(), 0);
    // Asked of a newly made controller, so this is the delay one starts out with.
    EXPECT_EQ(VelnoController().afterRenamingDelay(), std::chrono::milliseconds(1500));
    // wait() runs the event loop until the signal comes. The ten seconds are only the point at
    // which the test gives up.
    ASSERT_TRUE(caredFor.wait(10000));
    EXPECT_EQ(caredFor.count(), 1);
    // Clearing also sets the bar and the status line back, so nothing of the finished run is left
    // beside the empty list.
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
    // The files are renamed within the click, but the quit belongs to the delayed step and has not
    // been asked for yet.
    EXPECT_EQ(env.quitRequests(), 0);

    ASSERT_TRUE(caredFor.wait(10000));
    EXPECT_EQ(env.quitRequests(), 1);
    // The environment only counts the quit, so the test goes on and can read what was saved by
    // then.
    const QByteArray saved = env.readStore();
    EXPECT_TRUE(saved.contains("PrefQuitApp=1")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("SelectedMethod=5")) << saved.toStdString();
}

// Letter-case renames go through a temporary name; this one refuses the
// chosen steps, as a disk rarely would.
class FailingMoves : public FileManagerOverride
{
public:
    // A rename that changes only letter case takes two moves, from c.txt to c.txt0 and from there
    // to C.TXT. Refusing the source c.txt0 blocks both the second move and the way back, since
    // both start at that name.
    bool movePath(const QString& source, const QString& destination) override
    {
        const QString from = lastPathComponent(source);
        // b.txt cannot move at all, for no reason the system gives; c.txt
        // reaches its temporary name and can go neither on nor back, the
        // file system having turned read-only.
        if (from == QLatin1String("b.txt")) {
            return false;
        }
        if (from == QLatin1String("c.txt0")) {
            // The reason shown in the row's tip comes from errno, so it is set right before the
            // refusal. The branch above leaves it alone, and that row's tip gives no reason.
            errno = EROFS;
            return false;
        }
        return FileManager::movePath(source, destination);
    }
};

TEST_F(VelnoControllerPreviewTest, RunWithFailuresCountsThemMarksTheRowsAndKeepsTheList)
{
    // Both alternatives are tried, because a failure has to hold back the clearing as well as the
    // quitting.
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
        choose(*c, StepMethod::Upper);
        setChecked(c->myBtnChangeCasesPreserveExtension, false);
        clickShowNewNames(*c);
        ASSERT_TRUE(c->myBtnRenameNow->isEnabled());
        QSignalSpy caredFor(c.get(), &VelnoController::caredForSomethingAfterRenaming);
        {
            // The inner block limits the failures to the run. The preview before it and the one at
            // the end work with the real file manager.
            FailingMoves failing;
            QTest::mouseClick(c->myBtnRenameNow, Qt::LeftButton);
        }
        // a.txt made both moves, b.txt did not move at all, and c.txt is left at its temporary
        // name. A failed row does not stop the others.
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
        // The cache key tells whether two icons are the same one: the renamed row has a mark of
        // its own, and the two failed rows share theirs.
        EXPECT_NE(icon(0).cacheKey(), icon(1).cacheKey());
        EXPECT_EQ(icon(1).cacheKey(), icon(2).cacheKey());
        EXPECT_EQ(tip(0), text("RowMarkRenamed"));
        EXPECT_EQ(tip(1), text("RowMarkFailed"));
        // The tip has to name c.txt0, because the file is now found neither under its old name nor
        // under its new one.
        EXPECT_EQ(tip(2),
            text("RowMarkFailedAtTemporaryNameBecause")
                .arg(qt_error_string(EROFS), QStringLiteral("c.txt0")));
        EXPECT_TRUE(model->index(0, FilesTableModel::ColumnOld).data(Qt::DecorationRole).isNull());

        ASSERT_TRUE(caredFor.wait(10000));
        // The delayed step does come, but it leaves the list, the message and the program as they
        // are, so the user can still see which rows failed.
        EXPECT_EQ(model->rowCount(), 3);
        EXPECT_EQ(env.quitRequests(), 0);
        EXPECT_EQ(c->myTxtfldStatusMessage->text(), text("MessageDoneWithFailures").arg(1).arg(2));

        // A new preview takes the marks away: they told of the last run.
        clickShowNewNames(*c);
        EXPECT_TRUE(icon(1).isNull());
        // Without the mark the tip goes back to the plain new name.
        EXPECT_EQ(tip(1), model->index(1, FilesTableModel::ColumnNew).data().toString());
        // Whether this preview is refused does not matter here. A sheet that did open is closed
        // before the next round.
        if (c->myWindowErrorMessage->isVisible()) {
            clickOkay(*c);
        }
    }
}

TEST_F(VelnoControllerPreviewTest, ARowWhoseMoveTheSystemRefusedSaysWhyInItsTip)
{
    PreviewedRun run(env, { QStringLiteral("a.txt"), QStringLiteral("b.txt") }, false);
    VelnoController& c = *run.c;
    // Another program takes a.txt away between the preview and the run.
    ASSERT_TRUE(QFile::remove(run.files.absolute(QStringLiteral("a.txt"))));
    // Connected before the click, so that the delayed step can be waited for at the end.
    QSignalSpy caredFor(&c, &VelnoController::caredForSomethingAfterRenaming);

    QTest::mouseClick(c.myBtnRenameNow, Qt::LeftButton);

    // The missing file fails only its own row; b.txt, which comes after it, is renamed all the
    // same.
    EXPECT_EQ(run.files.listing(), QStringList({ QStringLiteral("xb.txt") }));
    const QString tip = c.tableModel()->index(0, FilesTableModel::ColumnNew).data(Qt::ToolTipRole).toString();
    EXPECT_EQ(tip, text("RowMarkFailedBecause").arg(qt_error_string(ENOENT)));
    // The line above takes its expected text from qt_error_string() too, so the words themselves
    // are looked for as well.
    EXPECT_TRUE(tip.contains(QLatin1String("No such file or directory"))) << tip.toStdString();
    ASSERT_TRUE(caredFor.wait(10000));
}

TEST_F(VelnoControllerPreviewTest, RunThatCannotBeJournaledRenamesNothingAndSaysWhy)
{
    // Gives the test a state folder of its own, in which the way to the journal can be blocked. It
    // is set up before the run, which is when the journal gets written.
    TemporaryStateHome state;
    // A file where the journal folder would be: the journal cannot be written.
    state.createFile(QStringLiteral("velno"));
    PreviewedRun run(env, { QStringLiteral("a.txt"), QStringLiteral("b.txt") }, true);
    VelnoController& c = *run.c;
    QSignalSpy caredFor(&c, &VelnoController::caredForSomethingAfterRenaming);

    QTest::mouseClick(c.myBtnRenameNow, Qt::LeftButton);
    // The run stops before its first move, so without a journal no file is touched, not even the
    // first one.
    EXPECT_EQ(run.files.listing(), QStringList({ QStringLiteral("a.txt"), QStringLiteral("b.txt") }));
    ASSERT_TRUE(c.myWindowErrorMessage->isVisible());
    // The sheet carries the engine's own account of the error, which must mention the journal and
    // not just say that the run failed.
    EXPECT_EQ(c.myTxtfldErrorMessage->text(), text("ErrMessageRunStopped").arg(c.renamer().lastRunError()));
    EXPECT_TRUE(c.myTxtfldErrorMessage->text().contains(QStringLiteral("journal")));
    // No row was renamed and both count as failed, although no move was tried.
    EXPECT_EQ(c.myTxtfldStatusMessage->text(), text("MessageDoneWithFailures").arg(0).arg(2));
    clickOkay(c);

    ASSERT_TRUE(caredFor.wait(10000));
    // Clearing the list was chosen, but a stopped run is treated like one with failures: both rows
    // stay, so the run can be tried again.
    EXPECT_EQ(c.tableModel()->rowCount(), 2);
    EXPECT_EQ(env.quitRequests(), 0);
}

} // namespace
} // namespace velno::test
