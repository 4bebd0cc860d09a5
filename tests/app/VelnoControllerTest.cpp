#include "app/VelnoController.h"

#include "app/ControlValues.h"
#include "app/FilesAndFoldersDialog.h"
#include "app/Stepper.h"
#include "engine/FilesRenamer.h"
#include "platform/UserDefaults.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/FileManagerOverride.h"
#include "tests/support/TemporaryStateHome.h"

#include <QAbstractItemModelTester>
#include <QAction>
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
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace velno::test {
namespace {

const QStringList defaultExtensions = { QStringLiteral("jpg"), QStringLiteral("gif"), QStringLiteral("png"),
    QStringLiteral("   "), QStringLiteral("mov"), QStringLiteral("mpg"), QStringLiteral("mp3"),
    QStringLiteral("   "), QStringLiteral("txt"), QStringLiteral("html") };

QStringList itemsOf(const QComboBox* comboBox)
{
    QStringList items;
    for (int i = 0; i < comboBox->count(); ++i) {
        items.append(comboBox->itemText(i));
    }
    return items;
}

QWidget* shownPanel(const VelnoController& c)
{
    return c.myBoxSettings->findChild<QStackedWidget*>()->currentWidget();
}

QStringList column(const VelnoController& c, int columnIndex)
{
    QStringList values;
    const FilesTableModel* model = c.tableModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        values.append(model->index(row, columnIndex).data().toString());
    }
    return values;
}

void chooseFromPopup(QComboBox* popup, int tag)
{
    const int index = popup->findData(tag);
    ASSERT_GE(index, 0) << "no item tagged " << tag;
    popup->setCurrentIndex(index);
    emit popup->activated(index);
}

// Records the URLs handed to the desktop instead of opening a browser.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    UrlRecorder()
    {
        for (const QString& scheme :
            { QStringLiteral("https"), QStringLiteral("http"), QStringLiteral("mailto") }) {
            QDesktopServices::setUrlHandler(scheme, this, "open");
        }
    }
    ~UrlRecorder() override
    {
        for (const QString& scheme :
            { QStringLiteral("https"), QStringLiteral("http"), QStringLiteral("mailto") }) {
            QDesktopServices::unsetUrlHandler(scheme);
        }
    }
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

class VelnoControllerTest : public ::testing::Test
{
protected:
    AppEnvironment env;
};

TEST_F(VelnoControllerTest, EveryOutletIsTheWidgetOfItsNameInItsWindow)
{
    auto c = env.startController();
    struct Outlet
    {
        const char* name;
        QObject* object;
    };
    const Outlet outlets[] = {
        { "myWindowErrorMessage", c->myWindowErrorMessage },
        { "myWindowMain", c->myWindowMain },
        { "myWindowPreferences", c->myWindowPreferences },
        { "myWindowDonation", c->myWindowDonation },
        { "myViewRemoveExtension", c->myViewRemoveExtension },
        { "myViewAddCharacters", c->myViewAddCharacters },
        { "myViewAddOrReplaceExtension", c->myViewAddOrReplaceExtension },
        { "myViewSequentialNumber", c->myViewSequentialNumber },
        { "myViewRemoveCharactersFromBegginningOrEnd", c->myViewRemoveCharactersFromBegginningOrEnd },
        { "myViewFindAndReplace", c->myViewFindAndReplace },
        { "myViewRemoveCharactersAtRange", c->myViewRemoveCharactersAtRange },
        { "myViewChangeCases", c->myViewChangeCases },
        { "myBoxSettings", c->myBoxSettings },
        { "myBtnAddFiles", c->myBtnAddFiles },
        { "myBtnAddFolders", c->myBtnAddFolders },
        { "myBtnRecursingFolder", c->myBtnRecursingFolder },
        { "myBtnRenameNow", c->myBtnRenameNow },
        { "myPidIndicator", c->myPidIndicator },
        { "myPubtnRenamingMethods", c->myPubtnRenamingMethods },
        { "myTblviewFilesList", c->myTblviewFilesList },
        { "myTxtfldStatusMessage", c->myTxtfldStatusMessage },
        { "myBtnclPrefClearListAutomatically", c->myBtnclPrefClearListAutomatically },
        { "myBtnclPrefQuitApplication", c->myBtnclPrefQuitApplication },
        { "myTxtviewPrefExtensionsList", c->myTxtviewPrefExtensionsList },
        { "mySldrPrefOpaqueLevel", c->mySldrPrefOpaqueLevel },
        { "myTxtfldErrorMessage", c->myTxtfldErrorMessage },
        { "myBtnChangeCasesPreserveExtension", c->myBtnChangeCasesPreserveExtension },
        { "myBtnRemvCharRangePreserveExtension", c->myBtnRemvCharRangePreserveExtension },
        { "myBtnclRemvCharRangeFromEnd", c->myBtnclRemvCharRangeFromEnd },
        { "myBtnclRemvCharRangeFromBeginning", c->myBtnclRemvCharRangeFromBeginning },
        { "myStprRemvCharRangeFromNumber", c->myStprRemvCharRangeFromNumber },
        { "myStprRemvCharRangeNumOfChars", c->myStprRemvCharRangeNumOfChars },
        { "myTxtfldRemvCharRangeFromNumber", c->myTxtfldRemvCharRangeFromNumber },
        { "myTxtfldRemvCharRangeNumOfChars", c->myTxtfldRemvCharRangeNumOfChars },
        { "myBtnFindRepCaseInsensitive", c->myBtnFindRepCaseInsensitive },
        { "myBtnFindRepPreserveExtension", c->myBtnFindRepPreserveExtension },
        { "myBtnFindRepRegularExpression", c->myBtnFindRepRegularExpression },
        { "myBtnFindRepReplaceAllFound", c->myBtnFindRepReplaceAllFound },
        { "myTxtfldFindRepFindString", c->myTxtfldFindRepFindString },
        { "myTxtfldFindRepReplaceString", c->myTxtfldFindRepReplaceString },
        { "myBtnRemvCharBegOrEndPreserveExtension", c->myBtnRemvCharBegOrEndPreserveExtension },
        { "myStprRemvCharBegOrEndNumberOfChars", c->myStprRemvCharBegOrEndNumberOfChars },
        { "myTxtfldRemvCharBegOrEndNumberOfChars", c->myTxtfldRemvCharBegOrEndNumberOfChars },
        { "myBtnSeqNumPreserveExtension", c->myBtnSeqNumPreserveExtension },
        { "myBtnSeqNumSameFigures", c->myBtnSeqNumSameFigures },
        { "myCmbboxSeqNumExtension", c->myCmbboxSeqNumExtension },
        { "myPubtnSeqNumSort", c->myPubtnSeqNumSort },
        { "myStprSeqNumFirstNumber", c->myStprSeqNumFirstNumber },
        { "myStprSeqNumLeastFigures", c->myStprSeqNumLeastFigures },
        { "myStprSeqNumStepValue", c->myStprSeqNumStepValue },
        { "myTxtfldSeqNumFirstNumber", c->myTxtfldSeqNumFirstNumber },
        { "myTxtfldSeqNumLeastFigures", c->myTxtfldSeqNumLeastFigures },
        { "myTxtfldSeqNumPrefix", c->myTxtfldSeqNumPrefix },
        { "myTxtfldSeqNumStepValue", c->myTxtfldSeqNumStepValue },
        { "myTxtfldSeqNumSuffix", c->myTxtfldSeqNumSuffix },
        { "myCmboxAddOrRepExtExtension", c->myCmboxAddOrRepExtExtension },
        { "myTxtfldAddCharCharacters", c->myTxtfldAddCharCharacters },
    };
    EXPECT_EQ(std::size(outlets), 57u);
    for (const Outlet& outlet : outlets) {
        SCOPED_TRACE(outlet.name);
        ASSERT_NE(outlet.object, nullptr);
        EXPECT_EQ(outlet.object->objectName(), QLatin1String(outlet.name));
        const auto* widget = qobject_cast<QWidget*>(outlet.object);
        ASSERT_NE(widget, nullptr);
        if (!widget->isWindow()) {
            EXPECT_EQ(widget->window()->findChild<QWidget*>(QLatin1String(outlet.name)), widget);
        }
    }
    EXPECT_EQ(c->myWindowMain->property("frameAutosaveName").toString(), QLatin1String("MainWindow"));
    EXPECT_EQ(c->myWindowPreferences->property("frameAutosaveName").toString(), QLatin1String("PrefsWindow"));
    EXPECT_EQ(c->myWindowErrorMessage->windowModality(), Qt::WindowModal);
    EXPECT_EQ(c->myWindowErrorMessage->parentWidget(), c->myWindowMain);
}

TEST_F(VelnoControllerTest, FirstStartShowsFindAndReplaceTheDefaultExtensionsAndTheDonationWindow)
{
    auto c = env.startController(launchTimeDrawing(false));

    EXPECT_TRUE(c->myWindowMain->isVisible());
    EXPECT_EQ(shownPanel(*c), c->myViewFindAndReplace);
    EXPECT_EQ(c->myWindowMain->focusWidget(), c->myTxtfldFindRepFindString);
    EXPECT_EQ(c->extensionsList(), defaultExtensions);
    EXPECT_EQ(itemsOf(c->myCmbboxSeqNumExtension), defaultExtensions);
    EXPECT_EQ(itemsOf(c->myCmboxAddOrRepExtExtension), defaultExtensions);
    EXPECT_EQ(c->myCmbboxSeqNumExtension->maxVisibleItems(), 10);
    // Filling the boxes leaves their typed text alone.
    EXPECT_EQ(c->myCmbboxSeqNumExtension->currentText(), QString());
    EXPECT_EQ(c->myTxtviewPrefExtensionsList->toPlainText(),
        QStringLiteral("jpg\ngif\npng\n   \nmov\nmpg\nmp3\n   \ntxt\nhtml\n"));
    EXPECT_TRUE(c->myWindowDonation->isVisible());
    EXPECT_FALSE(c->myBtnRenameNow->isEnabled());
    EXPECT_FALSE(c->myWindowPreferences->isVisible());

    // The rest keeps what the interface file gave it, engine switches included.
    EXPECT_EQ(stateOf(c->myBtnAddFiles), 1);
    EXPECT_EQ(stateOf(c->myBtnAddFolders), 0);
    EXPECT_EQ(stateOf(c->myBtnRecursingFolder), 1);
    EXPECT_EQ(stateOf(c->myBtnSeqNumPreserveExtension), 1);
    EXPECT_FALSE(c->myCmbboxSeqNumExtension->isEnabled());
    EXPECT_TRUE(c->renamer().addingFiles());
    EXPECT_FALSE(c->renamer().addingFolders());

    c->myWindowMain->close();
    EXPECT_TRUE(env.readStore().contains("PreferencesVersion=210"));
}

TEST_F(VelnoControllerTest, DonationWindowFollowsTheStoredVersionAndTheDraw)
{
    struct Case
    {
        const char* store;
        bool zeroDraw;
        bool shown;
        int versionAfter;
    };
    const Case cases[] = {
        { "[General]\nAddFolders=1\n", false, true, 210 },
        { "[General]\nAddFolders=1\nPreferencesVersion=209\n", false, true, 210 },
        { "[General]\nAddFolders=1\nPreferencesVersion=210\n", true, true, 210 },
        { "[General]\nAddFolders=1\nPreferencesVersion=210\n", false, false, 210 },
        { "[General]\nAddFolders=1\nPreferencesVersion=300\n", false, false, 300 },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.store);
        SCOPED_TRACE(testCase.zeroDraw);
        AppEnvironment fresh;
        fresh.writeStore(testCase.store);
        auto c = fresh.startController(launchTimeDrawing(testCase.zeroDraw));
        EXPECT_EQ(c->myWindowDonation->isVisible(), testCase.shown);
        EXPECT_EQ(
            c->userDefaults().integerForKey(QStringLiteral("PreferencesVersion")), testCase.versionAfter);
        // The settings are loaded either way.
        EXPECT_EQ(stateOf(c->myBtnAddFolders), 1);
        EXPECT_TRUE(c->renamer().addingFolders());
    }
}

