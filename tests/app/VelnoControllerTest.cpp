// The controller's own work: paths into the list, the file table, clearing, engine failures and undo.
#include "app/VelnoController.h"

#include "app/ControlValues.h"
#include "app/ExtensionList.h"
#include "app/FilesAndFoldersDialog.h"
#include "app/LocalizedStringsTable.h"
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
#include <QDir>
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
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>

namespace velno::test {
namespace {

// googletest builds a new fixture for each test, so no test sees the environment of another. The
// controllers are locals of the test bodies and are therefore destroyed before env, which they
// were started from.
class VelnoControllerTest : public ::testing::Test
{
protected:
    AppEnvironment env;
};

// Sends a real drag enter and a real drop to the main window, so the whole way from the event
// through the URI list to the engine's paths is covered.
TEST_F(VelnoControllerTest, DropOfFileNamesAddsThemByteForByte)
{
    TestDir files;
    files.createFile(QStringLiteral("a.txt"));
    // The byte 0xE9 standing alone is not valid UTF-8, so this name has to be given as bytes and
    // not as a QString.
    files.createFileBytes("caf\xe9 #1.txt");
    files.createFile(QStringLiteral("photos/sub/b.txt"));
    auto c = env.startController();

    const QByteArray folder = files.path().toUtf8();
    QMimeData data;
    // The list is written by hand as bytes, because the test is about exact escapes. Slashes stay
    // unescaped, %E9 stands for the single byte 0xE9, %20 for the space, and %23 for a hash that
    // would otherwise begin a URL fragment. The line starting with a hash is a comment in this
    // format and must add nothing.
    data.setData(QStringLiteral("text/uri-list"),
        "file://" + folder.toPercentEncoding("/") + "/a.txt\r\n" + "# a comment\r\n" + "file://"
            + folder.toPercentEncoding("/") + "/caf%E9%20%231.txt\r\n" + "file://"
            + folder.toPercentEncoding("/") + "/photos/\r\n");
    const QPoint where(100, 200);
    // The source offers both copy and move. The window has to settle on copy, since a source that
    // is told its data was moved may delete the original.
    QDragEnterEvent enter(where, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(c->myWindowMain, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    EXPECT_TRUE(c->myWindowMain->isDropHighlightShown());
    QDropEvent drop(QPointF(where), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(c->myWindowMain, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_FALSE(c->myWindowMain->isDropHighlightShown());

    // Four lines give three paths: the comment line is dropped, and photos/ stands for the one
    // file found below it, photos/sub/b.txt.
    ASSERT_EQ(c->renamer().countOfAddedPaths(), 3);
    // A byte that does not decode is carried as a lone low surrogate, 0xDC00 plus the byte: 0xDC00
    // + 0xE9 = 0xDCE9. That keeps the name reversible to the bytes on disk, where a replacement
    // character would lose them.
    EXPECT_EQ(c->renamer().relativeSourcePathAtIndex(1),
        QStringLiteral("caf") + QChar(0xDCE9) + QStringLiteral(" #1.txt"));
    EXPECT_EQ(column(*c, FilesTableModel::ColumnOld),
        QStringList({ QStringLiteral("a.txt"), c->renamer().relativeSourcePathAtIndex(1),
            QStringLiteral("photos/sub/b.txt") }));
}

TEST_F(VelnoControllerTest, PathsPassedOverByTheIntakeAreCountedInTheStatusLine)
{
    TestDir files;
    files.createFiles({ QStringLiteral(".dotfile"), QStringLiteral(".dotdir/x"), QStringLiteral("a.txt") });
    auto c = env.startController();
    // The file and the folder whose names start with a dot are passed over and make up the 2 in
    // the message below; a.txt is the one path added.
    addFiles(*c, files, { QStringLiteral(".dotfile"), QStringLiteral(".dotdir"), QStringLiteral("a.txt") });
    EXPECT_EQ(c->renamer().countOfAddedPaths(), 1);
    EXPECT_EQ(c->myTxtfldStatusMessage->text(), text("MessageIntakeSkipped").arg(2).arg(0).arg(0));
    // A preview that finds nothing to say leaves it there.
    clickShowNewNames(*c);
    EXPECT_EQ(c->myTxtfldStatusMessage->text(), text("MessageIntakeSkipped").arg(2).arg(0).arg(0));

    // An intake that passes nothing over replaces the old count with an empty status, so the
    // message always speaks of the latest intake.
    files.createFile(QStringLiteral("b.txt"));
    addFiles(*c, files, { QStringLiteral("b.txt") });
    EXPECT_EQ(c->myTxtfldStatusMessage->text(), QString());
}

TEST_F(VelnoControllerTest, OpenPanelAddsItsChoiceOnlyWhenConfirmed)
{
    TestDir files;
    files.createFile(QStringLiteral("a.txt"));
    auto c = env.startController();

    // openFiles returns while the panel is still open, which is why the test can reach the panel
    // through openPanel and answer it afterwards.
    c->openFiles();
    FilesAndFoldersDialog* panel = c->openPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
    EXPECT_EQ(panel->parentWidget(), c->myWindowMain);
    panel->setDirectory(files.path());
    panel->selectFile(files.absolute(QStringLiteral("a.txt")));
    // The file is selected before the panel is rejected, so an empty list here proves that the
    // selection alone does not count. openPanel must then be null, ready for a second opening.
    panel->reject();
    EXPECT_EQ(c->renamer().countOfAddedPaths(), 0);
    EXPECT_EQ(c->openPanel(), nullptr);

    c->openFiles();
    panel = c->openPanel();
    ASSERT_NE(panel, nullptr);
    panel->setDirectory(files.path());
    panel->selectFile(files.absolute(QStringLiteral("a.txt")));
    panel->accept();
    ASSERT_EQ(c->renamer().countOfAddedPaths(), 1);
    EXPECT_EQ(column(*c, FilesTableModel::ColumnOld), QStringList { QStringLiteral("a.txt") });

    // Any code but 1 adds nothing, whatever the panel holds.
    c->openPanelDidEnd(panel, 0);
    c->openPanelDidEnd(panel, 2);
    EXPECT_EQ(c->renamer().countOfAddedPaths(), 1);
}

TEST_F(VelnoControllerTest, OpenPanelOpensWhereTheLastStartLeftOff)
{
    TestDir files;
    files.createFile(QStringLiteral("photos/a.jpg"));
    const QString folder = files.absolute(QStringLiteral("photos"));
    // Runs one confirmed choice of photos/a.jpg and returns the folder the panel had opened in.
    // That folder is read first, because setDirectory overwrites it.
    const auto confirmedIn = [&](VelnoController& c) {
        c.openFiles();
        FilesAndFoldersDialog* panel = c.openPanel();
        const QString opened = panel->directory().absolutePath();
        panel->setDirectory(folder);
        panel->selectFile(stringByAppendingPathComponent(folder, QStringLiteral("a.jpg")));
        panel->accept();
        return opened;
    };
    {
        auto first = env.startController();
        EXPECT_NE(confirmedIn(*first), folder);
        // The choice alone is a change worth keeping at once.
        EXPECT_TRUE(first->saveTimer()->isActive());
        // The save is still pending here. Closing the window and leaving the block both come
        // before the next start, so the folder has to be stored by the end of them for the next
        // controller to find it.
        first->myWindowMain->close();
    }
    {
        auto next = env.startController();
        // The same env serves all three starts, which is what carries the folder over. This call
        // confirms the folder again, so the last start also has it on record.
        EXPECT_EQ(confirmedIn(*next), folder);
        next->myWindowMain->close();
    }
    // A folder since removed is not where the dialog opens.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    auto last = env.startController();
    last->openFiles();
    EXPECT_NE(last->openPanel()->directory().absolutePath(), folder);
    last->openPanel()->reject();
}

TEST_F(VelnoControllerTest, OpenedDocumentIsAddedUnderTheIntakeSwitches)
{
    TestDir files;
    files.createFile(QStringLiteral("a.txt"));
    files.createFile(QStringLiteral("album/x.jpg"));
    struct Case
    {
        const char* path;
        bool addFiles;
        bool addFolders;
        QStringList rows;
    };
    // The recursion switch is left at its default throughout. With Add folders off, album still
    // yields album/x.jpg; with it on, the folder gets a row of its own ahead of its contents.
    const Case cases[] = {
        { "a.txt", true, false, { QStringLiteral("a.txt") } },
        { "a.txt", false, false, {} },
        { "album", true, false, { QStringLiteral("album/x.jpg") } },
        { "album", true, true, { QStringLiteral("album"), QStringLiteral("album/x.jpg") } },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.path);
        SCOPED_TRACE(testCase.addFiles);
        SCOPED_TRACE(testCase.addFolders);
        // Each case starts from its own environment, so switches clicked in one case cannot be
        // remembered in the next.
        AppEnvironment fresh;
        auto c = fresh.startController();
        // A click toggles, so these two blocks count on a start with Add files on and Add folders
        // off. The expectations on the engine below fail first if those defaults change.
        if (!testCase.addFiles) {
            QTest::mouseClick(c->myBtnAddFiles, Qt::LeftButton);
        }
        if (testCase.addFolders) {
            QTest::mouseClick(c->myBtnAddFolders, Qt::LeftButton);
        }
        EXPECT_EQ(c->renamer().addingFiles(), testCase.addFiles);
        EXPECT_EQ(c->renamer().addingFolders(), testCase.addFolders);
        EXPECT_TRUE(c->openFile(files.absolute(QLatin1String(testCase.path))));
        EXPECT_EQ(column(*c, FilesTableModel::ColumnOld), testCase.rows);
    }
}

TEST_F(VelnoControllerTest, IntakeSwitchesAndTheNumberingExtensionBoxFollowTheirCheckBoxes)
{
    auto c = env.startController();
    struct Case
    {
        QCheckBox* box;
        std::function<bool()> follows;
    };
    // Each entry pairs a box with the state that must be true while it is checked. The last one is
    // inverted: keeping the extension leaves nothing to choose, so its combo box must be disabled.
    const Case cases[] = {
        { c->myBtnAddFiles, [&] { return c->renamer().addingFiles(); } },
        { c->myBtnAddFolders, [&] { return c->renamer().addingFolders(); } },
        { c->myBtnRecursingFolder, [&] { return c->renamer().recursingFolder(); } },
        { c->myBtnSeqNumPreserveExtension, [&] { return !c->myCmbboxSeqNumExtension->isEnabled(); } },
    };
    choose(*c, StepMethod::Number);
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.box->objectName().toStdString());
        // Two clicks take the box through both states and back, whatever state it started in.
        for (int click = 0; click < 2; ++click) {
            QTest::mouseClick(testCase.box, Qt::LeftButton);
            EXPECT_EQ(testCase.follows(), stateOf(testCase.box) == 1);
        }
    }
}

TEST_F(VelnoControllerTest, IntakeSaysWhatItDidNotAdd)
{
    // The expected messages are looked up while the case array is being built, so the strings
    // table must be in place before it.
    installLocalizedStringsTable();
    TestDir files;
    files.createFiles({ QStringLiteral("a.txt"), QStringLiteral("album/x.jpg") });
    struct Case
    {
        const char* what;
        QStringList before; // added first
        QStringList paths;
        bool addFiles;
        bool addFolders;
        bool contents;
        QStringList rows;
        QString status;
    };
    // A missing path does not stop the others: with a.txt and gone.txt, the row for a.txt still
    // appears. One missing path is named in full, while two are only counted. When nothing was
    // added although the paths exist, the message depends on which switch kept them out, or on the
    // list holding them already.
    const Case cases[] = {
        { "a path that does not exist", {}, { QStringLiteral("a.txt"), QStringLiteral("gone.txt") }, true,
            false, true, { QStringLiteral("a.txt") },
            text("MessageNotFoundOne").arg(files.absolute(QStringLiteral("gone.txt"))) },
        { "two that do not exist", {}, { QStringLiteral("gone.txt"), QStringLiteral("gone2.txt") }, true,
            false, true, {}, text("MessageNotFoundMany").arg(QStringLiteral("2")) },
        { "a folder with both folder switches off", {}, { QStringLiteral("album") }, true, false, false, {},
            text("MessageNothingAddedFolders") },
        { "a file with Add files off", {}, { QStringLiteral("a.txt") }, false, true, true, {},
            text("MessageNothingAddedFiles") },
        { "what the list holds already", { QStringLiteral("a.txt") }, { QStringLiteral("a.txt") }, true,
            false, true, { QStringLiteral("a.txt") }, text("MessageNothingAdded") },
        { "a folder's contents", {}, { QStringLiteral("album") }, true, false, true,
            { QStringLiteral("album/x.jpg") }, QString() },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        AppEnvironment fresh;
        auto c = fresh.startController();
        // These rows go in before the switches are set, so they arrive under the defaults and not
        // under the case's own settings.
        addFiles(*c, files, testCase.before);
        c->setAddFiles(testCase.addFiles);
        c->setAddFolders(testCase.addFolders);
        c->setRecurseFolder(testCase.contents);
        // Leftovers of a finished run are planted here, a status text and a full bar. Without
        // them, an intake that forgot to reset either would pass unnoticed.
        c->myTxtfldStatusMessage->setText(QStringLiteral("Done."));
        c->myPidIndicator->setValue(c->myPidIndicator->maximum());
        addFiles(*c, files, testCase.paths);
        EXPECT_EQ(column(*c, FilesTableModel::ColumnOld), testCase.rows);
        EXPECT_EQ(c->myTxtfldStatusMessage->text(), testCase.status);
        // The last run's status and bar go with the list they told of.
        EXPECT_EQ(c->myPidIndicator->value(), 0);
    }
}

TEST_F(VelnoControllerTest, AddingPathsShowsTheFirstSortItemWithoutReordering)
{
    TestDir files;
    files.createFiles({ QStringLiteral("b.txt"), QStringLiteral("a.txt"), QStringLiteral("0.txt") });
    auto c = env.startController();
    c->addSourcePaths({ files.absolute(QStringLiteral("b.txt")), files.absolute(QStringLiteral("a.txt")) });
    chooseFromPopup(c->myPubtnSeqNumSort, SORT_BY_NAME);
    EXPECT_EQ(column(*c, FilesTableModel::ColumnOld),
        QStringList({ QStringLiteral("a.txt"), QStringLiteral("b.txt") }));

    // By name, 0.txt would come before a.txt. Finding it last shows that new paths are appended
    // and that the earlier sort is not applied again.
    c->addSourcePaths({ files.absolute(QStringLiteral("0.txt")) });
    // The popup goes back to its first item, since a list with an appended row is no longer in the
    // order the popup had named.
    EXPECT_EQ(c->myPubtnSeqNumSort->currentIndex(), 0);
    EXPECT_EQ(column(*c, FilesTableModel::ColumnOld),
        QStringList({ QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("0.txt") }));
}

TEST_F(VelnoControllerTest, SortPopupReordersByTagAndNamesStayWithTheirRows)
{
    TestDir files;
    files.createFiles({ QStringLiteral("b.txt"), QStringLiteral("a.txt"), QStringLiteral("c.txt") });
    auto c = env.startController();
    c->addSourcePaths({ files.absolute(QStringLiteral("b.txt")), files.absolute(QStringLiteral("a.txt")),
        files.absolute(QStringLiteral("c.txt")) });
    // Tag and position are the same number for every item, so code may use either one to find a
    // sort item.
    for (int i = 0; i < c->myPubtnSeqNumSort->count(); ++i) {
        EXPECT_EQ(c->myPubtnSeqNumSort->itemData(i).toInt(), i) << "sort item " << i;
    }
    // The engine is changed inside reloadData so that the table model is told of the new names
    // along with the change.
    c->tableModel()->reloadData([&] { c->renamer().addStringAtBegging(QStringLiteral("x")); });

    struct Case
    {
        int tag;
        QStringList old;
    };
    // The cases build on each other. Tag 0 keeps the current order, so its expected rows are those
    // the reverse sort before it left behind.
    const Case cases[] = {
        { SORT_BY_NAME_REVERSE,
            { QStringLiteral("c.txt"), QStringLiteral("b.txt"), QStringLiteral("a.txt") } },
        { 0, { QStringLiteral("c.txt"), QStringLiteral("b.txt"), QStringLiteral("a.txt") } },
        { SORT_BY_NAME, { QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt") } },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.tag);
        QSignalSpy resets(c->tableModel(), &QAbstractItemModel::modelReset);
        chooseFromPopup(c->myPubtnSeqNumSort, testCase.tag);
        // One reset for each choice, including tag 0, which moves no row.
        EXPECT_EQ(resets.count(), 1);
        EXPECT_EQ(column(*c, FilesTableModel::ColumnOld), testCase.old);
        for (int row = 0; row < 3; ++row) {
            // The new name must travel with its file: after the reverse sort, row 0 holds c.txt
            // and must show xc.txt, not the name first computed for b.txt.
            EXPECT_EQ(column(*c, FilesTableModel::ColumnNew).at(row), u'x' + testCase.old.at(row));
        }
    }
}

TEST_F(VelnoControllerTest, TableShowsNamesAsOnDiskAndTicksOnlyRenamableRows)
{
    TestDir files;
    // zb.txt exists on disk but is never added to the list; it is there to block a new name later
    // on. The colon in x:y.txt checks that the table does not translate it to another character.
    files.createFiles({ QStringLiteral("a.txt"), QStringLiteral("x:y.txt"), QStringLiteral("b.txt"),
        QStringLiteral("zb.txt") });
    auto c = env.startController();
    FilesTableModel* model = c->tableModel();
    // Attached before the first row arrives, the tester checks the model at each later change and
    // aborts the run on a broken model rule.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    c->addSourcePaths({ files.absolute(QStringLiteral("a.txt")), files.absolute(QStringLiteral("x:y.txt")),
        files.absolute(QStringLiteral("b.txt")) });
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(column(*c, FilesTableModel::ColumnOld),
        QStringList({ QStringLiteral("a.txt"), QStringLiteral("x:y.txt"), QStringLiteral("b.txt") }));
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        // Until new names are made there is nothing to rename, so the tick is off and disabled. It
        // stays user-checkable so that the box is still drawn.
        const QModelIndex tick = model->index(row, FilesTableModel::ColumnOnOff);
        EXPECT_EQ(tick.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
        EXPECT_FALSE(model->flags(tick).testFlag(Qt::ItemIsEnabled));
        EXPECT_TRUE(model->flags(tick).testFlag(Qt::ItemIsUserCheckable));
        EXPECT_EQ(model->index(row, FilesTableModel::ColumnNew).data().toString(), QString());
    }

    // "b.txt" becomes "zb.txt", which is there already.
    model->reloadData([&] { c->renamer().addStringAtBegging(QStringLiteral("z")); });
    EXPECT_EQ(column(*c, FilesTableModel::ColumnNew),
        QStringList({ QStringLiteral("za.txt"), QStringLiteral("zx:y.txt"), QStringLiteral("zb.txt") }));
    struct Case
    {
        int row;
        bool enabled;
    };
    // Only row 2 is disabled, because its new name is taken on disk. The other rows become ticked
    // by themselves as soon as their new names are usable.
    const Case cases[] = { { 0, true }, { 1, true }, { 2, false } };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.row);
        const QModelIndex tick = model->index(testCase.row, FilesTableModel::ColumnOnOff);
        EXPECT_EQ(model->flags(tick).testFlag(Qt::ItemIsEnabled), testCase.enabled);
        EXPECT_EQ(tick.data(Qt::CheckStateRole).toInt(), testCase.enabled ? Qt::Checked : Qt::Unchecked);
    }

