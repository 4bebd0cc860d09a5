#pragma once

#include <QObject>

#include <ctime>
#include <memory>

class QAbstractItemModel;
class QAction;
class QLabel;
class QStackedWidget;
class QWidget;

namespace velno {

struct Outlets;
class TransparentDraggedWindow;
class UserDefaults;

// The windows as loaded from their interface files: it owns them, fills in
// the outlets, and answers for what concerns only the windows themselves
// (their frames, the error sheet, the donation window, the link commands,
// the hint over an empty list).
//
// A window delegate in the desktop framework's sense is an event filter
// here: QEvent::Close and QEvent::WindowDeactivate on each window become the
// two signals, and a window's "frameAutosaveName" property names it.
class WindowShell : public QObject
{
    Q_OBJECT

public:
    // Loads the interface files into OUTLETS, which must outlive this.
    explicit WindowShell(Outlets& outlets, QObject* parent = nullptr);
    // The windows go first, while everything they may still call back into
    // is whole: a window being destroyed still sends events to the filters.
    ~WindowShell() override;

    // The content of the settings box, one page per method panel.
    QStackedWidget* settingsStack() const { return myStackSettings; }
    // A menu command of the main window, by its object name.
    QAction* action(const char* name) const;
    // A widget of the main window that is no outlet, by its object name.
    QWidget* widget(const char* name) const;

    // The hint shown over the table while MODEL has no row.
    void setUpEmptyListHint(QAbstractItemModel* model);

    void showMainWindow();
    void showPreferences();
    // Over the middle of the main window, where it is seen at once.
    void showDonation();
    void showErrorText(const QString& text);
    // Help > About: the version and the license, over the main window.
    void showAbout();
    void okayErrorMessageWindow();

    void openLocalizedUrl(const QString& key);
    void doUNICEF(int tag);

    void restoreWindowFrames(const UserDefaults& store);
    void saveWindowFrames(UserDefaults& store);
    // Shows the donation window at the first start of this version of the
    // settings and one start in twenty after; LAUNCHTIME seeds the draw.
    void applyDonationRule(UserDefaults& store, std::time_t launchTime);

    // Applies to the main and preferences windows; a level below 0.3 or
    // above 1 is full opacity.
    void setOpaqueLevelOfWindowsToFloatValue(float value);

    static QString frameAutosaveName(const QWidget* window);

signals:
    void windowWillClose(const QWidget* window);
    void windowDidResignKey(const QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadInterface();
    void watchWindows();
    // Every field with a label gets the label's text as its accessible name.
    void nameFieldsByTheirLabels();

    Outlets& myOutlets;
    QStackedWidget* myStackSettings = nullptr;
    QLabel* myEmptyListHint = nullptr;
    // Whether the preferences window has a place of its own yet (a stored
    // frame or a first showing).
    bool myBPreferencesPlaced = false;
    // The loaded interface files.
    std::unique_ptr<TransparentDraggedWindow> myMainWindowOwner;
    std::unique_ptr<QWidget> myPreferencesOwner;
    std::unique_ptr<QWidget> myDonationOwner;
};

} // namespace velno
