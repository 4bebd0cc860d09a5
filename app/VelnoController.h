#pragma once

#include "app/FilesTableModel.h"
#include "app/MethodRequest.h"
#include "app/Outlets.h"
#include "app/TransparentDraggedWindow.h"
#include "engine/Recipe.h"
#include "model/RenamedPathPairContainerDelegate.h"

#include <QObject>
#include <QStringList>

#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

class QAction;
class QMessageBox;
class QPushButton;
class QTimer;

namespace velno {

class EngineWork;
class ExtensionList;
class FilesAndFoldersDialog;
class FilesRenamer;
class MethodPanels;
class RecipeSteps;
class NamesByHand;
class RunProgress;
class SettingsBinding;
class UserDefaults;
class WindowShell;

// The owner of the user interface: the application's delegate, the data
// source of the file table and the target of the commands. It makes the
// parts of the window and wires them:
// - WindowShell loads the windows and fills in the outlets (inherited from
//   Outlets, so each is reachable here by its name), and answers for the
//   windows' frames, the error sheet, the donation window and the links;
// - MethodPanels shows the Method popup's panel and reads it into one
//   request; ExtensionList is the data source of the two extension boxes;
// - SettingsBinding loads and saves the settings from one table;
// - RunProgress draws the progress bar of a rename run.
//
// Qt stands in for the desktop framework the design was made for:
// - application loop: QApplication; main() builds the controller, calls
//   awakeFromNib() and opens the command-line paths, then runs exec();
// - opening documents: the paths of the command line (a .desktop entry's %F);
// - sheets: window-modal dialogs opened with QDialog::open(), which returns at
//   once, so nothing here ever blocks in a nested event loop;
// - dropping: TransparentDraggedWindow (QMainWindow) with text/uri-list;
// - table data source: FilesTableModel over a QTableView;
// - controls: QCheckBox, QRadioButton, QLineEdit with a Stepper, QComboBox
//   whose items carry their tags as item data (Qt::UserRole);
// - delayed call: QTimer::singleShot;
// - defaults store: UserDefaults (QSettings, ini format);
// - localized strings: qtTrId over an ID-based translation;
// - workspace: QDesktopServices::openUrl.
class VelnoController : public QObject,
                        public Outlets,
                        public RenamedPathPairContainerDelegate,
                        public DragToWindowDelegate,
                        public FilesTableDataSource
{
    Q_OBJECT

public:
    VelnoController();
    ~VelnoController() override;

    // Start-up, once, after construction.
    void awakeFromNib();
    void applicationDidFinishLaunching() { }
    // Saves the settings; runs once however termination is reached.
    void applicationWillTerminate();
    // A document opened with the application; always true.
    bool openFile(const QString& absolutePath);
    void windowWillClose(const QWidget* window);
    void windowDidResignKey(const QWidget* window);

    // Ends the application: saves, then quits the event loop (or calls the
    // quit handler set for tests).
    void terminate();

    void addSourcePaths(const QStringList& absolutePaths);
    bool performDragToWindowOperation(const QMimeData* data) override;
    void openPanelDidEnd(FilesAndFoldersDialog* panel, int returnCode);
    // The open panel showing now, if any.
    FilesAndFoldersDialog* openPanel() const { return myOpenPanel; }

    // Edit > Undo Last Rename: the confirmation showing now, if any, and
    // what its answer does (QMessageBox::Ok undoes).
    QMessageBox* undoConfirmation() const { return myUndoConfirmation; }
    void undoConfirmationDidEnd(int returnCode);

    // Method panels, preview and run.
    void setRenamingKindViewToBox(int tag);
    // Who asked for a preview: the command (button, Return) or the timer of
    // "Preview as you type".
    enum class PreviewTrigger
    {
        Command,
        Typing,
    };
    // The one way to a preview: reads the panels into a request, computes
    // the names, and shows what came out.
    void previewNewNames(PreviewTrigger trigger);
    // Computes the new names RECIPE asks for on a copy of the list (see
    // EngineWork); the table shows them, through previewDidEnd, once they
    // are all there.
    void computeNewNames(const Recipe& recipe, PreviewTrigger trigger);
    // What a preview's run result does to the window: the rename button, the
    // rows' reasons and the status line's summary, and for the command the
    // error sheet of a result that refuses the run.
    void previewDidEnd(const Recipe& recipe, int result, PreviewTrigger trigger);
    // What a preview runs now: the steps list, or the method panel alone
    // while the list has no step.
    Recipe currentRecipe() const;
    // The settings key of the steps list; a start restores it.
    static inline const QString recipeStepsKey = QStringLiteral("RecipeSteps");
    bool newNamesStale() const override;
    void showErrorMessageOfPathPairState(int state);
    bool anyRowRegexTimedOut() const;
    void endOneRenaming() override;
    // Runs a moment after a rename run (afterRenamingDelay()): clears the
    // list or quits, as the preferences say, unless the run failed for some
    // item.
    void careForSomethingAfterRenaming();
    RowMark markOfRow(int row) const override;
    RowMark markOfPreviewRow(int row) const;

    // File table.
    void setButtonToTableView();
    int numberOfRowsInTableView() const override;
    QVariant objectValueForTableColumn(const QString& column, int row) const override;
    void setObjectValue(const QVariant& value, const QString& column, int row) override;
    void willDisplayCell(TableCell* cell, const QString& column, int row) const override;
    QString editTextForTableColumn(const QString& column, int row) const override;
    bool isNewNameSetByHand(int row) const override;
    FilesTableModel* tableModel() const { return myTableModel; }

    // Preferences and the extension list.
    void loadPrefs();
    void writePrefs();
    void setOpaqueLevelOfWindowsToFloatValue(float value);
    void setExtensionsListToArray();
    void setExtensionsListToTextView();
    void setExtensionsListToComboBox();
    QString completedString(const QString& typed) const;
    const QStringList& extensionsList() const;

    FilesRenamer& renamer() const { return *myFrRenamer; }
    UserDefaults& userDefaults() const { return *myUserDefaults; }
    WindowShell& shell() const { return *myShell; }
    MethodPanels& methodPanels() const { return *myMethodPanels; }
    RecipeSteps& recipeSteps() const { return *myRecipeSteps; }
    NamesByHand& namesByHand() const { return *myNamesByHand; }
    ExtensionList& extensions() const { return *myExtensions; }
    const SettingsBinding& settingsBinding() const { return *mySettings; }

    // Test hooks: what terminate() does after saving, the clock that seeds
    // the donation draw, and how long the window waits after a run.
    void setQuitHandler(std::function<void()> handler) { myQuitHandler = std::move(handler); }
    void setLaunchTimeSource(std::function<std::time_t()> source) { myLaunchTimeSource = std::move(source); }
    void setAfterRenamingDelay(std::chrono::milliseconds delay) { myAfterRenamingDelay = delay; }
    std::chrono::milliseconds afterRenamingDelay() const { return myAfterRenamingDelay; }
    // How long "Preview as you type" waits after the last change.
    QTimer* previewTimer() const { return myPreviewTimer; }

    // A preview or an intake runs on a copy of the list, on a thread of its
    // own. The window waits for it this long (milliseconds::max(): to its
    // end), so that a short one shows its outcome at once; a longer one goes
    // on while the window answers, and shows its progress and the Cancel
    // button after the show delay (half a second: a shorter one would
    // flicker).
    void setForegroundWait(std::chrono::milliseconds wait) { myForegroundWait = wait; }
    void setShowWorkDelay(std::chrono::milliseconds delay);
    bool workRunning() const { return bool(myWork); }
    QPushButton* cancelWorkButton() const { return myBtnCancelWork; }
    // How long a changed setting waits to be written, with the changes
    // after it.
    QTimer* saveTimer() const { return mySaveTimer; }

public slots:
    void openFiles();
    void clearList();
    void checkTheWebsite();
    void doUNICEF(int tag);
    void showPreferences();
    void showDonation();
    void setRenameMethod(int tag);
    void showNewNames();
    void renameActually();
    void undoLastRename();
    void okayErrorMessageWindow();
    void setAddFiles(bool on);
    void setAddFolders(bool on);
    void setRecurseFolder(bool on);
    void preserveExtensionOfSequentialNumbering(bool on);
    void sortFilesOfList(int tag);
    void setOpaqueLevelOfWindows(float value);
    // Stops the preview or intake running; the list stays as it was
    // before it, and so does what the window says of the list.
    void cancelWork();

signals:
    // At the end of careForSomethingAfterRenaming(), whatever it did; tests
    // wait on it.
    void caredForSomethingAfterRenaming();
    // A preview or an intake ended, its outcome shown or, cancelled, dropped.
    void workEnded();

private:
    void connectActions();
    // Rows got names by hand (or lost them): the rename button follows the
    // list's run result, as after a preview but without the error sheet.
    void namesByHandDidChange(int result);
    // The method, a field or a switch that feeds the names changed, or the
    // list did: the names shown may no longer be the ones a preview would
    // make.
    void namesInputChanged();
    void listChanged();
    void updateRenameButton();
    // Writes every setting and the window frames now.
    void saveSettings();
    // A kept setting changed: written soon, with every other key.
    void settingChanged();
    // The status line after an intake: what was not found, and why nothing
    // was added when nothing was.
    QString intakeMessage(const QStringList& missing, bool nothingAdded, bool anyFolder, bool anyFile) const;
    void showErrorText(const QString& text);
    // Ctrl+Z undoes the last rename only while the list is empty.
    void updateUndoShortcut();
    // Runs an engine call; whatever it throws becomes a message on the main
    // window instead of reaching Qt's event loop. False when it threw.
    bool callingEngine(const std::function<void()>& call);

    // Background work (see setForegroundWait). JOB runs on a copy of the
    // renamer; END gets the ended work on the main thread, unless the work
    // was cancelled.
    enum class WorkKind
    {
        Preview,
        Intake,
    };
    void setUpWorkProgress();
    void startWork(WorkKind kind, std::function<int(FilesRenamer&)> job, std::function<void(EngineWork&)> end,
        bool busyCursor);
    void endWork();
    // The ended work's list becomes the window's, the table reset around
    // the swap; false (and the list as it was) when the work threw, whose
    // message then shows.
    bool takeListOfWork(EngineWork& work);
    void dropList(std::unique_ptr<FilesRenamer> renamer);
    void showWorkProgress();
    void updateWorkProgress();
    // Hides the progress and the Cancel button, and gives back the cursor.
    void clearWorkProgress();

    // Owned, in the order they are made.
    std::unique_ptr<FilesRenamer> myFrRenamer;
    std::unique_ptr<UserDefaults> myUserDefaults;
    FilesTableModel* myTableModel = nullptr;
    // The windows; destroyed first, before what they show.
    std::unique_ptr<WindowShell> myShell;
    MethodPanels* myMethodPanels = nullptr;
    RecipeSteps* myRecipeSteps = nullptr;
    NamesByHand* myNamesByHand = nullptr;
    ExtensionList* myExtensions = nullptr;
    std::unique_ptr<SettingsBinding> mySettings;
    std::unique_ptr<RunProgress> myProgress;
    FilesAndFoldersDialog* myOpenPanel = nullptr;
    QMessageBox* myUndoConfirmation = nullptr;
    QAction* myActionUndoLastRename = nullptr;

    std::function<void()> myQuitHandler;
    std::function<std::time_t()> myLaunchTimeSource;
    std::chrono::milliseconds myAfterRenamingDelay { 1500 };
    bool myBTerminated = false;

    // The preview the table shows: what it asked and its result; none
    // before the first, after a run, and while the list is empty.
    std::optional<Recipe> myPreviewedRequest;
    int myIPreviewResult = 0;
    bool myBListChangedSincePreview = false;
    bool myBPreviewStale = false;
    QTimer* myPreviewTimer = nullptr;
    QTimer* mySaveTimer = nullptr;
    // The table marks what the last run did until the next preview.
    bool myBShowingRunOutcomes = false;
    bool myBLastRunFailed = false;
    // What the intake passed over when the list was last added to, kept in
    // the status line through the previews that follow.
    QString myStrIntakeNote;

    // The work running, if any, and what it is: for a preview, its recipe
    // and who asked for it.
    std::unique_ptr<EngineWork> myWork;
    WorkKind myWorkKind = WorkKind::Preview;
    Recipe myWorkRecipe;
    PreviewTrigger myWorkTrigger = PreviewTrigger::Command;
    std::function<void(EngineWork&)> myWorkEnd;
    std::chrono::milliseconds myForegroundWait { 25 };
    // Paths dropped or opened while an intake runs, taken in after it; and
    // the preview command given meanwhile.
    QStringList myPendingIntake;
    bool myBPreviewAfterIntake = false;
    QTimer* myWorkShowTimer = nullptr;
    QTimer* myWorkProgressTimer = nullptr;
    QPushButton* myBtnCancelWork = nullptr;
    bool myBWorkCursor = false;
    bool myBWorkShown = false;
    // The status line before the work showed its own, given back on cancel.
    QString myStrStatusBeforeWork;
    // Frees the list a finished work replaced: some milliseconds for a big
    // one, which the window need not stand still for.
    std::thread myListDropper;
};

} // namespace velno
