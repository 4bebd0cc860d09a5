/*
 * Orders two path strings, by their text or by what the disk holds at them. The name orders turn
 * the sign of naturalCompare into a ComparisonResult. The size and date orders sample both items
 * through compareOnDisk and leave the verdict to compareAttributes. Nothing is cached here between
 * calls, so a file that changes during a sort can change the answers.
 */
#include "model/StringComparators.h"

#include "model/AttributeComparison.h"
#include "platform/FileManager.h"
#include "platform/NaturalCompare.h"

namespace velno {

namespace {

ComparisonResult resultOf(int difference)
{
    // Only the sign counts: -7 gives OrderedAscending just as -1 does.
    if (difference < 0) {
        return OrderedAscending;
    }
    return difference > 0 ? OrderedDescending : OrderedSame;
}

} // namespace

ComparisonResult compare(const QString& a, const QString& b)
{
    return resultOf(naturalCompare(a, b, Qt::CaseSensitive));
}

// Also what validation asks to tell a case-only change.
ComparisonResult caseInsensitiveCompare(const QString& a, const QString& b)
{
    return resultOf(naturalCompare(a, b, Qt::CaseInsensitive));
}

ComparisonResult reverseCompare(const QString& a, const QString& b)
{
    // Swapped operands turn the order round but keep equal strings same: "img2" against "img10"
    // gives OrderedDescending.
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
    // With A missing this stays false even if B is on disk, so below it stands for both being
    // present.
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
    // The direction goes in as a flag, not by swapping the paths, so A is still looked up first.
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
