// The natural name orders are total orders on any three strings: reflexive,
// antisymmetric and transitive, "same" exactly for equal strings (with case)
// or for strings that differ in letter case only (without case). Checked on
// the list's comparators and on the order of the folder walk. And a number
// between the same text before and after orders two names by its value.
//
// Input: a flags byte (bit 0: raw UTF-16; bit 1: each byte picks a piece from
// an alphabet of digits, letters with tricky case mappings and lone
// surrogates; else through the file-name codec), NUL, three strings
// separated by NUL.
#include "fuzz/FuzzSupport.h"

#include "model/StringComparators.h"
#include "platform/NaturalCompare.h"

#include <array>
#include <functional>

namespace {

using namespace velno;

using Comparator = std::function<int(const QString&, const QString&)>;

// Pieces where orders tend to go wrong: digit runs with leading zeros,
// non-ASCII digits, case pairs whose folding is not the lower case, pairs
// that need surrogates, lone surrogates, characters beside the digits.
const char16_t* const alphabet[] = { u"0", u"1", u"9", u"00", u"01", u"10", u"a", u"A", u"b", u"B", u"z",
    u"Z", u"s", u"S", u"k", u"K", u"\u017F" /* long s */, u"\u212A" /* Kelvin */, u"\u00DF", u"\u1E9E",
    u"\u01C5" /* Dz titlecase */, u"\u01C4", u"\u01C6", u"\u0131", u"\u0130", u"\u00E9", u"\u00C9", u"\u00B2",
    u"\u0663" /* Arabic-Indic three */, u"\uFF11" /* fullwidth one */, u"\U00010400", u"\U00010428",
    u"\U0001D400", u"\xD801", u"\xDC00", u"\xDC80", u"/", u".", u"-", u" ", u"_", u"~", u"\x7F", u"\uFFFF",
    u":", u"@", u"^", u"`", u"[" };

QString fromAlphabet(const QByteArray& bytes)
{
    QString text;
    for (const char byte : bytes) {
        text += QString::fromUtf16(alphabet[std::uint8_t(byte) % std::size(alphabet)]);
    }
    return text;
}

void checkOrder(const Comparator& compare, const std::array<QString, 3>& s, bool withCase)
{
    for (const QString& a : s) {
        VELNO_FUZZ_CHECK(compare(a, a) == 0);
        for (const QString& b : s) {
            const int ab = compare(a, b);
            VELNO_FUZZ_CHECK(ab >= -1 && ab <= 1);
            VELNO_FUZZ_CHECK(ab == -compare(b, a));
            const bool same = withCase ? a == b : a.compare(b, Qt::CaseInsensitive) == 0;
            VELNO_FUZZ_CHECK((ab == 0) == same);
            for (const QString& c : s) {
                const int bc = compare(b, c);
                if (ab <= 0 && bc <= 0) {
                    const int ac = compare(a, c);
                    if (ac > 0 || (ac == 0 && (ab < 0 || bc < 0))) {
                        fuzz::printText("a", a);
                        fuzz::printText("b", b);
                        fuzz::printText("c", c);
                        std::fprintf(stderr, "  a-b %d, b-c %d, a-c %d\n", ab, bc, ac);
                        VELNO_FUZZ_CHECK(!"transitive");
                    }
                }
            }
        }
    }
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Numeric order of two digit runs of any length, leading zeros ignored.
int compareValues(QStringView a, QStringView b)
{
    while (a.size() > 1 && a.front() == u'0') {
        a = a.mid(1);
    }
    while (b.size() > 1 && b.front() == u'0') {
        b = b.mid(1);
    }
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    const int result = a.compare(b);
    return (result > 0) - (result < 0);
}

// Two names that differ only in one number are ordered by its value, in
// both name orders.
void checkNumbersInContext(const QString& before, const QString& after, const QByteArray& numbers)
{
    QString prefix = before;
    while (!prefix.isEmpty() && isDigit(prefix.back())) {
        prefix.chop(1);
    }
    QString suffix = after;
    while (!suffix.isEmpty() && isDigit(suffix.front())) {
        suffix.remove(0, 1);
    }
    QString first;
    QString second;
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        (i < numbers.size() / 2 ? first : second) += QChar(u'0' + std::uint8_t(numbers[i]) % 10);
    }
    if (first.isEmpty() || second.isEmpty()) {
        return;
    }
    const int expected = compareValues(first, second);
    if (expected == 0) {
        return;
    }
    VELNO_FUZZ_CHECK(compare(prefix + first + suffix, prefix + second + suffix) == expected);
    VELNO_FUZZ_CHECK(caseInsensitiveCompare(prefix + first + suffix, prefix + second + suffix) == expected);
    for (const Qt::CaseSensitivity cs : { Qt::CaseSensitive, Qt::CaseInsensitive }) {
        VELNO_FUZZ_CHECK(naturalCompare(prefix + first + suffix, prefix + second + suffix, cs) == expected);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Fields fields(data, size);
    const std::uint8_t flags = fields.flags();
    std::array<QString, 3> strings;
    QByteArray last;
    for (QString& text : strings) {
        last = fields.bytes();
        text = flags & 2 ? fromAlphabet(last) : flags & 1 ? fuzz::utf16(last) : decodeFileName(last);
    }
    checkNumbersInContext(strings[0], strings[1], last);

    checkOrder([](const QString& a, const QString& b) { return int(compare(a, b)); }, strings, true);
    checkOrder(
        [](const QString& a, const QString& b) { return int(caseInsensitiveCompare(a, b)); }, strings, false);
    checkOrder([](const QString& a, const QString& b) { return naturalCompare(a, b, Qt::CaseSensitive); },
        strings, true);
    checkOrder([](const QString& a, const QString& b) { return naturalCompare(a, b, Qt::CaseInsensitive); },
        strings, false);
    for (const QString& a : strings) {
        for (const QString& b : strings) {
            VELNO_FUZZ_CHECK(reverseCompare(a, b) == compare(b, a));
            VELNO_FUZZ_CHECK(caseInsensitiveReverseCompare(a, b) == caseInsensitiveCompare(b, a));
        }
    }
    return 0;
}
