/*
 * Builds the main, preferences and donation windows and the error sheet, and shares their widgets
 * with the rest of the program as plain pointers in an Outlets struct. The constructor must load
 * the interface first, since the event filters and the accessible names work on widgets reached
 * through those pointers. From then on the event filter turns window events into signals, and the
 * show methods place windows and bring them forward. Frames and the donation rule go through a
 * UserDefaults store that the caller passes in. The shell owns the windows, so the pointers in
 * Outlets are good only while it lives.
 */
#include "app/WindowShell.h"
#include "app/TemplatePanel.h"

#include "app/ControlValues.h"
#include "app/Outlets.h"
#include "app/TransparentDraggedWindow.h"
#include "platform/LocalizedStrings.h"
#include "platform/UserDefaults.h"

#include "ui_DonationWindow.h"
#include "ui_ErrorSheet.h"
#include "ui_MainWindow.h"
#include "ui_PreferencesWindow.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDesktopServices>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QShortcut>
#include <QUrl>

#include <cstdlib>

namespace velno {

namespace {

// Compared with the number saved in the preferences. Raising it makes the donation window come up
// once at the next launch for everyone whose saved number is lower.
constexpr int preferencesVersion = 210;
// One launch in this many shows the donation window, on average.
constexpr int donationOdds = 20;

// Saving and restoring both build their key here, so the two cannot drift apart. Windows with the
// same autosave name, or with none, would share one entry.
QString windowFrameKey(const QString& autosaveName)
{
    return QStringLiteral("WindowFrames/") + autosaveName;
}

// The interface files list a popup's tags in its "itemTags" property, one per
// item in item order; they become the items' data, which is all the code
// reads.
void applyItemTags(QComboBox* popup)
{
    // Empty entries are dropped, not kept as gaps: "1,,3" gives two tags, and the 3 goes to the
    // second item. An item therefore cannot be left out by leaving its place blank.
    const QStringList tags = popup->property("itemTags").toString().split(u',', Qt::SkipEmptyParts);
    // Stops at the shorter of the two lists, so items beyond the last tag get no data from here.
    for (int i = 0; i < popup->count() && i < tags.size(); ++i) {
        popup->setItemData(i, intValueOf(tags.at(i)));
    }
}

// Qt gives a window that is a plain QWidget (the preferences, the donation
// window) the role of a pane, so a screen reader would not say that a window
// opened, nor its title. Such a window is made a window here.
QAccessibleInterface* plainWindowAccessible(const QString& className, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    // Qt asks a factory about each class an object inherits from, so a button or a dialog also
    // comes by under the name "QWidget". Comparing the meta-object lets through only objects that
    // are exactly a QWidget, and isWindow() leaves out plain widgets nested inside a window.
    if (className != QLatin1String("QWidget") || !widget || !widget->isWindow()
        || widget->metaObject() != &QWidget::staticMetaObject) {
        // Null means "not mine": Qt goes on to its other factories and its own interfaces.
        return nullptr;
    }
    return new QAccessibleWidget(widget, QAccessible::Window);
}

void showAndActivate(QWidget* window)
{
    // Showing a window that is already visible changes nothing, so raising and activating are what
    // bring it back from behind others.
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

WindowShell::WindowShell(Outlets& outlets, QObject* parent)
    : QObject(parent)
    , myOutlets(outlets)
{
    // Before any window is made: Qt keeps the interface it first made.
    static const bool windowsAreWindows = [] {
        // The static's initializer runs once per process, so a second shell does not install the
        // factory again.
        QAccessible::installFactory(plainWindowAccessible);
        return true;
    }();
    Q_UNUSED(windowsAreWindows);
    loadInterface();
    watchWindows();
    nameFieldsByTheirLabels();
}

WindowShell::~WindowShell()
{
    Outlets& o = myOutlets;
    // The filters go before the windows do, so that events sent while a window is being destroyed
    // do not reach eventFilter and emit signals from a dying shell. Removing the viewport's filter
    // does no harm if setUpEmptyListHint never installed it.
    for (QObject* watched : { static_cast<QObject*>(o.myWindowMain),
             static_cast<QObject*>(o.myWindowPreferences), static_cast<QObject*>(o.myWindowDonation),
             static_cast<QObject*>(o.myTblviewFilesList->viewport()) }) {
        watched->removeEventFilter(this);
    }
    // The label is a child of the table's viewport and is deleted with the main window; only the
    // pointer is cleared here.
    myEmptyListHint = nullptr;
    // Takes its children with it, the error sheet and an open About box among them.
    myMainWindowOwner.reset();
    myPreferencesOwner.reset();
    myDonationOwner.reset();
}

void WindowShell::loadInterface()
{
    Outlets& o = myOutlets;
    myMainWindowOwner = std::make_unique<TransparentDraggedWindow>();
    o.myWindowMain = myMainWindowOwner.get();
    // The Ui structs are only bundles of pointers and end with this method. The widgets live on
    // because setupUi gives them parents inside the window, so whatever is needed later has to be
    // copied out here.
    Ui::MainWindow main;
    main.setupUi(o.myWindowMain);
    o.myBoxSettings = main.myBoxSettings;
    myStackSettings = main.stackSettings;
    o.myPubtnRenamingMethods = main.myPubtnRenamingMethods;
    o.myTblviewFilesList = main.myTblviewFilesList;
    o.myBtnAddFiles = main.myBtnAddFiles;
    o.myBtnAddFolders = main.myBtnAddFolders;
    o.myBtnRecursingFolder = main.myBtnRecursingFolder;
    o.myBtnRenameNow = main.myBtnRenameNow;
    o.myPidIndicator = main.myPidIndicator;
    o.myTxtfldStatusMessage = main.myTxtfldStatusMessage;
    o.myViewRemoveExtension = main.myViewRemoveExtension;
    o.myViewAddCharacters = main.myViewAddCharacters;
    o.myViewAddOrReplaceExtension = main.myViewAddOrReplaceExtension;
    o.myViewSequentialNumber = main.myViewSequentialNumber;
    o.myViewRemoveCharactersFromBegginningOrEnd = main.myViewRemoveCharactersFromBegginningOrEnd;
    o.myViewFindAndReplace = main.myViewFindAndReplace;
    o.myViewRemoveCharactersAtRange = main.myViewRemoveCharactersAtRange;
    o.myViewChangeCases = main.myViewChangeCases;
    o.myBtnFindRepCaseInsensitive = main.myBtnFindRepCaseInsensitive;
    o.myBtnFindRepPreserveExtension = main.myBtnFindRepPreserveExtension;
    o.myBtnFindRepRegularExpression = main.myBtnFindRepRegularExpression;
    o.myBtnFindRepReplaceAllFound = main.myBtnFindRepReplaceAllFound;
    o.myTxtfldFindRepFindString = main.myTxtfldFindRepFindString;
    o.myTxtfldFindRepReplaceString = main.myTxtfldFindRepReplaceString;
    o.myBtnSeqNumPreserveExtension = main.myBtnSeqNumPreserveExtension;
    o.myBtnSeqNumSameFigures = main.myBtnSeqNumSameFigures;
    o.myCmbboxSeqNumExtension = main.myCmbboxSeqNumExtension;
    o.myPubtnSeqNumSort = main.myPubtnSeqNumSort;
    o.myTxtfldSeqNumPrefix = main.myTxtfldSeqNumPrefix;
    o.myTxtfldSeqNumSuffix = main.myTxtfldSeqNumSuffix;
    o.myTxtfldSeqNumFirstNumber = main.myTxtfldSeqNumFirstNumber;
    o.myTxtfldSeqNumStepValue = main.myTxtfldSeqNumStepValue;
    o.myTxtfldSeqNumLeastFigures = main.myTxtfldSeqNumLeastFigures;
    o.myStprSeqNumFirstNumber = main.myStprSeqNumFirstNumber;
    o.myStprSeqNumStepValue = main.myStprSeqNumStepValue;
    o.myStprSeqNumLeastFigures = main.myStprSeqNumLeastFigures;
    o.myBtnChangeCasesPreserveExtension = main.myBtnChangeCasesPreserveExtension;
    o.myTxtfldAddCharCharacters = main.myTxtfldAddCharCharacters;
    o.myTxtfldRemvCharBegOrEndNumberOfChars = main.myTxtfldRemvCharBegOrEndNumberOfChars;
    o.myStprRemvCharBegOrEndNumberOfChars = main.myStprRemvCharBegOrEndNumberOfChars;
    o.myBtnRemvCharBegOrEndPreserveExtension = main.myBtnRemvCharBegOrEndPreserveExtension;
    o.myTxtfldRemvCharRangeFromNumber = main.myTxtfldRemvCharRangeFromNumber;
    o.myTxtfldRemvCharRangeNumOfChars = main.myTxtfldRemvCharRangeNumOfChars;
    o.myStprRemvCharRangeFromNumber = main.myStprRemvCharRangeFromNumber;
    o.myStprRemvCharRangeNumOfChars = main.myStprRemvCharRangeNumOfChars;
    o.myBtnclRemvCharRangeFromBeginning = main.myBtnclRemvCharRangeFromBeginning;
    o.myBtnclRemvCharRangeFromEnd = main.myBtnclRemvCharRangeFromEnd;
    o.myBtnRemvCharRangePreserveExtension = main.myBtnRemvCharRangePreserveExtension;
    o.myCmboxAddOrRepExtExtension = main.myCmboxAddOrRepExtExtension;
    addTemplatePanel(o, myStackSettings);

    // The sheet belongs to the main window, so it moves and closes with it.
    o.myWindowErrorMessage = new QDialog(o.myWindowMain);
    Ui::ErrorSheet sheet;
    sheet.setupUi(o.myWindowErrorMessage);
    o.myTxtfldErrorMessage = sheet.myTxtfldErrorMessage;
    connect(sheet.myBtnErrorMessageOkay, &QPushButton::clicked, this, &WindowShell::okayErrorMessageWindow);

    myPreferencesOwner = std::make_unique<QWidget>();
    o.myWindowPreferences = myPreferencesOwner.get();
    Ui::PreferencesWindow prefs;
    prefs.setupUi(o.myWindowPreferences);
    o.myBtnclPrefClearListAutomatically = prefs.myBtnclPrefClearListAutomatically;
    o.myBtnclPrefQuitApplication = prefs.myBtnclPrefQuitApplication;
    o.myTxtviewPrefExtensionsList = prefs.myTxtviewPrefExtensionsList;
    o.mySldrPrefOpaqueLevel = prefs.mySldrPrefOpaqueLevel;
    o.myBtnPrefPreviewAsYouType = prefs.myBtnPrefPreviewAsYouType;

    myDonationOwner = std::make_unique<QWidget>();
    o.myWindowDonation = myDonationOwner.get();
    Ui::DonationWindow donation;
    donation.setupUi(o.myWindowDonation);
    for (QPushButton* button : { donation.myBtnDonationDonate, donation.myBtnDonationWebsite,
             donation.myBtnDonationWriteToAuthor }) {
        // A button without a "tag" property reads as 0 and so lands in the default case of
        // doUNICEF.
        const int tag = button->property("tag").toInt();
        connect(button, &QPushButton::clicked, this, [this, tag] { doUNICEF(tag); });
    }
    connect(donation.myBtnDonationClose, &QPushButton::clicked, o.myWindowDonation, &QWidget::close);

    // Windows of their own, not dialogs: the keys that close a dialog.
    for (const QKeySequence& key :
        { QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter) }) {
        connect(new QShortcut(key, o.myWindowDonation), &QShortcut::activated, o.myWindowDonation,
            &QWidget::close);
    }
    for (const QKeySequence& key : { QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W) }) {
        connect(new QShortcut(key, o.myWindowPreferences), &QShortcut::activated, o.myWindowPreferences,
            &QWidget::close);
    }