TEST_F(VelnoControllerTest, DropOfFileNamesAddsThemByteForByte)
{
    TestDir files;
    files.createFile(QStringLiteral("a.txt"));
    files.createFileBytes("caf\xe9 #1.txt");
    files.createFile(QStringLiteral("photos/sub/b.txt"));
    auto c = env.startController();

    const QByteArray folder = files.path().toUtf8();
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"),
        "file://" + folder.toPercentEncoding("/") + "/a.txt\r\n" + "# a comment\r\n" + "file://"
            + folder.toPercentEncoding("/") + "/caf%E9%20%231.txt\r\n" + "file://"
            + folder.toPercentEncoding("/") + "/photos/\r\n");
    const QPoint where(100, 200);
    QDragEnterEvent enter(where, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(c->myWindowMain, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    EXPECT_TRUE(c->myWindowMain->isDropHighlightShown());
    QDropEvent drop(QPointF(where), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(c->myWindowMain, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_FALSE(c->myWindowMain->isDropHighlightShown());

    ASSERT_EQ(c->renamer().countOfAddedPaths(), 3);
    EXPECT_EQ(c->renamer().relativeSourcePathAtIndex(1),
        QStringLiteral("caf") + QChar(0xDCE9) + QStringLiteral(" #1.txt"));
    EXPECT_EQ(column(*c, FilesTableModel::ColumnOld),
        QStringList({ QStringLiteral("a.txt"), c->renamer().relativeSourcePathAtIndex(1),
            QStringLiteral("photos:sub:b.txt") }));
}

TEST_F(VelnoControllerTest, OpenPanelAddsItsChoiceOnlyWhenConfirmed)
{
    TestDir files;
    files.createFile(QStringLiteral("a.txt"));
    auto c = env.startController();

    c->openFiles();
    FilesAndFoldersDialog* panel = c->openPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
    EXPECT_EQ(panel->parentWidget(), c->myWindowMain);
    panel->setDirectory(files.path());
    panel->selectFile(files.absolute(QStringLiteral("a.txt")));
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
    const Case cases[] = {
        { "a.txt", true, false, { QStringLiteral("a.txt") } },
        { "a.txt", false, false, {} },
        { "album", true, false, { QStringLiteral("album:x.jpg") } },
        { "album", true, true, { QStringLiteral("album"), QStringLiteral("album:x.jpg") } },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.path);
        SCOPED_TRACE(testCase.addFiles);
        SCOPED_TRACE(testCase.addFolders);
        AppEnvironment fresh;
        auto c = fresh.startController();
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

TEST_F(VelnoControllerTest, AddingPathsShowsTheFirstSortItemWithoutReordering)
{
    TestDir files;
    files.createFiles({ QStringLiteral("b.txt"), QStringLiteral("a.txt"), QStringLiteral("0.txt") });
    auto c = env.startController();
    c->addSourcePaths({ files.absolute(QStringLiteral("b.txt")), files.absolute(QStringLiteral("a.txt")) });
    chooseFromPopup(c->myPubtnSeqNumSort, SORT_BY_NAME);
    EXPECT_EQ(column(*c, FilesTableModel::ColumnOld),
        QStringList({ QStringLiteral("a.txt"), QStringLiteral("b.txt") }));

    c->addSourcePaths({ files.absolute(QStringLiteral("0.txt")) });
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
    for (int i = 0; i < c->myPubtnSeqNumSort->count(); ++i) {
        EXPECT_EQ(c->myPubtnSeqNumSort->itemData(i).toInt(), i) << "sort item " << i;
    }
    c->tableModel()->reloadData([&] { c->renamer().addStringAtBegging(QStringLiteral("x")); });

    struct Case
    {
        int tag;
        QStringList old;
    };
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
        EXPECT_EQ(resets.count(), 1);
        EXPECT_EQ(column(*c, FilesTableModel::ColumnOld), testCase.old);
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(column(*c, FilesTableModel::ColumnNew).at(row), u'x' + testCase.old.at(row));
        }
    }
}

TEST_F(VelnoControllerTest, TableShowsNamesSwappedAndTicksOnlyRenamableRows)
{
    TestDir files;
    files.createFiles({ QStringLiteral("a.txt"), QStringLiteral("x:y.txt"), QStringLiteral("b.txt"),
        QStringLiteral("zb.txt") });
    auto c = env.startController();
    FilesTableModel* model = c->tableModel();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    c->addSourcePaths({ files.absolute(QStringLiteral("a.txt")), files.absolute(QStringLiteral("x:y.txt")),
        files.absolute(QStringLiteral("b.txt")) });
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(column(*c, FilesTableModel::ColumnOld),
        QStringList({ QStringLiteral("a.txt"), QStringLiteral("x/y.txt"), QStringLiteral("b.txt") }));
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const QModelIndex tick = model->index(row, FilesTableModel::ColumnOnOff);
        EXPECT_EQ(tick.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
        EXPECT_FALSE(model->flags(tick).testFlag(Qt::ItemIsEnabled));
        EXPECT_TRUE(model->flags(tick).testFlag(Qt::ItemIsUserCheckable));
        EXPECT_EQ(model->index(row, FilesTableModel::ColumnNew).data().toString(), QString());
    }

    // "b.txt" becomes "zb.txt", which is there already.
    model->reloadData([&] { c->renamer().addStringAtBegging(QStringLiteral("z")); });
    EXPECT_EQ(column(*c, FilesTableModel::ColumnNew),
        QStringList({ QStringLiteral("za.txt"), QStringLiteral("zx/y.txt"), QStringLiteral("zb.txt") }));
    struct Case
    {
        int row;
        bool enabled;
    };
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
    EXPECT_EQ(c->renamer().pathPairStateAtIndex(0), PPS_VALID);
    EXPECT_TRUE(model->setData(first, Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(c->renamer().actualRenamingAtIndex(0));

    // The row that cannot be renamed refuses the tick; names cannot be edited.
    model->setData(model->index(2, FilesTableModel::ColumnOnOff), Qt::Checked, Qt::CheckStateRole);
    EXPECT_FALSE(c->renamer().actualRenamingAtIndex(2));
    EXPECT_FALSE(
        model->setData(model->index(0, FilesTableModel::ColumnNew), QStringLiteral("q"), Qt::EditRole));
    EXPECT_EQ(c->renamer().relativeDestinationPathAtIndex(0), QStringLiteral("za.txt"));
}

TEST_F(VelnoControllerTest, ClearListEmptiesTheTableAndDisablesRenameButKeepsTheStatus)
{
    TestDir files;
    files.createFile(QStringLiteral("a.txt"));
    auto c = env.startController();
    const QWidget* hint = c->myTblviewFilesList->findChild<QLabel*>(QStringLiteral("emptyListHint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    c->addSourcePaths({ files.absolute(QStringLiteral("a.txt")) });
    EXPECT_FALSE(hint->isVisible());
    c->myTxtfldStatusMessage->setText(QStringLiteral("Done."));
    c->myBtnRenameNow->setEnabled(true);

    c->myWindowMain->findChild<QAction*>(QStringLiteral("actionClearList"))->trigger();
    EXPECT_EQ(c->tableModel()->rowCount(), 0);
    EXPECT_EQ(c->renamer().countOfAddedPaths(), 0);
    EXPECT_FALSE(c->myBtnRenameNow->isEnabled());
    EXPECT_EQ(c->myTxtfldStatusMessage->text(), QStringLiteral("Done."));
    EXPECT_TRUE(hint->isVisible());
}

TEST_F(VelnoControllerTest, OnlyClosingTheMainWindowQuitsAndSavesTheSettings)
{
    auto c = env.startController();
    c->showPreferences();
    c->myWindowPreferences->close();
    c->myWindowDonation->close();
    EXPECT_EQ(env.quitRequests(), 0);
    EXPECT_TRUE(env.readStore().isEmpty());

    QTest::mouseClick(c->myBtnAddFolders, Qt::LeftButton);
    QAction* quit = c->myWindowMain->findChild<QAction*>(QStringLiteral("actionQuit"));
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    quit->trigger();
    EXPECT_FALSE(c->myWindowMain->isVisible());
    EXPECT_EQ(env.quitRequests(), 1);
    const QByteArray saved = env.readStore();
    EXPECT_TRUE(saved.contains("AddFolders=1")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("WindowFrames")) << saved.toStdString();
}

TEST_F(VelnoControllerTest, MenuCommandsHaveTheirStandardShortcuts)
{
    auto c = env.startController();
    struct Case
    {
        const char* action;
        const char* shortcut;
    };
    const Case cases[] = {
        { "actionOpen", "Ctrl+O" },
        { "actionClearList", "" },
        { "actionPreferences", "Ctrl+," },
        { "actionQuit", "Ctrl+Q" },
        { "actionCheckTheWebsite", "" },
        // The list is empty.
        { "actionUndoLastRename", "Ctrl+Z" },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.action);
        const auto* action = c->myWindowMain->findChild<QAction*>(QLatin1String(testCase.action));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->shortcut(), QKeySequence(QLatin1String(testCase.shortcut)));
    }
    c->myWindowMain->findChild<QAction*>(QStringLiteral("actionPreferences"))->trigger();
    EXPECT_TRUE(c->myWindowPreferences->isVisible());
    c->myWindowMain->findChild<QAction*>(QStringLiteral("actionOpen"))->trigger();
    ASSERT_NE(c->openPanel(), nullptr);
    c->openPanel()->reject();
}

TEST_F(VelnoControllerTest, MethodPopupShowsThePanelOfTheTagAndFocusesItsField)
{
    auto c = env.startController();
    struct Case
    {
        int tag;
        QWidget* panel;
        QWidget* focus;
    };
    const Case cases[] = {
        { 0, c->myViewFindAndReplace, c->myTxtfldFindRepFindString },
        { 1, c->myViewSequentialNumber, c->myTxtfldSeqNumPrefix },
        { 2, c->myViewChangeCases, nullptr },
        { 3, c->myViewChangeCases, nullptr },
        { 4, c->myViewChangeCases, nullptr },
        { 5, c->myViewAddCharacters, c->myTxtfldAddCharCharacters },
        { 6, c->myViewAddCharacters, c->myTxtfldAddCharCharacters },
        { 7, c->myViewAddCharacters, c->myTxtfldAddCharCharacters },
        { 8, c->myViewRemoveCharactersFromBegginningOrEnd, c->myTxtfldRemvCharBegOrEndNumberOfChars },
        { 9, c->myViewRemoveCharactersFromBegginningOrEnd, c->myTxtfldRemvCharBegOrEndNumberOfChars },
        { 10, c->myViewRemoveCharactersAtRange, c->myTxtfldRemvCharRangeNumOfChars },
        { 11, c->myViewAddOrReplaceExtension, c->myCmboxAddOrRepExtExtension },
        { 12, c->myViewAddOrReplaceExtension, c->myCmboxAddOrRepExtExtension },
        { 13, c->myViewRemoveExtension, nullptr },
    };
    ASSERT_EQ(c->myPubtnRenamingMethods->count(), 14);
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.tag);
        c->myTblviewFilesList->setFocus();
        if (auto* field = qobject_cast<QLineEdit*>(testCase.focus)) {
            field->setText(QStringLiteral("12"));
            field->deselect();
        }
        chooseFromPopup(c->myPubtnRenamingMethods, testCase.tag);
        EXPECT_EQ(shownPanel(*c), testCase.panel);
        if (testCase.focus) {
            EXPECT_EQ(c->myWindowMain->focusWidget(), testCase.focus);
        } else {
            EXPECT_EQ(c->myWindowMain->focusWidget(), c->myTblviewFilesList);
        }
        if (auto* field = qobject_cast<QLineEdit*>(testCase.focus)) {
            EXPECT_EQ(field->selectedText(), QStringLiteral("12"));
        }
    }
    c->setRenamingKindViewToBox(14);
    c->setRenamingKindViewToBox(-1);
    EXPECT_EQ(shownPanel(*c), c->myViewRemoveExtension);
}

TEST_F(VelnoControllerTest, IntakeSwitchesAndTheNumberingExtensionBoxFollowTheirCheckBoxes)
{
    auto c = env.startController();
    struct Case
    {
        QCheckBox* box;
        std::function<bool()> follows;
    };
    const Case cases[] = {
        { c->myBtnAddFiles, [&] { return c->renamer().addingFiles(); } },
        { c->myBtnAddFolders, [&] { return c->renamer().addingFolders(); } },
        { c->myBtnRecursingFolder, [&] { return c->renamer().recursingFolder(); } },
        { c->myBtnSeqNumPreserveExtension, [&] { return !c->myCmbboxSeqNumExtension->isEnabled(); } },
    };
    chooseFromPopup(c->myPubtnRenamingMethods, 1);
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.box->objectName().toStdString());
        for (int click = 0; click < 2; ++click) {
            QTest::mouseClick(testCase.box, Qt::LeftButton);
            EXPECT_EQ(testCase.follows(), stateOf(testCase.box) == 1);
        }
    }
}

