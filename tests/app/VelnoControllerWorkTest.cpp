// Previews and intakes that take long: they run on a copy of the list while
// the window answers, show their progress, and a cancel leaves the window as
// it was before them. The slow steps are a pattern that backtracks without
// end and a file manager that answers slowly, never a measured time.
#include "app/VelnoController.h"

#include "app/FilesTableModel.h"
#include "engine/FilesRenamer.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/FileManagerOverride.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace velno::test {
namespace {

using namespace std::chrono_literals;

// Everything the window says of its list.
struct Shown
{
    QStringList oldNames;
    QStringList newNames;
    QStringList tips;
    QList<int> states;
    QList<bool> ticks;
    bool stale = false;
    bool renameEnabled = false;
    QString status;

    bool operator==(const Shown&) const = default;
};

Shown shown(const VelnoController& c)
{
    Shown s;
    s.oldNames = column(c, FilesTableModel::ColumnOld);
    s.newNames = newNames(c);
    for (int row = 0; row < c.tableModel()->rowCount(); ++row) {
        s.tips << c.tableModel()->index(row, FilesTableModel::ColumnNew).data(Qt::ToolTipRole).toString();
        s.states << c.renamer().pathPairStateAtIndex(row);
        s.ticks << c.renamer().actualRenamingAtIndex(row);
    }
    s.stale = c.newNamesStale();
    s.renameEnabled = c.myBtnRenameNow->isEnabled();
    s.status = c.myTxtfldStatusMessage->text();
    return s;
}

void PrintTo(const Shown& s, std::ostream* os)
{
    *os << "new " << s.newNames.join(u'|').toStdString() << ", stale " << s.stale << ", rename "
        << s.renameEnabled << ", status \"" << s.status.toStdString() << '"';
}

// Answers slowly while `slow` is on: each look at an item, and each walk;
// with `failing` on as well, the worker's looks then fail as no disk would.
class SlowFileManager final : public FileManagerOverride
{
public:
    std::atomic<bool> slow = false;
    std::atomic<bool> failing = false;

    bool fileExistsAtPath(const QString& path, bool* isDirectory) override
    {
        pause();
        return FileManager::fileExistsAtPath(path, isDirectory);
    }
    bool fileExistsAtPath(const QString& path) override { return fileExistsAtPath(path, nullptr); }
    std::optional<QStringList> subpathsAtPath(const QString& path, QList<bool>* isDirectory) override
    {
        pause();
        return FileManager::subpathsAtPath(path, isDirectory);
    }

private:
    void pause() const
    {
        if (slow && std::this_thread::get_id() != mainThread) {
            std::this_thread::sleep_for(100ms);
            if (failing) {
                throw std::runtime_error("disk gone");
            }
        }
    }
    const std::thread::id mainThread = std::this_thread::get_id();
};

class VelnoControllerWorkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        files.createFiles({ endless, QStringLiteral("b.txt"), QStringLiteral("xb.txt") });
        c = env.startController();
        c->myBtnPrefPreviewAsYouType->setChecked(false);
        addFiles(*c, files, { endless, QStringLiteral("b.txt") });
        // Shown first: one row proposed, one refused (xb.txt is there).
        choose(*c, StepMethod::Prepend);
        c->myTxtfldAddCharCharacters->setText(QStringLiteral("x"));
        clickShowNewNames(*c);
        c->setForegroundWait(0ms);
        c->setShowWorkDelay(0ms);
    }

    void chooseRegex(const QString& find)
    {
        choose(*c, StepMethod::Replace);
        setChecked(c->myBtnFindRepRegularExpression, true);
        c->myTxtfldFindRepFindString->setText(find);
        c->myTxtfldFindRepReplaceString->setText(QStringLiteral("c"));
    }

    void waitForWorkToEnd()
    {
        QSignalSpy ended(c.get(), &VelnoController::workEnded);
        ASSERT_TRUE(!c->workRunning() || ended.wait(20000));
    }

    AppEnvironment env;
    TestDir files;
    const QString endless = QString(40, u'a');
    const QString backtracking = QStringLiteral("(.*a){30}|b");
    std::unique_ptr<VelnoController> c;
};

