#pragma once

#include <cstdint>

namespace velno {

// Any other value sorts nothing.
enum SortOrder : std::int32_t
{
    SORT_BY_NAME = 1,
    SORT_BY_NAME_CASE_INSENSITIVE = 2,
    SORT_BY_NAME_REVERSE = 3,
    SORT_BY_NAME_CASE_INSENSITIVE_REVERSE = 4,
    SORT_BY_SIZE = 5,
    SORT_BY_SIZE_REVERSE = 6,
    SORT_BY_DATE_MODIFIED = 7,
    SORT_BY_DATE_MODIFIED_REVERSE = 8,
    SORT_BY_DATE_CREATED = 9,
    SORT_BY_DATE_CREATED_REVERSE = 10,
    // By the date a photo was taken (or a recording made), read from the
    // file; the engine sorts these, as only it reads metadata.
    SORT_BY_DATE_TAKEN = 11,
    SORT_BY_DATE_TAKEN_REVERSE = 12,
};

} // namespace velno
