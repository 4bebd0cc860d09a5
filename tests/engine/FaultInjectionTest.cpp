#include "engine/FilesRenamer.h"
#include "model/RenamedPathPair.h"
#include "tests/support/FileManagerOverride.h"
#include "tests/support/TestDir.h"

#include <QDir>
#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

namespace velno {
namespace {

// A disk on which about one move in ten fails, changing nothing, at places a
// seeded generator picks: the same seed fails the same calls. Every move that
// went through is recorded.
class FailingMoves : public test::FileManagerOverride
{
public:
    struct Move
    {
        QString source;
        QString destination;
    };

    explicit FailingMoves(unsigned seed)
        : myRandom(seed)
    { }

    bool movePath(const QString& source, const QString& destination) override
    {
        // mt19937's output is fixed by the standard (a distribution's is not).
        if (myRandom() % 10 == 0) {
            ++myInjected;
            return false;
        }
        if (!FileManager::movePath(source, destination)) {
            return false;
        }
        myMoves.push_back({ source, destination });
        return true;
    }

    const std::vector<Move>& moves() const { return myMoves; }
    int injected() const { return myInjected; }

private:
    std::mt19937 myRandom;
    std::vector<Move> myMoves;
    int myInjected = 0;
};

constexpr int kItems = 1000;

// Names of the items, in the order they are added, and the preview to run.
struct Method
{
    const char* name;
    std::function<QString(int)> itemName;
    std::function<void(FilesRenamer&)> preview;
};

// Item i is named by pattern i % 4 with group number i / 4, so the four
// items of a group compete for the same new names.
QString spelling(const char* const (&spellings)[4], int index)
{
    return QString::fromLatin1(spellings[index % 4]).arg(index / 4);
}

const Method methods[] = {
    { "upper case onto one free name per group",
        [](int i) {
            static const char* const s[] = { "name%1.txt", "NAME%1.txt", "Name%1.Txt", "nAmE%1.tXt" };
            return spelling(s, i);
        },
        [](FilesRenamer& r) { r.changeCharactersToUppercasesWithExtensionPreserved(false); } },
    { "lower case, extension kept",
        [](int i) {
            static const char* const s[] = { "NAME%1.TXT", "Name%1.TXT", "nAmE%1.TXT", "NaMe%1.txt" };
            return spelling(s, i);
        },
        [](FilesRenamer& r) { r.changeCharactersToLowercasesWithExtensionPreserved(true); } },
    { "capitalised",
        [](int i) {
            static const char* const s[] = { "name%1.txt", "NAME%1.TXT", "nAmE%1.tXt", "naME%1.TXT" };
            return spelling(s, i);
        },
        [](FilesRenamer& r) { r.changeCharactersCapitalizedWithExtensionPreserved(false); } },
    // Twenty items per destination, and one case-only change onto each.
    { "numbering with step 0",
        [](int i) {
            return i < 50 ? QStringLiteral("N7.e%1").arg(i) : QStringLiteral("f%1.e%2").arg(i).arg(i % 50);
        },
        [](FilesRenamer& r) {
            r.sequentialNumberWithPrefix(QStringLiteral("n"), QString(), {}, 7, 0, 1, false);
        } },
    { "replace giving three items one name",
        [](int i) {
            static const char* const s[] = { "r%1_x.txt", "r%1_X.txt", "R%1_x.txt", "r%1_x_X.txt" };
            return spelling(s, i);
        },
        [](FilesRenamer& r) { r.findString(QStringLiteral("_x"), QString(), true, true, true); } },
    { "replace changing letter case only",
        [](int i) {
            static const char* const s[] = { "r%1_x.txt", "r%1_X.txt", "R%1_x.txt", "r%1_x_X.txt" };
            return spelling(s, i);
        },
        [](FilesRenamer& r) { r.findString(QStringLiteral("_x"), QStringLiteral("_X"), true, true, true); } },
    { "changed extension, case-only and others onto one name",
        [](int i) {
            static const char* const s[] = { "c%1.txt", "c%1.Txt", "c%1.jpg", "c%1" };
            return spelling(s, i);
        },
        [](FilesRenamer& r) { r.changeExtension(QStringLiteral("TXT")); } },
    { "removed characters giving three items one name",
        [](int i) {
            static const char* const s[] = { "k%1.a", "k%1.b", "K%1.c", "k%1zz" };
            return spelling(s, i);
        },
        [](FilesRenamer& r) { r.removeCharacters(-2, 0, false); } },
    { "removed extension giving two items one name",
        [](int i) {
            static const char* const s[] = { "e%1.txt", "e%1.jpg", "E%1.png", "e%1.tar.gz" };
            return spelling(s, i);
        },
        [](FilesRenamer& r) { r.removeExtension(); } },
    // Plans whose moves wait for each other. Numbering gives row i the
    // number i, so the names the items have make the plan.
    { "swapped in pairs", [](int i) { return QStringLiteral("w%1.txt").arg(i ^ 1); },
        [](FilesRenamer& r) {
            r.sequentialNumberWithPrefix(QStringLiteral("w"), QString(), {}, 0, 1, 1, false);
        } },
    { "rotated in threes", [](int i) { return QStringLiteral("r%1.txt").arg(i / 3 * 3 + (i % 3 + 1) % 3); },
        [](FilesRenamer& r) {
            r.sequentialNumberWithPrefix(QStringLiteral("r"), QString(), {}, 0, 1, 1, false);
        } },
    // Row i gets 2i, the name of row i - 1 but at the start of each five.
    { "shifted in chains of five",
        [](int i) { return QStringLiteral("c%1.txt").arg(i % 5 == 4 ? 2 * i + 1 : 2 * i + 2); },
        [](FilesRenamer& r) {
            r.sequentialNumberWithPrefix(QStringLiteral("c"), QString(), {}, 0, 2, 1, false);
        } },
};

QByteArray contentOf(int item)
{
    return "item " + QByteArray::number(item);
}

// The item that `moves` took to `destination`, starting at `source` or at a
// temporary name beside it (the source followed by digits).
bool movedTo(const std::vector<FailingMoves::Move>& moves, const QString& source, const QString& destination)
{
    for (const FailingMoves::Move& move : moves) {
        if (move.destination != destination || !move.source.startsWith(source)) {
            continue;
        }
        bool digits = false;
        move.source.mid(source.size()).toUInt(&digits);
        if (move.source == source || digits) {
            return true;
        }
    }
    return false;
}

class FaultInjectionTest : public ::testing::Test
{
protected:
    void runWithFailures(const Method& method, unsigned seed);