TEST_F(VelnoControllerWorkTest, CancelOfALongPreviewLeavesTheWindowAsBeforeIt)
{
    SlowFileManager slowDisk;
    struct Case
    {
        const char* what;
        std::function<void()> setUp;
    };
    // The earlier preview still fresh (the same one asked again, slowly), or
    // made stale by new controls (a pattern that never ends).
    const Case cases[] = {
        { "fresh", [&] { slowDisk.slow = true; } },
        { "stale", [&] { chooseRegex(backtracking); } },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        testCase.setUp();
        const Shown before = shown(*c);
        QSignalSpy resets(c->tableModel(), &QAbstractItemModel::modelReset);

        clickShowNewNames(*c);
        ASSERT_TRUE(c->workRunning());
        EXPECT_FALSE(c->myBtnRenameNow->isEnabled());
        ASSERT_TRUE(QTest::qWaitFor([&] { return c->cancelWorkButton()->isVisible(); }));
        EXPECT_TRUE(c->myPidIndicator->isVisible());
        EXPECT_EQ(c->myTxtfldStatusMessage->text(), text("MessagePreviewing"));
        QTest::mouseClick(c->cancelWorkButton(), Qt::LeftButton);

        EXPECT_FALSE(c->workRunning());
        EXPECT_FALSE(c->cancelWorkButton()->isVisible());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(shown(*c), before);
        EXPECT_EQ(resets.count(), 0);
        slowDisk.slow = false;
    }
    // The window closes while a preview runs: its thread stops, nothing hangs.
    clickShowNewNames(*c);
    ASSERT_TRUE(c->workRunning());
    c.reset();
}

// The engine throws after the progress showed: the message comes, and the
// window, its status line too, says what it said before the work, not that
// work goes on or that the list changed.
TEST_F(VelnoControllerWorkTest, AWorkThatFailsAfterItsProgressShowedGivesTheStatusLineBack)
{
    SlowFileManager failingDisk;
    files.createFiles({ QStringLiteral("folder/one") });
    struct Case
    {
        const char* what;
        std::function<void()> start;
    };
    const Case cases[] = {
        { "preview", [&] { clickShowNewNames(*c); } },
        { "intake", [&] { c->addSourcePaths({ files.absolute(QStringLiteral("folder")) }); } },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const Shown before = shown(*c);
        failingDisk.slow = true;
        failingDisk.failing = true;
        testCase.start();
        ASSERT_TRUE(c->workRunning());
        ASSERT_TRUE(QTest::qWaitFor([&] { return c->cancelWorkButton()->isVisible(); }));
        waitForWorkToEnd();
        failingDisk.slow = false;
        EXPECT_TRUE(c->myWindowErrorMessage->isVisible());
        EXPECT_TRUE(c->myTxtfldErrorMessage->text().contains(QStringLiteral("disk gone")));
        clickOkay(*c);
        EXPECT_FALSE(c->cancelWorkButton()->isVisible());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(shown(*c), before);
    }
}