TEST_F(VelnoControllerTest, StepperAndNumberFieldFollowEachOther)
{
    auto c = env.startController();
    chooseFromPopup(c->myPubtnRenamingMethods, 1);
    c->myTxtfldSeqNumFirstNumber->clear();
    QTest::keyClicks(c->myTxtfldSeqNumFirstNumber, QStringLiteral("41"));
    EXPECT_EQ(c->myStprSeqNumFirstNumber->value(), 41);
    c->myStprSeqNumFirstNumber->stepUp();
    EXPECT_EQ(c->myTxtfldSeqNumFirstNumber->text(), QStringLiteral("42"));
}

TEST_F(VelnoControllerTest, ExtensionListIsParsedWhenThePreferencesWindowStopsBeingActive)
{
    auto c = env.startController();
    c->showPreferences();
    c->myTxtviewPrefExtensionsList->setPlainText(QStringLiteral("png\nraw\n"));
    EXPECT_EQ(itemsOf(c->myCmbboxSeqNumExtension), defaultExtensions);

    QEvent mainDeactivated(QEvent::WindowDeactivate);
    QApplication::sendEvent(c->myWindowMain, &mainDeactivated);
    EXPECT_EQ(c->extensionsList(), defaultExtensions);

    QEvent prefsDeactivated(QEvent::WindowDeactivate);
    QApplication::sendEvent(c->myWindowPreferences, &prefsDeactivated);
    const QStringList edited = { QStringLiteral("png"), QStringLiteral("raw") };
    EXPECT_EQ(c->extensionsList(), edited);
    EXPECT_EQ(itemsOf(c->myCmbboxSeqNumExtension), edited);
    EXPECT_EQ(itemsOf(c->myCmboxAddOrRepExtExtension), edited);

    // Saved as last parsed, not as the text view holds it now.
    c->myTxtviewPrefExtensionsList->setPlainText(QStringLiteral("unparsed\n"));
    c->myWindowMain->close();
    const QJsonObject restored = env.restoredInNewProcess();
    EXPECT_EQ(restored.value(QStringLiteral("ExtensionsList")).toArray(), QJsonArray::fromStringList(edited));
}

