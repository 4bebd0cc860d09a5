#include "app/VelnoController.h"

#include "app/ControlValues.h"
#include "app/FilesAndFoldersDialog.h"
#include "app/LocalizedStringsTable.h"
#include "app/Stepper.h"
#include "app/UriList.h"
#include "engine/FilesRenamer.h"
#include "platform/FileManager.h"
#include "platform/LocalizedStrings.h"
#include "platform/UserDefaults.h"

#include "ui_DonationWindow.h"
#include "ui_ErrorSheet.h"
#include "ui_MainWindow.h"
#include "ui_PreferencesWindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QUrl>

#include <cstdlib>
#include <exception>

namespace velno {

namespace {

const QString mainWindowName = QStringLiteral("MainWindow");
const QString prefsWindowName = QStringLiteral("PrefsWindow");
const QString uriListType = QStringLiteral("text/uri-list");
constexpr int preferencesVersion = 210;
constexpr int donationOdds = 20;

QString frameAutosaveName(const QWidget* window)
{
    return window ? window->property("frameAutosaveName").toString() : QString();
}

QString windowFrameKey(const QString& autosaveName)
{
    return QStringLiteral("WindowFrames/") + autosaveName;
}

// The interface files list a popup's tags in its "itemTags" property, one per
// item in item order; they become the items' data, which is all the code
// reads.
void applyItemTags(QComboBox* popup)
{
    const QStringList tags = popup->property("itemTags").toString().split(u',', Qt::SkipEmptyParts);
    for (int i = 0; i < popup->count() && i < tags.size(); ++i) {
        popup->setItemData(i, intValueOf(tags.at(i)));
    }
}

} // namespace

VelnoController::VelnoController()
    : myFrRenamer(std::make_unique<FilesRenamer>(this))
    , myUserDefaults(std::make_unique<UserDefaults>())
    , myQuitHandler([] { QCoreApplication::quit(); })
    , myLaunchTimeSource([] { return std::time(nullptr); })
{
    installLocalizedStringsTable();
    myTableModel = new FilesTableModel(this, this);
    loadInterface();
    connectActions();
    connect(qApp, &QCoreApplication::aboutToQuit, this, &VelnoController::applicationWillTerminate);
}

VelnoController::~VelnoController()
{
    // The windows go first, while everything they may still call back into
    // is whole: a window being destroyed still sends events to the filters.
    for (QObject* watched : { static_cast<QObject*>(myWindowMain), static_cast<QObject*>(myWindowPreferences),
             static_cast<QObject*>(myWindowDonation),
             static_cast<QObject*>(myTblviewFilesList->viewport()) }) {
        watched->removeEventFilter(this);
    }
    myEmptyListHint = nullptr;
    myOpenPanel = nullptr;
    myMainWindowOwner.reset();
    myPreferencesOwner.reset();
    myDonationOwner.reset();
}

void VelnoController::loadInterface()
{
    myMainWindowOwner = std::make_unique<TransparentDraggedWindow>();
    myWindowMain = myMainWindowOwner.get();
    Ui::MainWindow main;
    main.setupUi(myWindowMain);
    myBoxSettings = main.myBoxSettings;
    myStackSettings = main.stackSettings;
    myPubtnRenamingMethods = main.myPubtnRenamingMethods;
    myTblviewFilesList = main.myTblviewFilesList;
    myBtnAddFiles = main.myBtnAddFiles;
    myBtnAddFolders = main.myBtnAddFolders;
    myBtnRecursingFolder = main.myBtnRecursingFolder;
    myBtnRenameNow = main.myBtnRenameNow;
    myPidIndicator = main.myPidIndicator;
    myTxtfldStatusMessage = main.myTxtfldStatusMessage;
    myViewRemoveExtension = main.myViewRemoveExtension;
    myViewAddCharacters = main.myViewAddCharacters;
    myViewAddOrReplaceExtension = main.myViewAddOrReplaceExtension;
    myViewSequentialNumber = main.myViewSequentialNumber;
    myViewRemoveCharactersFromBegginningOrEnd = main.myViewRemoveCharactersFromBegginningOrEnd;
    myViewFindAndReplace = main.myViewFindAndReplace;
    myViewRemoveCharactersAtRange = main.myViewRemoveCharactersAtRange;
    myViewChangeCases = main.myViewChangeCases;
    myBtnFindRepCaseInsensitive = main.myBtnFindRepCaseInsensitive;
    myBtnFindRepPreserveExtension = main.myBtnFindRepPreserveExtension;
    myBtnFindRepRegularExpression = main.myBtnFindRepRegularExpression;
    myBtnFindRepReplaceAllFound = main.myBtnFindRepReplaceAllFound;
    myTxtfldFindRepFindString = main.myTxtfldFindRepFindString;
    myTxtfldFindRepReplaceString = main.myTxtfldFindRepReplaceString;
    myBtnSeqNumPreserveExtension = main.myBtnSeqNumPreserveExtension;
    myBtnSeqNumSameFigures = main.myBtnSeqNumSameFigures;
    myCmbboxSeqNumExtension = main.myCmbboxSeqNumExtension;
    myPubtnSeqNumSort = main.myPubtnSeqNumSort;
    myTxtfldSeqNumPrefix = main.myTxtfldSeqNumPrefix;
    myTxtfldSeqNumSuffix = main.myTxtfldSeqNumSuffix;
    myTxtfldSeqNumFirstNumber = main.myTxtfldSeqNumFirstNumber;
    myTxtfldSeqNumStepValue = main.myTxtfldSeqNumStepValue;
    myTxtfldSeqNumLeastFigures = main.myTxtfldSeqNumLeastFigures;
    myStprSeqNumFirstNumber = main.myStprSeqNumFirstNumber;
    myStprSeqNumStepValue = main.myStprSeqNumStepValue;
    myStprSeqNumLeastFigures = main.myStprSeqNumLeastFigures;
    myBtnChangeCasesPreserveExtension = main.myBtnChangeCasesPreserveExtension;
    myTxtfldAddCharCharacters = main.myTxtfldAddCharCharacters;
    myTxtfldRemvCharBegOrEndNumberOfChars = main.myTxtfldRemvCharBegOrEndNumberOfChars;
    myStprRemvCharBegOrEndNumberOfChars = main.myStprRemvCharBegOrEndNumberOfChars;
    myBtnRemvCharBegOrEndPreserveExtension = main.myBtnRemvCharBegOrEndPreserveExtension;
    myTxtfldRemvCharRangeFromNumber = main.myTxtfldRemvCharRangeFromNumber;
    myTxtfldRemvCharRangeNumOfChars = main.myTxtfldRemvCharRangeNumOfChars;
    myStprRemvCharRangeFromNumber = main.myStprRemvCharRangeFromNumber;
    myStprRemvCharRangeNumOfChars = main.myStprRemvCharRangeNumOfChars;
    myBtnclRemvCharRangeFromBeginning = main.myBtnclRemvCharRangeFromBeginning;
    myBtnclRemvCharRangeFromEnd = main.myBtnclRemvCharRangeFromEnd;
    myBtnRemvCharRangePreserveExtension = main.myBtnRemvCharRangePreserveExtension;
    myCmboxAddOrRepExtExtension = main.myCmboxAddOrRepExtExtension;

    // The sheet belongs to the main window, so it moves and closes with it.
    myWindowErrorMessage = new QDialog(myWindowMain);
    Ui::ErrorSheet sheet;
    sheet.setupUi(myWindowErrorMessage);
    myTxtfldErrorMessage = sheet.myTxtfldErrorMessage;
    connect(
        sheet.myBtnErrorMessageOkay, &QPushButton::clicked, this, &VelnoController::okayErrorMessageWindow);

    myPreferencesOwner = std::make_unique<QWidget>();
    myWindowPreferences = myPreferencesOwner.get();
    Ui::PreferencesWindow prefs;
    prefs.setupUi(myWindowPreferences);
    myBtnclPrefClearListAutomatically = prefs.myBtnclPrefClearListAutomatically;
    myBtnclPrefQuitApplication = prefs.myBtnclPrefQuitApplication;
    myTxtviewPrefExtensionsList = prefs.myTxtviewPrefExtensionsList;
    mySldrPrefOpaqueLevel = prefs.mySldrPrefOpaqueLevel;

    myDonationOwner = std::make_unique<QWidget>();
    myWindowDonation = myDonationOwner.get();
    Ui::DonationWindow donation;
    donation.setupUi(myWindowDonation);
    for (QPushButton* button : { donation.myBtnDonationDonate, donation.myBtnDonationWebsite,
             donation.myBtnDonationWriteToAuthor }) {
        const int tag = button->property("tag").toInt();
        connect(button, &QPushButton::clicked, this, [this, tag] { doUNICEF(tag); });
    }
    connect(donation.myBtnDonationClose, &QPushButton::clicked, myWindowDonation, &QWidget::close);

    applyItemTags(myPubtnRenamingMethods);
    applyItemTags(myPubtnSeqNumSort);

    connect(main.actionOpen, &QAction::triggered, this, &VelnoController::openFiles);
    connect(main.actionClearList, &QAction::triggered, this, &VelnoController::clearList);
    myActionUndoLastRename = main.actionUndoLastRename;
    connect(main.actionUndoLastRename, &QAction::triggered, this, &VelnoController::undoLastRename);
    connect(main.actionPreferences, &QAction::triggered, this, &VelnoController::showPreferences);
    connect(main.actionQuit, &QAction::triggered, myWindowMain, &QWidget::close);
    connect(main.actionCheckTheWebsite, &QAction::triggered, this, &VelnoController::checkTheWebsite);
    connect(main.actionDonation, &QAction::triggered, this, &VelnoController::showDonation);
    connect(main.myBtnOpen, &QPushButton::clicked, this, &VelnoController::openFiles);
    connect(main.myBtnClearList, &QPushButton::clicked, this, &VelnoController::clearList);
    connect(main.myBtnShowNewNames, &QPushButton::clicked, this, &VelnoController::showNewNames);

    for (QWidget* window : { static_cast<QWidget*>(myWindowMain), myWindowPreferences, myWindowDonation }) {
        window->installEventFilter(this);
    }
    myWindowMain->setDelegate(this);
    myTblviewFilesList->setModel(myTableModel);
    setUpEmptyListHint();
}

void VelnoController::setUpEmptyListHint()
{
    QWidget* viewport = myTblviewFilesList->viewport();
    myEmptyListHint = new QLabel(localizedStringForKey(QStringLiteral("EmptyListHint")), viewport);
    myEmptyListHint->setObjectName(QStringLiteral("emptyListHint"));
    myEmptyListHint->setAlignment(Qt::AlignCenter);
    myEmptyListHint->setWordWrap(true);
    myEmptyListHint->setForegroundRole(QPalette::PlaceholderText);
    myEmptyListHint->setAttribute(Qt::WA_TransparentForMouseEvents);
    viewport->installEventFilter(this);
    connect(myTableModel, &QAbstractItemModel::modelReset, this, [this] {
        myEmptyListHint->setVisible(myTableModel->rowCount() == 0);
        updateUndoShortcut();
    });
    updateUndoShortcut();
}

void VelnoController::connectActions()
{
    connect(myPubtnRenamingMethods, &QComboBox::activated, this,
        [this](int index) { setRenameMethod(myPubtnRenamingMethods->itemData(index).toInt()); });
    connect(myPubtnSeqNumSort, &QComboBox::activated, this,
        [this](int index) { sortFilesOfList(myPubtnSeqNumSort->itemData(index).toInt()); });
    connect(myBtnAddFiles, &QCheckBox::clicked, this, [this] { setAddFiles(stateOf(myBtnAddFiles) == 1); });
    connect(
        myBtnAddFolders, &QCheckBox::clicked, this, [this] { setAddFolders(stateOf(myBtnAddFolders) == 1); });
    connect(myBtnRecursingFolder, &QCheckBox::clicked, this,
        [this] { setRecurseFolder(stateOf(myBtnRecursingFolder) == 1); });
    connect(myBtnSeqNumPreserveExtension, &QCheckBox::clicked, this,
        [this] { preserveExtensionOfSequentialNumbering(stateOf(myBtnSeqNumPreserveExtension) == 1); });
    connect(myBtnRenameNow, &QPushButton::clicked, this, &VelnoController::renameActually);
    connect(mySldrPrefOpaqueLevel, &QSlider::valueChanged, this,
        [this] { setOpaqueLevelOfWindows(sliderFloatValue()); });

    linkStepper(myTxtfldSeqNumFirstNumber, myStprSeqNumFirstNumber);
    linkStepper(myTxtfldSeqNumStepValue, myStprSeqNumStepValue);
    linkStepper(myTxtfldSeqNumLeastFigures, myStprSeqNumLeastFigures);
    linkStepper(myTxtfldRemvCharBegOrEndNumberOfChars, myStprRemvCharBegOrEndNumberOfChars);
    linkStepper(myTxtfldRemvCharRangeFromNumber, myStprRemvCharRangeFromNumber);
    linkStepper(myTxtfldRemvCharRangeNumOfChars, myStprRemvCharRangeNumOfChars);

    setUpExtensionComboBox(myCmbboxSeqNumExtension);
    setUpExtensionComboBox(myCmboxAddOrRepExtExtension);
    setUpPreview();
}

void VelnoController::linkStepper(QLineEdit* field, Stepper* stepper)
{
    // The arrows start from what the field holds and write back into it; a
    // value set by code (restoring the settings) is not written back.
    stepper->setValue(intValueOf(field->text()));
    connect(field, &QLineEdit::textEdited, stepper, [stepper](const QString& text) {
        const QSignalBlocker blocker(stepper);
        stepper->setValue(intValueOf(text));
    });
    connect(
        stepper, &Stepper::stepped, field, [field](int value) { field->setText(QString::number(value)); });
}

// --- Start-up and termination ---

void VelnoController::awakeFromNib()
{
    myWindowMain->registerForDraggedTypes({ uriListType });
    setButtonToTableView();

    const bool storeExists = FileManager::defaultManager().fileExistsAtPath(myUserDefaults->storeFilePath());
    if (storeExists) {
        loadPrefs();
        restoreWindowFrames();
    } else {
        setRenamingKindViewToBox(0);
        myAExtensionsList = { QStringLiteral("jpg"), QStringLiteral("gif"), QStringLiteral("png"),
            QStringLiteral("   "), QStringLiteral("mov"), QStringLiteral("mpg"), QStringLiteral("mp3"),
            QStringLiteral("   "), QStringLiteral("txt"), QStringLiteral("html") };
        setExtensionsListToComboBox();
        setExtensionsListToTextView();
    }

    myWindowMain->show();
    myWindowMain->raise();
    myWindowMain->activateWindow();

    applyDonationRule();
}

void VelnoController::applyDonationRule()
{
    std::srand(static_cast<unsigned>(myLaunchTimeSource()));
    const int storedVersion = myUserDefaults->integerForKey(QStringLiteral("PreferencesVersion"));
    if (storedVersion < preferencesVersion || std::rand() % donationOdds == 0) {
        showDonation();
        myUserDefaults->setInteger(preferencesVersion, QStringLiteral("PreferencesVersion"));
    }
}

void VelnoController::applicationWillTerminate()
{
    if (myBTerminated) {
        return;
    }
    myBTerminated = true;
    saveWindowFrames();
    writePrefs();
}

void VelnoController::terminate()
{
    applicationWillTerminate();
    if (myQuitHandler) {
        myQuitHandler();
    }
}

void VelnoController::restoreWindowFrames()
{
    for (QWidget* window : { static_cast<QWidget*>(myWindowMain), myWindowPreferences }) {
        const QByteArray frame = myUserDefaults->dataForKey(windowFrameKey(frameAutosaveName(window)));
        if (!frame.isEmpty()) {
            window->restoreGeometry(frame);
        }
    }
}

void VelnoController::saveWindowFrames()
{
    for (QWidget* window : { static_cast<QWidget*>(myWindowMain), myWindowPreferences }) {
        myUserDefaults->setData(window->saveGeometry(), windowFrameKey(frameAutosaveName(window)));
    }
}

bool VelnoController::eventFilter(QObject* watched, QEvent* event)
{
    if (myEmptyListHint && watched == myEmptyListHint->parent() && event->type() == QEvent::Resize) {
        myEmptyListHint->setGeometry(static_cast<QWidget*>(watched)->rect().adjusted(12, 12, -12, -12));
    }
    auto* window = qobject_cast<QWidget*>(watched);
    if (window && window->isWindow()) {
        if (event->type() == QEvent::Close) {
            windowWillClose(window);
        } else if (event->type() == QEvent::WindowDeactivate) {
            windowDidResignKey(window);
        }
    }
    return QObject::eventFilter(watched, event);
}

void VelnoController::windowWillClose(const QWidget* window)
{
    if (frameAutosaveName(window) == mainWindowName) {
        terminate();
    }
}

void VelnoController::windowDidResignKey(const QWidget* window)
{
    if (frameAutosaveName(window) == prefsWindowName) {
        setExtensionsListToArray();
    }
}

// --- Paths into the list ---

bool VelnoController::callingEngine(const std::function<void()>& call)
{
    try {
        call();
        return true;
    } catch (const std::exception& error) {
        showErrorText(localizedStringForKey(QStringLiteral("ErrMessageEngineFailure")) + u'\n'
            + QString::fromLocal8Bit(error.what()));
    } catch (...) {
        showErrorText(localizedStringForKey(QStringLiteral("ErrMessageEngineFailure")));
    }
    return false;
}

void VelnoController::addSourcePaths(const QStringList& absolutePaths)
{
    myTableModel->reloadData(
        [&] { callingEngine([&] { myFrRenamer->addAbsoluteSourcePaths(absolutePaths); }); });
    myPubtnSeqNumSort->setCurrentIndex(0);
}

bool VelnoController::openFile(const QString& absolutePath)
{
    addSourcePaths({ absolutePath });
    return true;
}

void VelnoController::openFiles()
{
    if (myOpenPanel) {
        myOpenPanel->raise();
        return;
    }
    myOpenPanel = new FilesAndFoldersDialog(myWindowMain);
    myOpenPanel->setAttribute(Qt::WA_DeleteOnClose);
    FilesAndFoldersDialog* panel = myOpenPanel;
    connect(panel, &QDialog::finished, this, [this, panel](int result) { openPanelDidEnd(panel, result); });
    panel->open();
}

void VelnoController::openPanelDidEnd(FilesAndFoldersDialog* panel, int returnCode)
{
    if (panel == myOpenPanel) {
        myOpenPanel = nullptr;
    }
    if (returnCode == QDialog::Accepted) {
        addSourcePaths(panel->filenames());
    }
}

bool VelnoController::performDragToWindowOperation(const QMimeData* data)
{
    addSourcePaths(localPathsFromUriList(data->data(uriListType)));
    return true;
}

void VelnoController::clearList()
{
    myTableModel->reloadData([this] { callingEngine([this] { myFrRenamer->clearRenamedPathPairs(); }); });
    myBtnRenameNow->setEnabled(false);
}

// --- Link commands and windows ---

void VelnoController::openLocalizedUrl(const QString& key)
{
    QDesktopServices::openUrl(QUrl(localizedStringForKey(key)));
}

void VelnoController::checkTheWebsite()
{
    openLocalizedUrl(QStringLiteral("CheckWebURL"));
}

void VelnoController::doUNICEF(int tag)
{
    switch (tag) {
    case 1:
        openLocalizedUrl(QStringLiteral("UNICEFDonationURL"));
        break;
    case 2:
        openLocalizedUrl(QStringLiteral("UNICEFWebURL"));
        break;
    default:
        openLocalizedUrl(QStringLiteral("AuthorsMailAddressForUNICEFDonation"));
        break;
    }
}

void VelnoController::showPreferences()
{
    myWindowPreferences->show();
    myWindowPreferences->raise();
    myWindowPreferences->activateWindow();
}

void VelnoController::showDonation()
{
    // Over the middle of the main window, where it is seen at once.
    if (!myWindowDonation->isVisible() && myWindowMain->isVisible()) {
        myWindowDonation->adjustSize();
        QRect frame = myWindowDonation->frameGeometry();
        frame.moveCenter(myWindowMain->frameGeometry().center());
        myWindowDonation->move(frame.topLeft());
    }
    myWindowDonation->show();
    myWindowDonation->raise();
    myWindowDonation->activateWindow();
}

void VelnoController::showErrorText(const QString& text)
{
    myTxtfldErrorMessage->setText(text);
    myWindowErrorMessage->open();
}

void VelnoController::okayErrorMessageWindow()
{
    myWindowErrorMessage->hide();
    myWindowErrorMessage->done(QDialog::Accepted);
}

// --- Method panels, preview and run ---

void VelnoController::setRenameMethod(int tag)
{
    setRenamingKindViewToBox(tag);
}

void VelnoController::setRenamingKindViewToBox(int tag)
{
    struct Panel
    {
        QWidget* view;
        QWidget* focus;
    };
    const Panel panels[] = {
        { myViewFindAndReplace, myTxtfldFindRepFindString },
        { myViewSequentialNumber, myTxtfldSeqNumPrefix },
        { myViewChangeCases, nullptr },
        { myViewChangeCases, nullptr },
        { myViewChangeCases, nullptr },
        { myViewAddCharacters, myTxtfldAddCharCharacters },
        { myViewAddCharacters, myTxtfldAddCharCharacters },
        { myViewAddCharacters, myTxtfldAddCharCharacters },
        { myViewRemoveCharactersFromBegginningOrEnd, myTxtfldRemvCharBegOrEndNumberOfChars },
        { myViewRemoveCharactersFromBegginningOrEnd, myTxtfldRemvCharBegOrEndNumberOfChars },
        { myViewRemoveCharactersAtRange, myTxtfldRemvCharRangeNumOfChars },
        { myViewAddOrReplaceExtension, myCmboxAddOrRepExtExtension },
        { myViewAddOrReplaceExtension, myCmboxAddOrRepExtExtension },
        { myViewRemoveExtension, nullptr },
    };
    if (tag < 0 || tag >= int(std::size(panels))) {
        return;
    }
    const Panel& panel = panels[tag];
    myStackSettings->setCurrentWidget(panel.view);
    if (auto* field = qobject_cast<QLineEdit*>(panel.focus)) {
        field->selectAll();
        field->setFocus(Qt::OtherFocusReason);
    } else if (auto* comboBox = qobject_cast<QComboBox*>(panel.focus)) {
        comboBox->lineEdit()->selectAll();
        comboBox->setFocus(Qt::OtherFocusReason);
    }
}

void VelnoController::setAddFiles(bool on)
{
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
    myCmbboxSeqNumExtension->setEnabled(!on);
}

} // namespace velno
