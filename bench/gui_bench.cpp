// The window's own cost on a big list, on the offscreen platform: the main
// window is shown, so the table and the progress bar really paint.
//
//   build/bin/gui_bench [--files N] [--runs R] [--rename-runs R] [--regex-runs R] [--size WxH]
//
// (a) Preview: the controller's showNewNames() with its table repainted,
//     against the same engine call on a FilesRenamer of its own holding the
//     same tree. The difference is what the window adds to the engine.
// (c) Regular-expression preview through the window: the preview runs on a
//     thread of its own while the window answers. A zero-interval timer
//     marks every turn of the event loop; the longest gap between two turns
//     (the call that starts the preview and the one that takes the finished
//     list in included) is how long the window stood still. Also the time to
//     the first paint of the progress bar, and how long Cancel takes.
// (b) Rename run: renameActually() against the same engine run (journal
//     included on both sides) with a delegate that does nothing, each on a
//     fresh tree; and, as a less noisy figure, the progress bar alone: the
//     controller's endOneRenaming() called once per row, as a run calls it.
//
// Everything goes to a fresh folder under $TMPDIR (or /tmp), removed at the
// end; settings, home and undo journal point there too.

#include "app/VelnoController.h"
#include "engine/FilesRenamer.h"
#include "model/RenamedPathPairContainerDelegate.h"
#include "platform/FileNameCodec.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QEventLoop>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "gui_bench: %s\n", what.c_str());
    std::exit(1);
}

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// "median (min–max)" with DECIMALS digits after the point.
std::string spread(const std::vector<double>& values, int decimals)
{
    char text[96];
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    std::snprintf(
        text, sizeof text, "%.*f (%.*f–%.*f)", decimals, median(values), decimals, *low, decimals, *high);
    return text;
}

void makeTree(const fs::path& top, int count)
{
    fs::create_directory(top);
    char name[32];
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "f%06d", i);
        const std::string path = (top / name).string();
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            fail("cannot make " + path + ": " + std::strerror(errno));
        }
        close(fd);
    }
}

QString qPath(const fs::path& path)
{
    return velno::decodeFileName(path.c_str());
}

class SilentDelegate final : public velno::RenamedPathPairContainerDelegate
{
public:
    void endOneRenaming() override { }
};

