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
};

} // namespace velno
