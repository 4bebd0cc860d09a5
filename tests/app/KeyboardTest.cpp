// The window driven by the keyboard alone.
#include "app/VelnoController.h"

#include "app/MethodPanels.h"
#include "engine/FilesRenamer.h"
#include "tests/app/AppTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace velno::test {
namespace {

class KeyboardTest : public ::testing::Test
{
protected:
    AppEnvironment env;
};

// Goes from choosing the method to the renamed file on disk with key presses only; the mouse is
// never used, and a focus check guards the steps that depend on where the keys go.
TEST_F(KeyboardTest, AWholeRenameByKeyboardAlone)
{
    TestDir files;
    files.createFiles({ QStringLiteral("a.txt"), QStringLiteral("b.txt") });
    auto c = env.startController();
    // With previews while typing switched off, only Return makes one, which is what the checks on
    // the Rename button rely on.
    c->myBtnPrefPreviewAsYouType->setChecked(false);
    // A second window left open could hold the activation that the main window needs below.
    c->myWindowDonation->close();
    c->myBtnclPrefClearListAutomatically->setChecked(true);
    // As the command line gives them.
    c->openFile(files.absolute(QStringLiteral("a.txt")));
    c->openFile(files.absolute(QStringLiteral("b.txt")));
    c->myWindowMain->activateWindow();
    // QApplication::focusWidget() is null while no window of the program is active, so going on
    // without this would send keys to nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(c->myWindowMain));

    // One arrow on the Method popup changes the method, not the focus.
    c->myPubtnRenamingMethods->setFocus();
    // Down goes from Replace to Number and Up leads back, so the rest of the test runs with
    // Replace. The focus is checked after each key because choosing a method may move it into the
    // method's panel.
    QTest::keyClick(c->myPubtnRenamingMethods, Qt::Key_Down);
    EXPECT_EQ(c->methodPanels().selectedMethod(), StepMethod::Number);
    EXPECT_EQ(QApplication::focusWidget(), c->myPubtnRenamingMethods);
    QTest::keyClick(c->myPubtnRenamingMethods, Qt::Key_Up);
    EXPECT_EQ(c->methodPanels().selectedMethod(), StepMethod::Replace);
    EXPECT_EQ(QApplication::focusWidget(), c->myPubtnRenamingMethods);

    // Tab past Add… and Clear into Find, type, Tab on to Replace, type,
    // Return previews.
    for (int tab = 0; tab < 3; ++tab) {
        // Each Tab goes to the widget that has the focus at that moment, as a real key would; the
        // third one must arrive in Find.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), c->myTxtfldFindRepFindString)
        << QApplication::focusWidget()->objectName().toStdString();
    QTest::keyClicks(c->myTxtfldFindRepFindString, QStringLiteral("a"));
    QTest::keyClick(c->myTxtfldFindRepFindString, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), c->myTxtfldFindRepReplaceString);
    QTest::keyClicks(c->myTxtfldFindRepReplaceString, QStringLiteral("z"));
    // Nothing has been previewed yet, so there is nothing to rename and the button stays off.
    EXPECT_FALSE(c->myBtnRenameNow->isEnabled());
    QTest::keyClick(c->myTxtfldFindRepReplaceString, Qt::Key_Return);
    // Replacing "a" by "z" turns a.txt into z.txt; b.txt has no "a" and keeps its name.
    ASSERT_EQ(newNames(*c), QStringList({ QStringLiteral("z.txt"), QStringLiteral("b.txt") }));
    ASSERT_TRUE(c->myBtnRenameNow->isEnabled());

    EXPECT_EQ(c->myBtnRenameNow->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    QTest::keySequence(c->myWindowMain, QKeySequence(Qt::CTRL | Qt::Key_R));
    // A button's shortcut clicks it the way a press shows: a moment later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return files.exists(QStringLiteral("z.txt")); }));
    EXPECT_EQ(files.listing(), QStringList({ QStringLiteral("b.txt"), QStringLiteral("z.txt") }));
}

// Shows each window anew for its key, as the key before has closed it.
TEST_F(KeyboardTest, TheSmallWindowsCloseWithTheirKeys)
{
    struct Case
    {
        const char* what;
        bool preferences;
        QKeySequence key;
    };
    const Case cases[] = {
        { "donation, Escape", false, QKeySequence(Qt::Key_Escape) },
        { "donation, Return", false, QKeySequence(Qt::Key_Return) },
        { "preferences, Escape", true, QKeySequence(Qt::Key_Escape) },
        { "preferences, Ctrl+W", true, QKeySequence(Qt::CTRL | Qt::Key_W) },
    };
    // A draw other than 0 is chosen, so the start takes the same course on each run.
    auto c = env.startController(launchTimeDrawing(false));
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        QWidget* window = testCase.preferences ? c->myWindowPreferences : c->myWindowDonation;
        testCase.preferences ? c->showPreferences() : c->showDonation();
        // Shortcuts reach only the active window, so the key has to wait for it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keySequence(window, testCase.key);
        EXPECT_FALSE(window->isVisible());
    }
    // Closing a small window must not end the program. The environment's hook counts quit requests
    // instead of carrying them out.
    EXPECT_EQ(env.quitRequests(), 0);
}

} // namespace
} // namespace velno::test
