/*
 * Checks the pattern language of rename templates: a pattern is parsed, then asked whether it is
 * valid, what error it holds, which fields it reads and what it expands to. Two fixed sets of
 * values, one for a photo and one for a song, feed the expansions. They leave different fields
 * empty, so a field filled from one set is missing in the other. The larger tests are tables of
 * patterns, and each row traces its pattern so that a failure names it.
 */
#include "engine/NameTemplate.h"

#include "tests/model/QtPrinters.h"

#include <gtest/gtest.h>

namespace velno {
namespace {

// The UTC spec keeps the digits as given on a machine in any zone; a local time could fall in an
// hour that a clock change skips.
QDateTime wallClock(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

TemplateValues photoValues()
{
    TemplateValues values;
    values.name = QStringLiteral("IMG_4711");
    values.extension = QStringLiteral("JPG");
    values.number = 7;
    values.metadata.taken = wallClock(2026, 7, 14, 9, 31, 7);
    values.metadata.camera = QStringLiteral("Canon EOS R5");
    // Both file dates are local times, unlike the taken date. Expansion has to print the digits as
    // they stand here: 20260801 and 0600.
    values.modified = QDateTime(QDate(2026, 8, 1), QTime(18, 5, 0));
    values.created = QDateTime(QDate(2026, 7, 31), QTime(6, 0, 0));
    return values;
}

// Has no extension, camera, genre or date of any kind, which the fallback and missing-field tests
// rely on.
TemplateValues songValues()
{
    TemplateValues values;
    values.name = QStringLiteral("track03");
    values.number = -3;
    values.metadata.artist = QStringLiteral("AC/DC");
    values.metadata.title = QStringLiteral("T.N.T.");
    // Puts a real NUL character inside the album. Like the slash in the artist, it must come out
    // as an underscore: "High_Voltage".
    values.metadata.album = QString(QStringLiteral("High")) + QChar(u'\0') + QStringLiteral("Voltage");
    values.metadata.track = 3;
    values.metadata.year = 1975;
    return values;
}

TEST(NameTemplateTest, ExpandsFieldsWithTheirFormats)
{
    struct Case
    {
        const char* pattern;
        TemplateValues values;
        const char* expected;
    };
    // In the third row %y gives 26 and %j gives 195, as 14 July is day 181 + 14 of 2026. A width
    // counts the sign, so -3 in four places is "-003". In "{date:%Y|modified:%Y|n}" each
    // alternative carries its own format, and the first one with a value wins.
    const Case cases[] = {
        { "{date:%Y-%m-%d %H.%M.%S}", photoValues(), "2026-07-14 09.31.07" },
        { "{date}", photoValues(), "2026-07-14 09.31.07" },
        { "{date:%y%j %b %B %a %A 100%%}", photoValues(), "26195 Jul July Tue Tuesday 100%" },
        { "{camera} {name}.{ext}", photoValues(), "Canon EOS R5 IMG_4711.JPG" },
        { "{modified:%Y%m%d}-{created:%H%M}", photoValues(), "20260801-0600" },
        { "{n:03}_{n}_{n:0}", photoValues(), "007_7_7" },
        // The zeros go after the sign.
        { "{n:04}", songValues(), "-003" },
        { "{track:02} - {artist} - {title}", songValues(), "03 - AC_DC - T.N.T." },
        { "{album} ({year})", songValues(), "High_Voltage (1975)" },
        { "{date|year}", songValues(), "1975" },
        { "{date:%Y|modified:%Y|n}", songValues(), "-3" },
        { "{{literal}} and }}", photoValues(), "{literal} and }" },
        { "", photoValues(), "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const NameTemplate pattern = NameTemplate::parse(QString::fromUtf8(c.pattern));
        ASSERT_TRUE(pattern.isValid()) << pattern.errorMessage().toStdString();
        const TemplateExpansion expansion = pattern.expand(c.values);
        EXPECT_EQ(expansion.text, std::optional(QString::fromUtf8(c.expected)));
    }
}

TEST(NameTemplateTest, AFieldWithoutValueAndNoAlternativeGivesNoName)
{
    struct Case
    {
        const char* pattern;
        const char* missing;
    };
    // One missing field voids the whole name, even where the other has a value, as title does
    // here. When all alternatives are empty, the first of them is reported: genre, not camera.
    const Case cases[] = {
        { "{date} {title}", "date" },
        { "{title} {camera}", "camera" },
        { "{genre|camera}", "genre" },
        { "{ext}", "ext" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const TemplateExpansion expansion
            = NameTemplate::parse(QString::fromUtf8(c.pattern)).expand(songValues());
        EXPECT_EQ(expansion.text, std::nullopt);
        EXPECT_EQ(expansion.missingField, QString::fromUtf8(c.missing));
    }
}

TEST(NameTemplateTest, RefusesMalformedPatternsNamingTheFault)
{
    struct Case
    {
        const char* pattern;
        const char* message;
    };
    // Positions count from 1: the brace in "IMG_{n" has index 4 and is reported at 5. For a nested
    // brace the position is that of the outer one, hence 1 in "{a{n}}".
    const Case cases[] = {
        { "{nmae}", "unknown field {nmae}" },
        { "{date|}", "unknown field {}" },
        { "IMG_{n", "unclosed \"{\" at 5" },
        { "a}b", "unmatched \"}\" at 2" },
        { "{a{n}}", "\"{\" inside a field at 1" },
        { "{title:upper}", "{title} takes no format" },
        { "{n:x3}", "{n} takes a number of figures" },
        { "{n:-3}", "{n} takes a number of figures" },
        { "{n:9999}", "{n} takes a number of figures" },
        { "{date:%Q}", "unknown date directive in {date:%Q}" },
        { "{date:%Y%}", "unknown date directive" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const NameTemplate pattern = NameTemplate::parse(QString::fromUtf8(c.pattern));
        EXPECT_FALSE(pattern.isValid());
        // Compares only the start, so a message may go on after the text in the table.
        EXPECT_TRUE(pattern.errorMessage().startsWith(QString::fromUtf8(c.message)))
            << pattern.errorMessage().toStdString();
    }
}

TEST(NameTemplateTest, SaysWhatItReads)
{
    const NameTemplate names = NameTemplate::parse(QStringLiteral("{n:02} {name}{n}"));
    EXPECT_FALSE(names.usesMetadata());
    EXPECT_FALSE(names.usesFileDates());
    // n occurs twice in the pattern but is listed once, at its first place.
    EXPECT_EQ(names.fieldNames(), QStringList({ QStringLiteral("n"), QStringLiteral("name") }));

    // Every alternative counts as read, whichever would win on expansion, so both date and created
    // are listed.
    const NameTemplate dated = NameTemplate::parse(QStringLiteral("{date|created} {track:02}"));
    EXPECT_TRUE(dated.usesMetadata());
    EXPECT_TRUE(dated.usesFileDates());
    EXPECT_EQ(dated.fieldNames(),
        QStringList({ QStringLiteral("date"), QStringLiteral("created"), QStringLiteral("track") }));
}

TEST(NameTemplateTest, RawValuesAreUnformatted)
{
    const TemplateValues values = photoValues();
    // No zone suffix is expected, although Qt's own ISO text for a UTC time ends in Z.
    EXPECT_EQ(NameTemplate::rawValue(TemplateField::Date, values), QStringLiteral("2026-07-14T09:31:07"));
    EXPECT_EQ(NameTemplate::rawValue(TemplateField::Number, values), QStringLiteral("7"));
    // A field without a value gives no value at all, which differs from an empty text.
    EXPECT_EQ(NameTemplate::rawValue(TemplateField::Title, values), std::nullopt);
}

} // namespace
} // namespace velno
