// The method panels: the panel of each tag, the number fields and their arrows.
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

class MethodPanelsTest : public ::testing::Test
{
protected:
    AppEnvironment env;
};

// Chooses each method from the popup and checks two results together: which panel is shown, and
// which widget has the focus afterwards.
TEST_F(MethodPanelsTest, MethodPopupShowsThePanelOfTheTagAndFocusesItsField)
{
    auto c = env.startController();
    struct Case
    {
        StepMethod tag;
        QWidget* panel;
        QWidget* focus;
    };
    // Several methods share a panel, such as the three that change case. A null focus marks a
    // panel without a field to type in.
    const Case cases[] = {
        { StepMethod::Replace, c->myViewFindAndReplace, c->myTxtfldFindRepFindString },
        { StepMethod::Number, c->myViewSequentialNumber, c->myTxtfldSeqNumPrefix },
        { StepMethod::Upper, c->myViewChangeCases, nullptr },
        { StepMethod::Lower, c->myViewChangeCases, nullptr },
        { StepMethod::Capitalize, c->myViewChangeCases, nullptr },
        { StepMethod::Prepend, c->myViewAddCharacters, c->myTxtfldAddCharCharacters },
        { StepMethod::Append, c->myViewAddCharacters, c->myTxtfldAddCharCharacters },
        { StepMethod::InsertBeforeExtension, c->myViewAddCharacters, c->myTxtfldAddCharCharacters },
        { StepMethod::RemoveStart, c->myViewRemoveCharactersFromBegginningOrEnd,
            c->myTxtfldRemvCharBegOrEndNumberOfChars },
        { StepMethod::RemoveEnd, c->myViewRemoveCharactersFromBegginningOrEnd,
            c->myTxtfldRemvCharBegOrEndNumberOfChars },
        { StepMethod::RemoveRange, c->myViewRemoveCharactersAtRange, c->myTxtfldRemvCharRangeNumOfChars },
        { StepMethod::AddExtension, c->myViewAddOrReplaceExtension, c->myCmboxAddOrRepExtExtension },
        { StepMethod::ChangeExtension, c->myViewAddOrReplaceExtension, c->myCmboxAddOrRepExtExtension },
        { StepMethod::RemoveExtension, c->myViewRemoveExtension, nullptr },
        { StepMethod::Template, c->myViewTemplate, c->myTxtfldTemplatePattern },
    };
    // The table above has one row for each of the 15 items. A method added to the popup fails here
    // until it gets a row of its own.
    ASSERT_EQ(c->myPubtnRenamingMethods->count(), 15);
    for (const Case& testCase : cases) {
        SCOPED_TRACE(int(testCase.tag));
        // Puts the focus in a known place outside the panels, so that a panel without a field can
        // be seen to leave it there.
        c->myTblviewFilesList->setFocus();
        // The cast gives null for the extension box and for a null focus, so only plain text
        // fields are filled and checked for a selection.
        if (auto* field = qobject_cast<QLineEdit*>(testCase.focus)) {
            field->setText(QStringLiteral("12"));
            // Removes the selection beforehand, so the one found later must come from choosing the
            // method. With the whole text selected, typing replaces the old value.
            field->deselect();
        }
        choose(*c, testCase.tag);
        EXPECT_EQ(shownPanel(*c), testCase.panel);
        if (testCase.focus) {
            // Asks the window instead of the application, because a window remembers its focus
            // widget even while it is not active.
            EXPECT_EQ(c->myWindowMain->focusWidget(), testCase.focus);
        } else {
            EXPECT_EQ(c->myWindowMain->focusWidget(), c->myTblviewFilesList);
        }
        if (auto* field = qobject_cast<QLineEdit*>(testCase.focus)) {
            EXPECT_EQ(field->selectedText(), QStringLiteral("12"));
        }
    }
    // Tags run from 0 to 14, so 15 and -1 lie just outside at either end. They change nothing, and
    // the panel of the last row, Template, stays.
    c->setRenamingKindViewToBox(15);
    c->setRenamingKindViewToBox(-1);
    EXPECT_EQ(shownPanel(*c), c->myViewTemplate);
}

// Checks both directions: a typed number reaches the stepper, and a step is written back into the
// field.
TEST_F(MethodPanelsTest, StepperAndNumberFieldFollowEachOther)
{
    auto c = env.startController();
    choose(*c, StepMethod::Number);
    // Emptied first, or the typed digits would join the number already there.
    c->myTxtfldSeqNumFirstNumber->clear();
    QTest::keyClicks(c->myTxtfldSeqNumFirstNumber, QStringLiteral("41"));
    EXPECT_EQ(c->myStprSeqNumFirstNumber->value(), 41);
    // The step starts from the typed 41, not from an older value of the stepper, and gives 42.
    c->myStprSeqNumFirstNumber->stepUp();
    EXPECT_EQ(c->myTxtfldSeqNumFirstNumber->text(), QStringLiteral("42"));
}

// Positions count from 1, so a start of 0 has no character to point at. The limit is checked on
// the stepper, on typed text and on text set by code, since each gets its value in a different
// way.
TEST_F(MethodPanelsTest, RangeStartCannotGoBelowOne)
{
    TestDir files;
    files.createFile(QStringLiteral("abcdef"));
    auto c = env.startController();
    addFiles(*c, files, { QStringLiteral("abcdef") });
    choose(*c, StepMethod::RemoveRange);
    QLineEdit* from = c->myTxtfldRemvCharRangeFromNumber;
    c->myTxtfldRemvCharRangeNumOfChars->setText(QStringLiteral("2"));
    c->myBtnclRemvCharRangeFromBeginning->setChecked(true);
    EXPECT_EQ(c->myStprRemvCharRangeFromNumber->minimum(), 1);

    // Typed: no minus sign gets in, and what is below 1 becomes 1 on leaving.
    c->myWindowMain->activateWindow();
    // Leaving a field by Tab has its effect through focus events, which need an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(c->myWindowMain));
    from->setFocus();
    from->clear();
    // The minus sign is refused as it is typed, but the 0 is let in: raising it at once would
    // disturb someone still typing.
    QTest::keyClicks(from, QStringLiteral("-0"));
    EXPECT_EQ(from->text(), QStringLiteral("0"));
    QTest::keyClick(from, Qt::Key_Tab);
    EXPECT_EQ(from->text(), QStringLiteral("1"));

    // Set by code (as a stored setting is restored): raised when read.
    from->setText(QStringLiteral("0"));
    // Text set by code causes no leaving of the field, so the raise has to happen when the preview
    // reads it.
    clickShowNewNames(*c);
    EXPECT_EQ(from->text(), QStringLiteral("1"));
    // From position 1, two characters go: "abcdef" loses "ab" and leaves "cdef".
    EXPECT_EQ(newNames(*c), QStringList({ QStringLiteral("cdef") }));
}

} // namespace
} // namespace velno::test
