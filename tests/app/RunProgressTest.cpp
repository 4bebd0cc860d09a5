// The progress bar of a rename run.
#include "app/VelnoController.h"

#include "app/ControlValues.h"
#include "app/ExtensionList.h"
#include "app/FilesAndFoldersDialog.h"
#include "app/MethodPanels.h"
#include "app/RunProgress.h"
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

class RunProgressTest : public ::testing::Test
{
protected:
    AppEnvironment env;
};

TEST_F(RunProgressTest, ARunOfNoRowsLeavesTheBarEmptyNotBusy)
{
    // A range of 0 to 0 is Qt's busy indicator.
    QProgressBar bar;
    bar.setValue(0);
    RunProgress progress(&bar);
    progress.start(0);
    EXPECT_GT(bar.maximum(), bar.minimum());
    EXPECT_EQ(bar.value(), 0);
    progress.start(3);
    progress.step();
    progress.showAllSteps();
    EXPECT_EQ(bar.maximum(), 3);
    EXPECT_EQ(bar.value(), 1);
}

// Counts how often a widget is painted.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }
};

TEST_F(RunProgressTest, ProgressBarIsRedrawnDuringTheRunOnlyWhenItChanges)
{
    constexpr int count = 3000;
    QStringList names;
    for (int i = 0; i < count; ++i) {
        names.append(QStringLiteral("f%1").arg(i, 4, 10, QLatin1Char('0')));
    }
    PreviewedRun run(env, names, true);
    VelnoController& c = *run.c;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(c.myWindowMain));
    const int barLength = c.myPidIndicator->width();
    ASSERT_LT(barLength, count / 4);

    PaintCounter counter;
    c.myPidIndicator->installEventFilter(&counter);
    QTest::mouseClick(c.myBtnRenameNow, Qt::LeftButton);
    c.myPidIndicator->removeEventFilter(&counter);

    // Painted while the run held the event loop, and no more than once per
    // pixel it filled (the bar paints itself now and then as well).
    EXPECT_EQ(c.myPidIndicator->value(), count);
    EXPECT_GE(counter.paints, 10);
    EXPECT_LE(counter.paints, 2 * barLength + 2);
    EXPECT_TRUE(run.files.exists(QStringLiteral("xf2999")));
}

TEST_F(RunProgressTest, ProgressBarEndsAtEachRunsCountThoughItsStepsDrawNothing)
{
    // The bar hears of a step only when its drawing would change; a bar with
    // no room to fill changes with none, and must still end at the count.
    PreviewedRun run(env, { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }, true);
    VelnoController& c = *run.c;
    c.myPidIndicator->setMinimumWidth(0);
    c.myPidIndicator->resize(0, c.myPidIndicator->height());
    QSignalSpy caredFor(&c, &VelnoController::caredForSomethingAfterRenaming);
    QTest::mouseClick(c.myBtnRenameNow, Qt::LeftButton);
    EXPECT_EQ(c.myPidIndicator->value(), 3);
    ASSERT_TRUE(caredFor.wait(10000));
    EXPECT_EQ(c.myPidIndicator->value(), 0);

    // The next run counts from its own start, not on from the last one.
    const QStringList names = { QStringLiteral("d"), QStringLiteral("e") };
    run.files.createFiles(names);
    addFiles(c, run.files, names);
    clickShowNewNames(c);
    ASSERT_TRUE(c.myBtnRenameNow->isEnabled());
    QTest::mouseClick(c.myBtnRenameNow, Qt::LeftButton);
    EXPECT_EQ(c.myPidIndicator->maximum(), 2);
    EXPECT_EQ(c.myPidIndicator->value(), 2);
    EXPECT_TRUE(run.files.exists(QStringLiteral("xe")));
}

} // namespace
} // namespace velno::test
