#pragma once

#include "app/FilesTableModel.h"
#include "app/TransparentDraggedWindow.h"
#include "model/RenamedPathPairContainerDelegate.h"
#include "strings/StringsManager.h"

#include <QObject>
#include <QStringList>

#include <ctime>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;
class QTableView;

namespace velno {

class FilesAndFoldersDialog;
class FilesRenamer;
class SequentialNumberChecker;
class Stepper;
class UserDefaults;

// Runs the whole user interface: the application's delegate, the delegate of
// its windows, the data source of the file table and of the two extension
// combo boxes, the target of every control.
//
// Qt stands in for the desktop framework the design was made for:
// - application loop: QApplication; main() builds the controller, calls
//   awakeFromNib() and opens the command-line paths, then runs exec();
// - opening documents: the paths of the command line (a .desktop entry's %F);
// - window delegate: an event filter on each window for QEvent::Close and
//   QEvent::WindowDeactivate; a window's "frameAutosaveName" property names it;
// - sheets: window-modal dialogs opened with QDialog::open(), which returns at
//   once, so nothing here ever blocks in a nested event loop;
// - dropping: TransparentDraggedWindow (QMainWindow) with text/uri-list;
// - table data source: FilesTableModel over a QTableView;
// - combo box data source: editable QComboBox, refilled from the list, with
//   our own inline completion;
// - controls: QCheckBox, QRadioButton, QLineEdit with a Stepper, QComboBox
//   whose items carry their tags as item data (Qt::UserRole);
// - delayed call: QTimer::singleShot;
// - defaults store: UserDefaults (QSettings, ini format);
// - localized strings: qtTrId over an ID-based translation;
// - workspace: QDesktopServices::openUrl.
//
// Outlets are public, non-owning pointers into the windows, which the
// controller owns as the loaded interface files.
class VelnoController : public QObject,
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

    // Method panels and the intake switches.
    void setRenamingKindViewToBox(int tag);
    void showErrorMessageOfPathPairState(int state);
    void endOneRenaming() override;
    // Runs 1.5 s after a rename run: clears the list or quits, as the
    // preferences say, unless the run failed for some item.
    void careForSomethingAfterRenaming();
    RowMark markOfRow(int row) const override;

    // File table.
    void setButtonToTableView();
    int numberOfRowsInTableView() const override;
    QVariant objectValueForTableColumn(const QString& column, int row) const override;
    void setObjectValue(const QVariant& value, const QString& column, int row) override;
    void willDisplayCell(TableCell* cell, const QString& column, int row) const override;
    FilesTableModel* tableModel() const { return myTableModel; }

    // Preferences and the extension list.
    void loadPrefs();
    void writePrefs();
    void setOpaqueLevelOfWindowsToFloatValue(float value);
    void setExtensionsListToArray();
    void setExtensionsListToTextView();
    void setExtensionsListToComboBox();
    int numberOfItemsInComboBox() const;
    QString objectValueForItemAtIndex(int index) const;
    QString completedString(const QString& typed) const;
    const QStringList& extensionsList() const { return myAExtensionsList; }

    FilesRenamer& renamer() const { return *myFrRenamer; }
    UserDefaults& userDefaults() const { return *myUserDefaults; }

