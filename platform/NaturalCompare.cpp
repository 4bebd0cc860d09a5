#include "platform/NaturalCompare.h"

#include <QChar>

#include <algorithm>

namespace velno {

namespace {

bool isAsciiDigit(char16_t unit)
{
    return unit >= u'0' && unit <= u'9';
}

int sign(int value)
{
    return (value > 0) - (value < 0);
}

// One code point of a string, folded when asked, as one or two UTF-16 units
// (second == 0 for one unit; a lone surrogate stays a unit of its own).
struct Unit
{
    char16_t first;
    char16_t second;
    int length; // code units consumed
};

Unit readUnit(QStringView s, qsizetype i, bool fold)
{
    const char16_t unit = s[i].unicode();
    if (QChar::isHighSurrogate(unit) && i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1].unicode())) {
        char32_t code = QChar::surrogateToUcs4(unit, s[i + 1].unicode());
        if (fold) {
            code = QChar::toCaseFolded(code);
        }
        if (QChar::requiresSurrogates(code)) {
            return { QChar::highSurrogate(code), QChar::lowSurrogate(code), 2 };
        }
        return { char16_t(code), 0, 2 };
    }
    return { fold ? char16_t(QChar::toCaseFolded(char32_t(unit))) : unit, 0, 1 };
}

int compareUnits(const Unit& a, const Unit& b)
{
    if (a.first != b.first) {
        return a.first < b.first ? -1 : 1;
    }
    if (a.second != b.second) {
        return a.second < b.second ? -1 : 1;
    }
    return 0;
}

// Compares the digit runs starting at i and j by value and moves both past them.
int compareNumbers(QStringView a, qsizetype& i, QStringView b, qsizetype& j)
{
    while (i < a.size() && a[i] == u'0' && i + 1 < a.size() && isAsciiDigit(a[i + 1].unicode())) {
        ++i;
    }
    while (j < b.size() && b[j] == u'0' && j + 1 < b.size() && isAsciiDigit(b[j + 1].unicode())) {
        ++j;
    }
    qsizetype endA = i;
    while (endA < a.size() && isAsciiDigit(a[endA].unicode())) {
        ++endA;
    }
    qsizetype endB = j;
    while (endB < b.size() && isAsciiDigit(b[endB].unicode())) {
        ++endB;
    }
    int result = 0;
    if (endA - i != endB - j) {
        result = endA - i < endB - j ? -1 : 1;
    } else {
        for (qsizetype k = 0; k < endA - i; ++k) {
            if (a[i + k] != b[j + k]) {
                result = a[i + k] < b[j + k] ? -1 : 1;
                break;
            }
        }
    }
    i = endA;
    j = endB;
    return result;
}

// Where the two strings first differ, or the end of the shorter one.
qsizetype commonPrefixLength(QStringView a, QStringView b)
{
    const qsizetype shorter = std::min(a.size(), b.size());
    qsizetype k = 0;
    while (k < shorter && a[k] == b[k]) {
        ++k;
    }
    return k;
}

// The end k of the common prefix, moved back to where a comparison may
// start: not inside a digit run that the difference continues, not between
// the halves of a surrogate pair. The common prefix before that point
// tokenises alike in both strings.
qsizetype comparisonStart(QStringView a, QStringView b, qsizetype k)
{
    if (k > 0 && isAsciiDigit(a[k - 1].unicode())
        && ((k < a.size() && isAsciiDigit(a[k].unicode()))
            || (k < b.size() && isAsciiDigit(b[k].unicode())))) {
        while (k > 0 && isAsciiDigit(a[k - 1].unicode())) {
            --k;
        }
    } else if (k > 0 && a[k - 1].isHighSurrogate()) {
        --k;
    }
    return k;
}

// The names of a big folder (f000123, f000456) mostly first differ inside
// digit runs that are equally long on both sides; for those the value order
// is the text order, decided by the first different digit, with or without
// case folding. k is the length of their common prefix; 0 when the names
// are not of that kind.
int equalWidthNumberOrder(QStringView a, QStringView b, qsizetype k)
{
    const qsizetype shorter = std::min(a.size(), b.size());
    if (k == shorter || !isAsciiDigit(a[k].unicode()) || !isAsciiDigit(b[k].unicode())) {
        return 0;
    }
    qsizetype end = k + 1;
    while (end < shorter && isAsciiDigit(a[end].unicode()) && isAsciiDigit(b[end].unicode())) {
        ++end;
    }
    const bool runEndsInA = end == a.size() || !isAsciiDigit(a[end].unicode());
    const bool runEndsInB = end == b.size() || !isAsciiDigit(b[end].unicode());
    if (!runEndsInA || !runEndsInB) {
        return 0;
    }
    return a[k] < b[k] ? -1 : 1;
}

