/*
 * Ties the main window's controls to the renaming engine and keeps the settings. The constructor
 * builds the parts and connects them; awakeFromNib then loads the stored settings or sets the
 * first-start defaults, and shows the window. Paths from the Open dialog, a drop or openFile all
 * go through addSourcePaths, which does the intake on a copy of the engine and takes over its list
 * when done. Work that is running is cancelled before the list is changed. Setting changes are
 * gathered by a timer into one save, and termination saves once more.
 */
#include "app/VelnoController.h"

#include "app/ControlValues.h"
#include "app/EngineWork.h"
#include "app/ExtensionList.h"
#include "app/FilesAndFoldersDialog.h"
#include "app/LocalizedStringsTable.h"
#include "app/MethodPanels.h"
#include "app/NamesByHand.h"
#include "app/RecipeSteps.h"
#include "app/RunProgress.h"
#include "app/SettingsBinding.h"
#include "app/UriList.h"
#include "app/WindowShell.h"
#include "engine/FilesRenamer.h"
#include "platform/FileManager.h"
#include "platform/LocalizedStrings.h"
#include "platform/UserDefaults.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QTableView>
#include <QTimer>

#include <exception>

namespace velno {

namespace {

// These two are compared with WindowShell::frameAutosaveName to tell which window closed or lost
// the focus, so they must match the names the shell uses.
const QString mainWindowName = QStringLiteral("MainWindow");
const QString prefsWindowName = QStringLiteral("PrefsWindow");
// Used both to register the window for drags and to read the dropped data, so the two cannot drift
// apart.
const QString uriListType = QStringLiteral("text/uri-list");
// Long enough to see a word through, short enough to feel immediate.
constexpr int previewAsYouTypeDelayMs = 400;
// Settings reach the disk this long after the last of a run of changes: a
// logout or a crash loses at most that much, and a slider's drag is one write.
constexpr int saveSettingsDelayMs = 1000;

} // namespace

VelnoController::VelnoController()
    : myFrRenamer(std::make_unique<FilesRenamer>(this))
    , myUserDefaults(std::make_unique<UserDefaults>())
    , myQuitHandler([] { QCoreApplication::quit(); })
    , myLaunchTimeSource([] { return std::time(nullptr); })
{
    // Installed first, so that the parts built below can find their texts.
    installLocalizedStringsTable();
    myTableModel = new FilesTableModel(this, this);
    // Comes before everything that uses the window's controls: the lines below read outlets such
    // as myBoxSettings and myWindowMain.
    myShell = std::make_unique<WindowShell>(*this);
    myMethodPanels = new MethodPanels(*this, myShell->settingsStack(), this);
    {
        // The steps go right below the method panel.
        QWidget* main = myWindowMain;
        // The cast is unchecked: the settings box must sit in a widget laid out by a box layout,
        // or the index arithmetic below has no meaning.
        auto* content = static_cast<QBoxLayout*>(myBoxSettings->parentWidget()->layout());
        myRecipeSteps = new RecipeSteps(content, content->indexOf(myBoxSettings) + 1,
            main->findChild<QMenuBar*>(), myPubtnRenamingMethods, this);
        myRecipeSteps->setRecipeSource([this] { return currentRecipe(); });
    }
    myExtensions = new ExtensionList(
        myTxtviewPrefExtensionsList, myCmbboxSeqNumExtension, myCmboxAddOrRepExtExtension, this);
    mySettings = std::make_unique<SettingsBinding>(*this, *myExtensions);
    myNamesByHand = new NamesByHand(*myFrRenamer, myTableModel, myTblviewFilesList,
        static_cast<QWidget*>(myWindowMain)->findChild<QMenu*>(QStringLiteral("menuFile")), myWindowMain,
        this);
    // NamesByHand uses the same engine object as the background work, so running work is cancelled
    // before it changes anything.
    myNamesByHand->setBeforeChange([this] { cancelWork(); });
    myProgress = std::make_unique<RunProgress>(myPidIndicator);
    setUpWorkProgress();
    myPreviewTimer = new QTimer(this);
    myPreviewTimer->setSingleShot(true);
    myPreviewTimer->setInterval(previewAsYouTypeDelayMs);
    connect(myPreviewTimer, &QTimer::timeout, this, [this] { previewNewNames(PreviewTrigger::Typing); });
    mySaveTimer = new QTimer(this);
    // Starting a single-shot timer that already runs begins its wait again, which is what turns a
    // run of changes into one save.
    mySaveTimer->setSingleShot(true);
    mySaveTimer->setInterval(saveSettingsDelayMs);
    connect(mySaveTimer, &QTimer::timeout, this, &VelnoController::saveSettings);
    connectActions();
    // Covers a quit that did not come through terminate; if it did, this second call finds
    // myBTerminated set and returns.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &VelnoController::applicationWillTerminate);
}

VelnoController::~VelnoController()
{
    // Its thread stops before anything it might still ask goes, and the
    // cursor is given back.
    cancelWork();
    // A std::thread that is still joinable when it is destroyed ends the program, so it is waited
    // for here.
    if (myListDropper.joinable()) {
        myListDropper.join();
    }
    // Only the pointer is dropped: the dialog is a child of the main window, which Qt deletes
    // along with its parent.
    myOpenPanel = nullptr;
    myShell.reset();
}

// Needs every part to exist already, since it dereferences the shell, the table model, the panels
// and the recipe steps; the constructor therefore calls it near its end.
void VelnoController::connectActions()
{
    WindowShell& shell = *myShell;
    connect(&shell, &WindowShell::windowWillClose, this, &VelnoController::windowWillClose);
    connect(&shell, &WindowShell::windowDidResignKey, this, &VelnoController::windowDidResignKey);
    connect(shell.action("actionOpen"), &QAction::triggered, this, &VelnoController::openFiles);
    connect(shell.action("actionClearList"), &QAction::triggered, this, &VelnoController::clearList);
    myActionUndoLastRename = shell.action("actionUndoLastRename");
    connect(myActionUndoLastRename, &QAction::triggered, this, &VelnoController::undoLastRename);
    // The cast is unchecked, here and for the two buttons below: each name must belong to a
    // QPushButton in the shell.
    connect(static_cast<QPushButton*>(shell.widget("myBtnOpen")), &QPushButton::clicked, this,
        &VelnoController::openFiles);
    connect(static_cast<QPushButton*>(shell.widget("myBtnClearList")), &QPushButton::clicked, this,
        &VelnoController::clearList);
    connect(static_cast<QPushButton*>(shell.widget("myBtnShowNewNames")), &QPushButton::clicked, this,
        &VelnoController::showNewNames);

    // From here on, drops on the window arrive at performDragToWindowOperation.
    myWindowMain->setDelegate(this);
    myTblviewFilesList->setModel(myTableModel);
    shell.setUpEmptyListHint(myTableModel);
    connect(myTableModel, &QAbstractItemModel::modelReset, this, &VelnoController::updateUndoShortcut);
    // Sets the starting state; later updates come with the model's resets.
    updateUndoShortcut();

    // activated is sent for a choice by the user and not for setCurrentIndex. The tag stored with
    // the item is passed on, not its position.
    connect(myPubtnRenamingMethods, &QComboBox::activated, this,
        [this](int index) { setRenameMethod(myPubtnRenamingMethods->itemData(index).toInt()); });
    // For the same reason, the setCurrentIndex(0) after an intake resets this popup without
    // sorting the list.
    connect(myPubtnSeqNumSort, &QComboBox::activated, this,
        [this](int index) { sortFilesOfList(myPubtnSeqNumSort->itemData(index).toInt()); });
    // clicked does not follow setChecked, so a state put into the box by code does not reach the
    // engine through this connection. The same holds for the three boxes below.
    connect(myBtnAddFiles, &QCheckBox::clicked, this, [this] { setAddFiles(stateOf(myBtnAddFiles) == 1); });
    connect(
        myBtnAddFolders, &QCheckBox::clicked, this, [this] { setAddFolders(stateOf(myBtnAddFolders) == 1); });
    connect(myBtnRecursingFolder, &QCheckBox::clicked, this,
        [this] { setRecurseFolder(stateOf(myBtnRecursingFolder) == 1); });
    connect(myBtnSeqNumPreserveExtension, &QCheckBox::clicked, this,
        [this] { preserveExtensionOfSequentialNumbering(stateOf(myBtnSeqNumPreserveExtension) == 1); });
    connect(myBtnRenameNow, &QPushButton::clicked, this, &VelnoController::renameActually);
    connect(myNamesByHand, &NamesByHand::namesChanged, this, &VelnoController::namesByHandDidChange);
    connect(myNamesByHand, &NamesByHand::methodNamesWanted, this, &VelnoController::listChanged);
    connect(myNamesByHand, &NamesByHand::reported, this, [this](const QString& report) {
        myTxtfldStatusMessage->setText(report);
        showErrorText(report);
    });
    connect(myMethodPanels, &MethodPanels::inputChanged, this, [this] {
        // While a step is selected, the panel edits it.
        myRecipeSteps->setSelectedStep(myMethodPanels->currentStep());
        // Comes after the step was updated, so that a recipe read from here on already has the
        // panel's new values.
        namesInputChanged();
    });
    connect(myRecipeSteps, &RecipeSteps::addRequested, this,
        [this] { myRecipeSteps->addStep(myMethodPanels->currentStep()); });
    connect(myRecipeSteps, &RecipeSteps::stepsChanged, this, &VelnoController::namesInputChanged);
    connect(myRecipeSteps, &RecipeSteps::stepSelected, this,
        [this](const RenameStep& step) { myMethodPanels->showStep(step); });
    connect(myRecipeSteps, &RecipeSteps::failed, this, [this](const QString& message) {
        showErrorText(localizedStringForKey(QStringLiteral("ErrMessagePreset")).arg(message));
    });
    // The main window is no dialog, so its default button needs this: Return
    // in a field of the panels does what the button does.
    for (QLineEdit* field : myBoxSettings->findChildren<QLineEdit*>()) {
        // Only the fields that exist at this moment are found; one added to the box later needs
        // its own connection.
        connect(field, &QLineEdit::returnPressed, this, &VelnoController::showNewNames);
    }
    connect(myBtnPrefPreviewAsYouType, &QCheckBox::toggled, this, &VelnoController::namesInputChanged);
    // Unlike clicked, valueChanged also follows changes by code, so a stored opacity that moves
    // the slider is applied to the windows as well. A slider at 85 gives 0.85.
    connect(mySldrPrefOpaqueLevel, &QSlider::valueChanged, this,
        [this] { setOpaqueLevelOfWindows(sliderFloatValue(mySldrPrefOpaqueLevel)); });
}

// --- Start-up and termination ---

void VelnoController::awakeFromNib()
{
    myWindowMain->registerForDraggedTypes({ uriListType });
    setButtonToTableView();

    // The presence of the settings file separates a later start from the first one, which gets the
    // panel with tag 0 and a starting list of extensions.
    const bool storeExists = FileManager::defaultManager().fileExistsAtPath(myUserDefaults->storeFilePath());
    if (storeExists) {
        loadPrefs();
        // Done before the window is shown, so that it appears in its stored place rather than
        // jumping there.
        myShell->restoreWindowFrames(*myUserDefaults);
    } else {
        setRenamingKindViewToBox(0);
        myExtensions->setEntries({ QStringLiteral("jpg"), QStringLiteral("gif"), QStringLiteral("png"),
            QStringLiteral("mov"), QStringLiteral("mpg"), QStringLiteral("mp3"), QStringLiteral("txt"),
            QStringLiteral("html") });
    }

    myShell->showMainWindow();
    myShell->applyDonationRule(*myUserDefaults, myLaunchTimeSource());
    // From here on a change is the user's, and worth keeping at once.
    mySettings->watch(this, [this] { settingChanged(); });
}

void VelnoController::settingChanged()
{
    if (!myBTerminated) {
        // Restarts the wait: changes at 0, 300 and 900 ms lead to a single save at about 1900 ms.
        // After termination no new save is started.
        mySaveTimer->start();
    }
}

void VelnoController::saveSettings()
{
    // The frames go into the store first, so they are there when writePrefs runs.
    myShell->saveWindowFrames(*myUserDefaults);
    writePrefs();
}

void VelnoController::applicationWillTerminate()
{
    // A quit can come here twice, through terminate and through aboutToQuit; only the first call
    // saves.
    if (myBTerminated) {
        return;
    }
    cancelWork();
    // Set before saving, so that a change reported during the save cannot start the timer again.
    myBTerminated = true;
    // The save below covers whatever the timer was still waiting to write.
    mySaveTimer->stop();
    saveSettings();
}

void VelnoController::terminate()
{
    // The settings are saved before the handler is called, so they do not depend on how it ends
    // the program. With an empty handler only the saving happens.
    applicationWillTerminate();
    if (myQuitHandler) {
        myQuitHandler();
    }
}

void VelnoController::windowWillClose(const QWidget* window)
{
    // Closing the main window ends the program; other windows may close without effect here.
    if (WindowShell::frameAutosaveName(window) == mainWindowName) {
        terminate();
    }
}

void VelnoController::windowDidResignKey(const QWidget* window)
{
    if (WindowShell::frameAutosaveName(window) == prefsWindowName) {
        // Text typed into the extension list is taken over when the preferences lose the focus.
        // The settings store the parsed list, so before this they would still hold the old
        // entries.
        setExtensionsListToArray();
    }
}

// --- Paths into the list ---

bool VelnoController::callingEngine(const std::function<void()>& call)
{
    // Keeps exceptions of the engine from reaching Qt's event loop, which must not be unwound by
    // them. The user gets a message and the caller gets false, so it can leave out the steps that
    // rely on the call.
    try {
        call();
        return true;
    } catch (const std::exception& error) {
        showErrorText(localizedStringForKey(QStringLiteral("ErrMessageEngineFailure")) + u'\n'
            + QString::fromLocal8Bit(error.what()));
    } catch (...) {
        // Something thrown that is no std::exception carries no text to show, so the general
        // message stands alone.
        showErrorText(localizedStringForKey(QStringLiteral("ErrMessageEngineFailure")));
    }
    return false;
}

// Sorts the paths into present and missing ones, adds the present ones to a copy of the engine in
// the background, and reports the result once that list is taken over. The call returns before the
// rows are in the list.
void VelnoController::addSourcePaths(const QStringList& absolutePaths)
{
    // A running intake is not cancelled, since that would lose the paths it is adding; the new
    // ones are put in the queue behind it.
    if (myWork && myWorkKind == WorkKind::Intake) {
        myPendingIntake += absolutePaths;
        return;
    }
    // A preview running makes names for the list as it was.
    cancelWork();
    // A path that is not there (a command line's typo) would become a row
    // that previews as valid and fails at Rename.
    QStringList present;
    QStringList missing;
    bool anyFolder = false;
    bool anyFile = false;
    FileManager& fileManager = FileManager::defaultManager();
    // The look at the file system runs inside callingEngine, so an exception becomes a message and
    // leaves checked false.
    const bool checked = callingEngine([&] {
        for (const QString& path : absolutePaths) {
            bool isDirectory = false;
            if (fileManager.fileExistsAtPath(path, &isDirectory)) {
                present.append(path);
                (isDirectory ? anyFolder : anyFile) = true;
            } else {
                missing.append(path);
            }
        }
    });
    // No intake is started after a failed check, not even for the paths already found present.
    if (!checked) {
        myPubtnSeqNumSort->setCurrentIndex(0);
        myProgress->reset();
        listChanged();
        return;
    }
    // Compared with the count afterwards: 5 rows before and 5 after, with at least one path
    // present, means that nothing was added.
    const int rowsBefore = myFrRenamer->countOfAddedPaths();
    startWork(
        WorkKind::Intake,
        [present](FilesRenamer& copy) {
            // Works on the copy it is given and on captured values only, so it shares no list with
            // the window while it runs.
            copy.addAbsoluteSourcePaths(present);
            return 0;
        },
        [this, present, missing, anyFolder, anyFile, rowsBefore](EngineWork& work) {
            // A failed intake added nothing: the list, its order and its
            // preview are as they were.
            if (!takeListOfWork(work)) {
                return;
            }
            myPubtnSeqNumSort->setCurrentIndex(0);
            myProgress->reset();
            listChanged();
            QString message = intakeMessage(missing,
                !present.isEmpty() && myFrRenamer->countOfAddedPaths() == rowsBefore, anyFolder, anyFile);
            const FilesRenamer::IntakeSkips& skips = myFrRenamer->intakeSkips();
            if (!skips.isEmpty()) {
                // The skip counts follow any earlier sentence after a space. Chaining arg is fine
                // here, since numbers bring in no new placeholders.
                message += (message.isEmpty() ? QString() : QStringLiteral(" "))
                    + localizedStringForKey(QStringLiteral("MessageIntakeSkipped"))
                          .arg(skips.hidden.size())
                          .arg(skips.unreadable.size())
                          .arg(skips.unreadableInWalks);
            }
            myStrIntakeNote = message;
            // Set after listChanged, so this message is the one left in the status line.
            myTxtfldStatusMessage->setText(message);
        },
        false);
}

QString VelnoController::intakeMessage(
    const QStringList& missing, bool nothingAdded, bool anyFolder, bool anyFile) const
{
    QStringList parts;
    // A single missing path is named in full; several are only counted, which keeps the line
    // short.
    if (missing.size() == 1) {
        parts << localizedStringForKey(QStringLiteral("MessageNotFoundOne")).arg(missing.first());
    } else if (missing.size() > 1) {
        parts << localizedStringForKey(QStringLiteral("MessageNotFoundMany"))
                     .arg(QLocale().toString(missing.size()));
    }
    // Folders are looked at first, so with both kinds given and all switches off the folder
    // message is shown. A folder while recursion is on does not count as kept out by its switch,
    // because its contents could still be added. A missing path plus such a refused folder gives
    // two sentences joined by a space.
    if (nothingAdded) {
        // Say which switch kept the items out, when one did.
        if (anyFolder && !myFrRenamer->addingFolders() && !myFrRenamer->recursingFolder()) {
            parts << localizedStringForKey(QStringLiteral("MessageNothingAddedFolders"));
        } else if (anyFile && !myFrRenamer->addingFiles()) {
            parts << localizedStringForKey(QStringLiteral("MessageNothingAddedFiles"));
        } else {
            parts << localizedStringForKey(QStringLiteral("MessageNothingAdded"));
        }
    }
    return parts.join(u' ');
}

bool VelnoController::openFile(const QString& absolutePath)
{
    addSourcePaths({ absolutePath });
    // True says that the path was accepted for intake, not that it was added; a missing file is
    // reported in the status line.
    return true;
}

void VelnoController::openFiles()
{
    // One dialog at a time: a second request brings the open one to the front.
    if (myOpenPanel) {
        myOpenPanel->raise();
        return;
    }
    myOpenPanel = new FilesAndFoldersDialog(myWindowMain);
    // The dialog deletes itself after closing, so openPanelDidEnd has to clear myOpenPanel or the
    // next request would use a dead pointer.
    myOpenPanel->setAttribute(Qt::WA_DeleteOnClose);
    // Room for the name, size, kind and date columns, in the folder last
    // chosen from.
    myOpenPanel->resize(myOpenPanel->sizeHint().expandedTo(QSize(860, 540)));
    // A folder since removed or unmounted leaves the dialog where it opens
    // by itself.
    bool isFolder = false;
    if (const QString& folder = mySettings->lastOpenFolder();
        !folder.isEmpty() && FileManager::defaultManager().fileExistsAtPath(folder, &isFolder) && isFolder) {
        myOpenPanel->setDirectory(folder);
    }
    // The connection captures this dialog itself, whatever myOpenPanel points to when it finishes.
    FilesAndFoldersDialog* panel = myOpenPanel;
    connect(panel, &QDialog::finished, this, [this, panel](int result) { openPanelDidEnd(panel, result); });
    // open returns at once; the choice arrives later through finished.
    panel->open();
}

void VelnoController::openPanelDidEnd(FilesAndFoldersDialog* panel, int returnCode)
{
    // Cleared only for its own dialog, so a late finish cannot drop the pointer to a newer one.
    if (panel == myOpenPanel) {
        myOpenPanel = nullptr;
    }
    if (returnCode == QDialog::Accepted) {
        if (const QString folder = panel->directory().absolutePath();
            folder != mySettings->lastOpenFolder()) {
            mySettings->setLastOpenFolder(folder);
            // The folder has no control that watch could observe, so the save must be started by
            // hand.
            settingChanged();
        }
        addSourcePaths(panel->filenames());
    }
}

bool VelnoController::performDragToWindowOperation(const QMimeData* data)
{
    // URIs that name no local file are dropped in the conversion, so the list passed on may be
    // empty; the drop still counts as taken.
    addSourcePaths(localPathsFromUriList(data->data(uriListType)));
    return true;
}

void VelnoController::clearList()
{
    // Work still running could otherwise bring back its own copy of the list after the clearing.
    cancelWork();
    // The clearing runs as a callback of the model's reload. callingEngine sits inside it, so an
    // engine exception does not pass through the model.
    myTableModel->reloadData([this] { callingEngine([this] { myFrRenamer->clearRenamedPathPairs(); }); });
    // The note describes the last intake, whose rows are now gone.
    myStrIntakeNote.clear();
    listChanged();
}

// --- Link commands and windows ---

void VelnoController::checkTheWebsite()
{
    myShell->openLocalizedUrl(QStringLiteral("CheckWebURL"));
}

void VelnoController::doUNICEF(int tag)
{
    myShell->doUNICEF(tag);
}

void VelnoController::showPreferences()
{
    myShell->showPreferences();
}

void VelnoController::showDonation()
{
    myShell->showDonation();
}

void VelnoController::showErrorText(const QString& text)
{
    myShell->showErrorText(text);
}

void VelnoController::okayErrorMessageWindow()
{
    myShell->okayErrorMessageWindow();
}

// --- Method panels and the intake switches ---

void VelnoController::setRenameMethod(int tag)
{
    // The tag is the popup item's stored data. The first start reaches the same place directly
    // with tag 0.
    setRenamingKindViewToBox(tag);
}

void VelnoController::setRenamingKindViewToBox(int tag)
{
    myMethodPanels->showPanel(tag);
}

void VelnoController::setAddFiles(bool on)
{
    // Changes only the engine's switch, as the next two setters do; no new intake or preview is
    // started here.
    myFrRenamer->setAddingFiles(on);
}

void VelnoController::setAddFolders(bool on)
{
    myFrRenamer->setAddingFolders(on);
}

void VelnoController::setRecurseFolder(bool on)
{
    myFrRenamer->setRecursingFolder(on);
}

void VelnoController::preserveExtensionOfSequentialNumbering(bool on)
{
    // Inverted on purpose: while the extension is preserved, the panel's control for a new
    // extension has nothing to act on and is disabled.
    myMethodPanels->setSequentialExtensionEnabled(!on);
}

} // namespace velno
