#pragma once

#include "model/ComparisonResult.h"

#include <QString>

// Comparators on path strings.
//
// The two name orders are natural: runs of ASCII digits compare by numeric
// value ("img2" before "img10"), everything else by UTF-16 code unit (with
// case) or by case-folded code unit (without case). Ties fall back to plain
// code-unit order (case-folded for the case-insensitive order), so each order
// is total, and caseInsensitiveCompare answers OrderedSame exactly when the
// two strings differ only in letter case.
namespace velno {

ComparisonResult compare(const QString& a, const QString& b);
ComparisonResult caseInsensitiveCompare(const QString& a, const QString& b);
ComparisonResult reverseCompare(const QString& a, const QString& b);
ComparisonResult caseInsensitiveReverseCompare(const QString& a, const QString& b);

// a and b are absolute paths; their entries' attributes are compared (links
// by their own entry). A missing item logs one line and compares as same.
ComparisonResult compareSize(const QString& a, const QString& b);
ComparisonResult reverseCompareSize(const QString& a, const QString& b);
ComparisonResult compareDateModified(const QString& a, const QString& b);
ComparisonResult reverseCompareDateModified(const QString& a, const QString& b);
ComparisonResult compareDateCreated(const QString& a, const QString& b);
ComparisonResult reverseCompareDateCreated(const QString& a, const QString& b);

} // namespace velno