    // The tags can only be applied once setupUi has filled the popups with their items.
    applyItemTags(o.myPubtnRenamingMethods);
    applyItemTags(o.myPubtnSeqNumSort);

    // Quitting goes through closing the main window, so the event filter announces it with
    // windowWillClose just as it does for the title bar's close button.
    connect(main.actionQuit, &QAction::triggered, o.myWindowMain, &QWidget::close);
    connect(main.actionCheckTheWebsite, &QAction::triggered, this,
        [this] { openLocalizedUrl(QStringLiteral("CheckWebURL")); });
    connect(main.actionDonation, &QAction::triggered, this, &WindowShell::showDonation);
    connect(main.actionPreferences, &QAction::triggered, this, &WindowShell::showPreferences);
    connect(main.actionAbout, &QAction::triggered, this, &WindowShell::showAbout);

    // The window manager shows these (the application's icon reaches only
    // windows that have none of their own on some desktops).
    const QIcon icon(QStringLiteral(":/icons/velno.png"));
    for (QWidget* window :
        { static_cast<QWidget*>(o.myWindowMain), o.myWindowPreferences, o.myWindowDonation }) {
        window->setWindowIcon(icon);
    }
    // An empty bar looks like a text field: it shows only from a run on,
    // keeping its room in the row meanwhile.
    QSizePolicy barPolicy = o.myPidIndicator->sizePolicy();
    barPolicy.setRetainSizeWhenHidden(true);
    o.myPidIndicator->setSizePolicy(barPolicy);
    o.myPidIndicator->hide();
}

void WindowShell::nameFieldsByTheirLabels()
{
    // A screen reader names a field by its label; a combo box would say its
    // chosen item instead.
    for (QWidget* window : { static_cast<QWidget*>(myOutlets.myWindowMain), myOutlets.myWindowPreferences }) {
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            QWidget* buddy = label->buddy();
            // A name already set is kept, and where two labels point to one field the first one
            // found wins.
            if (buddy && buddy->accessibleName().isEmpty()) {
                // Drops the shortcut marker, which would otherwise be part of the spoken name:
                // "&Find" becomes "Find".
                buddy->setAccessibleName(QString(label->text()).remove(u'&'));
            }
        }
    }
}