TEST_F(VelnoControllerTest, ExtensionTextBecomesTheListAndFillsBothBoxes)
{
    auto c = env.startController();
    QStringList twenty;
    QString twentyText;
    for (int i = 0; i < 20; ++i) {
        twenty.append(QStringLiteral("e%1").arg(i));
        twentyText += twenty.last() + u'\n';
    }
    struct Case
    {
        QString text;
        QStringList list;
        int visible;
    };
    const Case cases[] = {
        { QStringLiteral("jpg\n\n\tgif\n   \nmov"),
            { QStringLiteral("jpg"), QStringLiteral("gif"), QStringLiteral("   "), QStringLiteral("mov") },
            4 },
        { QStringLiteral("jpg\t\n"), { QStringLiteral("jpg\t") }, 1 },
        { QStringLiteral("\t a\tb \n\n\n"), { QStringLiteral(" a\tb ") }, 1 },
        { QStringLiteral("\t\t\n\t"), {}, 0 },
        { QString(), {}, 0 },
        { QStringLiteral("a\nb\nc\nd\ne"),
            { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                QStringLiteral("e") },
            5 },
        { twentyText, twenty, 12 },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.text.toStdString());
        c->myTxtviewPrefExtensionsList->setPlainText(testCase.text);
        c->setExtensionsListToArray();
        EXPECT_EQ(c->extensionsList(), testCase.list);
        for (const QComboBox* comboBox : { c->myCmbboxSeqNumExtension, c->myCmboxAddOrRepExtExtension }) {
            EXPECT_EQ(itemsOf(comboBox), testCase.list);
            EXPECT_EQ(comboBox->maxVisibleItems(), testCase.visible);
        }
        c->setExtensionsListToTextView();
        QString written;
        for (const QString& entry : testCase.list) {
            written += entry + u'\n';
        }
        EXPECT_EQ(c->myTxtviewPrefExtensionsList->toPlainText(), written);
    }
}

