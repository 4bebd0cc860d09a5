/*
 * Checks names built from a pattern whose fields are filled from a file's metadata, its dates, its
 * current name or a running number. A MetadataReaderOverride supplies fixed metadata and counts
 * reads, while EngineTestRows holds the files and the renamer. The tests follow a value from
 * reader to preview, including fallbacks, refused rows, recipes, sorting by date taken and the
 * reuse of metadata already read. The override is declared before the rows in each test, so it
 * outlives the renamer that reads through it.
 */
#include "engine/FilesRenamer.h"

#include "model/PathPairState.h"
#include "model/SortOrder.h"
#include "tests/engine/EngineTestRows.h"
#include "tests/model/QtPrinters.h"
#include "tests/support/MetadataReaderOverride.h"

#include <gtest/gtest.h>

namespace velno {
namespace {

using namespace Qt::StringLiterals;

// An ISO string without an offset is parsed as local time. Setting the spec to UTC afterwards
// keeps the clock digits and changes just the zone, so 09:31:07 is the same value on machines in
// different time zones. An empty camera leaves that field unset rather than set to an empty text.
MediaMetadata takenAt(const QString& iso, const QString& camera = QString())
{
    MediaMetadata metadata;
    metadata.taken = QDateTime::fromString(iso, Qt::ISODate);
    metadata.taken->setTimeSpec(Qt::UTC);
    if (!camera.isEmpty()) {
        metadata.camera = camera;
    }
    return metadata;
}

// Keyed by source file name. IMG_2 and IMG_1 share one moment to force a tie when sorting, IMG_10
// is a day earlier, and just IMG_2 has a camera. Names not listed here, such as scan.JPG, stand
// for files without metadata.
QHash<QString, MediaMetadata> photos()
{
    return {
        { u"IMG_2.JPG"_s, takenAt(u"2026-07-14T09:31:07"_s, u"Canon EOS R5"_s) },
        { u"IMG_10.JPG"_s, takenAt(u"2026-07-13T18:00:00"_s) },
        { u"IMG_1.JPG"_s, takenAt(u"2026-07-14T09:31:07"_s) },
    };
}

TEST(FilesRenamerTemplateTest, NamesRowsFromWhatTheirFilesHold)
{
    test::MetadataReaderOverride reader(photos());
    test::EngineTestRows rows({ u"IMG_2.JPG"_s, u"scan.JPG"_s, u"IMG_10.JPG"_s });

    // Numbering starts at 5 and steps by 10, giving 05, 15 and 25 with {n:02}. The bar tries its
    // alternatives from the left, so scan.JPG has no date and falls back to its name, but still
    // uses up number 15.
    EXPECT_EQ(
        rows.renamer->nameFromTemplate(u"{date:%Y-%m-%d %H.%M.%S|name} {n:02}"_s, 5, 10, true), PPS_VALID);
    EXPECT_EQ(rows.destinations(),
        QStringList({ u"2026-07-14 09.31.07 05.JPG"_s, u"scan 15.JPG"_s, u"2026-07-13 18.00.00 25.JPG"_s }));

    // Without the switch the pattern makes the whole name.
    rows.renamer->nameFromTemplate(u"{camera|name}"_s, 1, 1, false);
    // The fallback to the name brings the extension along here, while a camera value has none, so
    // the first row ends up without ".JPG".
    EXPECT_EQ(rows.destinations(), QStringList({ u"Canon EOS R5"_s, u"scan.JPG"_s, u"IMG_10.JPG"_s }));
}

TEST(FilesRenamerTemplateTest, ARowLackingAValueIsRefusedAndSaysWhich)
{
    test::MetadataReaderOverride reader(photos());
    test::EngineTestRows rows({ u"IMG_2.JPG"_s, u"scan.JPG"_s });

    EXPECT_EQ(rows.renamer->nameFromTemplate(u"{date:%Y%m%d} {camera}"_s, 1, 1, true), PPS_MISSING_VALUE);
    EXPECT_EQ(rows.states(), QList<int>({ PPS_VALID, PPS_MISSING_VALUE }));
    // A refused row proposes no name at all rather than a half-filled one, and the row before it
    // keeps its valid name.
    EXPECT_EQ(rows.destinations(), QStringList({ u"20260714 Canon EOS R5.JPG"_s, QString() }));
    EXPECT_FALSE(rows.renamer->actualRenamingAtIndex(1));
    EXPECT_EQ(rows.renamer->missingTemplateFieldAtIndex(0), QString());
    // Both fields are missing for this file, and the one reported is the first in the pattern.
    EXPECT_EQ(rows.renamer->missingTemplateFieldAtIndex(1), u"date"_s);

    using Fields = std::vector<std::pair<QString, std::optional<QString>>>;
    // Unlike the reported reason, this list does not stop at the first gap: it holds the pattern's
    // fields in order, with no value for those the file lacks.
    EXPECT_EQ(rows.renamer->templateFieldValuesAtIndex(1),
        (Fields { { u"date"_s, std::nullopt }, { u"camera"_s, std::nullopt } }));
    EXPECT_EQ(rows.renamer->templateFieldValuesAtIndex(0),
        (Fields { { u"date"_s, u"2026-07-14T09:31:07"_s }, { u"camera"_s, u"Canon EOS R5"_s } }));

    // Another method's preview leaves no reason behind.
    rows.renamer->changeCharactersToLowercasesWithExtensionPreserved(false);
    EXPECT_EQ(rows.renamer->missingTemplateFieldAtIndex(1), QString());
}

TEST(FilesRenamerTemplateTest, InARecipeThePatternTakesTheNameTheStepBeforeMade)
{
    test::MetadataReaderOverride reader(photos());
    test::EngineTestRows rows({ u"IMG_2.JPG"_s, u"scan.JPG"_s });
    RenameStep lower(StepMethod::Lower);
    lower.preservingExtension = true;
    RenameStep dated(StepMethod::Template);
    dated.arguments.pattern = u"{date:%Y}_{name}"_s;
    dated.preservingExtension = true;
    // The name passes from step to step, but the metadata still belongs to the source file.
    // Lowercasing gives "img_2.JPG", which {name} picks up, while {date} is found under the
    // original "IMG_2.JPG".
    EXPECT_EQ(rows.renamer->makeRenamedFilenamesWithRecipe(Recipe({ lower, dated })), PPS_MISSING_VALUE);
    EXPECT_EQ(rows.destinations(), QStringList({ u"2026_img_2.JPG"_s, QString() }));
    EXPECT_EQ(rows.renamer->missingTemplateFieldAtIndex(1), u"date"_s);

    // A pattern refusing a row early leaves no later step to name it.
    RenameStep upper(StepMethod::Upper);
    EXPECT_EQ(rows.renamer->makeRenamedFilenamesWithRecipe(Recipe({ dated, upper })), PPS_MISSING_VALUE);
    EXPECT_EQ(rows.destinations(), QStringList({ u"2026_IMG_2.JPG"_s, QString() }));

    dated.arguments.pattern = u"{dat}"_s;
    // Steps are counted from 1 in the message, so the pattern, second in the list, is step 2.
    EXPECT_EQ(Recipe({ lower, dated }).argumentError(), u"step 2 (template): pattern: unknown field {dat}"_s);
}

TEST(FilesRenamerTemplateTest, APatternThatDoesNotParseProposesNothing)
{
    test::MetadataReaderOverride reader(photos());
    test::EngineTestRows rows({ u"IMG_2.JPG"_s });
    // Gives the row a proposed name first, so the empty destination below shows that a pattern
    // failing to parse clears the earlier preview instead of leaving it in place.
    rows.renamer->addStringAtEnd(u"x"_s);
    EXPECT_EQ(rows.renamer->nameFromTemplate(u"{date"_s, 1, 1, true), PPS_NO_NAME);
    EXPECT_EQ(rows.destinations(), QStringList({ QString() }));
}

TEST(FilesRenamerTemplateTest, SortsByDateTakenWithUndatedFilesLastInNameOrder)
{
    test::MetadataReaderOverride reader(photos());
    test::EngineTestRows rows({ u"z.JPG"_s, u"IMG_2.JPG"_s, u"IMG_10.JPG"_s, u"a.JPG"_s, u"IMG_1.JPG"_s });
    // Reads the source names by index when called, so the same lambda can be used again after
    // another sort.
    const auto order = [&rows] {
        QStringList names;
        for (int index = 0; index < rows.renamer->countOfAddedPaths(); ++index) {
            names << rows.renamer->relativeSourcePathAtIndex(index);
        }
        return names;
    };
    // IMG_1 and IMG_2 share a date: name order between them.
    rows.renamer->sortPathPairsOrderBy(SORT_BY_DATE_TAKEN);
    EXPECT_EQ(
        order(), QStringList({ u"IMG_10.JPG"_s, u"IMG_1.JPG"_s, u"IMG_2.JPG"_s, u"a.JPG"_s, u"z.JPG"_s }));
    // This is not the first order turned round. Dates now run from newest to oldest, but the tie
    // between IMG_1 and IMG_2 stays in name order and undated files stay last.
    rows.renamer->sortPathPairsOrderBy(SORT_BY_DATE_TAKEN_REVERSE);
    EXPECT_EQ(
        order(), QStringList({ u"IMG_1.JPG"_s, u"IMG_2.JPG"_s, u"IMG_10.JPG"_s, u"a.JPG"_s, u"z.JPG"_s }));
}

TEST(FilesRenamerTemplateTest, ReadsEachFileOnceUntilTheListIsCleared)
{
    test::MetadataReaderOverride reader(photos());
    test::EngineTestRows rows({ u"IMG_2.JPG"_s, u"IMG_10.JPG"_s });
    rows.renamer->nameFromTemplate(u"{name} {n}"_s, 1, 1, true);
    // Neither {name} nor {n} depends on metadata, so no file is opened for this pattern.
    EXPECT_EQ(reader.reads, 0);
    rows.renamer->nameFromTemplate(u"{date}"_s, 1, 1, true);
    rows.renamer->sortPathPairsOrderBy(SORT_BY_DATE_TAKEN);
    rows.renamer->nameFromTemplate(u"{camera|date}"_s, 1, 1, true);
    // Two files, two reads: the first {date} pattern reads both, then the sort and the
    // {camera|date} pattern use what was kept.
    EXPECT_EQ(reader.reads, 2);
    rows.renamer->clearRenamedPathPairs();
    rows.renamer->addAbsoluteSourcePaths({ rows.dir.absolute(u"IMG_2.JPG"_s) });
    rows.renamer->nameFromTemplate(u"{date}"_s, 1, 1, true);
    // Clearing the list drops the kept metadata, so adding IMG_2 again costs one more read, 2 + 1
    // = 3, even though its path was read before.
    EXPECT_EQ(reader.reads, 3);
}

TEST(FilesRenamerTemplateTest, FileDatesAreLocalTime)
{
    test::MetadataReaderOverride reader({});
    test::EngineTestRows rows({});
    // A QDateTime built from a date and a time is local. Just before midnight at the year's end, a
    // conversion to UTC would change the hour, and perhaps the date, wherever the local zone has
    // an offset.
    const QDateTime modified(QDate(2025, 12, 31), QTime(23, 59, 58));
    rows.dir.createFile(u"notes.txt"_s, "x", modified);
    rows.renamer->addAbsoluteSourcePaths({ rows.dir.absolute(u"notes.txt"_s) });
    rows.renamer->nameFromTemplate(u"{modified:%Y%m%d-%H%M%S}"_s, 1, 1, true);
    EXPECT_EQ(rows.destinations(), QStringList({ u"20251231-235958.txt"_s }));
}

} // namespace
} // namespace velno
