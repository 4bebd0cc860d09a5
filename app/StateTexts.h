#pragma once

#include "model/RenameOutcome.h"

#include <QString>

#include <map>

namespace velno {

// The window's texts for the states of a proposed name (PathPairState): what
// the error sheet says of a preview's result, why a row cannot be renamed,
// and a row's share of the status line's summary. One table holds them all,
// so a new state gets its texts in one place.

// The error sheet's text for a preview whose result is STATE.
QString sheetTextOfState(int state);
// Why a row in STATE cannot be renamed; empty for a state that lets the row
// be renamed (or keeps its name), and for a row never previewed.
QString reasonOfState(int state);
// "3 of 21 rows cannot be renamed: 2 exist already, 1 too long", from the
// count of rows in each refusing state; empty when none refuses. Rows whose
// regular expression ran past the time limit count under
// kRowsRegexTimedOut, not under their state.
constexpr int kRowsRegexTimedOut = -1;
QString refusalSummary(const std::map<int, int>& rowsByState, int rows);

// The tip of a row whose move failed in the last run: where the item is
// left, and the system's text for the move's error where one is known.
// Empty for an outcome that is no failure.
QString failureTipOfOutcome(const RenameOutcome& outcome);

} // namespace velno