TEST_F(VelnoControllerTest, ExtensionBoxesCompleteToTheFirstEntryWithCaseCounting)
{
    auto c = env.startController();
    struct Case
    {
        QString typed;
        QString completed;
    };
    const Case cases[] = {
        { QStringLiteral("m"), QStringLiteral("mov") },
        { QStringLiteral("mp"), QStringLiteral("mpg") },
        { QStringLiteral("MO"), QStringLiteral("MO") },
        { QStringLiteral("x"), QStringLiteral("x") },
        { QStringLiteral(" "), QStringLiteral("   ") },
        { QString(), QString() },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.typed.toStdString());
        EXPECT_EQ(c->completedString(testCase.typed), testCase.completed);
    }

    // Typing completes inline; deleting the completed part stays deleted.
    chooseFromPopup(c->myPubtnRenamingMethods, 11);
    QLineEdit* field = c->myCmboxAddOrRepExtExtension->lineEdit();
    QTest::keyClicks(field, QStringLiteral("h"));
    EXPECT_EQ(field->text(), QStringLiteral("html"));
    EXPECT_EQ(field->selectedText(), QStringLiteral("tml"));
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), QStringLiteral("h"));
    QTest::keyClicks(field, QStringLiteral("t"));
    EXPECT_EQ(field->text(), QStringLiteral("html"));
}

