/*
 * Checks names typed by the user for single rows. Each test creates its rows, usually makes a
 * preview, overrides one or more new names and then reads back the states of the list, since an
 * edit to one row can change another. A name set by hand stays through later previews until it is
 * cleared.
 */
#include "engine/FilesRenamer.h"

#include "tests/engine/EngineTestRows.h"

#include <gtest/gtest.h>

namespace velno {
namespace {

using test::EngineTestRows;
using namespace Qt::StringLiterals;

TEST(FilesRenamerByHandTest, ANameSetByHandIsValidatedAndOutlivesLaterPreviewsUntilCleared)
{
    EngineTestRows rows({ u"a.txt"_s, u"b.txt"_s, u"c.txt"_s });
    FilesRenamer& renamer = *rows.renamer;
    renamer.changeCharactersToUppercasesWithExtensionPreserved(true);

    // The call answers for the whole list, not for row 1: special.txt is valid, but the case-only
    // state of the other rows shows over a valid one.
    EXPECT_EQ(renamer.setDestinationByHand(u"special.txt"_s, 1), PPS_CASE_ONLY)
        << "the other rows change case only";
    EXPECT_TRUE(renamer.destinationSetByHandAtIndex(1));
    EXPECT_EQ(rows.destinations(), (QStringList { u"A.txt"_s, u"special.txt"_s, u"C.txt"_s }));

    renamer.addStringAtBegging(u"x_"_s);
    EXPECT_EQ(rows.destinations(), (QStringList { u"x_a.txt"_s, u"special.txt"_s, u"x_c.txt"_s }));
    renamer.sequentialNumberWithPrefix(u"n"_s, QString(), {}, 1, 1, 1, false);
    EXPECT_EQ(rows.destinations(), (QStringList { u"n1.txt"_s, u"special.txt"_s, u"n3.txt"_s }))
        << "a row named by hand keeps its number's place";

    // Clearing ends the hold on the row, so the next preview builds x_b.txt from the source name
    // b.txt.
    renamer.clearDestinationSetByHand(1);
    renamer.addStringAtBegging(u"x_"_s);
    EXPECT_EQ(rows.destinations(), (QStringList { u"x_a.txt"_s, u"x_b.txt"_s, u"x_c.txt"_s }));
}

TEST(FilesRenamerByHandTest, AnEditThatMakesOrEndsADuplicateChangesTheOtherRowToo)
{
    EngineTestRows rows({ u"a.txt"_s, u"b.txt"_s });
    FilesRenamer& renamer = *rows.renamer;
    renamer.addStringAtBegging(u"x_"_s);

    // Row 0 is already to become x_a.txt, so both rows are refused. Moving row 1 to y.txt frees
    // row 0 without a new preview.
    EXPECT_EQ(renamer.setDestinationByHand(u"x_a.txt"_s, 1), PPS_DUPLICATE);
    EXPECT_EQ(rows.states(), (QList<int> { PPS_DUPLICATE, PPS_DUPLICATE }));
    EXPECT_EQ(renamer.setDestinationByHand(u"y.txt"_s, 1), PPS_VALID);
    EXPECT_EQ(rows.states(), (QList<int> { PPS_VALID, PPS_VALID }));
    EXPECT_TRUE(renamer.actualRenamingAtIndex(0));
}

TEST(FilesRenamerByHandTest, RefusedNamesAreKeptAsTypedAndUserUnticksSurviveAnEdit)
{
    EngineTestRows rows({ u"a.txt"_s, u"b.txt"_s, u"c.txt"_s });
    rows.dir.createFile(u"taken.txt"_s);
    FilesRenamer& renamer = *rows.renamer;
    renamer.addStringAtEnd(u"_1"_s);
    renamer.setActualRenaming(false, 2);

    EXPECT_EQ(renamer.setDestinationByHand(u"sub/x.txt"_s, 0), PPS_INVALID_CHARACTER);
    // Two rows are refused now, and the call gives the state of the later one.
    EXPECT_EQ(renamer.setDestinationByHand(u"taken.txt"_s, 1), PPS_EXIST);
    EXPECT_EQ(rows.states(), (QList<int> { PPS_INVALID_CHARACTER, PPS_EXIST, PPS_VALID }));
    EXPECT_FALSE(renamer.actualRenamingAtIndex(2));

    // The refused name comes back at the next preview, for the user to mend.
    renamer.addStringAtEnd(u"_2"_s);
    EXPECT_EQ(renamer.pathPairStateAtIndex(0), PPS_INVALID_CHARACTER);
    EXPECT_EQ(rows.renamer->pathPairAtIndex(0)->nameSetByHand(), std::optional<QString>(u"sub/x.txt"_s));
}

TEST(FilesRenamerByHandTest, NamesFromAListRenameTheirItemsOnly)
{
    EngineTestRows rows({ u"keep.txt"_s });
    rows.dir.createFolder(u"album/"_s);
    FilesRenamer& renamer = *rows.renamer;
    renamer.addAbsoluteSourceItemPaths({ rows.dir.absolute(u"album"_s), rows.dir.absolute(u"gone"_s) });
    ASSERT_EQ(renamer.countOfAddedPaths(), 2) << "a folder is one item, a missing path none";

    const QHash<QString, int> indexes = renamer.indexesByAbsoluteSourcePath();
    // The default of -1 keeps a failed lookup from passing as row 0, which value() would give for
    // an int.
    const int album = indexes.value(rows.dir.absolute(u"album"_s), -1);
    ASSERT_GE(album, 0);
    EXPECT_EQ(renamer.setDestinationsByHand({ { album, u"Album 2026"_s } }), PPS_NO_NAME)
        << "a row the list does not name has no new name";
    // A name equal to the source is accepted but is no change, so the renaming below moves only
    // the folder.
    renamer.setDestinationsByHand({ { 0, u"keep.txt"_s } });
    EXPECT_EQ(renamer.pathPairStateAtIndex(0), PPS_UNCHANGED);
    renamer.renameOldPathsToNew();
    EXPECT_EQ(rows.dir.listing(), (QStringList { u"Album 2026/"_s, u"keep.txt"_s }));
}

} // namespace
} // namespace velno
