#pragma once

#include <QString>

namespace velno {

// What the last rename run did with one pair. Kept by the list beside the
// pair; the pair's own fields never change by a run.
struct RenameOutcome
{
    enum Kind
    {
        NotRun, // no run has happened since the pair was added
        NotTicked, // the run skipped it
        Renamed,
        Failed, // nothing changed on disk
        FailedAtTemporaryName, // case-only rename stopped halfway; see temporaryPath
    };

    Kind kind = NotRun;
    // Absolute path under which the item was left, for FailedAtTemporaryName.
    QString temporaryPath;
    // For a failure: the errno of the move that was refused, 0 where none
    // tells (a fault without a system reason, or a row that failed because
    // another move of its chain or cycle did).
    int error = 0;

    friend bool operator==(const RenameOutcome&, const RenameOutcome&) = default;
};

} // namespace velno
