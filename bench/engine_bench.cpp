// The engine's phases in-process, on trees of 10,000 and 100,000 files laid
// out flat or in folders of 100: intake, a second intake of the same tree
// (every path a duplicate), three previews (each one validates every row),
// a recipe of five steps, a series shifted by one (every row's new name is the
// next row's old one), the batch's own review and run order alone, three
// sorts and rename runs. Only the phase itself is timed; making trees
// and filling the list happen outside the timed region.
//
//   build/bin/engine_bench [--benchmark_filter=REGEX]
//
// Trees go to a fresh folder under $TMPDIR (or /tmp), removed at the end.

#include "engine/FilesRenamer.h"
#include "engine/RenamePlan.h"
#include "model/RenamedPathPair.h"
#include "model/RenamedPathPairContainer.h"
#include "model/RenamedPathPairContainerDelegate.h"
#include "model/SortOrder.h"
#include "platform/FileNameCodec.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace Qt::StringLiterals;
using Clock = std::chrono::steady_clock;

enum Layout : int
{
    Flat = 0,
    FoldersOf100 = 1,
};
constexpr int filesPerFolder = 100;

class CountingDelegate final : public velno::RenamedPathPairContainerDelegate
{
public:
    void endOneRenaming() override { ++calls; }
    long calls = 0;
};

// The scratch folder for every tree of this process.
const std::filesystem::path& scratchRoot()
{
    static const std::filesystem::path root = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/engine_bench.XXXXXX";
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a scratch folder");
        return std::filesystem::path(pattern);
    }();
    return root;
}

void fail(const std::string& what)
{
    std::perror(what.c_str());
    std::exit(1);
}

