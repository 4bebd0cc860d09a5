// The windows as loaded: outlets, first start, the donation window, frames and links, closing and quitting.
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
#include <QAccessible>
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
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>

namespace velno::test {
namespace {

// Starts the application's controller and checks what its windows show, store and open, from the
// first start to quitting. Each test takes a controller from the fixture's environment, or from
// one of its own where settings must be stored before the start. It then acts through widgets,
// menu actions or controller methods, and reads back widget state, the engine's switches, the
// store or the count of quit requests. Links go to a recorder that stands in for the desktop. The
// settings reach the store when the main window closes, so a check on saved text comes after that
// close.
class WindowShellTest : public ::testing::Test
{
protected:
    // Outlives the controllers, which are locals of the test bodies and so are gone before the
    // fixture's members are destroyed.
    AppEnvironment env;
};

// Records the URLs handed to the desktop instead of opening a browser.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    // Qt calls the handler by the name given as text, through the meta-object. The slot must
    // therefore keep the name "open", and the class needs Q_OBJECT and the moc include at the end
    // of the file.
    UrlRecorder()
    {
        for (const QString& scheme :
            { QStringLiteral("https"), QStringLiteral("http"), QStringLiteral("mailto") }) {
            QDesktopServices::setUrlHandler(scheme, this, "open");
        }
    }
    // Handlers are registered for the whole process, not for one test, so the same schemes are
    // given back here. A scheme added to the constructor belongs in this list too.
    ~UrlRecorder() override
    {
        for (const QString& scheme :
            { QStringLiteral("https"), QStringLiteral("http"), QStringLiteral("mailto") }) {
            QDesktopServices::unsetUrlHandler(scheme);
        }
    }
    // In the order of opening. It grows until a test clears it, so a test that counts the links of
    // one command clears it first.
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

TEST_F(WindowShellTest, EveryOutletIsTheWidgetOfItsNameInItsWindow)
{
    auto c = env.startController();
    struct Outlet
    {
        const char* name;
        QObject* object;
    };
    // Pairs the name written as text with the pointer the controller holds, so that an outlet
    // bound to another widget shows up as a difference of names.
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
    // Ties the table to a fixed number of rows: one dropped by mistake fails here, and an outlet
    // added to the table needs the number raised.
    EXPECT_EQ(std::size(outlets), 57u);
    for (const Outlet& outlet : outlets) {
        SCOPED_TRACE(outlet.name);
        // An assertion, because the next lines dereference the pointer. The first null outlet ends
        // the test, and the trace says which one it was.
        ASSERT_NE(outlet.object, nullptr);
        EXPECT_EQ(outlet.object->objectName(), QLatin1String(outlet.name));
        const auto* widget = qobject_cast<QWidget*>(outlet.object);
        ASSERT_NE(widget, nullptr);
        // findChild looks at descendants and not at the widget it is called on, so a top-level
        // window could not find itself. For the others the search by name must come back to this
        // very widget, which also fails if another widget of the same name is found before it.
        if (!widget->isWindow()) {
            EXPECT_EQ(widget->window()->findChild<QWidget*>(QLatin1String(outlet.name)), widget);
        }
    }
    EXPECT_EQ(c->myWindowMain->property("frameAutosaveName").toString(), QLatin1String("MainWindow"));
    EXPECT_EQ(c->myWindowPreferences->property("frameAutosaveName").toString(), QLatin1String("PrefsWindow"));
    // A window-modal window blocks its parent, so the modality and the parent checked next belong
    // together: without the main window as parent, the message would not hold it back.
    EXPECT_EQ(c->myWindowErrorMessage->windowModality(), Qt::WindowModal);
    EXPECT_EQ(c->myWindowErrorMessage->parentWidget(), c->myWindowMain);
}

TEST_F(WindowShellTest, FirstStartShowsFindAndReplaceTheDefaultExtensionsAndTheDonationWindow)
{
    // The draw is set to the outcome that shows no donation window by itself. That the window is
    // visible below thus comes from the empty store, which holds no version yet.
    auto c = env.startController(launchTimeDrawing(false));

    EXPECT_TRUE(c->myWindowMain->isVisible());
    EXPECT_EQ(shownPanel(*c), c->myViewFindAndReplace);
    EXPECT_EQ(c->myWindowMain->focusWidget(), c->myTxtfldFindRepFindString);
    EXPECT_EQ(c->extensionsList(), defaultExtensions());
    EXPECT_EQ(itemsOf(c->myCmbboxSeqNumExtension), defaultExtensions());
    EXPECT_EQ(itemsOf(c->myCmboxAddOrRepExtExtension), defaultExtensions());
    // Eight rows are as many as the default extensions listed below, so the open list shows them
    // all without scrolling.
    EXPECT_EQ(c->myCmbboxSeqNumExtension->maxVisibleItems(), 8);
    // Filling the boxes leaves their typed text alone.
    EXPECT_EQ(c->myCmbboxSeqNumExtension->currentText(), QString());
    // One extension to a line, with a line end after the last one too.
    EXPECT_EQ(c->myTxtviewPrefExtensionsList->toPlainText(),
        QStringLiteral("jpg\ngif\npng\nmov\nmpg\nmp3\ntxt\nhtml\n"));
    EXPECT_TRUE(c->myWindowDonation->isVisible());
    EXPECT_FALSE(c->myBtnRenameNow->isEnabled());
    EXPECT_FALSE(c->myWindowPreferences->isVisible());

    // The rest keeps what the interface file gave it, engine switches included.
    EXPECT_EQ(stateOf(c->myBtnAddFiles), 1);
    EXPECT_EQ(stateOf(c->myBtnAddFolders), 0);
    EXPECT_EQ(stateOf(c->myBtnRecursingFolder), 1);
    EXPECT_EQ(stateOf(c->myBtnSeqNumPreserveExtension), 1);
    EXPECT_FALSE(c->myCmbboxSeqNumExtension->isEnabled());
    // The engine keeps its own switches beside the check boxes. Both sides are checked, files on
    // and folders off, since a box that shows one thing while the engine does another would take
    // in the wrong items.
    EXPECT_TRUE(c->renamer().addingFiles());
    EXPECT_FALSE(c->renamer().addingFolders());

    // The close comes before the read because it is what writes the store; the version is saved
    // although no setting was changed.
    c->myWindowMain->close();
    EXPECT_TRUE(env.readStore().contains("PreferencesVersion=210"));
}

TEST_F(WindowShellTest, DonationWindowFollowsTheStoredVersionAndTheDraw)
{
    struct Case
    {
        const char* store;
        bool zeroDraw;
        bool shown;
        int versionAfter;
    };
    // Without a version, or with 209, the window shows although the draw is not zero, and the
    // version becomes 210. With 210 stored the draw alone decides: zero shows the window, anything
    // else does not. A newer version, 300, counts as seen and is kept, not lowered to 210.
    const Case cases[] = {
        { "[General]\nAddFolders=1\n", false, true, 210 },
        { "[General]\nAddFolders=1\nPreferencesVersion=209\n", false, true, 210 },
        { "[General]\nAddFolders=1\nPreferencesVersion=210\n", true, true, 210 },
        { "[General]\nAddFolders=1\nPreferencesVersion=210\n", false, false, 210 },
        { "[General]\nAddFolders=1\nPreferencesVersion=300\n", false, false, 300 },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.store);
        // The rows with version 210 have the same store text and differ in the draw, so the first
        // trace alone would not tell them apart.
        SCOPED_TRACE(testCase.zeroDraw);
        // Each row needs its own store, written before the controller starts, because the version
        // is read and brought up to date during the start.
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

TEST_F(WindowShellTest, OnlyClosingTheMainWindowQuitsAndSavesTheSettings)
{
    auto c = env.startController();
    c->showPreferences();
    c->myWindowPreferences->close();
    c->myWindowDonation->close();
    EXPECT_EQ(env.quitRequests(), 0);
    // Closing the other windows must neither ask to quit nor write anything, so the store is still
    // empty here.
    EXPECT_TRUE(env.readStore().isEmpty());

    // Folders are off at the first start, so this click turns them on. Finding AddFolders=1 in the
    // store later shows that the change was saved, not a default.
    QTest::mouseClick(c->myBtnAddFolders, Qt::LeftButton);
    QAction* quit = c->myWindowMain->findChild<QAction*>(QStringLiteral("actionQuit"));
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    // Quitting from the menu closes the main window, and exactly one quit request must come of it,
    // not one for the action and another for the close.
    quit->trigger();
    EXPECT_FALSE(c->myWindowMain->isVisible());
    EXPECT_EQ(env.quitRequests(), 1);
    const QByteArray saved = env.readStore();
    EXPECT_TRUE(saved.contains("AddFolders=1")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("WindowFrames")) << saved.toStdString();
}

TEST_F(WindowShellTest, MenuCommandsHaveTheirStandardShortcuts)
{
    auto c = env.startController();
    struct Case
    {
        const char* action;
        const char* shortcut;
    };
    // An empty text makes an empty key sequence, so those rows demand that the command has no
    // shortcut at all.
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
    // The trigger returns while the panel is still open, which lets the test go on and reject it.
    // A panel that ran its own event loop here would hold the test.
    c->myWindowMain->findChild<QAction*>(QStringLiteral("actionOpen"))->trigger();
    ASSERT_NE(c->openPanel(), nullptr);
    c->openPanel()->reject();
}

TEST_F(WindowShellTest, OpacityBelowTheFloorOrAboveOneIsFullyOpaque)
{
    auto c = env.startController();
    struct Case
    {
        float value;
        double applied;
    };
    // The floor belongs to the allowed range: 0.3 is applied as it is, while 0.29999998, the next
    // smaller float, already gives 1.0. The comparison has to be made on floats for these two rows
    // to differ as they do. Above one, 1.5 gives 1.0.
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
        // The donation window stays opaque whatever the value; the setting reaches the main and
        // preferences windows.
        EXPECT_NEAR(c->myWindowDonation->windowOpacity(), 1.0, step);
    }
    // The slider applies its value at once, its lowest position included.
    c->mySldrPrefOpaqueLevel->setValue(c->mySldrPrefOpaqueLevel->minimum());
    // The slider's lowest position must land on the floor and not below it, or the window would
    // jump to fully opaque at the end of the slider.
    EXPECT_NEAR(c->myWindowMain->windowOpacity(), 0.3, step);
    // Slider positions are hundredths, so 64 gives an opacity of 0.64.
    c->mySldrPrefOpaqueLevel->setValue(64);
    EXPECT_NEAR(c->myWindowPreferences->windowOpacity(), 0.64, step);
}

TEST_F(WindowShellTest, LinkCommandsOpenTheTextOfTheirKey)
{
    // Declared before the controller, so it is destroyed after it and the handlers stay in place
    // for as long as the controller lives.
    UrlRecorder recorder;
    auto c = env.startController();
    struct Case
    {
        int tag;
        const char* url;
    };
    // Tags 0 and 3 lead to the same mail link, while 1 and 2 each have a page of their own.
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
        // Exactly one link for each call. An assertion, because first() on the next line needs a
        // list that is not empty.
        ASSERT_EQ(recorder.opened.size(), 1);
        EXPECT_EQ(recorder.opened.first(), QUrl(QLatin1String(testCase.url)));
    }
    recorder.opened.clear();
    c->myWindowDonation->findChild<QPushButton*>(QStringLiteral("myBtnDonationDonate"))->click();
    c->myWindowMain->findChild<QAction*>(QStringLiteral("actionCheckTheWebsite"))->trigger();
    // Comparing whole lists checks the order as well, and that neither the button nor the menu
    // command opened anything more. The button gives the same page as tag 1.
    EXPECT_EQ(recorder.opened,
        QList<QUrl>({ QUrl(QStringLiteral("https://help.unicef.org/")),
            QUrl(QStringLiteral("https://velno.example.org/")) }));
}

TEST_F(WindowShellTest, TheWindowsAsAUserFindsThem)
{
    auto c = env.startController(launchTimeDrawing(false));
    // The elements of a braced list in a range-for must have one type, so the main window's
    // pointer is cast to the type of the others.
    for (const QWidget* window :
        { static_cast<QWidget*>(c->myWindowMain), c->myWindowPreferences, c->myWindowDonation }) {
        SCOPED_TRACE(window->objectName().toStdString());
        EXPECT_FALSE(window->windowIcon().isNull());
    }
    EXPECT_EQ(c->myWindowPreferences->windowTitle(), QStringLiteral("Velno Preferences"));
    // An empty bar would look like a text field; its room stays.
    EXPECT_FALSE(c->myPidIndicator->isVisible());
    // With its size kept while hidden, the bar can come and go without the layout around it
    // moving.
    EXPECT_TRUE(c->myPidIndicator->sizePolicy().retainSizeWhenHidden());

    // Preferences and donation over the middle of the main window.
    c->myWindowMain->setGeometry(200, 150, 800, 600);
    // The donation window was already shown at the start, before the main window was moved. It is
    // closed and shown again so that its place is worked out from the new geometry.
    c->myWindowDonation->close();
    c->showDonation();
    c->showPreferences();
    for (const QWidget* window : { c->myWindowPreferences, c->myWindowDonation }) {
        SCOPED_TRACE(window->objectName().toStdString());
        // The distance is the sum of the horizontal and vertical offsets, so 5 across and 3 down
        // still pass and 5 and 4 do not. The slack leaves room for rounding and window frames.
        EXPECT_LE(
            (window->frameGeometry().center() - c->myWindowMain->frameGeometry().center()).manhattanLength(),
            8);
    }

    c->myWindowMain->findChild<QAction*>(QStringLiteral("actionAbout"))->trigger();
    auto* about = c->myWindowMain->findChild<QMessageBox*>(QStringLiteral("aboutBox"));
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(about->text().contains(QStringLiteral(VELNO_TEST_VERSION))) << about->text().toStdString();
    EXPECT_TRUE(about->text().contains(QStringLiteral("GPL-3.0-or-later")));
    about->accept();
}

TEST_F(WindowShellTest, EveryFieldIsNamedByItsLabelAndEveryButtonHasAName)
{
    auto c = env.startController();
    // These two fields are added by hand, since the search below covers just the settings box.
    QList<QWidget*> fields { c->myPubtnRenamingMethods, c->myTxtviewPrefExtensionsList };
    for (QWidget* field : c->myBoxSettings->findChildren<QWidget*>()) {
        // An editable combo box has a line edit inside it. The label names the box and not that
        // inner field, which would otherwise be reported as having no label.
        const bool comboBoxEditor = qobject_cast<QComboBox*>(field->parentWidget()) != nullptr;
        if ((qobject_cast<QLineEdit*>(field) && !comboBoxEditor) || qobject_cast<QComboBox*>(field)) {
            fields.append(field);
        }
    }
    // Labels come from both windows because the extensions list is in the preferences.
    const QList<QLabel*> labels
        = c->myWindowMain->findChildren<QLabel*>() + c->myWindowPreferences->findChildren<QLabel*>();
    for (QWidget* field : fields) {
        SCOPED_TRACE(field->objectName().toStdString());
        const auto label = std::find_if(
            labels.begin(), labels.end(), [field](const QLabel* l) { return l->buddy() == field; });
        ASSERT_NE(label, labels.end()) << "no label names it";
        EXPECT_TRUE((*label)->text().contains(u'&')) << "no mnemonic";
        // A combo box's interface says its chosen item; its name is set.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
        ASSERT_NE(accessible, nullptr);
        // A label's ampersand marks its mnemonic and is not part of the name, so a label "&Find"
        // must give the name "Find". Fields other than combo boxes are asked through the
        // accessibility interface, as a screen reader would.
        EXPECT_EQ(
            qobject_cast<QComboBox*>(field) ? field->accessibleName() : accessible->text(QAccessible::Name),
            QString((*label)->text()).remove(u'&'));
    }
    for (QAbstractButton* button : c->myWindowMain->findChildren<QAbstractButton*>()) {
        // Qt's own (the menu bar's overflow, the table's corner) are hidden.
        if (qobject_cast<QComboBox*>(button->parentWidget()) || !button->isVisibleTo(c->myWindowMain)) {
            continue;
        }
        // A button may lack an object name, so the trace adds its class and its parent's name to
        // make a failure traceable.
        SCOPED_TRACE(button->objectName().toStdString() + " " + button->metaObject()->className() + " in "
            + button->parentWidget()->objectName().toStdString());
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(accessible, nullptr);
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty());
    }
    // Views and the progress bar, which show no text of their own.
    for (QWidget* view :
        { static_cast<QWidget*>(c->myTblviewFilesList), static_cast<QWidget*>(c->myPidIndicator),
            c->myWindowMain->findChild<QWidget*>(QStringLiteral("myListRecipeSteps")) }) {
        // The recipe list is looked up by name and the search gives null if that name changes, so
        // this comes before the pointer is used.
        ASSERT_NE(view, nullptr);
        SCOPED_TRACE(view->objectName().toStdString());
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(view)->text(QAccessible::Name).isEmpty());
    }
    // Windows that are plain widgets are windows to a screen reader too,
    // named by their titles.
    for (QWidget* window : { c->myWindowPreferences, c->myWindowDonation }) {
        SCOPED_TRACE(window->objectName().toStdString());
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(window);
        EXPECT_EQ(accessible->role(), QAccessible::Window);
        EXPECT_EQ(accessible->text(QAccessible::Name), window->windowTitle());
    }
}

} // namespace
} // namespace velno::test

#include "WindowShellTest.moc"
