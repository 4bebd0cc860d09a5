#include "model/StringComparators.h"

#include "model/AttributeComparison.h"
#include "platform/FileManager.h"

#include <QStringView>

namespace velno {

namespace {

ComparisonResult resultOf(int difference)
{
    if (difference < 0) {
        return OrderedAscending;
    }
    return difference > 0 ? OrderedDescending : OrderedSame;
}

bool isAsciiDigit(char16_t unit)
{
    return unit >= u'0' && unit <= u'9';
}

// Compares the digit runs starting at a[i] and b[j] by numeric value, of any
// length, and moves both indexes past their runs.
int compareDigitRuns(QStringView a, qsizetype& i, QStringView b, qsizetype& j)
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
        for (qsizetype k = 0; k < endA - i && result == 0; ++k) {
            result = int(a[i + k].unicode()) - int(b[j + k].unicode());
        }
    }
    i = endA;
    j = endB;
    return result;
}

// Runs of ASCII digits compare by value, every other code unit by itself. A
// digit run stands against a non-digit unit as its first digit would, which
// keeps the order a strict weak order (leading zeros are its only ties).
int naturalCompareUnits(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const char16_t unitA = a[i].unicode();
        const char16_t unitB = b[j].unicode();
        if (isAsciiDigit(unitA) && isAsciiDigit(unitB)) {
            if (const int result = compareDigitRuns(a, i, b, j)) {
                return result;
            }
            continue;
        }
        if (unitA != unitB) {
            return int(unitA) - int(unitB);
        }
        ++i;
        ++j;
    }
    if (i < a.size()) {
        return 1;
    }
    return j < b.size() ? -1 : 0;
}

void appendCodePoint(QString& text, char32_t codePoint)
{
    if (QChar::requiresSurrogates(codePoint)) {
        text.append(QChar(QChar::highSurrogate(codePoint)));
        text.append(QChar(QChar::lowSurrogate(codePoint)));
    } else {
        text.append(QChar(char16_t(codePoint)));
    }
}

// Simple Unicode case folding, code point by code point: the folding behind
// QString::compare(..., Qt::CaseInsensitive). Lone surrogates (bytes of a
// file name that is not UTF-8) stay as they are.
QString caseFolded(QStringView text)
{
    QString folded;
    folded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size()
            && QChar::isLowSurrogate(text[i + 1].unicode())) {
            const char32_t foldedPoint
                = QChar::toCaseFolded(QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
            appendCodePoint(folded, foldedPoint);
            ++i;
        } else {
            folded.append(QChar(QChar::toCaseFolded(unit)));
        }
    }
    return folded;
}

} // namespace

ComparisonResult compare(const QString& a, const QString& b)
{
    if (const int result = naturalCompareUnits(a, b)) {
        return resultOf(result);
    }
    return resultOf(QStringView(a).compare(QStringView(b), Qt::CaseSensitive));
}

ComparisonResult caseInsensitiveCompare(const QString& a, const QString& b)
{
    // Decided first so that "same" means exactly "differs in letter case only".
    if (a.compare(b, Qt::CaseInsensitive) == 0) {
        return OrderedSame;
    }
    const QString foldedA = caseFolded(a);
    const QString foldedB = caseFolded(b);
    if (const int result = naturalCompareUnits(foldedA, foldedB)) {
        return resultOf(result);
    }
    if (const int result = QStringView(foldedA).compare(QStringView(foldedB), Qt::CaseSensitive)) {
        return resultOf(result);
    }
    return resultOf(QStringView(a).compare(QStringView(b), Qt::CaseSensitive));
}

ComparisonResult reverseCompare(const QString& a, const QString& b)
{
    return compare(b, a);
}

ComparisonResult caseInsensitiveReverseCompare(const QString& a, const QString& b)
{
    return caseInsensitiveCompare(b, a);
}

namespace {

// Reads the file system at every call, in the order the comparison needs: B
// is not looked at when A is missing.
ComparisonResult compareOnDisk(const QString& a, const QString& b, AttributeKey key, bool reverse)
{
    FileManager& manager = FileManager::defaultManager();
    AttributeSample sampleA;
    AttributeSample sampleB;
    sampleA.exists = manager.fileExistsAtPath(a);
    sampleB.exists = sampleA.exists && manager.fileExistsAtPath(b);
    if (sampleB.exists) {
        sampleA.attributes = manager.fileAttributesAtPath(a, false);
        sampleB.attributes = manager.fileAttributesAtPath(b, false);
    }
    return compareAttributes(sampleA, sampleB, key, reverse);
}

} // namespace

ComparisonResult compareSize(const QString& a, const QString& b)
{
    return compareOnDisk(a, b, AttributeKey::Size, false);
}

ComparisonResult reverseCompareSize(const QString& a, const QString& b)
{
    return compareOnDisk(a, b, AttributeKey::Size, true);
}

ComparisonResult compareDateModified(const QString& a, const QString& b)
{
    return compareOnDisk(a, b, AttributeKey::DateModified, false);
}

ComparisonResult reverseCompareDateModified(const QString& a, const QString& b)
{
    return compareOnDisk(a, b, AttributeKey::DateModified, true);
}

ComparisonResult compareDateCreated(const QString& a, const QString& b)
{
    return compareOnDisk(a, b, AttributeKey::DateCreated, false);
}

ComparisonResult reverseCompareDateCreated(const QString& a, const QString& b)
{
    return compareOnDisk(a, b, AttributeKey::DateCreated, true);
}

} // namespace velno
