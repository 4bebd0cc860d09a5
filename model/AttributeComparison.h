#pragma once

#include "model/ComparisonResult.h"
#include "platform/FileManager.h"

#include <QString>

#include <optional>

namespace velno {

// What the size and date comparisons know of one item. The comparators on
// path strings fill it at every comparison; the list's sorts fill it once per
// item and sort, and give the same order and the same log lines as long as
// the disk does not change during the sort.
struct AttributeSample
{
    bool exists = false;
    // Read only for an existing item; std::nullopt when it cannot be read.
    std::optional<FileAttributes> attributes;
};

enum class AttributeKey
{
    Size,
    DateModified,
    DateCreated,
};

AttributeSample readAttributeSample(const QString& absolutePath);

// A against B (B against A when reverse). When A is missing, or A exists and
// B is missing, logs the comparator's "File not exist" line and answers same;
// an unreadable attribute also answers same, without a line.
ComparisonResult compareAttributes(
    const AttributeSample& a, const AttributeSample& b, AttributeKey key, bool reverse);

} // namespace velno