void WindowShell::watchWindows()
{
    const Outlets& o = myOutlets;
    for (QWidget* window :
        { static_cast<QWidget*>(o.myWindowMain), o.myWindowPreferences, o.myWindowDonation }) {
        window->installEventFilter(this);
    }
}

QAction* WindowShell::action(const char* name) const
{
    // Searches the main window at any depth and gives null when nothing has that object name.
    return static_cast<QWidget*>(myOutlets.myWindowMain)->findChild<QAction*>(QLatin1String(name));
}

QWidget* WindowShell::widget(const char* name) const
{
    return static_cast<QWidget*>(myOutlets.myWindowMain)->findChild<QWidget*>(QLatin1String(name));
}

void WindowShell::setUpEmptyListHint(QAbstractItemModel* model)
{
    QWidget* viewport = myOutlets.myTblviewFilesList->viewport();
    // Made as a child of the viewport, outside any layout; that is why eventFilter has to size it.
    myEmptyListHint = new QLabel(localizedStringForKey(QStringLiteral("EmptyListHint")), viewport);
    myEmptyListHint->setObjectName(QStringLiteral("emptyListHint"));
    myEmptyListHint->setAlignment(Qt::AlignCenter);
    myEmptyListHint->setWordWrap(true);
    myEmptyListHint->setForegroundRole(QPalette::PlaceholderText);
    // Lets mouse events through to the table beneath the text.
    myEmptyListHint->setAttribute(Qt::WA_TransparentForMouseEvents);
    viewport->installEventFilter(this);
    // Only a model reset updates the hint. Rows inserted or removed without one would leave it
    // showing, or hidden, wrongly. With the label as context, the connection ends when the label
    // is deleted.
    connect(model, &QAbstractItemModel::modelReset, myEmptyListHint,
        [this, model] { myEmptyListHint->setVisible(model->rowCount() == 0); });
}