    // Test hooks: what terminate() does after saving, and the clock that
    // seeds the donation draw.
    void setQuitHandler(std::function<void()> handler) { myQuitHandler = std::move(handler); }
    void setLaunchTimeSource(std::function<std::time_t()> source) { myLaunchTimeSource = std::move(source); }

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

signals:
    // At the end of careForSomethingAfterRenaming(), whatever it did; tests
    // wait on it.
    void caredForSomethingAfterRenaming();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadInterface();
    void connectActions();
    void linkStepper(QLineEdit* field, Stepper* stepper);
    void setUpExtensionComboBox(QComboBox* comboBox);
    void completeTypedText(QComboBox* comboBox, const QString& typed);
    void showErrorText(const QString& text);
    // Ctrl+Z undoes the last rename only while the list is empty.
    void updateUndoShortcut();
    void openLocalizedUrl(const QString& key);
    void setUpEmptyListHint();
    void restoreWindowFrames();
    void saveWindowFrames();
    void applyDonationRule();
    void restoreNumberField(const QString& key, QLineEdit* field, Stepper* stepper);
    float sliderFloatValue() const;
    // Runs an engine call; whatever it throws becomes a message on the main
    // window instead of reaching Qt's event loop. False when it threw.
    bool callingEngine(const std::function<void()>& call);
    // Preview and rename run (VelnoControllerPreview.cpp).
    void setUpPreview();
    int makeNewNames(int tag);
    void drawProgressIfChanged();
    // Gives the bar the steps counted since it was last set.
    void showAllProgressSteps();

public:
    // Outlets, in the order of the interface's inventory.
    QDialog* myWindowErrorMessage = nullptr;
    TransparentDraggedWindow* myWindowMain = nullptr;
    QWidget* myWindowPreferences = nullptr;
    QWidget* myWindowDonation = nullptr;
    QWidget* myViewRemoveExtension = nullptr;
    QWidget* myViewAddCharacters = nullptr;
    QWidget* myViewAddOrReplaceExtension = nullptr;
    QWidget* myViewSequentialNumber = nullptr;
    QWidget* myViewRemoveCharactersFromBegginningOrEnd = nullptr;
    QWidget* myViewFindAndReplace = nullptr;
    QWidget* myViewRemoveCharactersAtRange = nullptr;
    QWidget* myViewChangeCases = nullptr;
    QGroupBox* myBoxSettings = nullptr;
    QCheckBox* myBtnAddFiles = nullptr;
    QCheckBox* myBtnAddFolders = nullptr;
    QCheckBox* myBtnRecursingFolder = nullptr;
    QPushButton* myBtnRenameNow = nullptr;
    QProgressBar* myPidIndicator = nullptr;
    QComboBox* myPubtnRenamingMethods = nullptr;
    QTableView* myTblviewFilesList = nullptr;
    QLabel* myTxtfldStatusMessage = nullptr;
    QRadioButton* myBtnclPrefClearListAutomatically = nullptr;
    QRadioButton* myBtnclPrefQuitApplication = nullptr;
    QPlainTextEdit* myTxtviewPrefExtensionsList = nullptr;
    QSlider* mySldrPrefOpaqueLevel = nullptr;
    QLabel* myTxtfldErrorMessage = nullptr;
    QCheckBox* myBtnChangeCasesPreserveExtension = nullptr;
    QCheckBox* myBtnRemvCharRangePreserveExtension = nullptr;
    QRadioButton* myBtnclRemvCharRangeFromEnd = nullptr;
    QRadioButton* myBtnclRemvCharRangeFromBeginning = nullptr;
    Stepper* myStprRemvCharRangeFromNumber = nullptr;
    Stepper* myStprRemvCharRangeNumOfChars = nullptr;
    QLineEdit* myTxtfldRemvCharRangeFromNumber = nullptr;
    QLineEdit* myTxtfldRemvCharRangeNumOfChars = nullptr;
    QCheckBox* myBtnFindRepCaseInsensitive = nullptr;
    QCheckBox* myBtnFindRepPreserveExtension = nullptr;
    QCheckBox* myBtnFindRepRegularExpression = nullptr;
    QCheckBox* myBtnFindRepReplaceAllFound = nullptr;
    QLineEdit* myTxtfldFindRepFindString = nullptr;
    QLineEdit* myTxtfldFindRepReplaceString = nullptr;
    QCheckBox* myBtnRemvCharBegOrEndPreserveExtension = nullptr;
    Stepper* myStprRemvCharBegOrEndNumberOfChars = nullptr;
    QLineEdit* myTxtfldRemvCharBegOrEndNumberOfChars = nullptr;
    QCheckBox* myBtnSeqNumPreserveExtension = nullptr;
    QCheckBox* myBtnSeqNumSameFigures = nullptr;
    QComboBox* myCmbboxSeqNumExtension = nullptr;
    QComboBox* myPubtnSeqNumSort = nullptr;
    Stepper* myStprSeqNumFirstNumber = nullptr;
    Stepper* myStprSeqNumLeastFigures = nullptr;
    Stepper* myStprSeqNumStepValue = nullptr;
    QLineEdit* myTxtfldSeqNumFirstNumber = nullptr;
    QLineEdit* myTxtfldSeqNumLeastFigures = nullptr;
    QLineEdit* myTxtfldSeqNumPrefix = nullptr;
    QLineEdit* myTxtfldSeqNumStepValue = nullptr;
    QLineEdit* myTxtfldSeqNumSuffix = nullptr;
    QComboBox* myCmboxAddOrRepExtExtension = nullptr;
    QLineEdit* myTxtfldAddCharCharacters = nullptr;

private:
    // Owned, in the order they are made.
    std::unique_ptr<FilesRenamer> myFrRenamer;
    QStringList myAExtensionsList;
    StringsManager mySmManager;
    std::unique_ptr<UserDefaults> myUserDefaults;
    FilesTableModel* myTableModel = nullptr;
    // The content of myBoxSettings, one page per panel.
    QStackedWidget* myStackSettings = nullptr;
    FilesAndFoldersDialog* myOpenPanel = nullptr;
    QMessageBox* myUndoConfirmation = nullptr;
    QAction* myActionUndoLastRename = nullptr;
    // Shown over the table while the list is empty.
    QLabel* myEmptyListHint = nullptr;
    // The loaded interface files; destroyed first, before what they show.
    std::unique_ptr<TransparentDraggedWindow> myMainWindowOwner;
    std::unique_ptr<QWidget> myPreferencesOwner;
    std::unique_ptr<QWidget> myDonationOwner;

    std::function<void()> myQuitHandler;
    std::function<std::time_t()> myLaunchTimeSource;
    bool myBTerminated = false;

    // Preview and rename run.
    SequentialNumberChecker* mySequentialNumberChecker = nullptr;
    // The progress bar as it was last drawn: filled length and text.
    int myIDrawnProgress = -1;
    QString myStrDrawnProgress;
    // The run's steps, ahead of the bar's value between redraws, and the
    // value this controller last gave the bar.
    int myIProgressSteps = 0;
    int myIProgressValueShown = -1;
    // The table marks what the last run did until the next preview.
    bool myBShowingRunOutcomes = false;
    bool myBLastRunFailed = false;
};

} // namespace velno
