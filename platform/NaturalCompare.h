#pragma once

#include <QStringView>

#include <string>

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

// A sort key for the case-sensitive order, made once per name so that a sort
// compares bytes instead of tokenising both names at every comparison:
// memcmp over the shorter key, the shorter first where one is the start of
// the other, gives naturalCompare(a, b, Qt::CaseSensitive) wherever that is
// not decided by its plain code-unit tie-break ("a01" and "a1" get one key);
// for equal keys, compare the names themselves. Appends the key to key and
// returns true; returns false, leaving key as it was, for a name the key
// cannot stand for (a high surrogate without its low half, a digit run of
// 65,536 or more digits), which must then be compared with naturalCompare.
bool appendNaturalSortKey(std::string& key, QStringView name);

} // namespace velno