// Counts the paint events a widget receives.
class PaintCounter final : public QObject
{
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;
    // The first paint since the last restart().
    std::optional<Clock::time_point> firstPaint;
    void restart() { firstPaint.reset(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            if (!firstPaint) {
                firstPaint = Clock::now();
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// A preview or an intake longer than the window waits for goes on in the
// background: lets the event loop run until it has ended.
void waitForWork(const velno::VelnoController& c)
{
    const auto start = Clock::now();
    while (c.workRunning()) {
        if (msSince(start) > 600'000) {
            fail("the window's work did not end");
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
}

// Marks every turn of the event loop while it lives; the longest gap
// between two, in milliseconds.
class LoopTurns
{
public:
    LoopTurns()
    {
        myTimer.setInterval(0);
        QObject::connect(&myTimer, &QTimer::timeout, [this] {
            const auto now = Clock::now();
            longest = std::max(longest, std::chrono::duration<double, std::milli>(now - myLast).count());
            myLast = now;
            ++turns;
        });
        myLast = Clock::now();
        myTimer.start();
    }
    double longest = 0;
    long turns = 0;

private:
    QTimer myTimer;
    Clock::time_point myLast;
};

// Lets the window do what a return to the event loop does: the view's
// delayed layout, then the repaint it asked for.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

struct Options
{
    int files = 100'000;
    int runs = 7;
    int renameRuns = 5;
    int regexRuns = 3;
    // The main window's size; 0 keeps the one its interface file gives.
    int width = 0;
    int height = 0;
};

Options parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto number = [&](int* into) {
            if (i + 1 >= argc || (*into = std::atoi(argv[++i])) < 1) {
                fail("option " + arg + " needs a positive number");
            }
        };
        if (arg == "--files") {
            number(&options.files);
        } else if (arg == "--runs") {
            number(&options.runs);
        } else if (arg == "--rename-runs") {
            number(&options.renameRuns);
        } else if (arg == "--regex-runs") {
            number(&options.regexRuns);
        } else if (arg == "--size") {
            if (i + 1 >= argc || std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) != 2
                || options.width < 1 || options.height < 1) {
                fail("option --size needs WIDTHxHEIGHT");
            }
        } else {
            fail("usage: gui_bench [--files N] [--runs R] [--rename-runs R] [--regex-runs R] [--size WxH]");
        }
    }
    return options;
}

// The scratch folder and the environment pointing into it; set before the
// application exists, so that nothing reads the real home.
fs::path makeScratch()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/gui_bench.XXXXXX";
    if (!mkdtemp(pattern.data())) {
        fail("cannot make a scratch folder");
    }
    const fs::path root(pattern);
    for (const char* sub : { "config", "home", "state", "runtime" }) {
        fs::create_directory(root / sub);
    }
    fs::permissions(root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
    return root;
}

void choose(velno::VelnoController& c, int tag)
{
    QComboBox* popup = c.myPubtnRenamingMethods;
    const int index = popup->findData(tag);
    if (index < 0) {
        fail("no renaming method tagged " + std::to_string(tag));
    }
    popup->setCurrentIndex(index);
    emit popup->activated(index);
}

// One preview, set up through the panel's widgets and run directly on an
// engine the same way.
struct Preview
{
    const char* name;
    std::function<void(velno::VelnoController&)> setUpPanel;
    std::function<int(velno::FilesRenamer&)> engineCall;
};

const Preview previews[] = {
    { "add at beginning",
        [](velno::VelnoController& c) {
            choose(c, 5);
            c.myTxtfldAddCharCharacters->setText(QStringLiteral("x_"));
        },
        [](velno::FilesRenamer& r) { return r.addStringAtBegging(QStringLiteral("x_")); } },
    { "numbering",
        [](velno::VelnoController& c) {
            choose(c, 1);
            c.myTxtfldSeqNumPrefix->setText(QStringLiteral("img_"));
            c.myTxtfldSeqNumSuffix->setText(QString());
            c.myTxtfldSeqNumFirstNumber->setText(QStringLiteral("1"));
            c.myTxtfldSeqNumStepValue->setText(QStringLiteral("1"));
            c.myTxtfldSeqNumLeastFigures->setText(QStringLiteral("6"));
            c.myBtnSeqNumPreserveExtension->setChecked(true);
            c.myBtnSeqNumSameFigures->setChecked(false);
        },
        [](velno::FilesRenamer& r) {
            return r.sequentialNumberWithPrefix(
                QStringLiteral("img_"), QString(), std::nullopt, 1, 1, 6, false);
        } },
};

bool previewAccepted(const velno::VelnoController& c)
{
    return c.myBtnRenameNow->isEnabled();
}

// Runs the controller's preview and lets the table repaint; the time of both.
double timeControllerPreview(velno::VelnoController& c, PaintCounter& tablePaints)
{
    c.myBtnRenameNow->setEnabled(false);
    const int paintsBefore = tablePaints.paints;
    const auto start = Clock::now();
    c.showNewNames();
    waitForWork(c);
    settle();
    const double ms = msSince(start);
    if (!previewAccepted(c)) {
        fail("the window's preview was refused");
    }
    if (tablePaints.paints == paintsBefore) {
        fail("the table did not repaint after the preview");
    }
    return ms;
}

// What a preview adds to its engine call, without the engine call: the
// table's reset around it and the repaint that follows.
double timeTableRefresh(velno::VelnoController& c, PaintCounter& tablePaints)
{
    const int paintsBefore = tablePaints.paints;
    const auto start = Clock::now();
    c.tableModel()->reloadData();
    settle();
    const double ms = msSince(start);
    if (tablePaints.paints == paintsBefore) {
        fail("the table did not repaint after its reset");
    }
    return ms;
}

double timeEnginePreview(velno::FilesRenamer& renamer, const Preview& preview)
{
    const auto start = Clock::now();
    const int result = preview.engineCall(renamer);
    const double ms = msSince(start);
    if (result != velno::PPS_VALID) {
        fail("the engine's preview was refused");
    }
    return ms;
}

// Waits for the after-run step the window schedules (it clears the list or
// quits, as the preferences say), so that it cannot fire in a later
// measurement. DONE is set by the signal, which may have come already.
void waitForAfterRenaming(const bool& done)
{
    const auto start = Clock::now();
    while (!done) {
        if (msSince(start) > 10'000) {
            fail("the window did not finish its run");
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
}

void checkAllRenamed(const velno::FilesRenamer& renamer, int files, const char* who)
{
    for (int row = 0; row < files; ++row) {
        if (renamer.renameOutcomeAtIndex(row).kind != velno::RenameOutcome::Renamed) {
            fail(std::string(who) + " left row " + std::to_string(row) + " unrenamed");
        }
    }
}

struct RegexFigures
{
    std::vector<double> engine, window, gap, turns, firstBarPaint, cancel;
};

// FIND and REPLACEMENT, every match replaced, through the window and the engine.
RegexFigures measureRegexPreview(velno::VelnoController& c, velno::FilesRenamer& engine,
    PaintCounter& barPaints, const Options& options, const QString& find, const QString& replacement)
{
    choose(c, 0);
    c.myBtnFindRepRegularExpression->setChecked(true);
    c.myBtnFindRepCaseInsensitive->setChecked(false);
    c.myBtnFindRepReplaceAllFound->setChecked(true);
    c.myBtnFindRepPreserveExtension->setChecked(true);
    c.myTxtfldFindRepFindString->setText(find);
    c.myTxtfldFindRepReplaceString->setText(replacement);
    // The panel's own timer would start previews of its own.
    c.myBtnPrefPreviewAsYouType->setChecked(false);
    RegexFigures figures;
    for (int run = 0; run < options.regexRuns; ++run) {
        auto start = Clock::now();
        if (engine.regularExpressionFindString(find, replacement, false, true, true) != velno::PPS_VALID) {
            fail("the engine's regular-expression preview was refused");
        }
        figures.engine.push_back(msSince(start));

        c.myBtnRenameNow->setEnabled(false);
        LoopTurns turns;
        barPaints.restart();
        start = Clock::now();
        QTimer::singleShot(0, &c, [&c] { c.showNewNames(); });
        // The preview starts at the first turn; it ends with the table painted.
        settle();
        waitForWork(c);
        settle();
        figures.window.push_back(msSince(start));
        figures.gap.push_back(turns.longest);
        figures.turns.push_back(double(turns.turns));
        if (!previewAccepted(c)) {
            fail("the window's regular-expression preview was refused");
        }
        // A preview shorter than the show delay shows no bar.
        if (barPaints.firstPaint) {
            figures.firstBarPaint.push_back(
                std::chrono::duration<double, std::milli>(*barPaints.firstPaint - start).count());
        }
        std::fprintf(stderr, "regex run %d: engine %.0f ms, window %.0f ms, longest gap %.1f ms\n", run + 1,
            figures.engine.back(), figures.window.back(), figures.gap.back());
    }
    // Cancel: once the bar shows, the time the click takes to give the list
    // back.
    for (int run = 0; run < options.regexRuns; ++run) {
        c.myTxtfldFindRepReplaceString->setText(replacement + QString::number(run));
        c.showNewNames();
        while (c.workRunning() && !c.cancelWorkButton()->isVisible()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        }
        if (!c.workRunning()) {
            break;
        }
        const auto start = Clock::now();
        c.cancelWork();
        figures.cancel.push_back(msSince(start));
        settle();
    }
    return figures;
}

} // namespace

namespace {

void runBench(const Options& options, const fs::path& scratch)
{
    velno::VelnoController controller;
    controller.setQuitHandler([] {});
    controller.setLaunchTimeSource([] { return std::time_t(1); });
    controller.awakeFromNib();
    // A first start shows the donation window; it has no part in this.
    controller.myWindowDonation->hide();
    if (options.width > 0) {
        controller.myWindowMain->resize(options.width, options.height);
    }
    settle();
    PaintCounter tablePaints(controller.myTblviewFilesList->viewport());
    PaintCounter barPaints(controller.myPidIndicator);

    const int files = options.files;
    std::printf("gui_bench: %d files in one folder, %d preview runs, %d rename runs\n", files, options.runs,
        options.renameRuns);
    std::printf("window %dx%d, table viewport %dx%d, progress bar %dx%d (offscreen)\n\n",
        controller.myWindowMain->width(), controller.myWindowMain->height(),
        controller.myTblviewFilesList->viewport()->width(),
        controller.myTblviewFilesList->viewport()->height(), controller.myPidIndicator->width(),
        controller.myPidIndicator->height());
    std::fflush(stdout);

    // --- (a) Preview ---
    const fs::path previewTree = scratch / "preview";
    makeTree(previewTree, files);
    SilentDelegate silent;
    velno::FilesRenamer engine(&silent);
    std::vector<double> engineIntake, windowIntake;
    double intakeGap = 0;
    {
        auto start = Clock::now();
        engine.addAbsoluteSourcePaths({ qPath(previewTree) });
        engineIntake.push_back(msSince(start));
        start = Clock::now();
        LoopTurns turns;
        controller.addSourcePaths({ qPath(previewTree) });
        waitForWork(controller);
        settle();
        windowIntake.push_back(msSince(start));
        intakeGap = turns.longest;
    }
    if (engine.countOfAddedPaths() != files || controller.renamer().countOfAddedPaths() != files) {
        fail("the list does not hold every file of the tree");
    }

    struct PreviewRow
    {
        const char* name;
        std::vector<double> engine, window, added, refresh;
        double paintsPerPreview;
    };
    std::vector<PreviewRow> previewRows;
    for (const Preview& preview : previews) {
        preview.setUpPanel(controller);
        // Untimed: the first look-up of a name that never existed misses the
        // kernel's name cache.
        timeEnginePreview(engine, preview);
        timeControllerPreview(controller, tablePaints);
        std::vector<double> engineMs, windowMs, addedMs, refreshMs;
        const int paintsBefore = tablePaints.paints;
        for (int run = 0; run < options.runs; ++run) {
            // Alternating, so that a slow spell of the machine hits both.
            double e, w;
            if (run % 2 == 0) {
                e = timeEnginePreview(engine, preview);
                w = timeControllerPreview(controller, tablePaints);
            } else {
                w = timeControllerPreview(controller, tablePaints);
                e = timeEnginePreview(engine, preview);
            }
            engineMs.push_back(e);
            windowMs.push_back(w);
            addedMs.push_back(w - e);
            refreshMs.push_back(timeTableRefresh(controller, tablePaints));
        }
        previewRows.push_back({ preview.name, engineMs, windowMs, addedMs, refreshMs,
            double(tablePaints.paints - paintsBefore) / (2 * options.runs) });
        std::fprintf(stderr, "preview %s done\n", preview.name);
    }

    // --- (c) Regular-expression preview, the window answering ---
    // One match a name, and one a character: the second is the one long
    // enough to show its progress.
    const QString regexes[][2] = { { QStringLiteral("^f(\\d+)"), QStringLiteral("g$1") },
        { QStringLiteral("(.)"), QStringLiteral("$1_") } };
    std::vector<RegexFigures> regexFigures;
    for (const auto& regex : regexes) {
        regexFigures.push_back(
            measureRegexPreview(controller, engine, barPaints, options, regex[0], regex[1]));
    }
    std::fprintf(stderr, "regular-expression previews done\n");

    // --- (b) Rename run ---
    controller.clearList();
    settle();
    engine.clearRenamedPathPairs();
    fs::remove_all(previewTree);

    std::vector<double> engineRun, windowRun, runAdded, barLoop, barShare;
    std::vector<double> barPaintsPerRun;
    const Preview& renamePreview = previews[0];
    renamePreview.setUpPanel(controller);
    bool caredFor = false;
    QObject::connect(&controller, &velno::VelnoController::caredForSomethingAfterRenaming,
        [&caredFor] { caredFor = true; });
    for (int run = 0; run < options.renameRuns; ++run) {
        const fs::path windowTree = scratch / ("run_window_" + std::to_string(run));
        const fs::path engineTree = scratch / ("run_engine_" + std::to_string(run));
        makeTree(windowTree, files);
        makeTree(engineTree, files);

        controller.addSourcePaths({ qPath(windowTree) });
        waitForWork(controller);
        settle();
        timeControllerPreview(controller, tablePaints);
        SilentDelegate runDelegate;
        velno::FilesRenamer runEngine(&runDelegate);
        runEngine.addAbsoluteSourcePaths({ qPath(engineTree) });
        if (runEngine.addStringAtBegging(QStringLiteral("x_")) != velno::PPS_VALID) {
            fail("the engine's preview was refused");
        }

        auto timeWindowRun = [&] {
            const int paintsBefore = barPaints.paints;
            caredFor = false;
            const auto start = Clock::now();
            controller.renameActually();
            const double ms = msSince(start);
            barPaintsPerRun.push_back(barPaints.paints - paintsBefore);
            return ms;
        };
        auto timeEngineRun = [&] {
            const auto start = Clock::now();
            runEngine.renameOldPathsToNew();
            return msSince(start);
        };
        double e, w;
        if (run % 2 == 0) {
            e = timeEngineRun();
            w = timeWindowRun();
        } else {
            w = timeWindowRun();
            e = timeEngineRun();
        }
        checkAllRenamed(controller.renamer(), files, "the window");
        checkAllRenamed(runEngine, files, "the engine");
        engineRun.push_back(e);
        windowRun.push_back(w);
        runAdded.push_back(w - e);

        // The bar alone, as the run drives it: one step per row.
        QProgressBar* bar = controller.myPidIndicator;
        bar->setRange(0, files);
        bar->setValue(0);
        const auto start = Clock::now();
        for (int row = 0; row < files; ++row) {
            controller.endOneRenaming();
        }
        const double loop = msSince(start);
        barLoop.push_back(loop);
        barShare.push_back(100.0 * loop / w);

        settle();
        waitForAfterRenaming(caredFor);
        controller.clearList();
        settle();
        runEngine.clearRenamedPathPairs();
        fs::remove_all(windowTree);
        fs::remove_all(engineTree);
        std::fprintf(stderr, "rename run %d: engine %.0f ms, window %.0f ms, bar alone %.1f ms\n", run + 1, e,
            w, loop);
    }

    // --- Table ---
    std::printf(
        "intake of %d paths: engine %.1f ms, window (with table paint) %.1f ms, longest stand-still of "
        "the window %.1f ms\n\n",
        files, median(engineIntake), median(windowIntake), intakeGap);
    std::printf("Medians (min–max) of the runs.\n\n");
    std::printf(
        "| preview, %d rows | engine alone, ms | window, table painted, ms | window minus engine, ms | "
        "table reset and paint alone, ms | table paints | target: adds < 100 ms |\n",
        files);
    std::printf("|---|---|---|---|---|---|---|\n");
    for (const PreviewRow& row : previewRows) {
        std::printf("| %s | %s | %s | %s | %s | %.1f | %s |\n", row.name, spread(row.engine, 1).c_str(),
            spread(row.window, 1).c_str(), spread(row.added, 1).c_str(), spread(row.refresh, 1).c_str(),
            row.paintsPerPreview, std::max(median(row.added), median(row.refresh)) < 100 ? "met" : "MISSED");
    }
    for (std::size_t i = 0; i < regexFigures.size(); ++i) {
        const RegexFigures& regex = regexFigures[i];
        std::printf(
            "\n| regular-expression preview `s/%s/%s/g`, %d rows, window answering | ms |\n|---|---|\n",
            qPrintable(regexes[i][0]), qPrintable(regexes[i][1]), files);
        std::printf("| engine alone | %s |\n", spread(regex.engine, 0).c_str());
        std::printf("| window, start to the table painted | %s |\n", spread(regex.window, 0).c_str());
        std::printf("| longest gap between two event-loop turns | %s |\n", spread(regex.gap, 1).c_str());
        std::printf("| event-loop turns per preview | %s |\n", spread(regex.turns, 0).c_str());
        if (!regex.firstBarPaint.empty()) {
            std::printf("| first paint of the progress bar | %s |\n", spread(regex.firstBarPaint, 0).c_str());
        }
        if (!regex.cancel.empty()) {
            std::printf("| Cancel, click to the list as before | %s |\n", spread(regex.cancel, 1).c_str());
        }
        std::printf("| target: longest gap < 100 ms | %s |\n", median(regex.gap) < 100 ? "met" : "MISSED");
    }
    const double share = median(barShare);
    const double addedShare = 100.0 * median(runAdded) / median(engineRun);
    std::printf("\n| rename run, %d files | ms |\n|---|---|\n", files);
    std::printf("| engine run, no bar | %s |\n", spread(engineRun, 0).c_str());
    std::printf("| window run, bar drawn | %s |\n", spread(windowRun, 0).c_str());
    std::printf("| window minus engine | %s, median %.1f %% of the engine run |\n",
        spread(runAdded, 0).c_str(), addedShare);
    std::printf("| bar alone, %d steps | %s, median %.2f %% of the window run |\n", files,
        spread(barLoop, 1).c_str(), share);
    std::printf("| bar repaints per run | %.0f |\n", median(barPaintsPerRun));
    std::printf("| target: bar < 5 %% of the run | %s |\n", share < 5 ? "met" : "MISSED");
    std::printf(
        "\nA difference smaller than the spread of the runs it comes from is noise; the table's reset\n"
        "and paint alone, and the bar alone, are the figures that isolate the window's part.\n");
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = parse(argc, argv);
    const fs::path scratch = makeScratch();
    {
        QApplication application(argc, argv);
        QApplication::setApplicationName(QStringLiteral("velno"));
        QApplication::setQuitOnLastWindowClosed(false);
        // The controller saves its settings as it goes: gone before the
        // scratch folder is.
        runBench(options, scratch);
    }
    fs::remove_all(scratch);
    return 0;
}
