#include "engine/RenamePlan.h"

#include "engine/FilesRenamer.h"
#include "tests/engine/EngineTestRows.h"
#include "tests/support/FileManagerOverride.h"

#include <gtest/gtest.h>

#include <functional>

namespace velno {
namespace {

using test::EngineTestRows;
using namespace Qt::StringLiterals;

// Each row's file holds its own name, so a listing of contents shows where
// every item went.
QStringList contentsByName(const test::TestDir& dir)
{
    QStringList result;
    for (const QString& name : dir.listing()) {
        result << name + u'=' + QString::fromUtf8(dir.readFile(name));
    }
    return result;
}

struct PlanCase
{
    const char* what;
    QStringList names;
    std::function<int(FilesRenamer&)> preview;
    QList<int> states;
    int result;
    // name=content after the run, sorted by name.
    QStringList after;
};

void runCase(const PlanCase& c)
{
    SCOPED_TRACE(c.what);
    EngineTestRows rows(c.names);
    for (const QString& name : c.names) {
        rows.dir.createFile(name, name.toUtf8());
    }
    EXPECT_EQ(c.preview(*rows.renamer), c.result);
    EXPECT_EQ(rows.states(), c.states);
    rows.renamer->renameOldPathsToNew();
    EXPECT_EQ(contentsByName(rows.dir), c.after);
}

TEST(RenamePlanTest, RowsGivenOneNameAreDuplicatesAndRenameNothing)
{
    const auto dropLast = [](FilesRenamer& r) { return r.removeCharacters(-1, 0, true); };
    const PlanCase cases[] = {
        { "two of three rows onto one name", { u"a1.txt"_s, u"a2.txt"_s, u"b3.txt"_s }, dropLast,
            { PPS_DUPLICATE, PPS_DUPLICATE, PPS_VALID }, PPS_DUPLICATE,
            { u"a1.txt=a1.txt"_s, u"a2.txt=a2.txt"_s, u"b.txt=b3.txt"_s } },
        { "numbering with step 0", { u"x.txt"_s, u"y.txt"_s, u"z.txt"_s },
            [](FilesRenamer& r) {
                return r.sequentialNumberWithPrefix(u"same"_s, QString(), {}, 1, 0, 1, false);
            },
            { PPS_DUPLICATE, PPS_DUPLICATE, PPS_DUPLICATE }, PPS_DUPLICATE,
            { u"x.txt=x.txt"_s, u"y.txt=y.txt"_s, u"z.txt=z.txt"_s } },
        // A case-only change and a move onto the same new name.
        { "case-only and another onto one name", { u"A.txt"_s, u"a.TXT"_s },
            [](FilesRenamer& r) { return r.changeCharactersToLowercasesWithExtensionPreserved(false); },
            { PPS_DUPLICATE, PPS_DUPLICATE }, PPS_DUPLICATE, { u"A.txt=A.txt"_s, u"a.TXT=a.TXT"_s } },
        { "an item that stays holds the name", { u"a.txt"_s, u"a_x.txt"_s },
            [](FilesRenamer& r) { return r.findString(u"_x"_s, QString(), false, true, true); },
            { PPS_UNCHANGED, PPS_EXIST }, PPS_EXIST, { u"a.txt=a.txt"_s, u"a_x.txt=a_x.txt"_s } },
    };
    for (const PlanCase& c : cases) {
        runCase(c);
    }
}

TEST(RenamePlanTest, ADuplicateNamesTheOtherRowAndCannotBeTicked)
{
    EngineTestRows rows({ u"a1.txt"_s, u"b1.txt"_s, u"a2.txt"_s, u"a3.txt"_s });
    rows.renamer->removeCharacters(-1, 0, true);
    EXPECT_EQ(rows.states(), QList<int>({ PPS_DUPLICATE, PPS_VALID, PPS_DUPLICATE, PPS_DUPLICATE }));
    EXPECT_EQ(rows.renamer->relatedRowAtIndex(0), 2);
    EXPECT_EQ(rows.renamer->relatedRowAtIndex(2), 0);
    EXPECT_EQ(rows.renamer->relatedRowAtIndex(3), 0);
    EXPECT_EQ(rows.renamer->relatedRowAtIndex(1), -1);
    EXPECT_FALSE(rows.renamer->setActualRenaming(true, 2));
    EXPECT_FALSE(rows.renamer->actualRenamingAtIndex(2));

    // Sorted, the relation follows the rows; a new preview drops it.
    rows.renamer->sortPathPairsOrderBy(SORT_BY_NAME_REVERSE);
    EXPECT_EQ(rows.renamer->relativeSourcePathAtIndex(0), u"b1.txt"_s);
    EXPECT_EQ(rows.renamer->relatedRowAtIndex(1), 3);
    rows.renamer->addStringAtEnd(u"-new"_s);
    EXPECT_EQ(rows.renamer->relatedRowAtIndex(1), -1);
}

// Every folder as an ext4 folder with the case-folding flag.
struct CaseFoldingFolders : test::FileManagerOverride
{
    std::optional<FolderFileSystem> fileSystemOfFolder(const QString& folder) override
    {
        std::optional<FolderFileSystem> found = FileManager::fileSystemOfFolder(folder);
        if (found) {
            found->kind = FileSystemKind::Ext4;
            found->caseFoldingFlag = true;
        }
        return found;
    }
};

TEST(RenamePlanTest, DestinationsAreComparedAsTheFolderFileSystemComparesNames)
{
    const auto dropPrefix = [](FilesRenamer& r) { return r.removeCharacters(2, 0, false); };
    const QStringList names = { u"x-a.txt"_s, u"y-A.TXT"_s, u"z-Café"_s, u"w-CAFE\u0301"_s };
    // Where case matters, all four names differ.
    runCase({ "case kept", names, dropPrefix, { PPS_VALID, PPS_VALID, PPS_VALID, PPS_VALID }, PPS_VALID,
        { u"A.TXT=y-A.TXT"_s, u"CAFE\u0301=w-CAFE\u0301"_s, u"Café=z-Café"_s, u"a.txt=x-a.txt"_s } });
    CaseFoldingFolders folding;
    runCase({ "case folded", names, dropPrefix,
        { PPS_DUPLICATE, PPS_DUPLICATE, PPS_DUPLICATE, PPS_DUPLICATE }, PPS_DUPLICATE,
        { u"w-CAFE\u0301=w-CAFE\u0301"_s, u"x-a.txt=x-a.txt"_s, u"y-A.TXT=y-A.TXT"_s, u"z-Café=z-Café"_s } });
}

} // namespace
} // namespace velno
