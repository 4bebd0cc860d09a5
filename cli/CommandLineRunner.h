#pragma once

#include "cli/CommandLineRequest.h"
#include "engine/NameList.h"
#include "engine/Recipe.h"
#include "engine/RecipeFile.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <variant>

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
        // A preset or recipe file that is missing, broken or newer, or a
        // preset that cannot be saved: nothing was taken in or renamed.
        ExitRecipeUnusable = 5,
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
    // The row's item as one absolute path.
    static QString absoluteSourceOf(const Row& row);
    struct Outcome;
    // What "run" names: a saved preset, or a recipe file.
    struct NamedRecipe
    {
        Recipe recipe;
        std::optional<QString> preset;
        QString file;
    };

    int usageError(const QString& message);
    int undo(const CommandLineRequest& request);
    int listRuns(const CommandLineRequest& request);
    int listPresets(const CommandLineRequest& request);
    // A preset of that name if one is saved, else the file the word names.
    std::variant<NamedRecipe, RecipeFileError> namedRecipe(const QString& source) const;
    // Takes the paths in, previews and, when asked and allowed, renames. The
    // state that forbids renaming, if any.
    // With a LIST, the list names the rows instead of the recipe.
    std::optional<int> runEngine(const CommandLineRequest& request, const Recipe& recipe,
        const QStringList& paths, const std::vector<NameListEntry>* list, Outcome* outcome);
    // from-list: the list's entries with their old paths read as the kernel
    // reads them, or the exit status after saying what is wrong.
    std::variant<std::vector<NameListEntry>, int> readList(const CommandLineRequest& request);
    void writeCsv(const Outcome& outcome);
    void writeText(const Outcome& outcome, const CommandLineRequest& request);
    void writeJson(const Outcome& outcome, const std::optional<NamedRecipe>& recipe);
    QString rowLine(const Row& row) const;
    // rowLine's line and its newline appended to OUT as UTF-8, where the row
    // is a plain one; false, with OUT as it was, otherwise.
    bool appendPlainRowLine(QByteArray& out, const Row& row) const;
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