TEST_F(VelnoControllerTest, OpacityBelowTheFloorOrAboveOneIsFullyOpaque)
{
    auto c = env.startController();
    struct Case
    {
        float value;
        double applied;
    };
    const Case cases[] = {
        { 0.0f, 1.0 },
        { 0.2f, 1.0 },
        { 0.3f, 0.3 },
        { 0.29999998f, 1.0 },
        { 0.5f, 0.5 },
        { 1.0f, 1.0 },
        { 1.5f, 1.0 },
    };
    // Qt keeps a window's opacity in 256 steps.
    constexpr double step = 1.0 / 255;
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.value);
        c->setOpaqueLevelOfWindowsToFloatValue(testCase.value);
        EXPECT_NEAR(c->myWindowMain->windowOpacity(), testCase.applied, step);
        EXPECT_NEAR(c->myWindowPreferences->windowOpacity(), testCase.applied, step);
        EXPECT_NEAR(c->myWindowDonation->windowOpacity(), 1.0, step);
    }
    // The slider applies its value at once, its lowest position included.
    c->mySldrPrefOpaqueLevel->setValue(c->mySldrPrefOpaqueLevel->minimum());
    EXPECT_NEAR(c->myWindowMain->windowOpacity(), 0.3, step);
    c->mySldrPrefOpaqueLevel->setValue(64);
    EXPECT_NEAR(c->myWindowPreferences->windowOpacity(), 0.64, step);
}

TEST_F(VelnoControllerTest, LinkCommandsOpenTheTextOfTheirKey)
{
    UrlRecorder recorder;
    auto c = env.startController();
    struct Case
    {
        int tag;
        const char* url;
    };
    const Case cases[] = {
        { 1, "https://help.unicef.org/" },
        { 2, "https://www.unicef.org/" },
        { 0, "mailto:velno@example.org?subject=Velno%20and%20UNICEF" },
        { 3, "mailto:velno@example.org?subject=Velno%20and%20UNICEF" },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.tag);
        recorder.opened.clear();
        c->doUNICEF(testCase.tag);
        ASSERT_EQ(recorder.opened.size(), 1);
        EXPECT_EQ(recorder.opened.first(), QUrl(QLatin1String(testCase.url)));
    }
    recorder.opened.clear();
    c->myWindowDonation->findChild<QPushButton*>(QStringLiteral("myBtnDonationDonate"))->click();
    c->myWindowMain->findChild<QAction*>(QStringLiteral("actionCheckTheWebsite"))->trigger();
    EXPECT_EQ(recorder.opened,
        QList<QUrl>({ QUrl(QStringLiteral("https://help.unicef.org/")),
            QUrl(QStringLiteral("https://velno.example.org/")) }));
}

