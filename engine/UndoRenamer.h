#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace velno {

// An item undo left as it was, and why.
struct UndoSkip
{
    // Where the item is: for "missing" and "replaced", where the run left it.
    QString path;
    // "missing": nothing is there any more (moved away or deleted);
    // "replaced": another item is there; "old-name-taken": another item
    // has the old name; "move-failed": the system refused the move;
    // "journal-not-written": the record that must come before the move
    // could not be written, so the item was not moved;
    // "left-at-temporary-name": a case-only change stopped halfway and
    // path is the name the item has now.
    QString reason;
};

struct UndoResult
{
    // The run undone; empty when there was nothing to undo.
    QString run;
    int restored = 0;
    std::vector<UndoSkip> skipped;
    // Why undo could not start (nothing was moved); empty otherwise.
    QString error;
    // Why the journal could not take undo's records (a full disk, say):
    // the run may be offered for undo again. Empty when every record was
    // written.
    QString journalError;
};

struct JournalRunSummary
{
    enum State
    {
        Complete,
        // The process ended before the run did.
        Interrupted,
        Undone,
    };

    QString run;
    // Nanoseconds since the epoch.
    std::int64_t startTime = 0;
    // Items the run renamed, as recorded.
    int count = 0;
    State state = Complete;
};

// Reverses rename runs from their journals (see RenameJournal): the newest
// run not undone yet, its moves in reverse order, each through the
// never-replacing move and only for the item with the recorded identity.
class UndoRenamer
{
public:
    // The kept runs, newest first.
    static std::vector<JournalRunSummary> runs();
    // What undoLastRun() would undo, for a confirmation.
    static std::optional<JournalRunSummary> lastUndoableRun();
    static UndoResult undoLastRun();

    static QString stateName(JournalRunSummary::State state);
};

} // namespace velno
