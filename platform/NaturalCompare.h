#pragma once

#include <QStringView>

namespace velno {

// The natural by-name order: runs of ASCII digits compare by numeric value
// ("img2" before "img10", any length, leading zeros ignored), everything else
// by UTF-16 code unit, or by case-folded code unit (Qt's per-code-point
// folding, surrogate pairs folded as one) with Qt::CaseInsensitive. Where
// that finds no difference ("a01" and "a1"), plain code-unit order decides,
// case-folded for Qt::CaseInsensitive, so each order is total and the
// case-insensitive one answers 0 exactly when the strings differ in letter
// case only. Returns -1, 0 or 1.
int naturalCompare(QStringView a, QStringView b, Qt::CaseSensitivity cs);

} // namespace velno