TEST_F(VelnoControllerTest, StoredValuesOfTheWrongTypeCountAsMissing)
{
    struct Case
    {
        const char* store;
        std::function<void(VelnoController&)> check;
    };
    const Case cases[] = {
        { "[General]\nAddFiles=yes\nAddFolders=1\nRecurseFolder=0\n",
            [](VelnoController& c) {
                EXPECT_EQ(stateOf(c.myBtnAddFiles), 0);
                EXPECT_FALSE(c.renamer().addingFiles());
                EXPECT_TRUE(c.renamer().addingFolders());
                EXPECT_FALSE(c.renamer().recursingFolder());
            } },
        { "[General]\nSelectedMethod=42\n",
            [](VelnoController& c) {
                EXPECT_EQ(c.myPubtnRenamingMethods->currentIndex(), 0);
                EXPECT_EQ(shownPanel(c), c.myViewFindAndReplace);
            } },
        { "[General]\nSelectedMethod=13\nSeqNumPreserveExtension=1\n",
            [](VelnoController& c) {
                EXPECT_EQ(shownPanel(c), c.myViewRemoveExtension);
                EXPECT_EQ(stateOf(c.myBtnSeqNumPreserveExtension), 1);
                EXPECT_FALSE(c.myCmbboxSeqNumExtension->isEnabled());
            } },
        { "[General]\nSeqNumPreserveExtension=0\nSeqNumFirstNum=7x\nSeqNumStepVal=-3\n",
            [](VelnoController& c) {
                EXPECT_EQ(stateOf(c.myBtnSeqNumPreserveExtension), 0);
                EXPECT_TRUE(c.myCmbboxSeqNumExtension->isEnabled());
                EXPECT_EQ(c.myTxtfldSeqNumFirstNumber->text(), QStringLiteral("0"));
                EXPECT_EQ(c.myTxtfldSeqNumStepValue->text(), QStringLiteral("-3"));
                EXPECT_EQ(c.myStprSeqNumStepValue->value(), -3);
            } },
        { "[General]\nExtensionsList=jpg\nPrefOpaqueLevelOfWindows=0.5\n",
            [](VelnoController& c) {
                EXPECT_EQ(c.extensionsList(), QStringList { QStringLiteral("jpg") });
                EXPECT_EQ(c.myTxtviewPrefExtensionsList->toPlainText(), QStringLiteral("jpg\n"));
                EXPECT_NEAR(c.myWindowMain->windowOpacity(), 0.5, 1.0 / 255);
            } },
        { "[General]\nExtensionsList=@ByteArray(jpg)\nPrefOpaqueLevelOfWindows=dim\n",
            [](VelnoController& c) {
                EXPECT_EQ(c.extensionsList(), QStringList());
                EXPECT_EQ(c.myCmbboxSeqNumExtension->count(), 0);
                EXPECT_EQ(c.myCmbboxSeqNumExtension->maxVisibleItems(), 0);
                // Missing is 0.0, which the slider lifts to its lowest value.
                EXPECT_EQ(c.mySldrPrefOpaqueLevel->value(), c.mySldrPrefOpaqueLevel->minimum());
            } },
        { "[General]\nRemvCharRangeFromBeginning=0\nRemvCharRangeFromEnd=1\nSeqNumSort=6\n",
            [](VelnoController& c) {
                EXPECT_EQ(stateOf(c.myBtnclRemvCharRangeFromEnd), 1);
                EXPECT_EQ(stateOf(c.myBtnclRemvCharRangeFromBeginning), 0);
                EXPECT_EQ(c.myPubtnSeqNumSort->currentData().toInt(), 6);
            } },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.store);
        AppEnvironment fresh;
        fresh.writeStore(testCase.store);
        auto c = fresh.startController();
        testCase.check(*c);
    }
}

TEST_F(VelnoControllerTest, EverySettingSurvivesARestart)
{
    auto c = env.startController();
    setStateOf(c->myBtnAddFiles, 0);
    setStateOf(c->myBtnAddFolders, 1);
    setStateOf(c->myBtnRecursingFolder, 0);
    c->myPubtnRenamingMethods->setCurrentIndex(10);
    setStateOf(c->myBtnclPrefQuitApplication, 1);
    c->mySldrPrefOpaqueLevel->setValue(55);
    c->myTxtviewPrefExtensionsList->setPlainText(QStringLiteral("a, b\n   \nÜml\n"));
    c->setExtensionsListToArray();
    setStateOf(c->myBtnChangeCasesPreserveExtension, 0);
    setStateOf(c->myBtnRemvCharRangePreserveExtension, 0);
    setStateOf(c->myBtnclRemvCharRangeFromEnd, 1);
    c->myTxtfldRemvCharRangeFromNumber->setText(QStringLiteral("3"));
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
    c->myPubtnSeqNumSort->setCurrentIndex(c->myPubtnSeqNumSort->findData(SORT_BY_DATE_CREATED_REVERSE));
    c->myWindowMain->resize(777, 555);
    c->myWindowMain->close();
    ASSERT_EQ(env.quitRequests(), 1);

    const QJsonObject restored = env.restoredInNewProcess();
    const auto array
        = [](std::initializer_list<QJsonValue> values) { return QJsonValue(QJsonArray(values)); };
    struct Case
    {
        const char* key;
        QJsonValue value;
    };
    const Case cases[] = {
        { "AddFiles", array({ 0, false }) },
        { "AddFolders", array({ 1, true }) },
        { "RecurseFolder", array({ 0, false }) },
        { "SelectedMethod", array({ 10, QStringLiteral("myViewRemoveCharactersAtRange") }) },
        { "PrefClearListAutomatically", 0 },
        { "PrefQuitApp", 1 },
        { "PrefOpaqueLevelOfWindows", array({ 55, qRound(0.55 * 255) / 255.0 }) },
        { "ExtensionsList", array({ QStringLiteral("a, b"), QStringLiteral("   "), QStringLiteral("Üml") }) },
        { "ExtensionsText", QStringLiteral("a, b\n   \nÜml\n") },
        { "ExtensionsInBoxes", array({ 3, 3 }) },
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
        { "SeqNumPreserveExtension", array({ 0, true }) },
        { "SeqNumSameFigs", 1 },
        { "SeqNumFirstNum", array({ QStringLiteral("100"), 100 }) },
        { "SeqNumLeastFigs", array({ QStringLiteral("6"), 6 }) },
        { "SeqNumStepVal", array({ QStringLiteral("-2"), -2 }) },
        { "SeqNumSort", int(SORT_BY_DATE_CREATED_REVERSE) },
        { "PreferencesVersion", 210 },
        { "MainWindowFrame", array({ 777, 555 }) },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.key);
        const QJsonValue value = restored.value(QLatin1String(testCase.key));
        if (testCase.value.isArray() && testCase.value.toArray().at(1).isDouble()
            && QLatin1String(testCase.key) == QLatin1String("PrefOpaqueLevelOfWindows")) {
            EXPECT_EQ(value.toArray().at(0), testCase.value.toArray().at(0));
            EXPECT_NEAR(value.toArray().at(1).toDouble(), 0.55, 1.0 / 255);
            continue;
        }
        EXPECT_EQ(value, testCase.value);
    }
}