// Makes COUNT files f000000... at TOP. Sizes and modification times are
// scattered (a multiplicative permutation of the index) so that the size and
// date sorts really reorder the list.
void makeTree(const std::filesystem::path& top, int count, Layout layout)
{
    std::filesystem::create_directory(top);
    const timespec base = { 1'600'000'000, 0 };
    char name[32];
    for (int i = 0; i < count; ++i) {
        std::filesystem::path folder = top;
        if (layout == FoldersOf100) {
            std::snprintf(name, sizeof name, "d%04d", i / filesPerFolder);
            folder /= name;
            if (i % filesPerFolder == 0)
                std::filesystem::create_directory(folder);
        }
        std::snprintf(name, sizeof name, "f%06d", i);
        const std::string path = (folder / name).string();
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            fail(path);
        const long scattered = (static_cast<long>(i) * 7919) % count;
        // Sparse: the size is recorded without writing a byte.
        if (ftruncate(fd, scattered) != 0)
            fail(path);
        const timespec times[2] = { base, { base.tv_sec + scattered, 0 } };
        if (futimens(fd, times) != 0)
            fail(path);
        close(fd);
    }
}

QString qPath(const std::filesystem::path& path)
{
    return velno::decodeFileName(path.c_str());
}

// A tree that the benchmarks only read, made once per size and layout.
const std::filesystem::path& sharedTree(int count, Layout layout)
{
    static std::map<std::pair<int, int>, std::filesystem::path> trees;
    auto [it, isNew] = trees.try_emplace({ count, layout });
    if (isNew) {
        it->second = scratchRoot() / ("shared_" + std::to_string(count) + "_" + std::to_string(layout));
        makeTree(it->second, count, layout);
    }
    return it->second;
}

int countOf(const benchmark::State& state)
{
    return static_cast<int>(state.range(0));
}

Layout layoutOf(const benchmark::State& state)
{
    return static_cast<Layout>(state.range(1));
}

// One engine holding a tree, as the previews and sorts start from.
struct Loaded
{
    explicit Loaded(const std::filesystem::path& top)
        : renamer(&delegate)
    {
        renamer.addAbsoluteSourcePaths({ qPath(top) });
    }
    CountingDelegate delegate;
    velno::FilesRenamer renamer;
};

// Each iteration runs SETUP untimed, then times BODY alone.
template <typename Setup, typename Body> void timePhase(benchmark::State& state, Setup&& setup, Body&& body)
{
    for (auto _ : state) {
        setup();
        const auto start = Clock::now();
        body();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["per_file"] = benchmark::Counter(
        countOf(state), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetLabel(layoutOf(state) == Flat ? "one folder" : "folders of 100");
}

void noSetup() { }

void checkCount(benchmark::State& state, const velno::FilesRenamer& renamer)
{
    if (renamer.countOfAddedPaths() != countOf(state))
        state.SkipWithError("the list does not hold every file of the tree");
}

void checkPreview(benchmark::State& state, int result, int expected = velno::PPS_VALID)
{
    if (result != expected)
        state.SkipWithError("the preview did not come out as expected");
}

void BM_Intake(benchmark::State& state)
{
    const QString top = qPath(sharedTree(countOf(state), layoutOf(state)));
    CountingDelegate delegate;
    std::optional<velno::FilesRenamer> renamer;
    timePhase(
        state, [&] { renamer.emplace(&delegate); }, [&] { renamer->addAbsoluteSourcePaths({ top }); });
    checkCount(state, *renamer);
}

void BM_SecondIntake(benchmark::State& state)
{
    const auto& top = sharedTree(countOf(state), layoutOf(state));
    Loaded loaded(top);
    timePhase(state, noSetup, [&] { loaded.renamer.addAbsoluteSourcePaths({ qPath(top) }); });
    checkCount(state, loaded.renamer);
}

// PREVIEW is one name generation entry point, run on a loaded engine.
template <typename Preview>
void previewBenchmark(benchmark::State& state, Preview&& preview, int expected = velno::PPS_VALID)
{
    Loaded loaded(sharedTree(countOf(state), layoutOf(state)));
    // The first look-up of a name that never existed in a big folder misses
    // the kernel's name cache (about 10 µs instead of 2 at 100,000 files);
    // one untimed preview measures every iteration in the steady state.
    int result = preview(loaded.renamer);
    // The batch's review is timed inside each preview: what it adds to the
    // rest of the preview, in percent, is the review_pct counter.
    std::chrono::duration<double> previews {};
    std::chrono::duration<double> reviews {};
    timePhase(state, noSetup, [&] {
        const auto start = Clock::now();
        result = preview(loaded.renamer);
        previews += Clock::now() - start;
        reviews += velno::RenamePlan::lastReviewTime();
    });
    state.counters["review_pct"] = 100 * reviews / (previews - reviews);
    checkPreview(state, result, expected);
}

void BM_PreviewReplace(benchmark::State& state)
{
    previewBenchmark(state,
        [](velno::FilesRenamer& renamer) { return renamer.findString(u"f"_s, u"g"_s, false, true, false); });
}

// Five literal replacements in a row (f to g, on to k): the steps before
// the last work on names in memory, and only the last name is validated,
// so this costs little more than one replacement.
void BM_PreviewRecipeOfFiveSteps(benchmark::State& state)
{
    velno::Recipe recipe;
    for (const char16_t letter : std::u16string_view(u"fghij")) {
        velno::RenameStep step(velno::StepMethod::Replace);
        step.arguments.find = QChar(letter);
        step.arguments.replacement = QChar(letter + 1);
        recipe.steps.push_back(step);
    }
    previewBenchmark(
        state, [&](velno::FilesRenamer& renamer) { return renamer.makeRenamedFilenamesWithRecipe(recipe); });
}

void BM_PreviewNumbering(benchmark::State& state)
{
    previewBenchmark(state, [](velno::FilesRenamer& renamer) {
        return renamer.sequentialNumberWithPrefix(u"n"_s, QString(), std::nullopt, 1, 1, 6, false);
    });
}

// f000000 to F000000 differs in letter case only, so every row is validated
// as a case-only change, by the identity of the items.
void BM_PreviewUppercase(benchmark::State& state)
{
    previewBenchmark(
        state,
        [](velno::FilesRenamer& renamer) {
            return renamer.changeCharactersToUppercasesWithExtensionPreserved(false);
        },
        velno::PPS_CASE_ONLY);
}

// f000000 becomes f000001 and so on: every new name but the last of each
// folder is held by the next row's item, which moves first.
int shiftByOne(velno::FilesRenamer& renamer)
{
    return renamer.sequentialNumberWithPrefix(u"f"_s, QString(), std::nullopt, 1, 1, 6, false);
}

void BM_PreviewShiftedSeries(benchmark::State& state)
{
    previewBenchmark(state, shiftByOne);
}

// The review of a preview alone (duplicates, chains), on a list whose rows
// were each validated outside the timed region: SHIFTED gives the shifted
// series (every row but one refused as existing until the review), else
// f to g (no row waits for another).
void reviewBenchmark(benchmark::State& state, bool shifted, bool runOrder)
{
    const std::filesystem::path& top = sharedTree(countOf(state), layoutOf(state));
    Loaded loaded(top);
    // The rows of the loaded engine, in the order they were added.
    velno::RenamedPathPairContainer list;
    for (int i = 0; i < loaded.renamer.countOfAddedPaths(); ++i) {
        const velno::RenamedPathPair* pair = loaded.renamer.pathPairAtIndex(i);
        list.addRelativeSourcePaths({ pair->relativeSourcePath() }, pair->currentDirectoryPath());
    }
    char name[16];
    // As a preview validates its rows before it reviews them: against each
    // folder's listing, read once.
    const auto validate = [&] {
        const velno::RenamedPathPairContainer::FolderListingScope listings(list);
        for (int i = 0; i < list.count(); ++i) {
            const int number = list.sourceLastPathComponentAtViewIndex(i).mid(1).toInt();
            std::snprintf(name, sizeof name, shifted ? "f%06d" : "g%06d", shifted ? number + 1 : number);
            list.setDestinationLastPathComponent(QString::fromLatin1(name), i);
        }
    };
    const auto checkRenamable = [&] {
        for (int i = 0; i < list.count(); ++i) {
            if (list.pathPairAtViewIndex(i)->pathPairState() != velno::PPS_VALID) {
                state.SkipWithError("a row was not renamable after the review");
                return;
            }
        }
    };
    if (runOrder) {
        validate();
        velno::RenamePlan::review(list);
        checkRenamable();
        timePhase(state, noSetup, [&] { benchmark::DoNotOptimize(velno::RenamePlan::runSteps(list)); });
        return;
    }
    timePhase(state, validate, [&] { velno::RenamePlan::review(list); });
    checkRenamable();
}

void BM_ReviewOfPreview(benchmark::State& state)
{
    reviewBenchmark(state, false, false);
}

void BM_ReviewOfShiftedPreview(benchmark::State& state)
{
    reviewBenchmark(state, true, false);
}

// The order of a run's moves alone, after the review.
void BM_RunOrder(benchmark::State& state)
{
    reviewBenchmark(state, false, true);
}

void BM_RunOrderOfShiftedSeries(benchmark::State& state)
{
    reviewBenchmark(state, true, true);
}

// Each sort starts from the reverse name order, set outside the timed region.
void sortBenchmark(benchmark::State& state, velno::SortOrder order)
{
    Loaded loaded(sharedTree(countOf(state), layoutOf(state)));
    timePhase(
        state, [&] { loaded.renamer.sortPathPairsOrderBy(velno::SORT_BY_NAME_REVERSE); },
        [&] { loaded.renamer.sortPathPairsOrderBy(order); });
}

void BM_SortByName(benchmark::State& state)
{
    sortBenchmark(state, velno::SORT_BY_NAME);
}

void BM_SortBySize(benchmark::State& state)
{
    sortBenchmark(state, velno::SORT_BY_SIZE);
}

void BM_SortByDateModified(benchmark::State& state)
{
    sortBenchmark(state, velno::SORT_BY_DATE_MODIFIED);
}

// Every iteration renames a tree of its own that nothing has renamed yet,
// taken in and previewed (f to g) outside the timed region.
template <typename Preview> void renameRunBenchmark(benchmark::State& state, Preview&& preview)
{
    static int serial = 0;
    std::filesystem::path top;
    std::optional<Loaded> loaded;
    bool renamed = true;
    auto checkRun = [&] {
        if (loaded && (!renamed || loaded->delegate.calls != countOf(state)))
            state.SkipWithError("the run did not rename every file");
    };
    auto setup = [&] {
        checkRun();
        loaded.reset();
        if (!top.empty())
            std::filesystem::remove_all(top);
        top = scratchRoot() / ("run_" + std::to_string(serial++));
        makeTree(top, countOf(state), layoutOf(state));
        loaded.emplace(top);
        checkPreview(state, preview(loaded->renamer));
    };
    timePhase(state, setup, [&] { renamed = loaded->renamer.renameOldPathsToNew(); });
    checkRun();
    loaded.reset();
    std::filesystem::remove_all(top);
}

void BM_RenameRun(benchmark::State& state)
{
    renameRunBenchmark(state,
        [](velno::FilesRenamer& renamer) { return renamer.findString(u"f"_s, u"g"_s, false, true, false); });
}

// The same run over the shifted series: one chain per folder.
void BM_RenameRunShiftedSeries(benchmark::State& state)
{
    renameRunBenchmark(state, shiftByOne);
}

void sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({ "files", "layout" });
    for (int count : { 10'000, 100'000 })
        for (int layout : { Flat, FoldersOf100 })
            benchmark->Args({ count, layout });
    benchmark->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Intake)->Apply(sizes);
BENCHMARK(BM_SecondIntake)->Apply(sizes);
BENCHMARK(BM_PreviewReplace)->Apply(sizes);
BENCHMARK(BM_PreviewRecipeOfFiveSteps)->Apply(sizes);
BENCHMARK(BM_PreviewNumbering)->Apply(sizes);
BENCHMARK(BM_PreviewUppercase)->Apply(sizes);
BENCHMARK(BM_PreviewShiftedSeries)->Apply(sizes);
BENCHMARK(BM_ReviewOfPreview)->Apply(sizes);
BENCHMARK(BM_ReviewOfShiftedPreview)->Apply(sizes);
BENCHMARK(BM_RunOrder)->Apply(sizes);
BENCHMARK(BM_RunOrderOfShiftedSeries)->Apply(sizes);
BENCHMARK(BM_SortByName)->Apply(sizes);
BENCHMARK(BM_SortBySize)->Apply(sizes);
BENCHMARK(BM_SortByDateModified)->Apply(sizes);
BENCHMARK(BM_RenameRun)->Apply(sizes);
BENCHMARK(BM_RenameRunShiftedSeries)->Apply(sizes);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    // The engine finds its resources through the application's folder.
    QCoreApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(scratchRoot(), ignored);
    return 0;
}