QString WindowShell::frameAutosaveName(const QWidget* window)
{
    return window ? window->property("frameAutosaveName").toString() : QString();
}

bool WindowShell::eventFilter(QObject* watched, QEvent* event)
{
    // The label's parent is the viewport. An inset of 12 on each side gives a viewport of 400 by
    // 300 a label of 376 by 276.
    if (myEmptyListHint && watched == myEmptyListHint->parent() && event->type() == QEvent::Resize) {
        myEmptyListHint->setGeometry(static_cast<QWidget*>(watched)->rect().adjusted(12, 12, -12, -12));
    }
    auto* window = qobject_cast<QWidget*>(watched);
    // Keeps the viewport, which is watched too but is not a window, from being reported as one.
    if (window && window->isWindow()) {
        if (event->type() == QEvent::Close) {
            // Sent before the window itself handles the event, so a receiver runs while the window
            // is still open, and even if the window then refuses to close.
            emit windowWillClose(window);
        } else if (event->type() == QEvent::WindowDeactivate) {
            emit windowDidResignKey(window);
        }
    }
    // The base class returns false, so watched events still reach their target; the shell only
    // listens.
    return QObject::eventFilter(watched, event);
}

void WindowShell::showMainWindow()
{
    showAndActivate(myOutlets.myWindowMain);
}

void WindowShell::showPreferences()
{
    QWidget* preferences = myOutlets.myWindowPreferences;
    QWidget* main = myOutlets.myWindowMain;
    // The first time, over the middle of the main window.
    if (!myBPreferencesPlaced && main->isVisible()) {
        // Gives the window its proper size before it is first shown; centring needs that size.
        preferences->adjustSize();
        QRect frame = preferences->frameGeometry();
        frame.moveCenter(main->frameGeometry().center());
        preferences->move(frame.topLeft());
    }
    // Set even when the main window was hidden and nothing was moved, so later calls leave the
    // window where the user put it.
    myBPreferencesPlaced = true;
    showAndActivate(preferences);
}