TEST_F(VelnoControllerTest, ExtensionListsOfAnyLengthSurviveARestart)
{
    const QStringList cases[] = {
        {},
        { QStringLiteral("a,b") },
        { QStringLiteral("   ") },
        { QStringLiteral("jpg"), QStringLiteral("png") },
    };
    for (const QStringList& list : cases) {
        SCOPED_TRACE(list.join(u'|').toStdString());
        AppEnvironment fresh;
        auto c = fresh.startController();
        c->myTxtviewPrefExtensionsList->setPlainText(list.isEmpty() ? QString() : list.join(u'\n'));
        c->setExtensionsListToArray();
        ASSERT_EQ(c->extensionsList(), list);
        c->myWindowMain->close();
        EXPECT_EQ(fresh.restoredInNewProcess().value(QStringLiteral("ExtensionsList")).toArray(),
            QJsonArray::fromStringList(list));
    }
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
        ThrowingFileManager failing;
        c->addSourcePaths({ files.absolute(QStringLiteral("a.txt")) });
    }
    EXPECT_TRUE(c->myWindowErrorMessage->isVisible());
    EXPECT_TRUE(c->myTxtfldErrorMessage->text().contains(QStringLiteral("disk gone")));
    QTest::mouseClick(
        c->myWindowErrorMessage->findChild<QPushButton*>(QStringLiteral("myBtnErrorMessageOkay")),
        Qt::LeftButton);
    EXPECT_FALSE(c->myWindowErrorMessage->isVisible());

    c->addSourcePaths({ files.absolute(QStringLiteral("a.txt")) });
    EXPECT_EQ(c->tableModel()->rowCount(), 1);
}

// Each test keeps its rename journals in a folder of its own.
class VelnoControllerUndoTest : public VelnoControllerTest
{
protected:
    // Renames the files through the controller's engine, as a run from the
    // window does, and leaves the list empty.
    static void renameAndClear(VelnoController& c, const QStringList& paths)
    {
        c.addSourcePaths(paths);
        c.renamer().addStringAtBegging(QStringLiteral("new-"));
        ASSERT_TRUE(c.renamer().renameOldPathsToNew());
        c.clearList();
    }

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
    c->clearList();
    EXPECT_EQ(undo->shortcut(), QKeySequence(QKeySequence::Undo));
    renameAndClear(*c, { files.absolute(QStringLiteral("a.txt")), files.absolute(QStringLiteral("b.txt")) });

    undo->trigger();
    QMessageBox* confirmation = c->undoConfirmation();
    ASSERT_NE(confirmation, nullptr);
    EXPECT_TRUE(confirmation->isVisible());
    EXPECT_EQ(confirmation->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(confirmation->text().contains(QStringLiteral("2 items will get their old names back")))
        << confirmation->text().toStdString();
    confirmation->button(QMessageBox::Cancel)->click();
    EXPECT_EQ(c->undoConfirmation(), nullptr);
    EXPECT_EQ(files.listing(), QStringList({ QStringLiteral("new-a.txt"), QStringLiteral("new-b.txt") }));

    undo->trigger();
    ASSERT_NE(c->undoConfirmation(), nullptr);
    EXPECT_EQ(c->undoConfirmation()->button(QMessageBox::Ok)->text(), QStringLiteral("Undo"));
    c->undoConfirmation()->button(QMessageBox::Ok)->click();
    EXPECT_EQ(files.listing(), QStringList({ QStringLiteral("a.txt"), QStringLiteral("b.txt") }));
    EXPECT_EQ(files.readFile(QStringLiteral("a.txt")), "alpha");
    EXPECT_EQ(c->myTxtfldStatusMessage->text(), QStringLiteral("The last rename was undone."));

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
    files.createFile(QStringLiteral("a.txt"), "newcomer");

    c->undoLastRename();
    ASSERT_NE(c->undoConfirmation(), nullptr);
    c->undoConfirmation()->button(QMessageBox::Ok)->click();
    EXPECT_TRUE(c->myWindowErrorMessage->isVisible());
    const QString message = c->myTxtfldErrorMessage->text();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Items that got their old names back: 1.")))
        << message.toStdString();
    EXPECT_TRUE(
        message.contains(files.absolute(QStringLiteral("new-a.txt")) + QStringLiteral(" (old-name-taken)")))
        << message.toStdString();
    EXPECT_EQ(files.readFile(QStringLiteral("a.txt")), "newcomer");
    EXPECT_EQ(files.readFile(QStringLiteral("new-a.txt")), "alpha");
    EXPECT_EQ(files.readFile(QStringLiteral("b.txt")), "beta");
}

} // namespace
} // namespace velno::test

#include "VelnoControllerTest.moc"