    // Outcome kinds seen over every run, to show the failures hit each step.
    QHash<int, int> myOutcomes;
};

void FaultInjectionTest::runWithFailures(const Method& method, unsigned seed)
{
    test::TestDir dir;
    QStringList paths;
    for (int i = 0; i < kItems; ++i) {
        dir.createFile(method.itemName(i), contentOf(i));
        paths << dir.absolute(method.itemName(i));
    }
    FilesRenamer renamer(nullptr, QString());
    renamer.addAbsoluteSourcePaths(paths);
    ASSERT_EQ(renamer.countOfAddedPaths(), kItems);
    method.preview(renamer);

    int ticked = 0;
    for (int row = 0; row < kItems; ++row) {
        ticked += renamer.actualRenamingAtIndex(row);
    }
    FailingMoves disk(seed);
    renamer.renameOldPathsToNew();
    // Rows that would share a name are refused at preview and never move.
    if (ticked >= 200) {
        EXPECT_GT(disk.injected(), ticked / 40);
    }

    // Every item under exactly one name, with its own content.
    const QStringList listing = dir.listing();
    EXPECT_EQ(listing.size(), kItems);
    QSet<QByteArray> contents;
    for (const QString& entry : listing) {
        contents.insert(dir.readFile(entry));
    }
    EXPECT_EQ(contents.size(), kItems);

    // Each row's outcome says where its item is; "renamed" means moved there.
    for (int row = 0; row < kItems; ++row) {
        const RenamedPathPair* pair = renamer.pathPairAtIndex(row);
        ASSERT_NE(pair, nullptr);
        const QString source = pair->absoluteSourcePath();
        const QString destination = pair->absoluteDestinationPath();
        const RenameOutcome outcome = renamer.renameOutcomeAtIndex(row);
        SCOPED_TRACE(pair->description().toStdString() + " outcome " + std::to_string(outcome.kind));
        ++myOutcomes[outcome.kind];
        QString whereNow;
        switch (outcome.kind) {
        case RenameOutcome::Renamed:
            whereNow = destination;
            break;
        case RenameOutcome::FailedAtTemporaryName:
            whereNow = outcome.temporaryPath;
            EXPECT_EQ(QDir(dir.path()).relativeFilePath(whereNow).indexOf(QLatin1Char('/')), -1);
            break;
        case RenameOutcome::Failed:
        case RenameOutcome::NotTicked:
            whereNow = source;
            break;
        case RenameOutcome::NotRun:
            ADD_FAILURE() << "the run skipped a row";
            continue;
        }
        EXPECT_EQ(dir.readFile(QDir(dir.path()).relativeFilePath(whereNow)), contentOf(row));
        // A row reported as not renamed may have moved and been moved back
        // (a cycle that could not be completed); where it is was checked above.
        if (outcome.kind == RenameOutcome::Renamed) {
            EXPECT_TRUE(movedTo(disk.moves(), source, destination));
        }
    }
}

TEST_F(FaultInjectionTest, AFailedMoveNeverLosesOrDuplicatesAnItem)
{
    for (const Method& method : methods) {
        for (const unsigned seed : { 1u, 2u, 3u }) {
            SCOPED_TRACE(std::string(method.name) + ", seed " + std::to_string(seed));
            runWithFailures(method, seed);
        }
    }
    // The failures reached every step of a case-only change: the first move,
    // the second with the way back, and the way back itself.
    EXPECT_GT(myOutcomes[RenameOutcome::Renamed], 0);
    EXPECT_GT(myOutcomes[RenameOutcome::Failed], 0);
    EXPECT_GT(myOutcomes[RenameOutcome::FailedAtTemporaryName], 0);
    EXPECT_GT(myOutcomes[RenameOutcome::NotTicked], 0);
}

} // namespace
} // namespace velno
