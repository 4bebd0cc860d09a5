/*
 * Checks the helpers that turn file names into JSON strings, into text for one terminal line, and
 * into shortened forms for a given width. Each test walks a table of inputs and exact results. The
 * JSON form must read back as the same string, while the shortened forms are measured in terminal
 * columns, not in characters.
 */
#include "cli/OutputFormat.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace velno;
using namespace Qt::StringLiterals;

TEST(OutputFormatTest, JsonStringEscapesWhatJsonNeedsAndKeepsLoneSurrogates)
{
    struct Case
    {
        QString text;
        QByteArray json;
    };
    const Case cases[] = {
        { u""_s, "\"\"" },
        { u"a b.txt"_s, "\"a b.txt\"" },
        { u"say \"hi\"\\"_s, "\"say \\\"hi\\\"\\\\\"" },
        { u"a\nb\tc\rd\x01\x1f"_s, "\"a\\nb\\tc\\rd\\u0001\\u001f\"" },
        { u"é/日本"_s, "\"\xc3\xa9/\xe6\x97\xa5\xe6\x9c\xac\"" },
        { u"😀"_s, "\"\xf0\x9f\x98\x80\"" },
        // The codec's escapes for the bytes 0xFF and 0x80, and a lone high
        // surrogate, each on its own and next to text.
        { QString(QChar(0xDCFF)), "\"\\udcff\"" },
        { u"x"_s + QChar(0xDC80) + u"y"_s, "\"x\\udc80y\"" },
        { QString(QChar(0xD800)) + u"z"_s, "\"\\ud800z\"" },
        { QString(QChar(0xDCFF)) + QChar(0xD83D), "\"\\udcff\\ud83d\"" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json.toStdString());
        EXPECT_EQ(jsonString(c.text), c.json);
        // Whatever is written reads back as the same string.
        QJsonParseError error;
        // QJsonDocument holds an array or an object, so the string is wrapped in brackets to be
        // parsed.
        const QJsonDocument document = QJsonDocument::fromJson("[" + jsonString(c.text) + "]", &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError);
        EXPECT_EQ(document.array().at(0).toString(), c.text);
    }
}

TEST(OutputFormatTest, DisplayTextEscapesWhatCouldBreakALine)
{
    struct Case
    {
        QString text;
        QString shown;
    };
    // U+DC80 to U+DCFF stand for raw bytes and show as such: 0xDCFF - 0xDC00 = 0xFF gives \xff.
    // U+DE00 lies outside that range and keeps its four digits.
    const Case cases[] = {
        { u"plain é 日本 😀.txt"_s, u"plain é 日本 😀.txt"_s },
        { u"two\nlines"_s, u"two\\x0alines"_s },
        { u"\x1b[31mred"_s, u"\\x1b[31mred"_s },
        { u"del\x7f"_s, u"del\\x7f"_s },
        { u"c1\u0085"_s, u"c1\\u0085"_s },
        { u"evil\u202etxt.exe"_s, u"evil\\u202etxt.exe"_s },
        { u"bad"_s + QChar(0xDCFF) + QChar(0xDC80), u"bad\\xff\\x80"_s },
        // Surrogates that make no pair, one of them right before a pair.
        { QString(QChar(0xD83D)) + u"x"_s + QChar(0xDE00) + QChar(0xD83D) + u"😀"_s,
            u"\\ud83dx\\ude00\\ud83d😀"_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        EXPECT_EQ(displayText(c.text), c.shown);
    }
}

TEST(OutputFormatTest, ElidesInTheMiddleByTerminalColumns)
{
    struct Case
    {
        QString text;
        int width;
        QString elided;
    };
    // One column goes to the ellipsis and two thirds of the rest to the end: width 7 leaves 6,
    // split into 2 in front and 4 behind.
    const Case cases[] = {
        { u"abcdef"_s, 6, u"abcdef"_s },
        { u"abcdefghij"_s, 7, u"ab…ghij"_s },
        { u"photos/2024/holiday.jpg"_s, 13, u"phot…iday.jpg"_s },
        // Wide characters take two columns and are never split.
        { u"日本語の名前.txt"_s, 10, u"日…前.txt"_s },
        { u"abc"_s, 0, u""_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString elided = elideMiddle(c.text, c.width);
        EXPECT_EQ(elided, c.elided);
        // The result may be narrower than asked: at width 10 the Japanese name takes 2 + 1 + 6 =
        // 9, as a second wide character in front would need 4 of the 3 columns there.
        EXPECT_LE(displayWidth(elided), c.width);
    }
    // The combining accent adds no column to its "e".
    EXPECT_EQ(displayWidth(u"a日😀e\u0301"_s), 1 + 2 + 2 + 1);
}

TEST(OutputFormatTest, ElidesPathsFromTheLeftKeepingTheName)
{
    struct Case
    {
        QString path;
        int width;
        QString elided;
    };
    // "…/name.txt" needs 1 + 1 + 8 = 10 columns. At 9 the folder mark is dropped and the name
    // stands whole; at 6 the name is cut in the middle, 2 + 1 + 3.
    const Case cases[] = {
        { u"a/b/name.txt"_s, 12, u"a/b/name.txt"_s },
        { u"photos/2024/name.txt"_s, 12, u"…24/name.txt"_s },
        { u"photos/2024/name.txt"_s, 10, u"…/name.txt"_s },
        // A name that cannot fit with "…/" before it is cut by itself.
        { u"photos/2024/name.txt"_s, 9, u"name.txt"_s },
        { u"photos/2024/name.txt"_s, 6, u"na…txt"_s },
        { u"a-long-name-without-folders"_s, 10, u"a-l…olders"_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString() + " " + std::to_string(c.width));
        EXPECT_EQ(elidePath(c.path, c.width), c.elided);
    }
}
