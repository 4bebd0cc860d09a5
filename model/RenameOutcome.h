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

    friend bool operator==(const RenameOutcome&, const RenameOutcome&) = default;
};

} // namespace velno
