#include "strings/StringsManager.h"

#include <gtest/gtest.h>

namespace velno {
namespace {

struct Case
{
    const char16_t* source;
    const char16_t* find;
    const char16_t* replace;
    bool caseSensitive;
    bool replaceAll;
    const char16_t* expected;
    bool found;
};

const Case cases[] = {
    // Both switches.
    { u"Photo photo PHOTO", u"photo", u"img", false, true, u"img img img", true },
    { u"Photo photo PHOTO", u"photo", u"img", false, false, u"img photo PHOTO", true },
    { u"Photo photo PHOTO", u"photo", u"img", true, true, u"Photo img PHOTO", true },
    { u"Photo photo PHOTO", u"photo", u"img", true, false, u"Photo img PHOTO", true },
    // Occurrences never overlap, and inserted text is not searched again.
    { u"aaa", u"aa", u"b", true, true, u"ba", true },
    { u"ab", u"a", u"aa", true, true, u"aab", true },
    { u"aaaa", u"a", u"aa", true, true, u"aaaaaaaa", true },
    // Every character counts, white space included.
    { u"a b c", u" ", u"_", true, true, u"a_b_c", true },
    { u"a\tb\nc", u"\t", u"-", true, true, u"a-b\nc", true },
    // At the very start and the very end; the whole source.
    { u"xmidx", u"x", u"Y", true, true, u"YmidY", true },
    { u"same", u"same", u"other", true, true, u"other", true },
    // An empty replacement deletes.
    { u"a-b-c", u"-", u"", true, true, u"abc", true },
    // Nothing found, an empty source, an empty find text (both modes).
    { u"holiday", u"photo", u"img", true, true, u"holiday", false },
    { u"", u"photo", u"img", false, true, u"", false },
    { u"holiday", u"", u"img", true, true, u"holiday", false },
    { u"holiday", u"", u"img", false, false, u"holiday", false },
    // A find text longer than the source, and one that only starts at the end.
    { u"ab", u"abc", u"x", true, true, u"ab", false },
    { u"xab", u"abc", u"x", false, true, u"xab", false },
    // Unicode letter case: Latin-1, Greek final sigma, a letter outside
    // the BMP (a surrogate pair), the Kelvin sign.
    { u"ÄRGER ärger", u"äRGER", u"ok", false, true, u"ok ok", true },
    { u"ΣΟΦΟΣ σοφος", u"σοφοσ", u"x", false, true, u"x x", true },
    { u"a\U00010400b", u"\U00010428", u"-", false, true, u"a-b", true },
    { u"a\U00010400b", u"\U00010428", u"-", true, true, u"a\U00010400b", false },
    { u"\u212A", u"k", u"K", false, true, u"K", true },
    // Folding is letter for letter: one letter never matches two.
    { u"straße", u"STRASSE", u"x", false, true, u"straße", false },
    // Composed and decomposed forms are different text.
    { u"e\u0301", u"é", u"x", false, true, u"e\u0301", false },
};

TEST(StringsManagerTest, modifyStringWorkedCases)
{
    for (const Case& c : cases) {
        const QString source = QString::fromUtf16(c.source);
        const QString find = QString::fromUtf16(c.find);
        const QString replace = QString::fromUtf16(c.replace);
        SCOPED_TRACE(QStringLiteral("'%1' find '%2' replace '%3' sensitive %4 all %5")
                         .arg(source, find, replace)
                         .arg(c.caseSensitive)
                         .arg(c.replaceAll)
                         .toStdString());
        StringsManager manager;
        manager.setCaseSensitive(c.caseSensitive);
        manager.setReplaceAllFound(c.replaceAll);
        QString result = QStringLiteral("left over");
        const bool found = manager.modifyString(source, &result, find, replace);
        EXPECT_EQ(result, QString::fromUtf16(c.expected));
        EXPECT_EQ(found, c.found);
    }
}

TEST(StringsManagerTest, startsCaseSensitiveReplacingAll)
{
    StringsManager manager;
    QString result;
    EXPECT_TRUE(
        manager.modifyString(QStringLiteral("aAa"), &result, QStringLiteral("a"), QStringLiteral("-")));
    EXPECT_EQ(result, QStringLiteral("-A-"));
}

TEST(StringsManagerTest, slashAndColonSwap)
{
    struct SwapCase
    {
        const char16_t* text;
        const char16_t* expected;
    };
    const SwapCase swaps[] = {
        { u"a/b:c", u"a:b/c" },
        { u"//", u"::" },
        { u"::/", u"//:" },
        { u"", u"" },
        { u"plain ÄÖ\U00010400", u"plain ÄÖ\U00010400" },
    };
    for (const SwapCase& s : swaps) {
        const QString text = QString::fromUtf16(s.text);
        SCOPED_TRACE(text.toStdString());
        const QString converted = StringsManager::stringWithSlushAndColonConverted(text);
        EXPECT_EQ(converted, QString::fromUtf16(s.expected));
        EXPECT_EQ(StringsManager::stringWithSlushAndColonConverted(converted), text);
        EXPECT_EQ(StringsManager::stringWithSlushAndColonConverted(std::optional<QString>(text)),
            std::optional<QString>(converted));
    }
    EXPECT_EQ(StringsManager::stringWithSlushAndColonConverted(std::optional<QString>()), std::nullopt);
}

} // namespace
} // namespace velno
