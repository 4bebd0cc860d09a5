/*
 * Orders two items by size or date in two steps: one function reads an item from disk into a
 * sample, the other compares two samples without touching the disk. A caller can therefore read
 * once and compare many times. Reversal swaps the operands, so ties still answer same.
 */
#include "model/AttributeComparison.h"

#include "platform/Log.h"

#include <utility>

namespace velno {

namespace {

std::int64_t valueOf(const FileAttributes& attributes, AttributeKey key)
{
    switch (key) {
    case AttributeKey::Size:
        return attributes.fileSize;
    case AttributeKey::DateModified:
        return attributes.modificationDate;
    case AttributeKey::DateCreated:
        return attributes.creationDate;
    }
    // Reached only by a value outside the enumeration.
    return 0;
}

QString missingItemLine(AttributeKey key, bool reverse)
{
    switch (key) {
    case AttributeKey::Size:
        return reverse ? QStringLiteral("reverseCompareSize:  File not exist")
                       : QStringLiteral("compareSize:  File not exist");
    case AttributeKey::DateModified:
        return reverse ? QStringLiteral("reverseCompareDateModified:  File not exist")
                       : QStringLiteral("compareDateModified:  File not exist");
    case AttributeKey::DateCreated:
        return reverse ? QStringLiteral("reverseCompareDateCreated:  File not exist")
                       : QStringLiteral("compareDateCreated:  File not exist");
    }
    return QString();
}

} // namespace

AttributeSample readAttributeSample(const QString& absolutePath)
{
    FileManager& manager = FileManager::defaultManager();
    AttributeSample sample;
    // An entry whose attributes can be read exists; only when they cannot is
    // the separate existence test needed, which halves the reads of a sort.
    sample.attributes = manager.fileAttributesAtPath(absolutePath, false);
    // The optional tests true whenever it holds a value, so a file of size 0 still counts as
    // existing.
    sample.exists = sample.attributes || manager.fileExistsAtPath(absolutePath);
    return sample;
}

ComparisonResult compareAttributes(
    const AttributeSample& a, const AttributeSample& b, AttributeKey key, bool reverse)
{
    // Answering same here is not transitive: with sizes 5, missing and 3, the missing item ties
    // with both, yet 5 orders after 3.
    if (!a.exists || !b.exists) {
        logLine(missingItemLine(key, reverse));
        return OrderedSame;
    }
    if (!a.attributes || !b.attributes) {
        return OrderedSame;
    }
    std::int64_t first = valueOf(*a.attributes, key);
    std::int64_t second = valueOf(*b.attributes, key);
    if (reverse) {
        std::swap(first, second);
    }
    // Comparing rather than subtracting avoids 64-bit overflow. Sizes 3 and 5 give ascending, or
    // descending when reversed.
    if (first < second) {
        return OrderedAscending;
    }
    return first > second ? OrderedDescending : OrderedSame;
}

} // namespace velno
