#pragma once

#include "cli/CommandLineRequest.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QIODevice;

namespace velno {

class FilesRenamer;

// Runs one command line against the engine and prints what happened. Output
// goes to the two devices it is given (standard output and error in the
// program, buffers in tests); neither is owned.
class CommandLineRunner
{
public:
    enum ExitStatus : int
    {
        ExitDone = 0,
        ExitNotRenamable = 1,
        ExitUsageError = 2,
        ExitRenameFailed = 3,
        ExitRegexUnavailable = 4,
        // undo: 0 and 2 as above, 1 when it could not start, 3 when some
        // items were skipped.
        ExitUndoNotStarted = 1,
        ExitUndoSkipped = 3,
    };

    // terminalWidth 0: lines are never shortened (output is not a terminal).
    CommandLineRunner(QIODevice* out, QIODevice* err, const QString& workingDirectory, int terminalWidth = 0);
    ~CommandLineRunner();
    CommandLineRunner(const CommandLineRunner&) = delete;
    CommandLineRunner& operator=(const CommandLineRunner&) = delete;

    // The words after the program name; returns the exit status.
    int run(const QStringList& arguments);
    int run(const CommandLineRequest& request);

    // What the last run changed on disk, for a message that must say so
    // ("the rename was done: 3 renamed"); empty when it changed nothing.
    QString diskChange() const { return myStrDiskChange; }

private:
    struct Row;
    struct Outcome;

    int usageError(const QString& message);
    int undo(const CommandLineRequest& request);
    int listRuns(const CommandLineRequest& request);
    // Takes the paths in, previews and, when asked and allowed, renames. The
    // state that forbids renaming, if any.
    std::optional<int> runEngine(
        const CommandLineRequest& request, const QStringList& paths, Outcome* outcome);
    int preview(FilesRenamer& renamer, const CommandLineRequest& request);
    void writeText(const Outcome& outcome, const CommandLineRequest& request);
    void writeJson(const Outcome& outcome);
    QString rowLine(const Row& row) const;
    void print(QIODevice* device, const QString& line);

    QIODevice* myOut;
    QIODevice* myErr;
    QString myStrWorkingDirectory;
    int myTerminalWidth;
    // The last run's list and rows live as long as the runner, so that the
    // program can end without taking them apart (see main.cpp).
    std::unique_ptr<FilesRenamer> myRenamer;
    std::unique_ptr<Outcome> myOutcome;
    QString myStrDiskChange;
};

} // namespace velno
