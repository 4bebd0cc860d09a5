/*
 * Encodes a three-way comparison as the sign of its result.
 */
#pragma once

namespace velno {

enum ComparisonResult : int
{
    OrderedAscending = -1,
    OrderedSame = 0,
    OrderedDescending = 1,
};

} // namespace velno