    // Unticking with the keyboard on the real view, then ticking again.
    QTableView* view = c->myTblviewFilesList;
    const QModelIndex first = model->index(0, FilesTableModel::ColumnOnOff);
    view->setCurrentIndex(first);
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_FALSE(c->renamer().actualRenamingAtIndex(0));
    EXPECT_EQ(first.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // Unticking is the user's choice and leaves the pair valid. That is why the row can be ticked
    // again without making the names anew.
    EXPECT_EQ(c->renamer().pathPairStateAtIndex(0), PPS_VALID);
    EXPECT_TRUE(model->setData(first, Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(c->renamer().actualRenamingAtIndex(0));

    // The row that cannot be renamed refuses the tick; old names cannot be
    // edited (new names can: see NamesByHandTest).
    model->setData(model->index(2, FilesTableModel::ColumnOnOff), Qt::Checked, Qt::CheckStateRole);
    // Only the engine's flag is checked for this row; the value returned by setData is not part of
    // the test.
    EXPECT_FALSE(c->renamer().actualRenamingAtIndex(2));
    EXPECT_FALSE(
        model->setData(model->index(0, FilesTableModel::ColumnOld), QStringLiteral("q"), Qt::EditRole));
    EXPECT_FALSE(model->flags(model->index(0, FilesTableModel::ColumnOld)).testFlag(Qt::ItemIsEditable));
    EXPECT_EQ(c->renamer().relativeDestinationPathAtIndex(0), QStringLiteral("za.txt"));
}

TEST_F(VelnoControllerTest, ClearListEmptiesTheTableAndDisablesRenameButKeepsTheStatus)
{
    TestDir files;
    files.createFile(QStringLiteral("a.txt"));
    auto c = env.startController();
    // The hint is looked up as a child of the table, and its visibility has to follow whether the
    // list has rows.
    const QWidget* hint = c->myTblviewFilesList->findChild<QLabel*>(QStringLiteral("emptyListHint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    c->addSourcePaths({ files.absolute(QStringLiteral("a.txt")) });
    EXPECT_FALSE(hint->isVisible());
    // Set after the path was added, because adding paths resets the status.
    c->myTxtfldStatusMessage->setText(QStringLiteral("Done."));
    // Enabled by hand so that the check after clearing sees a real change and not a button that
    // was disabled all along.
    c->myBtnRenameNow->setEnabled(true);

    c->myWindowMain->findChild<QAction*>(QStringLiteral("actionClearList"))->trigger();
    EXPECT_EQ(c->tableModel()->rowCount(), 0);
    EXPECT_EQ(c->renamer().countOfAddedPaths(), 0);
    EXPECT_FALSE(c->myBtnRenameNow->isEnabled());
    EXPECT_EQ(c->myTxtfldStatusMessage->text(), QStringLiteral("Done."));
    EXPECT_TRUE(hint->isVisible());
}

// A file system whose every existence test throws, as no disk would.
class ThrowingFileManager : public FileManagerOverride
{
public:
    bool fileExistsAtPath(const QString&, bool*) override { throw std::runtime_error("disk gone"); }
};

TEST_F(VelnoControllerTest, AnEngineExceptionBecomesAMessageAndLeavesTheTableUsable)
{
    TestDir files;
    files.createFile(QStringLiteral("a.txt"));
    auto c = env.startController();
    {
        // The failing file manager lives only for this block, so the second attempt further down
        // runs against the real disk again.
        ThrowingFileManager failing;
        c->addSourcePaths({ files.absolute(QStringLiteral("a.txt")) });
    }
    EXPECT_TRUE(c->myWindowErrorMessage->isVisible());
    EXPECT_TRUE(c->myTxtfldErrorMessage->text().contains(QStringLiteral("disk gone")));
    // The error window is dismissed by its own button, as a user would do it, before the list is
    // used again.
    QTest::mouseClick(
        c->myWindowErrorMessage->findChild<QPushButton*>(QStringLiteral("myBtnErrorMessageOkay")),
        Qt::LeftButton);
    EXPECT_FALSE(c->myWindowErrorMessage->isVisible());

    c->addSourcePaths({ files.absolute(QStringLiteral("a.txt")) });
    // Exactly one row: the failed attempt left no half-added entry behind, and its path is not
    // mistaken for one already in the list.
    EXPECT_EQ(c->tableModel()->rowCount(), 1);
}

// Each test keeps its rename journals in a folder of its own.
class VelnoControllerUndoTest : public ::testing::Test
{
protected:
    // Renames the files through the controller's engine, as a run from the
    // window does, and leaves the list empty.
    static void renameAndClear(VelnoController& c, const QStringList& paths)
    {
        // The list is cleared at the end, so an undo that follows has to work from the journal and
        // not from rows still held. A failed ASSERT_TRUE returns from this helper only; the
        // calling test goes on and is still reported as failed.
        c.addSourcePaths(paths);
        c.renamer().addStringAtBegging(QStringLiteral("new-"));
        ASSERT_TRUE(c.renamer().renameOldPathsToNew());
        c.clearList();
    }

    AppEnvironment env;
    // Members are destroyed in reverse order, so this folder goes before env does, and after the
    // controller of the test body.
    TemporaryStateHome state;
};

TEST_F(VelnoControllerUndoTest, UndoLastRenameAsksWithTheCountAndUndoesOnlyWhenConfirmed)
{
    TestDir files;
    files.createFile(QStringLiteral("a.txt"), "alpha");
    files.createFile(QStringLiteral("b.txt"), "beta");
    auto c = env.startController();
    QAction* undo = c->myWindowMain->findChild<QAction*>(QStringLiteral("actionUndoLastRename"));
    ASSERT_NE(undo, nullptr);
    c->addSourcePaths({ files.absolute(QStringLiteral("a.txt")) });
    // With rows in the list, Ctrl+Z belongs to the text fields.
    EXPECT_TRUE(undo->shortcut().isEmpty());
    // An empty list gives the shortcut back to the action, so it must be switched on each change
    // between empty and filled.
    c->clearList();
    EXPECT_EQ(undo->shortcut(), QKeySequence(QKeySequence::Undo));
    renameAndClear(*c, { files.absolute(QStringLiteral("a.txt")), files.absolute(QStringLiteral("b.txt")) });

    undo->trigger();
    // The box is window-modal and does not block: trigger returns with it open, and the test then
    // answers it by clicking its buttons.
    QMessageBox* confirmation = c->undoConfirmation();
    ASSERT_NE(confirmation, nullptr);
    EXPECT_TRUE(confirmation->isVisible());
    EXPECT_EQ(confirmation->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(confirmation->text().contains(QStringLiteral("2 items will get their old names back")))
        << confirmation->text().toStdString();
    confirmation->button(QMessageBox::Cancel)->click();
    EXPECT_EQ(c->undoConfirmation(), nullptr);
    // Cancel must leave the disk as it was and keep the journal, since the next trigger has to
    // offer the same undo again.
    EXPECT_EQ(files.listing(), QStringList({ QStringLiteral("new-a.txt"), QStringLiteral("new-b.txt") }));

    undo->trigger();
    ASSERT_NE(c->undoConfirmation(), nullptr);
    // The button keeps its standard Ok identity and only its label changes, so code looks it up by
    // QMessageBox::Ok and not by text.
    EXPECT_EQ(c->undoConfirmation()->button(QMessageBox::Ok)->text(), QStringLiteral("Undo"));
    c->undoConfirmation()->button(QMessageBox::Ok)->click();
    EXPECT_EQ(files.listing(), QStringList({ QStringLiteral("a.txt"), QStringLiteral("b.txt") }));
    EXPECT_EQ(files.readFile(QStringLiteral("a.txt")), "alpha");
    EXPECT_EQ(c->myTxtfldStatusMessage->text(), QStringLiteral("The last rename was undone."));

    // A completed undo uses up the journal. With nothing left to undo no question is asked, and
    // the status line gives the answer.
    undo->trigger();
    EXPECT_EQ(c->undoConfirmation(), nullptr);
    EXPECT_EQ(c->myTxtfldStatusMessage->text(), QStringLiteral("There is no rename to undo."));
}

TEST_F(VelnoControllerUndoTest, ItemsUndoLeftAloneAreListedInTheErrorSheet)
{
    TestDir files;
    files.createFile(QStringLiteral("a.txt"), "alpha");
    files.createFile(QStringLiteral("b.txt"), "beta");
    auto c = env.startController();
    renameAndClear(*c, { files.absolute(QStringLiteral("a.txt")), files.absolute(QStringLiteral("b.txt")) });
    // After the rename the name a.txt is free, and a different file now takes it. Undo can bring
    // back b.txt but not a.txt.
    files.createFile(QStringLiteral("a.txt"), "newcomer");

    c->undoLastRename();
    ASSERT_NE(c->undoConfirmation(), nullptr);
    c->undoConfirmation()->button(QMessageBox::Ok)->click();
    EXPECT_TRUE(c->myWindowErrorMessage->isVisible());
    const QString message = c->myTxtfldErrorMessage->text();
    // The count covers only what was restored, here b.txt. The item left alone is listed by its
    // present path, new-a.txt, with the reason in brackets.
    EXPECT_TRUE(message.startsWith(QStringLiteral("Items that got their old names back: 1.")))
        << message.toStdString();
    EXPECT_TRUE(
        message.contains(files.absolute(QStringLiteral("new-a.txt")) + QStringLiteral(" (old-name-taken)")))
        << message.toStdString();
    // The contents tell the files apart where names could not: the newcomer was not overwritten,
    // and the renamed file still holds its own text under the new name.
    EXPECT_EQ(files.readFile(QStringLiteral("a.txt")), "newcomer");
    EXPECT_EQ(files.readFile(QStringLiteral("new-a.txt")), "alpha");
    EXPECT_EQ(files.readFile(QStringLiteral("b.txt")), "beta");
}

} // namespace
} // namespace velno::test
