#include "platform/NaturalCompare.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace velno {
namespace {

TEST(NaturalCompareTest, OrdersDigitRunsByValueAndTheRestByCodeUnit)
{
    struct Case
    {
        const char* a;
        const char* b;
        int withCase;
        int withoutCase;
    };
    const Case cases[] = {
        { "img2", "img10", -1, -1 }, { "img10", "img10", 0, 0 }, { "a", "ab", -1, -1 }, { "", "a", -1, -1 },
        { "", "", 0, 0 }, { "abc", "ABC", 1, 0 }, { "Zeta", "alpha", -1, 1 },
        { "a01", "a1", -1, -1 }, // same value: plain order decides
        { "a01", "A1", 1, -1 }, { "a001b", "a1c", -1, -1 }, // the value ties, then "b" < "c"
        { "x99999999999999999999", "x100000000000000000000", -1, -1 }, // beyond 64 bits
        { "1", "a", -1, -1 }, { "a-", "a1", -1, -1 }, // "-" sorts below the digits
        { "a~", "a1", 1, 1 }, // "~" above them
        { "2.10", "2.9", 1, 1 }, { "f000009", "f000010", -1, -1 }, { "f0129z", "f0130a", -1, -1 },
        { "f19", "f100", -1, -1 }, // first different digit 9 > 0, yet the run is shorter { "\xc3\xa4",
                                   // "\xc3\x84", 1, 0 }, // ä, Ä
        { "\xf0\x90\x90\x80", "\xf0\x90\x90\xa8", -1, 0 }, // Deseret capital and small letter
        { "\xef\xbf\xbd", "\xf0\x9f\x98\x80", 1, 1 }, // UTF-16 unit order: U+FFFD above a pair
        { "stra\xc3\x9f"
          "e",
            "STRASSE", 1, 1 }, // per-code-point folding, as Qt compares
    };
    for (const Case& c : cases) {
        const QString a = QString::fromUtf8(c.a);
        const QString b = QString::fromUtf8(c.b);
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(naturalCompare(a, b, Qt::CaseSensitive), c.withCase);
        EXPECT_EQ(naturalCompare(b, a, Qt::CaseSensitive), -c.withCase);
        EXPECT_EQ(naturalCompare(a, b, Qt::CaseInsensitive), c.withoutCase);
        EXPECT_EQ(naturalCompare(b, a, Qt::CaseInsensitive), -c.withoutCase);
    }
}

TEST(NaturalCompareTest, BothOrdersAreConsistentOverAMixedSet)
{
    QStringList names;
    for (const char* name :
        { "a", "A", "a1", "a01", "A1", "a001", "a2", "a10", "a-", "a~", "a1b", "a1B", "a01b", "b", "B", "10",
            "9", "09", "", "0", "00", "x1y2", "x01y10", "x1y10", "\xc3\xa4", "\xc3\x84", "z" }) {
        names << QString::fromUtf8(name);
    }
    for (const Qt::CaseSensitivity cs : { Qt::CaseSensitive, Qt::CaseInsensitive }) {
        SCOPED_TRACE(cs == Qt::CaseSensitive ? "with case" : "without case");
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end(),
            [cs](const QString& a, const QString& b) { return naturalCompare(a, b, cs) < 0; });
        // In a consistent total order every earlier name compares below or
        // equal to every later one, and "equal" happens only as the mode allows.
        for (qsizetype i = 0; i < sorted.size(); ++i) {
            for (qsizetype j = i + 1; j < sorted.size(); ++j) {
                const int result = naturalCompare(sorted[i], sorted[j], cs);
                EXPECT_LE(result, 0) << sorted[i].toStdString() << " " << sorted[j].toStdString();
                if (result == 0) {
                    EXPECT_EQ(cs, Qt::CaseInsensitive);
                    EXPECT_EQ(sorted[i].compare(sorted[j], Qt::CaseInsensitive), 0);
                }
            }
        }
    }
}

// The key's order, as a sort by keys uses it: equal keys fall back to the
// names' plain order.
int keyOrder(const QString& a, const QString& b)
{
    std::string keyA;
    std::string keyB;
    EXPECT_TRUE(appendNaturalSortKey(keyA, a));
    EXPECT_TRUE(appendNaturalSortKey(keyB, b));
    const int byKey = keyA.compare(keyB);
    const int result = byKey != 0 ? byKey : a.compare(b, Qt::CaseSensitive);
    return (result > 0) - (result < 0);
}

TEST(NaturalCompareTest, SortKeysOrderAsTheCaseSensitiveComparison)
{
    // Units chosen for the boundaries the key must keep: digits and the
    // units beside them, zeros, one-byte and three-byte units of the key
    // (0x7F, 0x80), a pair and the units around the surrogates, a lone low
    // half as undecodable bytes give, NUL.
    const char16_t alphabet[] = { u'0', u'0', u'1', u'9', u'/', u':', u'a', u'A', u'~', 0x7f, 0x80, 0xe4,
        0xd7ff, 0xdc80, 0xe000, 0xfffd, 0xffff, 0, u'0', u'5' };
    std::mt19937 random(18);
    std::uniform_int_distribution<int> length(0, 7);
    std::uniform_int_distribution<int> pick(0, int(std::size(alphabet)));
    QStringList names = { u"a01"_qs, u"a1"_qs, u"a001b"_qs, u"a1c"_qs, u"x99999999999999999999"_qs,
        u"x100000000000000000000"_qs, u"f19"_qs, u"f100"_qs, QString(), u"0"_qs, u"00"_qs };
    for (int n = 0; n < 600; ++n) {
        QString name;
        for (int k = length(random); k > 0; --k) {
            const int at = pick(random);
            if (at == int(std::size(alphabet))) {
                name += QChar(0xd83d);
                name += QChar(0xde00); // a pair
            } else {
                name += QChar(alphabet[at]);
            }
        }
        names << name;
    }
    for (const QString& a : std::as_const(names)) {
        for (const QString& b : std::as_const(names)) {
            ASSERT_EQ(keyOrder(a, b), naturalCompare(a, b, Qt::CaseSensitive))
                << a.toUtf8().toHex().toStdString() << " vs " << b.toUtf8().toHex().toStdString();
        }
    }
}

TEST(NaturalCompareTest, NoSortKeyForALoneHighSurrogate)
{
    std::string key = "kept";
    EXPECT_FALSE(appendNaturalSortKey(key, QString(QChar(0xd800)) + u"a"_qs));
    EXPECT_FALSE(appendNaturalSortKey(key, u"a"_qs + QChar(0xd800)));
    EXPECT_EQ(key, "kept");
    EXPECT_TRUE(appendNaturalSortKey(key, QString(QChar(0xd800)) + QChar(0xdc00)));
}

} // namespace
} // namespace velno
