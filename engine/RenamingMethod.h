/*
 * Numbers thirteen kinds of renaming in an order unlike StepMethod's: CAPITALIZE is 5 here, where
 * StepMethod has Prepend, so casting between them picks wrong kinds.
 */
#pragma once

namespace velno {

enum RenamingMethod : int
{
    FIND_AND_REPLACE = 0,
    REGULAR_EXPRESSION = 1,
    SEQUENTIAL_NUMBER = 2,
    TO_LOWERCASE = 3,
    TO_UPPERCASE = 4,
    CAPITALIZE = 5,
    ADD_STRING_AT_BEGINNING = 6,
    ADD_STRING_AT_END = 7,
    ADD_STRING_BEFORE_EXTENSION = 8,
    REMOVE_CHARACTERS = 9,
    ADD_EXTENSION = 10,
    CHANGE_EXTENSION = 11,
    REMOVE_EXTENSION = 12,
};

} // namespace velno
