#pragma once

#include <cstdint>

namespace velno {

// Outcome of validating one proposed name. Only PPS_VALID and PPS_CASE_ONLY
// allow the tick.
enum PathPairState : std::int32_t
{
    PPS_NO_NAME = 0,
    PPS_VALID = 1,
    PPS_CASE_ONLY = 2,
    PPS_UNCHANGED = 3,
    PPS_EXIST = 4,
    PPS_LONG = 5,
    PPS_DOT_BEGINNING = 6,
    PPS_INVALID_REGEXP = 7,
    PPS_INVALID_CHARACTER = 8,
    // Another ticked row of the batch would get the same new name.
    PPS_DUPLICATE = 9,
    // A name pattern needs a value the file does not hold (no date taken,
    // no title tag) and offers no alternative that it holds.
    PPS_MISSING_VALUE = 10,
};

// States that let a run go ahead; every other state refuses it.
constexpr bool allowsRenaming(int state)
{
    return state == PPS_VALID || state == PPS_CASE_ONLY || state == PPS_UNCHANGED;
}

// The run result once one more row, in view order, has its state. A refusing
// row outranks the benign ones wherever it stands, so the order of unrelated
// rows never lets a run go ahead without it; among rows of one kind the last
// that is not valid gives the result.
constexpr int runResultWithRow(int result, int state)
{
    if (state == PPS_VALID || (allowsRenaming(state) && !allowsRenaming(result))) {
        return result;
    }
    return state;
}

} // namespace velno