// A name typed by hand into a row while a preview runs: the preview's end
// would reset the table and take the editor, and what was typed, with it.
TEST_F(VelnoControllerWorkTest, ANameEditorOpenedWhileWorkRunsKeepsWhatIsTyped)
{
    SlowFileManager slowDisk;
    slowDisk.slow = true;
    clickShowNewNames(*c);
    ASSERT_TRUE(c->workRunning());
    QTableView* table = c->myTblviewFilesList;
    table->setFocus();
    table->setCurrentIndex(c->tableModel()->index(1, FilesTableModel::ColumnOld));
    QTest::keyClick(table, Qt::Key_F2);
    slowDisk.slow = false;
    waitForWorkToEnd();

    auto* editor = table->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor && editor->isVisible());
    editor->setText(QStringLiteral("typed.txt"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(newNames(*c), QStringList({ QStringLiteral("x") + endless, QStringLiteral("typed.txt") }));
    EXPECT_TRUE(c->myBtnRenameNow->isEnabled());
}

// The preferences window lets go of the focus while a typed preview of an
// extension step runs: the boxes are refilled with the same text, which
// asks nothing new, so the preview goes on.
TEST_F(VelnoControllerWorkTest, RefillingTheExtensionBoxesLeavesATypedPreviewRunning)
{
    SlowFileManager slowDisk;
    c->previewTimer()->setInterval(0);
    c->myBtnPrefPreviewAsYouType->setChecked(true);
    choose(*c, StepMethod::AddExtension);
    slowDisk.slow = true;
    c->myCmboxAddOrRepExtExtension->setEditText(QStringLiteral("zz"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->workRunning(); }));
    QSignalSpy ended(c.get(), &VelnoController::workEnded);

    c->windowDidResignKey(c->myWindowPreferences);
    EXPECT_TRUE(c->workRunning());
    EXPECT_EQ(ended.count(), 0);
    slowDisk.slow = false;
    waitForWorkToEnd();
    EXPECT_EQ(newNames(*c), QStringList({ endless + QStringLiteral(".zz"), QStringLiteral("b.txt.zz") }));
    EXPECT_FALSE(c->newNamesStale());
}

TEST_F(VelnoControllerWorkTest, AFinishedPreviewReplacesTheListInOneStep)
{
    chooseRegex(QStringLiteral("^b"));
    const Shown before = shown(*c);
    QSignalSpy resets(c->tableModel(), &QAbstractItemModel::modelReset);

    clickShowNewNames(*c);
    if (c->workRunning()) {
        EXPECT_EQ(shown(*c), before);
    }
    waitForWorkToEnd();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(newNames(*c), QStringList({ endless, QStringLiteral("c.txt") }));
    EXPECT_FALSE(c->newNamesStale());
    EXPECT_TRUE(c->myBtnRenameNow->isEnabled());
}

// Preview as you type: a change while a typed preview runs stops it at
// once, and the timer asks again for what the controls say now.
TEST_F(VelnoControllerWorkTest, TypingWhileATypedPreviewRunsStartsItAnew)
{
    c->previewTimer()->setInterval(0);
    c->myBtnPrefPreviewAsYouType->setChecked(true);
    chooseRegex(backtracking);
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->workRunning(); }));

    c->myTxtfldFindRepFindString->setText(QStringLiteral("^b"));
    EXPECT_FALSE(c->workRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return newNames(*c).contains(QStringLiteral("c.txt")); }));
    waitForWorkToEnd();
    EXPECT_FALSE(c->newNamesStale());
    EXPECT_TRUE(c->myBtnRenameNow->isEnabled());
}

TEST_F(VelnoControllerWorkTest, AnIntakeCancelledLeavesTheListAsBeforeAndOneThatEndsAddsAll)
{
    SlowFileManager slowDisk;
    files.createFiles(
        { QStringLiteral("folder/one"), QStringLiteral("folder/two"), QStringLiteral("c.txt") });
    slowDisk.slow = true;
    const Shown before = shown(*c);

    c->addSourcePaths({ files.absolute(QStringLiteral("folder")) });
    ASSERT_TRUE(c->workRunning());
    EXPECT_EQ(shown(*c), before);
    // Taken in after the folder, if it is.
    c->addSourcePaths({ files.absolute(QStringLiteral("c.txt")) });
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->cancelWorkButton()->isVisible(); }));
    EXPECT_EQ(c->myTxtfldStatusMessage->text(), text("MessageAdding"));
    c->cancelWork();
    EXPECT_EQ(shown(*c), before);

    c->addSourcePaths({ files.absolute(QStringLiteral("folder")) });
    c->addSourcePaths({ files.absolute(QStringLiteral("c.txt")) });
    waitForWorkToEnd();
    waitForWorkToEnd();
    EXPECT_EQ(column(*c, FilesTableModel::ColumnOld),
        QStringList({ endless, QStringLiteral("b.txt"), QStringLiteral("folder/one"),
            QStringLiteral("folder/two"), QStringLiteral("c.txt") }));
    EXPECT_TRUE(c->newNamesStale());
}

} // namespace
} // namespace velno::test
