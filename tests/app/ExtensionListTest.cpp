// The extension list of the preferences and the two boxes it fills.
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

class ExtensionListTest : public ::testing::Test
{
protected:
    AppEnvironment env;
};

// Follows an edited list from the text view through parsing to the boxes, and then through the
// settings into a second process.
TEST_F(ExtensionListTest, ExtensionListIsParsedWhenThePreferencesWindowStopsBeingActive)
{
    auto c = env.startController();
    c->showPreferences();
    // Changing the text alone parses nothing, so the boxes still offer the default list.
    c->myTxtviewPrefExtensionsList->setPlainText(QStringLiteral("png\nraw\n"));
    EXPECT_EQ(itemsOf(c->myCmbboxSeqNumExtension), defaultExtensions());

    // sendEvent delivers at once, so no real change of the active window is needed. The main
    // window's deactivation comes first to show that it does not trigger the parsing.
    QEvent mainDeactivated(QEvent::WindowDeactivate);
    QApplication::sendEvent(c->myWindowMain, &mainDeactivated);
    EXPECT_EQ(c->extensionsList(), defaultExtensions());

    // Only now is the text parsed: the controller's list and both boxes must agree afterwards.
    QEvent prefsDeactivated(QEvent::WindowDeactivate);
    QApplication::sendEvent(c->myWindowPreferences, &prefsDeactivated);
    const QStringList edited = { QStringLiteral("png"), QStringLiteral("raw") };
    EXPECT_EQ(c->extensionsList(), edited);
    EXPECT_EQ(itemsOf(c->myCmbboxSeqNumExtension), edited);
    EXPECT_EQ(itemsOf(c->myCmboxAddOrRepExtExtension), edited);

    // Saved as last parsed, not as the text view holds it now.
    c->myTxtviewPrefExtensionsList->setPlainText(QStringLiteral("unparsed\n"));
    // The window is closed before the second process starts, because that process can restore only
    // what has been written by then.
    c->myWindowMain->close();
    const QJsonObject restored = env.restoredInNewProcess();
    EXPECT_EQ(restored.value(QStringLiteral("ExtensionsList")).toArray(), QJsonArray::fromStringList(edited));
}

// Takes each text through both directions: setExtensionsListToArray parses it into the list and
// the boxes, then setExtensionsListToTextView writes the list back as text.
TEST_F(ExtensionListTest, ExtensionTextBecomesTheListAndFillsBothBoxes)
{
    auto c = env.startController();
    QStringList twenty;
    QString twentyText;
    // Builds e0 to e19, more entries than a box shows at once: the popup's visible rows follow the
    // length of the list but stop at 12.
    for (int i = 0; i < 20; ++i) {
        twenty.append(QStringLiteral("e%1").arg(i));
        twentyText += twenty.last() + u'\n';
    }
    struct Case
    {
        QString text;
        QStringList list;
        int visible;
    };
    // Tabs at the start of a line are dropped, while other white space in a line with content is
    // kept: "\t a\tb " becomes " a\tb ", and "jpg\t" keeps its tab. A last line without a line
    // break still counts, as "e" does in the five-letter case.
    const Case cases[] = {
        // A blank line would be a blank choice.
        { QStringLiteral("jpg\n\n\tgif\n   \nmov\n \t "),
            { QStringLiteral("jpg"), QStringLiteral("gif"), QStringLiteral("mov") }, 3 },
        { QStringLiteral("jpg\t\n"), { QStringLiteral("jpg\t") }, 1 },
        { QStringLiteral("\t a\tb \n\n\n"), { QStringLiteral(" a\tb ") }, 1 },
        { QStringLiteral("\t\t\n\t"), {}, 0 },
        { QString(), {}, 0 },
        { QStringLiteral("a\nb\nc\nd\ne"),
            { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                QStringLiteral("e") },
            5 },
        { twentyText, twenty, 12 },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.text.toStdString());
        c->myTxtviewPrefExtensionsList->setPlainText(testCase.text);
        c->setExtensionsListToArray();
        EXPECT_EQ(c->extensionsList(), testCase.list);
        for (const QComboBox* comboBox : { c->myCmbboxSeqNumExtension, c->myCmboxAddOrRepExtExtension }) {
            EXPECT_EQ(itemsOf(comboBox), testCase.list);
            EXPECT_EQ(comboBox->maxVisibleItems(), testCase.visible);
        }
        c->setExtensionsListToTextView();
        // The text written back is the parsed list, not the text typed: each entry ends with a
        // line break, blank lines are gone, and an empty list gives an empty text.
        QString written;
        for (const QString& entry : testCase.list) {
            written += entry + u'\n';
        }
        EXPECT_EQ(c->myTxtviewPrefExtensionsList->toPlainText(), written);
    }
}

TEST_F(ExtensionListTest, ExtensionBoxesCompleteToTheFirstEntryWithCaseCounting)
{
    auto c = env.startController();
    struct Case
    {
        QString typed;
        QString completed;
    };
    // With no entry that begins with the typed text, the text comes back unchanged, as "MO" does
    // because case counts. The empty text would be the beginning of every entry, so it has to stay
    // empty instead of turning into the first one.
    const Case cases[] = {
        { QStringLiteral("m"), QStringLiteral("mov") },
        { QStringLiteral("mp"), QStringLiteral("mpg") },
        { QStringLiteral("MO"), QStringLiteral("MO") },
        { QStringLiteral("x"), QStringLiteral("x") },
        { QStringLiteral(" "), QStringLiteral(" ") },
        { QString(), QString() },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.typed.toStdString());
        EXPECT_EQ(c->completedString(testCase.typed), testCase.completed);
    }

    // Typing completes inline; deleting the completed part stays deleted.
    choose(*c, StepMethod::AddExtension);
    QLineEdit* field = c->myCmboxAddOrRepExtExtension->lineEdit();
    // The added "tml" is selected, so the next key typed replaces it and the user can go on as if
    // nothing had been filled in.
    QTest::keyClicks(field, QStringLiteral("h"));
    EXPECT_EQ(field->text(), QStringLiteral("html"));
    EXPECT_EQ(field->selectedText(), QStringLiteral("tml"));
    // Backspace removes just the selected "tml". Completing again at this point would bring it
    // straight back, and the user could never shorten the text.
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), QStringLiteral("h"));
    // Typing after a deletion completes again: "h" and "t" make "ht", which leads to "html".
    QTest::keyClicks(field, QStringLiteral("t"));
    EXPECT_EQ(field->text(), QStringLiteral("html"));
}

} // namespace
} // namespace velno::test
