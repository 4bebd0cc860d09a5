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
constexpr int maximumVisibleExtensions = 12;
// The opacity slider counts in hundredths.
constexpr float sliderScale = 100.0f;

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

int selectedTag(const QComboBox* popup)
{
    return popup->currentData().toInt();
}

int indexOfTag(const QComboBox* popup, int tag)
{
    return popup->findData(tag);
}

// Lines split at line feeds; runs of them give no empty entry, tabs before a
// line's first other character are dropped, and what is left is the entry as
// typed.
QStringList extensionsListFromText(const QString& text)
{
    QStringList entries;
    entries.reserve(20);
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        qsizetype start = 0;
        while (start < line.size() && line.at(start) == u'\t') {
            ++start;
        }
        if (start < line.size()) {
            entries.append(line.mid(start));
        }
    }
    return entries;
}

QString textFromExtensionsList(const QStringList& entries)
{
    QString text;
    for (const QString& entry : entries) {
        text += entry + u'\n';
    }
    return text;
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
    connect(myTableModel, &QAbstractItemModel::modelReset, this,
        [this] { myEmptyListHint->setVisible(myTableModel->rowCount() == 0); });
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

void VelnoController::showNewNames()
{
    // Preview: the panels are read and the engine called in the next step of
    // the work; until then the button does nothing.
}

void VelnoController::renameActually()
{
    // The rename run comes with the preview; until then nothing is renamed.
}

void VelnoController::endOneRenaming()
{
    myPidIndicator->setValue(myPidIndicator->value() + 1);
    // The run does not return to the event loop until it ends.
    myPidIndicator->repaint();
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

// --- File table ---

void VelnoController::setButtonToTableView()
{
    // The tick column draws a check box through the model's CheckStateRole;
    // what is left of setting it up is the spacing of the cells.
    QHeaderView* header = myTblviewFilesList->horizontalHeader();
    header->setSectionResizeMode(FilesTableModel::ColumnOnOff, QHeaderView::Fixed);
    header->resizeSection(FilesTableModel::ColumnOnOff, 36);
    header->setSectionResizeMode(FilesTableModel::ColumnOld, QHeaderView::Stretch);
    header->setSectionResizeMode(FilesTableModel::ColumnNew, QHeaderView::Stretch);
    header->setSectionsClickable(false);
    header->setSortIndicatorShown(false);
    // A fixed row height keeps the view from measuring rows it does not show.
    QHeaderView* rows = myTblviewFilesList->verticalHeader();
    rows->setVisible(false);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(myTblviewFilesList->fontMetrics().height() + 2 + 4);
    myTblviewFilesList->setSortingEnabled(false);
}

int VelnoController::numberOfRowsInTableView() const
{
    return myFrRenamer->countOfAddedPaths();
}

QVariant VelnoController::objectValueForTableColumn(const QString& column, int row) const
{
    if (column == QLatin1String("ON_OFF")) {
        return myFrRenamer->actualRenamingAtIndex(row) ? 1 : 0;
    }
    const QString path = column == QLatin1String("OLD") ? myFrRenamer->relativeSourcePathAtIndex(row)
                                                        : myFrRenamer->relativeDestinationPathAtIndex(row);
    return mySmManager.stringWithSlushAndColonConverted(path);
}

void VelnoController::setObjectValue(const QVariant& value, const QString& column, int row)
{
    if (column == QLatin1String("ON_OFF")) {
        myFrRenamer->setActualRenaming(value.toInt() == 1, row);
    }
}

void VelnoController::willDisplayCell(TableCell* cell, const QString& column, int row) const
{
    if (column == QLatin1String("ON_OFF")) {
        const int state = myFrRenamer->pathPairStateAtIndex(row);
        cell->enabled = state == PPS_VALID || state == PPS_CASE_ONLY;
    }
}

void VelnoController::sortFilesOfList(int tag)
{
    myTableModel->reloadData([&] { callingEngine([&] { myFrRenamer->sortPathPairsOrderBy(tag); }); });
}

// --- Preferences ---

float VelnoController::sliderFloatValue() const
{
    return float(mySldrPrefOpaqueLevel->value()) / sliderScale;
}

void VelnoController::restoreNumberField(const QString& key, QLineEdit* field, Stepper* stepper)
{
    const int value = myUserDefaults->integerForKey(key);
    field->setText(QString::number(value));
    const QSignalBlocker blocker(stepper);
    stepper->setValue(value);
}

void VelnoController::loadPrefs()
{
    UserDefaults& store = *myUserDefaults;
    setStateOf(myBtnAddFiles, store.integerForKey(QStringLiteral("AddFiles")));
    setAddFiles(stateOf(myBtnAddFiles) == 1);
    setStateOf(myBtnAddFolders, store.integerForKey(QStringLiteral("AddFolders")));
    setAddFolders(stateOf(myBtnAddFolders) == 1);
    setStateOf(myBtnRecursingFolder, store.integerForKey(QStringLiteral("RecurseFolder")));
    setRecurseFolder(stateOf(myBtnRecursingFolder) == 1);

    // An index the popup does not have selects its first item.
    const int method = store.integerForKey(QStringLiteral("SelectedMethod"));
    myPubtnRenamingMethods->setCurrentIndex(
        method >= 0 && method < myPubtnRenamingMethods->count() ? method : 0);
    setRenamingKindViewToBox(selectedTag(myPubtnRenamingMethods));

    setStateOf(
        myBtnclPrefClearListAutomatically, store.integerForKey(QStringLiteral("PrefClearListAutomatically")));
    setStateOf(myBtnclPrefQuitApplication, store.integerForKey(QStringLiteral("PrefQuitApp")));

    const float opacity = store.floatForKey(QStringLiteral("PrefOpaqueLevelOfWindows"));
    mySldrPrefOpaqueLevel->setValue(qRound(opacity * sliderScale));
    setOpaqueLevelOfWindowsToFloatValue(sliderFloatValue());

    myAExtensionsList = store.arrayForKey(QStringLiteral("ExtensionsList")).value_or(QStringList());
    setExtensionsListToComboBox();
    setExtensionsListToTextView();

    setStateOf(myBtnChangeCasesPreserveExtension,
        store.integerForKey(QStringLiteral("ChangeCasesPreserveExtension")));
    setStateOf(myBtnRemvCharRangePreserveExtension,
        store.integerForKey(QStringLiteral("RemvCharRangePreserveExtension")));
    setStateOf(
        myBtnclRemvCharRangeFromBeginning, store.integerForKey(QStringLiteral("RemvCharRangeFromBeginning")));
    setStateOf(myBtnclRemvCharRangeFromEnd, store.integerForKey(QStringLiteral("RemvCharRangeFromEnd")));
    restoreNumberField(QStringLiteral("RemvCharRangeFromNumber"), myTxtfldRemvCharRangeFromNumber,
        myStprRemvCharRangeFromNumber);
    restoreNumberField(QStringLiteral("RemvCharRangeNumOfChars"), myTxtfldRemvCharRangeNumOfChars,
        myStprRemvCharRangeNumOfChars);
    setStateOf(myBtnFindRepCaseInsensitive, store.integerForKey(QStringLiteral("FindRepCaseInsensitive")));
    setStateOf(
        myBtnFindRepPreserveExtension, store.integerForKey(QStringLiteral("FindRepPreserveExtension")));
    setStateOf(myBtnFindRepRegularExpression, store.integerForKey(QStringLiteral("FindRepRegexp")));
    setStateOf(myBtnFindRepReplaceAllFound, store.integerForKey(QStringLiteral("FindRepReplaceAll")));
    setStateOf(myBtnRemvCharBegOrEndPreserveExtension,
        store.integerForKey(QStringLiteral("RemvCharBegOrEndPreserveExtension")));
    restoreNumberField(QStringLiteral("RemvCharBegOrEndNumOfChars"), myTxtfldRemvCharBegOrEndNumberOfChars,
        myStprRemvCharBegOrEndNumberOfChars);

    const int preserve = store.integerForKey(QStringLiteral("SeqNumPreserveExtension"));
    setStateOf(myBtnSeqNumPreserveExtension, preserve);
    myCmbboxSeqNumExtension->setEnabled(preserve != 1);
    setStateOf(myBtnSeqNumSameFigures, store.integerForKey(QStringLiteral("SeqNumSameFigs")));
    restoreNumberField(QStringLiteral("SeqNumFirstNum"), myTxtfldSeqNumFirstNumber, myStprSeqNumFirstNumber);
    restoreNumberField(
        QStringLiteral("SeqNumLeastFigs"), myTxtfldSeqNumLeastFigures, myStprSeqNumLeastFigures);
    restoreNumberField(QStringLiteral("SeqNumStepVal"), myTxtfldSeqNumStepValue, myStprSeqNumStepValue);

    // Only what the popup shows: the list is empty at start.
    const int sortIndex = indexOfTag(myPubtnSeqNumSort, store.integerForKey(QStringLiteral("SeqNumSort")));
    myPubtnSeqNumSort->setCurrentIndex(sortIndex >= 0 ? sortIndex : 0);
}

void VelnoController::writePrefs()
{
    UserDefaults& store = *myUserDefaults;
    store.setInteger(stateOf(myBtnAddFiles), QStringLiteral("AddFiles"));
    store.setInteger(stateOf(myBtnAddFolders), QStringLiteral("AddFolders"));
    store.setInteger(stateOf(myBtnRecursingFolder), QStringLiteral("RecurseFolder"));
    store.setInteger(myPubtnRenamingMethods->currentIndex(), QStringLiteral("SelectedMethod"));
    store.setInteger(
        stateOf(myBtnclPrefClearListAutomatically), QStringLiteral("PrefClearListAutomatically"));
    store.setInteger(stateOf(myBtnclPrefQuitApplication), QStringLiteral("PrefQuitApp"));
    store.setFloat(sliderFloatValue(), QStringLiteral("PrefOpaqueLevelOfWindows"));
    store.setObject(myAExtensionsList, QStringLiteral("ExtensionsList"));
    store.setInteger(
        stateOf(myBtnChangeCasesPreserveExtension), QStringLiteral("ChangeCasesPreserveExtension"));
    store.setInteger(
        stateOf(myBtnRemvCharRangePreserveExtension), QStringLiteral("RemvCharRangePreserveExtension"));
    store.setInteger(
        stateOf(myBtnclRemvCharRangeFromBeginning), QStringLiteral("RemvCharRangeFromBeginning"));
    store.setInteger(stateOf(myBtnclRemvCharRangeFromEnd), QStringLiteral("RemvCharRangeFromEnd"));
    store.setInteger(
        intValueOf(myTxtfldRemvCharRangeFromNumber->text()), QStringLiteral("RemvCharRangeFromNumber"));
    store.setInteger(
        intValueOf(myTxtfldRemvCharRangeNumOfChars->text()), QStringLiteral("RemvCharRangeNumOfChars"));
    store.setInteger(stateOf(myBtnFindRepCaseInsensitive), QStringLiteral("FindRepCaseInsensitive"));
    store.setInteger(stateOf(myBtnFindRepPreserveExtension), QStringLiteral("FindRepPreserveExtension"));
    store.setInteger(stateOf(myBtnFindRepRegularExpression), QStringLiteral("FindRepRegexp"));
    store.setInteger(stateOf(myBtnFindRepReplaceAllFound), QStringLiteral("FindRepReplaceAll"));
    store.setInteger(
        stateOf(myBtnRemvCharBegOrEndPreserveExtension), QStringLiteral("RemvCharBegOrEndPreserveExtension"));
    store.setInteger(intValueOf(myTxtfldRemvCharBegOrEndNumberOfChars->text()),
        QStringLiteral("RemvCharBegOrEndNumOfChars"));
    store.setInteger(stateOf(myBtnSeqNumPreserveExtension), QStringLiteral("SeqNumPreserveExtension"));
    store.setInteger(stateOf(myBtnSeqNumSameFigures), QStringLiteral("SeqNumSameFigs"));
    store.setInteger(intValueOf(myTxtfldSeqNumFirstNumber->text()), QStringLiteral("SeqNumFirstNum"));
    store.setInteger(intValueOf(myTxtfldSeqNumLeastFigures->text()), QStringLiteral("SeqNumLeastFigs"));
    store.setInteger(intValueOf(myTxtfldSeqNumStepValue->text()), QStringLiteral("SeqNumStepVal"));
    store.setInteger(selectedTag(myPubtnSeqNumSort), QStringLiteral("SeqNumSort"));
    store.synchronize();
}

void VelnoController::setOpaqueLevelOfWindowsToFloatValue(float value)
{
    // Widened before the comparison: the float nearest 0.3 lies just above
    // the double 0.3, so the slider's 30 hundredths count as 0.3.
    double level = value;
    if (level < 0.3 || level > 1.0) {
        level = 1.0;
    }
    myWindowMain->setWindowOpacity(level);
    myWindowPreferences->setWindowOpacity(level);
}

void VelnoController::setOpaqueLevelOfWindows(float value)
{
    setOpaqueLevelOfWindowsToFloatValue(value);
}

// --- Extension list ---

void VelnoController::setExtensionsListToArray()
{
    myAExtensionsList = extensionsListFromText(myTxtviewPrefExtensionsList->toPlainText());
    setExtensionsListToComboBox();
}

void VelnoController::setExtensionsListToTextView()
{
    myTxtviewPrefExtensionsList->setPlainText(textFromExtensionsList(myAExtensionsList));
}

void VelnoController::setExtensionsListToComboBox()
{
    const int visible = std::min<int>(int(myAExtensionsList.size()), maximumVisibleExtensions);
    for (QComboBox* comboBox : { myCmbboxSeqNumExtension, myCmboxAddOrRepExtExtension }) {
        comboBox->setMaxVisibleItems(visible);
    }
    for (QComboBox* comboBox : { myCmbboxSeqNumExtension, myCmboxAddOrRepExtExtension }) {
        // The typed text is the box's value; refilling the items keeps it.
        const QString typed = comboBox->currentText();
        const QSignalBlocker blocker(comboBox);
        comboBox->clear();
        for (int i = 0; i < numberOfItemsInComboBox(); ++i) {
            comboBox->addItem(objectValueForItemAtIndex(i));
        }
        comboBox->setCurrentIndex(-1);
        comboBox->setEditText(typed);
    }
}

int VelnoController::numberOfItemsInComboBox() const
{
    return int(myAExtensionsList.size());
}

QString VelnoController::objectValueForItemAtIndex(int index) const
{
    return myAExtensionsList.value(index);
}

QString VelnoController::completedString(const QString& typed) const
{
    if (typed.isEmpty()) {
        return typed;
    }
    for (const QString& entry : myAExtensionsList) {
        if (entry.startsWith(typed, Qt::CaseSensitive)) {
            return entry;
        }
    }
    return typed;
}

void VelnoController::setUpExtensionComboBox(QComboBox* comboBox)
{
    comboBox->setEditable(true);
    comboBox->setInsertPolicy(QComboBox::NoInsert);
    // Qt's completer matches differently (its own order and case rules).
    comboBox->setCompleter(nullptr);
    QLineEdit* field = comboBox->lineEdit();
    connect(field, &QLineEdit::textEdited, this,
        [this, comboBox](const QString& text) { completeTypedText(comboBox, text); });
}

void VelnoController::completeTypedText(QComboBox* comboBox, const QString& typed)
{
    // Completes only while the user adds characters at the end, so that
    // deleting the completed part is not undone at once.
    QLineEdit* field = comboBox->lineEdit();
    const QString before = field->property("velnoTypedText").toString();
    field->setProperty("velnoTypedText", typed);
    if (typed.size() <= before.size() || field->cursorPosition() != typed.size()) {
        return;
    }
    const QString completion = completedString(typed);
    if (completion != typed) {
        field->setText(completion);
        field->setSelection(int(typed.size()), int(completion.size() - typed.size()));
    }
}

} // namespace velno