void WindowShell::showAbout()
{
    auto* about = new QMessageBox(QMessageBox::NoIcon, localizedStringForKey(QStringLiteral("AboutTitle")),
        localizedStringForKey(QStringLiteral("AboutText")).arg(QStringLiteral(VELNO_VERSION)),
        QMessageBox::Ok, myOutlets.myWindowMain);
    about->setObjectName(QStringLiteral("aboutBox"));
    about->setIconPixmap(QIcon(QStringLiteral(":/icons/velno.png")).pixmap(64, 64));
    about->setTextFormat(Qt::RichText);
    about->setWindowModality(Qt::WindowModal);
    about->setAttribute(Qt::WA_DeleteOnClose);
    // Returns at once instead of waiting for an answer, which is why the box is on the heap and
    // deletes itself when closed.
    about->open();
}

void WindowShell::showDonation()
{
    QWidget* donation = myOutlets.myWindowDonation;
    QWidget* main = myOutlets.myWindowMain;
    // Unlike the preferences, this window is centred again each time it opens from hidden. One
    // already on screen stays where it is and only comes forward.
    if (!donation->isVisible() && main->isVisible()) {
        donation->adjustSize();
        QRect frame = donation->frameGeometry();
        frame.moveCenter(main->frameGeometry().center());
        donation->move(frame.topLeft());
    }
    showAndActivate(donation);
}

void WindowShell::showErrorText(const QString& text)
{
    myOutlets.myTxtfldErrorMessage->setText(text);
    // Does not block: the caller goes on while the sheet is up. There is one sheet, so a second
    // text replaces the first if that is still showing.
    myOutlets.myWindowErrorMessage->open();
}

void WindowShell::okayErrorMessageWindow()
{
    myOutlets.myWindowErrorMessage->hide();
    myOutlets.myWindowErrorMessage->done(QDialog::Accepted);
}

void WindowShell::openLocalizedUrl(const QString& key)
{
    QDesktopServices::openUrl(QUrl(localizedStringForKey(key)));
}

void WindowShell::doUNICEF(int tag)
{
    // The values are the "tag" properties of the donation window's buttons, so the numbers here
    // and in the interface file must change together.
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

void WindowShell::restoreWindowFrames(const UserDefaults& store)
{
    for (QWidget* window : { static_cast<QWidget*>(myOutlets.myWindowMain), myOutlets.myWindowPreferences }) {
        const QByteArray frame = store.dataForKey(windowFrameKey(frameAutosaveName(window)));
        // The order of the tests matters: restoreGeometry has to run for both windows, and the
        // comparison comes last only to pick out the preferences. With nothing stored, or data Qt
        // cannot read, a window keeps its default place.
        if (!frame.isEmpty() && window->restoreGeometry(frame) && window == myOutlets.myWindowPreferences) {
            // Keeps showPreferences from centring the window over the place just restored.
            myBPreferencesPlaced = true;
        }
    }
}

void WindowShell::saveWindowFrames(UserDefaults& store)
{
    for (QWidget* window : { static_cast<QWidget*>(myOutlets.myWindowMain), myOutlets.myWindowPreferences }) {
        store.setData(window->saveGeometry(), windowFrameKey(frameAutosaveName(window)));
    }
}

void WindowShell::applyDonationRule(UserDefaults& store, std::time_t launchTime)
{
    // Seeded from the caller's launch time, so the same time gives the same draw with the same C
    // library.
    std::srand(static_cast<unsigned>(launchTime));
    const int storedVersion = store.integerForKey(QStringLiteral("PreferencesVersion"));
    // A stored 209 always shows the window and is then replaced by 210; from the next launch on
    // only the draw decides. The window is centred only if the main window is already visible at
    // this point.
    if (storedVersion < preferencesVersion || std::rand() % donationOdds == 0) {
        showDonation();
        store.setInteger(preferencesVersion, QStringLiteral("PreferencesVersion"));
    }
}

void WindowShell::setOpaqueLevelOfWindowsToFloatValue(float value)
{
    // Widened before the comparison: the float nearest 0.3 lies just above
    // the double 0.3, so the slider's 30 hundredths count as 0.3.
    double level = value;
    // Out-of-range values become fully opaque instead of moving to the nearest limit: 0.2 gives
    // 1.0, not 0.3. A bad stored value thus cannot leave the windows almost invisible.
    if (level < 0.3 || level > 1.0) {
        level = 1.0;
    }
    // The donation window is left out and keeps its own opacity.
    myOutlets.myWindowMain->setWindowOpacity(level);
    myOutlets.myWindowPreferences->setWindowOpacity(level);
}

} // namespace velno
