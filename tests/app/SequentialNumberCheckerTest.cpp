/*
 * Checks that a watched number field cannot be left while it is empty, and that any text at all
 * lets the focus go. The rule is asked directly first, then tried with real focus changes in a
 * small window, and last in the application's own numbering panel. The focus tests wait for an
 * active window before they begin, because a widget has the keyboard focus only in an active
 * window.
 */
#include "app/SequentialNumberChecker.h"

#include "app/VelnoController.h"
#include "tests/app/AppTestSupport.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace velno::test {
namespace {

TEST(SequentialNumberCheckerTest, OnlyAnEmptyFieldMayNotBeLeft)
{
    struct Case
    {
        const char* text;
        bool mayLeave;
    };
    // The rule is about emptiness, not about numbers: a blank and "x" may both be left.
    const Case cases[] = { { "", false }, { " ", true }, { "0", true }, { "x", true }, { "12", true } };
    SequentialNumberChecker checker;
    QLineEdit field;
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        field.setText(QLatin1String(testCase.text));
        EXPECT_EQ(checker.textShouldEndEditing(&field), testCase.mayLeave);
    }
}

// A window with a watched field and an ordinary one, made active so that
// focus changes send their events.
class CheckedWindow
{
public:
    // The watched field is created first, so Tab leads from it to the other one.
    CheckedWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        watched = new QLineEdit(&window);
        other = new QLineEdit(&window);
        layout->addWidget(watched);
        layout->addWidget(other);
        checker.watch(watched);
        window.show();
        window.activateWindow();
    }

    // Members are destroyed in reverse order, so the checker goes before the window that owns the
    // fields.
    QWidget window;
    QLineEdit* watched;
    QLineEdit* other;
    SequentialNumberChecker checker;
};

TEST(SequentialNumberCheckerTest, EmptyFieldKeepsTheFocusAgainstTabAndClicks)
{
    CheckedWindow w;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    w.watched->setFocus();
    ASSERT_TRUE(w.watched->hasFocus());

    w.watched->clear();
    QTest::keyClick(w.watched, Qt::Key_Tab);
    EXPECT_TRUE(w.watched->hasFocus());
    QTest::keyClick(w.watched, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(w.watched->hasFocus());

    // A click elsewhere moves the focus first; the checker takes it back.
    w.other->setFocus(Qt::MouseFocusReason);
    // Tab is checked at once, but after a click the focus returns a little later, so the event
    // loop has to run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.watched->hasFocus(); }));

    QTest::keyClicks(w.watched, QStringLiteral("3"));
    QTest::keyClick(w.watched, Qt::Key_Tab);
    EXPECT_TRUE(w.other->hasFocus());
}

TEST(SequentialNumberCheckerTest, ServesExactlyTheNumberFieldsOfTheNumberingPanel)
{
    AppEnvironment env;
    auto c = env.startController();
    // The fields must be visible to take the focus, so their panel is shown first.
    c->setRenamingKindViewToBox(1);
    c->myWindowMain->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(c->myWindowMain));
    struct Case
    {
        QLineEdit* field;
        bool checked;
    };
    const Case cases[] = {
        { c->myTxtfldSeqNumFirstNumber, true },
        { c->myTxtfldSeqNumStepValue, true },
        { c->myTxtfldSeqNumLeastFigures, true },
        { c->myTxtfldSeqNumPrefix, false },
        { c->myTxtfldSeqNumSuffix, false },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.field->objectName().toStdString());
        testCase.field->setFocus();
        ASSERT_TRUE(testCase.field->hasFocus());
        testCase.field->clear();
        QTest::keyClick(testCase.field, Qt::Key_Tab);
        EXPECT_EQ(testCase.field->hasFocus(), testCase.checked);
        // Filled again before the next round; a checked field left empty would hold on to the
        // focus.
        testCase.field->setText(QStringLiteral("1"));
    }
}

} // namespace
} // namespace velno::test