char16_t foldAscii(char16_t unit)
{
    return unit >= u'A' && unit <= u'Z' ? char16_t(unit + (u'a' - u'A')) : unit;
}

int compareNaturally(QStringView a, QStringView b, bool fold, qsizetype start)
{
    qsizetype i = start;
    qsizetype j = start;
    while (i < a.size() && j < b.size()) {
        const char16_t ca = a[i].unicode();
        const char16_t cb = b[j].unicode();
        const bool digitA = isAsciiDigit(ca);
        const bool digitB = isAsciiDigit(cb);
        if (digitA && digitB) {
            if (const int result = compareNumbers(a, i, b, j)) {
                return result;
            }
            continue;
        }
        if (ca < 0x80 && cb < 0x80) {
            const char16_t fa = fold ? foldAscii(ca) : ca;
            const char16_t fb = fold ? foldAscii(cb) : cb;
            if (fa != fb) {
                return fa < fb ? -1 : 1;
            }
            ++i;
            ++j;
            continue;
        }
        const Unit ua = readUnit(a, i, fold);
        const Unit ub = readUnit(b, j, fold);
        if (const int result = compareUnits(ua, ub)) {
            return result;
        }
        i += ua.length;
        j += ub.length;
    }
    return (i < a.size()) - (j < b.size());
}

int comparePlainly(QStringView a, QStringView b, bool fold, qsizetype start)
{
    if (!fold) {
        return sign(a.mid(start).compare(b.mid(start), Qt::CaseSensitive));
    }
    qsizetype i = start;
    qsizetype j = start;
    while (i < a.size() && j < b.size()) {
        const Unit ua = readUnit(a, i, true);
        const Unit ub = readUnit(b, j, true);
        if (const int result = compareUnits(ua, ub)) {
            return result;
        }
        i += ua.length;
        j += ub.length;
    }
    return (i < a.size()) - (j < b.size());
}

// Code units in an order-keeping code of one byte below 0x80 and three
// above, which makes the keys of most names half as long as their text.
char* writeKeyUnit(char* out, char16_t unit)
{
    if (unit < 0x80) {
        *out++ = char(unit);
        return out;
    }
    *out++ = char(0x80 | (unit >> 14));
    *out++ = char((unit >> 7) & 0x7f);
    *out++ = char(unit & 0x7f);
    return out;
}

} // namespace

int naturalCompare(QStringView a, QStringView b, Qt::CaseSensitivity cs)
{
    const bool fold = cs == Qt::CaseInsensitive;
    const qsizetype prefix = commonPrefixLength(a, b);
    if (const int result = equalWidthNumberOrder(a, b, prefix)) {
        return result;
    }
    const qsizetype start = comparisonStart(a, b, prefix);
    if (const int result = compareNaturally(a, b, fold, start)) {
        return result;
    }
    return comparePlainly(a, b, fold, start);
}

bool appendNaturalSortKey(std::string& key, QStringView name)
{
    // Tokens as compareNaturally meets them, case kept: a unit that is not an
    // ASCII digit is itself; a digit run is the unit '0' (a digit meeting
    // any other unit is decided by that unit alone, and no other unit lies
    // among the digits), then the length of the run without its leading
    // zeros, then those digits: two runs of one length line up byte for
    // byte, and one of another length is decided by its length. A surrogate
    // pair compares as its two units in turn, as a pair does against any
    // unit but its own lone high half.
    const std::size_t start = key.size();
    const qsizetype size = name.size();
    // No unit takes more than five bytes: a one-digit run is four and its digit.
    key.resize(start + 5 * std::size_t(size));
    char* const begin = key.data() + start;
    char* out = begin;
    qsizetype i = 0;
    while (i < size) {
        const char16_t unit = name[i].unicode();
        if (!isAsciiDigit(unit)) {
            if (QChar::isHighSurrogate(unit)
                && (i + 1 == size || !QChar::isLowSurrogate(name[i + 1].unicode()))) {
                key.resize(start);
                return false;
            }
            out = writeKeyUnit(out, unit);
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < size && isAsciiDigit(name[end].unicode())) {
            ++end;
        }
        while (i + 1 < end && name[i] == u'0') {
            ++i;
        }
        const qsizetype length = end - i;
        if (length > 0xffff) {
            key.resize(start);
            return false;
        }
        *out++ = '0';
        out = writeKeyUnit(out, char16_t(length));
        for (; i < end; ++i) {
            *out++ = char(name[i].unicode());
        }
    }
    key.resize(start + std::size_t(out - begin));
    return true;
}

} // namespace velno
