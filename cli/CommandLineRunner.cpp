/*
 * Runs one parsed request against the engine and turns what comes back into output and an exit
 * status. A request ends early in help, version, undo or a preset listing, or it becomes a recipe
 * or a name list. The PATHs are then checked and handed to runEngine. That method drives a new
 * FilesRenamer and copies its rows into an Outcome, so the CSV, JSON and text writers and the
 * closing messages work from that copy rather than from the engine. Listings and results go to
 * myOut, notes and errors to myErr, so a script can read the first without the second.
 */
#include "cli/CommandLineRunner.h"

#include "cli/CommandLineParser.h"
#include "cli/OutputFormat.h"
#include "engine/FilesRenamer.h"
#include "engine/UndoRenamer.h"
#include "model/PathPairState.h"
#include "model/PathPairStateWord.h"
#include "model/RenameOutcome.h"
#include "model/RenamedPathPair.h"
#include "platform/FileManager.h"
#include "platform/FileNameCodec.h"
#include "platform/PathString.h"
#include "platform/TypedPath.h"
#include "strings/PerlWrapper.h"

#include <QDateTime>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#ifndef VELNO_VERSION
// Stands in where the build defines no version, so that --version still prints a line.
#define VELNO_VERSION "unknown"
#endif

namespace velno {

using namespace Qt::StringLiterals;

namespace {

// A state's number is its position here, so the order must match the values of the PPS_ constants.
// The names end up in the JSON output as state_name and result_name, where changing one changes
// what readers of that output match on.
const char* const stateNames[] = {
    "PPS_NO_NAME",
    "PPS_VALID",
    "PPS_CASE_ONLY",
    "PPS_UNCHANGED",
    "PPS_EXIST",
    "PPS_LONG",
    "PPS_DOT_BEGINNING",
    "PPS_INVALID_REGEXP",
    "PPS_INVALID_CHARACTER",
    "PPS_DUPLICATE",
    "PPS_MISSING_VALUE",
};

// The table has 11 names, so 0 to 10 are looked up, while -1 or 11 gives PPS_UNKNOWN instead of
// reading outside the array.
const char* stateNameText(int state)
{
    if (state < 0 || state >= int(std::size(stateNames))) {
        return "PPS_UNKNOWN";
    }
    return stateNames[state];
}

// The same name as a QByteArray, so that it can be joined with + to the literals in writeJson.
QByteArray stateName(int state)
{
    return stateNameText(state);
}

// The short mark of a row in the text listing; empty for a valid row.
QString stateWord(int state)
{
    return state == PPS_VALID ? QString() : pathPairStateWord(state);
}

// Words for the states that can stop a run. States without a sentence of their own, such as
// PPS_UNCHANGED, fall through to the last line, which gives the bare number.
QString stateMessage(int state)
{
    switch (state) {
    case PPS_NO_NAME:
        return u"a row has no new name"_s;
    case PPS_EXIST:
        return u"a new name is taken by an item that already exists"_s;
    case PPS_LONG:
        return u"a new name is too long"_s;
    case PPS_DOT_BEGINNING:
        return u"a new name begins with \".\", which would hide the item"_s;
    case PPS_INVALID_REGEXP:
        return u"the regular expression is not valid"_s;
    case PPS_INVALID_CHARACTER:
        return u"a new name holds a character that names cannot hold (\"/\")"_s;
    case PPS_DUPLICATE:
        return u"two or more rows would get the same new name"_s;
    case PPS_MISSING_VALUE:
        return u"a file lacks a value the pattern needs"_s;
    }
    return u"a row is in state "_s + QString::number(state);
}

// The state's message; for a name its file system refuses, which rule.
// A template because the rows are the runner's own type.
template <typename Outcome> QString blockingMessage(const Outcome& outcome, int state)
{
    // A timeout has no state of its own: it arrives as PPS_INVALID_REGEXP with a flag on the row.
    // The flag is therefore looked at first, or a valid but slow expression would be reported as
    // invalid.
    if (state == PPS_INVALID_REGEXP
        && std::any_of(
            outcome.rows.begin(), outcome.rows.end(), [](const auto& row) { return row.regexTimedOut; })) {
        return u"the regular expression took too long (over "_s
            + QString::number(PerlWrapper::kDefaultTimeLimit.count() / 1000) + u" s on a name; after "_s
            + QString::number(PerlWrapper::kTimedOutTextsBeforeGivingUp)
            + u" such names the rest are not tried)"_s;
    }
    // The first row that is both in the blocking state and has a refusal supplies the wording;
    // rows refused in another state would explain the wrong fault.
    const auto refused = std::find_if(outcome.rows.begin(), outcome.rows.end(),
        [&](const auto& row) { return row.state == state && !row.refusal.isEmpty(); });
    if (refused == outcome.rows.end()) {
        return stateMessage(state);
    }
    // For a long name the general sentence stays in front and the refusal adds the detail. For
    // other states the refusal replaces the sentence.
    if (state == PPS_LONG) {
        return stateMessage(state) + u": "_s + refused->refusal;
    }
    return refused->refusal;
}

// A range test, so it depends on the numeric order of the states: PPS_EXIST, PPS_MISSING_VALUE and
// what lies between them are faults. PPS_NO_NAME, PPS_VALID, PPS_CASE_ONLY and PPS_UNCHANGED lie
// below the range, so --strict lets them pass.
bool isFault(int state)
{
    return state >= PPS_EXIST && state <= PPS_MISSING_VALUE;
}

// The method words of the steps switched on.
QStringList stepsThatRun(const Recipe& recipe)
{
    QStringList words;
    for (const RenameStep& step : recipe.steps) {
        if (step.enabled) {
            words << QString(methodName(step.method));
        }
    }
    return words;
}

// Covers both ways a move can fail. With FailedAtTemporaryName the item is no longer under its old
// name, which is why runEngine records that case a second time.
bool moveFailed(const RenameOutcome& outcome)
{
    return outcome.kind == RenameOutcome::Failed || outcome.kind == RenameOutcome::FailedAtTemporaryName;
}

} // namespace

// One engine row, copied after names were made and any renaming was done. The defaults describe a
// row for which the engine has no pair: no folder, no refusal and no regex flags.
struct CommandLineRunner::Row
{
    QString directory;
    QString source;
    QString destination;
    int state = PPS_NO_NAME;
    bool regexTimedOut = false;
    bool regexNotTried = false;
    bool ticked = false;
    RenameOutcome outcome;
    // Which rule of the file system refused the new name, in words; empty
    // where none did.
    QString refusal;
    // Template runs only: the field a refused row lacks, and the value of
    // each field the pattern names.
    QString missingField;
    // Filled only when JSON was asked for. A field without a value is kept as an empty optional
    // and written as null, which keeps it apart from a field whose value is an empty string.
    std::vector<std::pair<QString, std::optional<QString>>> fields;
};

// Made only where it is shown: a preview prints the folder and the
// relative path apart.
QString CommandLineRunner::absoluteSourceOf(const Row& row)
{
    return stringByAppendingPathComponent(row.directory, row.source);
}

// What one engine run left behind. runEngine fills it; run() and the writers only read it.
struct CommandLineRunner::Outcome
{
    // The state the engine gave for the list as a whole, not for one row; allowsRenaming decides
    // from it whether a run may start.
    int result = PPS_VALID;
    bool templated = false;
    std::vector<Row> rows;
    // True once a run has started, even if some or all of its moves then failed. It stays false
    // for a preview, a blocked run, or a run that gave an error with nothing renamed.
    bool applied = false;
    int renamed = 0;
    // Why the run did not start or stopped early; empty otherwise.
    QString runError;
    // Absolute source paths of the ticked rows whose move failed.
    QStringList failed;
    // For each case-only rename that stopped halfway: where the item is now.
    QStringList leftAtTemporaryName;
    // from-list with PATH: the list's lines whose old path is no row.
    QList<int> listLinesNotFound;
};

// A terminalWidth of 0 or less turns the cutting of long names off, so the listing then carries
// them in full.
CommandLineRunner::CommandLineRunner(
    QIODevice* out, QIODevice* err, const QString& workingDirectory, int terminalWidth)
    : myOut(out)
    , myErr(err)
    , myStrWorkingDirectory(workingDirectory)
    , myTerminalWidth(terminalWidth)
{ }

// Defined here because Outcome is a complete type only in this file, and destroying the one that
// myOutcome holds needs the full type.
CommandLineRunner::~CommandLineRunner() = default;

// Parses first and acts afterwards: a usage error returns before anything on the disk is looked
// at.
int CommandLineRunner::run(const QStringList& arguments)
{
    const ParseResult parsed = CommandLineParser::parse(arguments);
    if (const UsageError* error = std::get_if<UsageError>(&parsed)) {
        return usageError(error->message);
    }
    return run(std::get<CommandLineRequest>(parsed));
}

// The order of the checks decides what a failing request leaves behind: recipe and list are read
// first, then the PATHs are checked, then a preset is saved, and only then does the engine start.
// Each kind of failure returns its own status where it is found.
int CommandLineRunner::run(const CommandLineRequest& request)
{
    if (request.action == CommandLineRequest::Action::Help) {
        // The last character of the help text is dropped because print adds a line end of its own.
        print(myOut, CommandLineParser::helpText().chopped(1));
        return ExitDone;
    }
    if (request.action == CommandLineRequest::Action::Version) {
        print(myOut, u"velno-cli "_s + QLatin1StringView(VELNO_VERSION));
        return ExitDone;
    }
    if (request.action == CommandLineRequest::Action::Undo) {
        return request.list ? listRuns(request) : undo(request);
    }
    if (request.action == CommandLineRequest::Action::ListPresets) {
        return listPresets(request);
    }

    // Both ways of asking come to a recipe: a saved one, or a method's step.
    std::optional<NamedRecipe> named;
    // For from-list a step is made here as well, but runEngine takes the new names from the list
    // and does not apply the recipe.
    Recipe recipe;
    if (request.action == CommandLineRequest::Action::RunRecipe) {
        std::variant<NamedRecipe, RecipeFileError> read = namedRecipe(request.recipeSource);
        if (const RecipeFileError* error = std::get_if<RecipeFileError>(&read)) {
            print(myErr, u"velno-cli: "_s + displayText(error->message));
            return ExitRecipeUnusable;
        }
        named = std::get<NamedRecipe>(std::move(read));
        // Copied rather than moved, because named is still needed whole by writeJson for its
        // recipe object.
        recipe = named->recipe;
    } else {
        recipe.steps.push_back(CommandLineParser::stepOf(request));
    }

    std::vector<NameListEntry> list;
    if (request.action == CommandLineRequest::Action::FromList) {
        std::variant<std::vector<NameListEntry>, int> read = readList(request);
        // An int means that readList has already printed what was wrong, so the status is passed
        // on without a second message.
        if (const int* status = std::get_if<int>(&read)) {
            return *status;
        }
        list = std::get<std::vector<NameListEntry>>(std::move(read));
    }

    // Every PATH is checked before anything is taken in, so a typo stops the
    // run before it could become a partial one. The disk is asked of all at
    // once (a shell's `*` is answered from one listing of its folder); the
    // first PATH at fault is told, whatever its fault.
    QStringList paths;
    // Holds the fault of the first PATH that cannot even be made absolute. It is not returned at
    // once: the PATHs before it may be missing on the disk, and the earlier one is to be told. If
    // the first and the third PATH are bad, the loop over kinds reports the first.
    std::optional<QString> unusable;
    for (const QString& typed : request.paths) {
        // Only a relative PATH needs the working folder, so absolute ones still work when that
        // folder is unknown.
        if (!typed.startsWith(u'/') && myStrWorkingDirectory.isEmpty()) {
            unusable = u"the working folder cannot be determined, so "_s + typed + u" cannot be found"_s;
            break;
        }
        const std::optional<QString> path = absolutePathAsTheKernelReadsIt(typed, myStrWorkingDirectory);
        if (!path) {
            unusable = u"no such file or folder: "_s + typed;
            break;
        }
        paths << *path;
    }
    // The answers come back in the order of paths. As the loop above stopped at its first fault,
    // paths is a gapless beginning of request.paths, and so one index serves for both below.
    const std::vector<std::optional<bool>> kinds = FileManager::defaultManager().kindsAtPaths(paths);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (!kinds[i]) {
            return usageError(u"no such file or folder: "_s + request.paths[qsizetype(i)]);
        }
    }
    // Reached only when the PATHs before the faulty one all exist.
    if (unusable) {
        return usageError(*unusable);
    }
    // A list alone names the items themselves.
    if (request.action == CommandLineRequest::Action::FromList && request.paths.isEmpty()) {
        // readList has already checked that each of these old paths exists, as it does when no
        // PATH is given.
        for (const NameListEntry& entry : list) {
            paths << entry.oldPath;
        }
    }

    // Saving comes after the PATH checks and before the engine, so a mistyped PATH saves nothing
    // and a failed save renames nothing. A preset once saved stays, even if the run is blocked
    // afterwards.
    if (request.savePreset) {
        if (const std::optional<RecipeFileError> error = savePreset(*request.savePreset, recipe)) {
            print(myErr, u"velno-cli: the preset cannot be saved: "_s + displayText(error->message));
            return ExitRecipeUnusable;
        }
        // Told on myErr so that it does not end up inside the JSON or CSV on myOut.
        print(myErr, u"velno-cli: saved as preset "_s + displayText(*request.savePreset));
    }

    // A new Outcome for each run, so no rows or counts of an earlier one carry over.
    myOutcome = std::make_unique<Outcome>();
    Outcome& outcome = *myOutcome;
    std::optional<int> blockingState;
    try {
        blockingState = runEngine(request, recipe, paths,
            request.action == CommandLineRequest::Action::FromList ? &list : nullptr, &outcome);
    } catch (const PerlLaunchException& e) {
        print(myErr,
            u"velno-cli: the regular-expression interpreter could not be run: "_s
                + displayText(QString::fromLocal8Bit(e.what())));
        return ExitRegexUnavailable;
    }

    // Checked before any writer runs: runEngine returned without making names or copying rows, so
    // a listing now would show an empty run.
    if (!outcome.listLinesNotFound.isEmpty()) {
        for (const int line : outcome.listLinesNotFound) {
            print(myErr,
                u"velno-cli: "_s + displayText(request.listSource) + u':' + QString::number(line)
                    + u": the old path is not among the items of PATH"_s);
        }
        print(myErr, u"velno-cli: nothing was renamed"_s);
        return ExitUsageError;
    }
    // CSV is tested first and so wins if both formats are set. The rows are written before
    // blockingState is looked at, so a refused run still shows which rows stand in the way.
    if (request.csv) {
        writeCsv(outcome);
    } else if (request.json) {
        writeJson(outcome, named);
    } else {
        writeText(outcome, request);
    }

    if (blockingState) {
        print(myErr,
            u"velno-cli: cannot rename: "_s + blockingMessage(outcome, *blockingState)
                + (request.apply ? u"; nothing was renamed"_s : QString()));
        return ExitNotRenamable;
    }
    if (!outcome.runError.isEmpty()) {
        print(myErr, u"velno-cli: "_s + displayText(outcome.runError));
    }
    // A blocked run has returned above, so an apply that is not applied here means that the engine
    // gave an error and renamed nothing.
    if (request.apply && !outcome.applied) {
        return ExitRenameFailed;
    }
    // The run took place but some moves failed. With 5 ticked rows and 2 failures the message
    // reads "2 of 5 ticked rows could not be renamed", followed by a line for each item left under
    // a temporary name.
    if (!outcome.failed.isEmpty()) {
        const auto ticked = std::count_if(
            outcome.rows.begin(), outcome.rows.end(), [](const Row& row) { return row.ticked; });
        print(myErr,
            u"velno-cli: "_s + QString::number(outcome.failed.size()) + u" of "_s + QString::number(ticked)
                + u" ticked rows could not be renamed"_s);
        for (const QString& line : outcome.leftAtTemporaryName) {
            print(myErr, u"velno-cli: renaming stopped halfway: "_s + displayText(line));
        }
        return ExitRenameFailed;
    }
    return ExitDone;
}

// Returns the status as well as printing, so callers can write return usageError(...). The message
// is made displayable here, so callers pass the typed text raw.
int CommandLineRunner::usageError(const QString& message)
{
    print(myErr, u"velno-cli: "_s + displayText(message));
    print(myErr, u"Try 'velno-cli --help' for more information."_s);
    return ExitUsageError;
}

// Gives the list's entries, or an exit status once the fault has been printed. Two kinds of fault
// are kept apart: a file that cannot be read is a usage error with the help hint, while faulty
// contents are told with their line.
std::variant<std::vector<NameListEntry>, int> CommandLineRunner::readList(const CommandLineRequest& request)
{
    const QString& typed = request.listSource;
    const std::optional<QString> path = absolutePathAsTheKernelReadsIt(typed, myStrWorkingDirectory);
    // A path that cannot be made absolute ends as an empty optional too, and so gets the same
    // message as an unreadable file.
    std::optional<NameListRead> list = path ? readNameListFile(*path) : std::nullopt;
    if (!list) {
        return usageError(u"the list cannot be read: "_s + typed);
    }
    NameListRead& read = *list;
    if (read.error) {
        print(myErr,
            u"velno-cli: "_s + displayText(typed)
                + (read.error->line > 0 ? u':' + QString::number(read.error->line) : QString()) + u": "_s
                + displayText(read.error->message) + u"; nothing was renamed"_s);
        return ExitUsageError;
    }
    // Each old path as the kernel reads it, so that it meets its row; without
    // PATH, every one must name an item.
    bool missing = false;
    // Taken by reference: the normalized path has to land in the entry itself, since both run()
    // and rowsNamedBy work from it later.
    for (NameListEntry& entry : read.entries) {
        const std::optional<QString> oldPath = absolutePathAsTheKernelReadsIt(entry.oldPath, QString());
        if (oldPath) {
            entry.oldPath = *oldPath;
        }
        if (request.paths.isEmpty()
            && (!oldPath || !FileManager::defaultManager().fileExistsAtPath(*oldPath))) {
            print(myErr,
                u"velno-cli: "_s + displayText(typed) + u':' + QString::number(entry.line)
                    + u": no such file or folder: "_s + displayText(entry.oldPath));
            // Only noted here, so that the loop goes on and all missing items of the list are told
            // in one go.
            missing = true;
        }
    }
    if (missing) {
        print(myErr, u"velno-cli: nothing was renamed"_s);
        return ExitUsageError;
    }
    // read is a reference into the local optional, so without the move the whole vector would be
    // copied.
    return std::move(read.entries);
}

// Writes absolute paths on both sides, so the list can be read back from another working folder. A
// row without a new name keeps an empty field, as joining the empty name to its folder would look
// like a real target.
void CommandLineRunner::writeCsv(const Outcome& outcome)
{
    std::vector<NameListRow> rows;
    rows.reserve(outcome.rows.size());
    for (const Row& row : outcome.rows) {
        // pathPairStateWord is asked directly, not stateWord, because the blank that the text
        // listing uses for a valid row is not wanted in the state column.
        rows.push_back({ absoluteSourceOf(row),
            row.destination.isEmpty() ? QString()
                                      : stringByAppendingPathComponent(row.directory, row.destination),
            pathPairStateWord(row.state) });
    }
    myOut->write(writeNameList(rows));
}

// Takes the items in, names them, decides whether renaming is allowed, renames if asked to, and
// copies the rows last so that they show the final result. Returns the state that blocks renaming,
// or nullopt if none does. An early nullopt with listLinesNotFound filled means that no names were
// made.
std::optional<int> CommandLineRunner::runEngine(const CommandLineRequest& request, const Recipe& recipe,
    const QStringList& paths, const std::vector<NameListEntry>* list, Outcome* outcome)
{
    // Destroys the previous renamer before the next is built; assignment alone would keep both
    // alive for a moment, with all their rows.
    myRenamer.reset();
    myRenamer = std::make_unique<FilesRenamer>(nullptr);
    FilesRenamer& renamer = *myRenamer;
    // The switches steer the intake, so they are set before any path is added.
    renamer.setAddingFiles(request.addingFiles);
    renamer.setAddingFolders(request.addingFolders);
    renamer.setRecursingFolder(request.recursing);
    // Tests request.paths and not paths, because run() has by now filled paths from the list when
    // no PATH was typed.
    if (list && request.paths.isEmpty()) {
        renamer.addAbsoluteSourceItemPaths(paths);
    } else {
        renamer.addAbsoluteSourcePaths(paths);
    }
    // The intake's rules stand; only nothing is passed over unsaid.
    const FilesRenamer::IntakeSkips& skips = renamer.intakeSkips();
    for (const QString& path : skips.hidden) {
        print(myErr, u"velno-cli: skipped, hidden: "_s + displayText(path));
    }
    for (const QString& path : skips.unreadable) {
        print(myErr, u"velno-cli: cannot read the folder, nothing in it taken in: "_s + displayText(path));
    }
    if (skips.unreadableInWalks > 0) {
        print(myErr,
            u"velno-cli: skipped "_s + QString::number(skips.unreadableInWalks)
                + (skips.unreadableInWalks == 1 ? u" folder"_s : u" folders"_s)
                + u" inside that could not be read"_s);
    }
    // Sorting comes before anything addresses a row by its index; done later, names matched to
    // rows by position would land on the wrong ones.
    if (request.sortOrder != 0) {
        renamer.sortPathPairsOrderBy(request.sortOrder);
    }
    // Only to measure one interpreter per row against one for the list.
    if (qEnvironmentVariable("VELNO_REGEX_PER_ROW") == "1"_L1) {
        renamer.setRegexBatching(false);
    }
    if (list) {
        // One line without a row stops the whole run, rather than renaming just the part of the
        // list that was matched.
        FilesRenamer::RowsOfList named = renamer.rowsNamedBy(*list);
        if (!named.linesNotFound.isEmpty()) {
            outcome->listLinesNotFound = std::move(named.linesNotFound);
            return std::nullopt;
        }
        outcome->result = renamer.setDestinationsFromList(named.names);
    } else {
        outcome->result = renamer.makeRenamedFilenamesWithRecipe(recipe);
    }
    // Makes writeJson add a fields object to the rows.
    outcome->templated = request.method == StepMethod::Template;

    std::optional<int> blockingState;
    // The overall result can block with or without --strict. Strict only adds a look at the single
    // rows, for faults the engine would otherwise leave behind while renaming the rest.
    if (!allowsRenaming(outcome->result)) {
        blockingState = outcome->result;
    } else if (request.strict) {
        // The loop does not stop at the first fault, so the last one is reported: rows in the
        // states PPS_EXIST, PPS_VALID and PPS_DUPLICATE give PPS_DUPLICATE.
        for (int i = 0; i < renamer.countOfAddedPaths(); ++i) {
            if (isFault(renamer.pathPairStateAtIndex(i))) {
                blockingState = renamer.pathPairStateAtIndex(i);
            }
        }
    }
    if (request.apply && !blockingState) {
        // Only to measure what the undo journal costs.
        if (qEnvironmentVariable("VELNO_NO_JOURNAL") == "1"_L1) {
            renamer.setJournaling(false);
        }
        // The error is read right after the run, because a false result alone does not tell a run
        // that never started from one in which no row was renamed.
        const bool renamed = renamer.renameOldPathsToNew();
        outcome->runError = renamer.lastRunError();
        // An error with nothing renamed: the run never started.
        outcome->applied = renamed || outcome->runError.isEmpty();
    }

    // Made room for once: grown by doubling, each new block of rows was
    // fresh memory the kernel had to map page by page.
    outcome->rows.reserve(outcome->rows.size() + std::size_t(renamer.countOfAddedPaths()));
    for (int i = 0; i < renamer.countOfAddedPaths(); ++i) {
        Row row;
        // Where there is no pair, the row keeps its defaults and the calls by index below still
        // fill in the rest.
        if (const RenamedPathPair* pair = renamer.pathPairAtIndex(i)) {
            row.directory = pair->currentDirectoryPath();
            row.regexTimedOut = pair->regexTimedOut();
            row.regexNotTried = pair->regexNotTried();
            if (pair->nameRefusal()) {
                row.refusal = pair->nameRefusal()->explanation();
            }
        }
        row.source = renamer.relativeSourcePathAtIndex(i);
        row.destination = renamer.relativeDestinationPathAtIndex(i);
        row.state = renamer.pathPairStateAtIndex(i);
        row.ticked = renamer.actualRenamingAtIndex(i);
        row.outcome = renamer.renameOutcomeAtIndex(i);
        if (request.method == StepMethod::Template) {
            row.missingField = renamer.missingTemplateFieldAtIndex(i);
            // Only writeJson shows the values, so the other formats spare the engine the lookups.
            if (request.json) {
                row.fields = renamer.templateFieldValuesAtIndex(i);
            }
        }
        if (row.outcome.kind == RenameOutcome::Renamed) {
            ++outcome->renamed;
        }
        // An unticked row was not meant to move, so it does not count as failed. rowLine and
        // writeJson apply the same test, which keeps the listing in step with the count.
        if (row.ticked && moveFailed(row.outcome)) {
            outcome->failed << absoluteSourceOf(row);
            if (row.outcome.kind == RenameOutcome::FailedAtTemporaryName) {
                outcome->leftAtTemporaryName
                    << absoluteSourceOf(row) + u" is now named "_s + row.outcome.temporaryPath;
            }
        }
        // Last in the loop, because the move leaves row without its contents.
        outcome->rows.push_back(std::move(row));
    }
    // Left untouched when nothing was renamed, so a preview or a blocked run records no change of
    // the disk.
    if (outcome->renamed > 0) {
        myStrDiskChange = u"the rename was done: "_s + QString::number(outcome->renamed) + u" renamed"_s;
    }
    return blockingState;
}

// Builds "SOURCE -> DESTINATION  (MARK)", with names made displayable and cut to the terminal's
// width if there is one. A row with nothing to remark ends after the destination.
QString CommandLineRunner::rowLine(const Row& row) const
{
    QString mark = stateWord(row.state);
    if (!row.refusal.isEmpty()) {
        mark += u": "_s + row.refusal;
    }
    // These replace the state's word instead of adding to it, as they say more exactly what went
    // wrong. The first that holds wins: a missing field, then not tried, then timed out.
    if (!row.missingField.isEmpty()) {
        mark = u"no value for {"_s + row.missingField + u'}';
    } else if (row.regexNotTried) {
        mark = u"not tried"_s;
    } else if (row.regexTimedOut) {
        mark = u"timed out"_s;
    }
    // A failed move is added to the mark, so that a remark on the state is not lost.
    if (row.ticked && moveFailed(row.outcome)) {
        mark = mark.isEmpty() ? u"failed"_s : mark + u", failed"_s;
    }
    const QString tail = mark.isEmpty() ? QString() : u"  ("_s + mark + u')';
    const QString arrow = u" -> "_s;
    QString source = displayText(row.source);
    QString destination = displayText(row.destination);
    if (myTerminalWidth > 0) {
        // The two names share what the arrow and the mark leave; a short one
        // gives its unused share to the other.
        const int room = myTerminalWidth - displayWidth(arrow) - displayWidth(tail);
        const int sourceWidth = displayWidth(source);
        const int destinationWidth = displayWidth(destination);
        if (sourceWidth + destinationWidth > room) {
            // With 80 columns and no mark, 76 remain and half is 38. Names of 60 and 50 get 38
            // each. With 60 and 20 the source gets 76 - 20 = 56. With 20 and 70 the source is
            // allowed 56, needs 20, and leaves 56 to the destination.
            const int half = room / 2;
            const int sourceRoom
                = destinationWidth < half ? room - destinationWidth : std::max(half, room - sourceWidth);
            source = elidePath(source, sourceRoom);
            // Measures the source as it now is, not the room it was given, so columns it did not
            // use go to the destination.
            destination = elidePath(destination, room - displayWidth(source));
        }
    }
    return source + arrow + destination + tail;
}

// A shortcut that must give the same bytes as rowLine for the rows it accepts. When it returns
// false, out is as it was before and writeText calls rowLine instead. Any new mark in rowLine
// needs a matching condition here.
bool CommandLineRunner::appendPlainRowLine(QByteArray& out, const Row& row) const
{
    // What rowLine makes of a valid row of printable names that fit the
    // terminal: the two names and the arrow, nothing escaped or cut.
    if (row.state != PPS_VALID || !row.refusal.isEmpty() || !row.missingField.isEmpty() || row.regexNotTried
        || row.regexTimedOut || (row.ticked && moveFailed(row.outcome))) {
        return false;
    }
    // The 4 is the width of " -> ". Counting characters as columns holds only for printable ASCII,
    // which the copy below insists on.
    if (myTerminalWidth > 0 && row.source.size() + row.destination.size() + 4 > myTerminalWidth) {
        return false;
    }
    const qsizetype start = out.size();
    // Room for both names, 4 bytes of arrow and 1 of line end: "a" and "b" need 1 + 1 + 5 = 7
    // bytes, "a -> b" and the newline.
    out.resize(start + row.source.size() + row.destination.size() + 5);
    // Taken after the resize, which may move the buffer and leave older pointers dangling.
    char* source = out.data() + start;
    char* destination = source + row.source.size() + 4;
    // A short count means that a character outside 0x20 to 0x7E was met, such as a control
    // character or an accented letter. Those need the escaping or width measuring of rowLine.
    if (copyAsciiRun(row.source, source, 0x20, 0x7E, 0) != row.source.size()
        || copyAsciiRun(row.destination, destination, 0x20, 0x7E, 0) != row.destination.size()) {
        // Takes back the partly written line, so the caller can append the full version in its
        // place.
        out.truncate(start);
        return false;
    }
    std::copy_n(" -> ", 4, source + row.source.size());
    destination[row.destination.size()] = '\n';
    return true;
}

// Lists the rows and closes with a summary line, for example "3 rows, 2 renamable, 1 renamed, 1
// failed" after an applied run. A preview or a run that did not start says so instead of giving
// the last two counts.
void CommandLineRunner::writeText(const Outcome& outcome, const CommandLineRequest& request)
{
    // The lines go out in large writes: one write of a line each would cost
    // more than building it.
    constexpr qsizetype chunk = 64 * 1024;
    QByteArray lines;
    // The extra 1024 bytes leave room for the line that crosses the limit, so the buffer seldom
    // has to grow.
    lines.reserve(chunk + 1024);
    int renamable = 0;
    for (const Row& row : outcome.rows) {
        if (!appendPlainRowLine(lines, row)) {
            lines += (rowLine(row) + u'\n').toUtf8();
        }
        if (lines.size() >= chunk) {
            myOut->write(lines);
            // resize(0) keeps the allocated memory for the next lines, where clear() would give it
            // back.
            lines.resize(0);
        }
        renamable += row.ticked ? 1 : 0;
    }
    // Sends what is left below the limit, and must come before the summary so that the lines stay
    // in order.
    myOut->write(lines);
    QString summary = QString::number(outcome.rows.size())
        + (outcome.rows.size() == 1 ? u" row, "_s : u" rows, "_s) + QString::number(renamable)
        + u" renamable"_s;
    if (outcome.applied) {
        summary += u", "_s + QString::number(outcome.renamed) + u" renamed, "_s
            + QString::number(outcome.failed.size()) + u" failed"_s;
    } else if (request.apply) {
        summary += u"; nothing renamed"_s;
    } else {
        summary += u"; preview only"_s;
    }
    print(myOut, summary);
}

// Writes one JSON object by hand, in the order result, rows, totals and, for a saved recipe, the
// recipe. As parts leave while the rows are still being built, nothing written earlier can be
// changed later; the totals come from Outcome, which is already complete.
void CommandLineRunner::writeJson(const Outcome& outcome, const std::optional<NamedRecipe>& recipe)
{
    QByteArray json = "{\"result\": " + QByteArray::number(outcome.result) + ", \"result_name\": \""
        + stateName(outcome.result) + "\", \"rows\": [";
    // Written out a part at a time: one buffer the size of the whole
    // document would be fresh memory for the kernel to map page by page.
    constexpr qsizetype partSize = 256 * 1024;
    // Estimates the buffer: 112 bytes of fixed text for a row plus its three paths. Counting stops
    // above two parts, 512 KiB, since the buffer is emptied whenever it reaches one part. A low
    // estimate only costs a reallocation.
    qsizetype size = json.size() + 64;
    for (const Row& row : outcome.rows) {
        size += 112 + row.directory.size() + row.source.size() + row.destination.size();
        if (size > 2 * partSize) {
            break;
        }
    }
    json.reserve(size);
    bool first = true;
    // Rows of one folder share its text: it is escaped once.
    const QString* lastDirectory = nullptr;
    QByteArray directoryJson;
    // Needed for the first row: one in state 0 and unticked would equal the starting values below
    // and be written with an empty tail.
    bool tailMade = false;
    int tailState = 0;
    bool tailTicked = false;
    QByteArray tail;
    constexpr QByteArrayView destinationKey = ", \"destination\": ";
    // Copies the bytes and returns the position behind them, so calls can be nested. The caller
    // must have made room beforehand.
    const auto put = [](char* out, QByteArrayView bytes) {
        std::memcpy(out, bytes.data(), std::size_t(bytes.size()));
        return out + bytes.size();
    };
    for (const Row& row : outcome.rows) {
        const QByteArrayView separator = first ? "" : ", ";
        first = false;
        if (!lastDirectory || *lastDirectory != row.directory) {
            directoryJson = "{\"directory\": " + jsonString(row.directory) + ", \"source\": ";
            // Points into outcome.rows, which does not change during the loop, so no copy of the
            // path is needed to compare with the next row.
            lastDirectory = &row.directory;
        }
        // The state and the tick, the same for most rows, are written once
        // for each change.
        if (!tailMade || row.state != tailState || row.ticked != tailTicked) {
            tail = ", \"state\": ";
            // Enough for any 32-bit int, whose longest form, -2147483648, takes 11 characters.
            // to_chars adds no terminator, so the length comes from the pointer it returns.
            char number[16];
            tail.append(number, std::to_chars(number, number + sizeof number, row.state).ptr - number);
            tail += ", \"state_name\": \"";
            tail += stateNameText(row.state);
            tail += "\", \"ticked\": ";
            tail += row.ticked ? "true" : "false";
            tailMade = true;
            tailState = row.state;
            tailTicked = row.ticked;
        }
        // The row up to its tick in one piece where both paths are plain
        // text, as nearly all are; the general writer otherwise.
        const qsizetype at = json.size();
        // The exact size for plain paths: each takes one byte per character plus 2 for its quotes,
        // so a.txt needs 7. A path that needs escaping breaks this count, which is why the other
        // branch starts over from the source.
        json.resize(at + separator.size() + directoryJson.size() + row.source.size() + 2
            + destinationKey.size() + row.destination.size() + 2 + tail.size());
        // Marks the end of the separator and folder, which are right in either case; the general
        // writer goes on from here.
        char* const sourceAt = put(put(json.data() + at, separator), directoryJson);
        char* out = writePlainJsonString(sourceAt, row.source);
        if (out) {
            out = writePlainJsonString(put(out, destinationKey), row.destination);
        }
        if (out) {
            put(out, tail);
        } else {
            // No resize has happened since sourceAt was taken, so the difference is still a valid
            // offset. The appends that follow may move the buffer, after which neither sourceAt
            // nor out may be used.
            json.truncate(sourceAt - json.constData());
            appendJsonString(json, row.source);
            appendBytes(json, destinationKey);
            appendJsonString(json, row.destination);
            appendBytes(json, tail);
        }
        // Only on a row whose move failed for a reason the system gave, so
        // the rows of every other run keep their fields as they were.
        if (row.ticked && moveFailed(row.outcome) && row.outcome.error != 0) {
            json += ", \"move_error\": " + jsonString(qt_error_string(row.outcome.error));
        }
        // Goes by the run and not by the row, so rows of a template run carry the key even when
        // they have no fields.
        if (outcome.templated) {
            json += ", \"fields\": {";
            for (std::size_t f = 0; f < row.fields.size(); ++f) {
                json += (f == 0 ? "" : ", ") + jsonString(row.fields[f].first) + ": "
                    + (row.fields[f].second ? jsonString(*row.fields[f].second) : QByteArray("null"));
            }
            json += '}';
        }
        appendBytes(json, "}");
        // Tested between rows, after the closing brace, so a part ends with a whole row and the
        // separator starts the next one.
        if (json.size() >= partSize) {
            myOut->write(json);
            json.resize(0);
        }
    }
    json += "], \"applied\": ";
    json += outcome.applied ? "true" : "false";
    json += ", \"renamed\": " + QByteArray::number(outcome.renamed) + ", \"failed\": [";
    for (qsizetype i = 0; i < outcome.failed.size(); ++i) {
        json += (i == 0 ? "" : ", ") + jsonString(outcome.failed[i]);
    }
    json += "]";
    // Present only for a run of a saved recipe. The preset is null when the recipe came from a
    // file, and the steps are those switched on.
    if (recipe) {
        json += ", \"recipe\": {\"preset\": ";
        json += recipe->preset ? jsonString(*recipe->preset) : QByteArray("null");
        json += ", \"file\": " + jsonString(recipe->file) + ", \"steps\": [";
        const QStringList steps = stepsThatRun(recipe->recipe);
        for (qsizetype i = 0; i < steps.size(); ++i) {
            json += (i == 0 ? "" : ", ") + jsonString(steps[i]);
        }
        json += "]}";
    }
    json += "}\n";
    myOut->write(json);
}

// Looks for a preset of that name first and for a file second. The result carries the preset's
// name only in the first case, but the path of the file read in both.
std::variant<CommandLineRunner::NamedRecipe, RecipeFileError> CommandLineRunner::namedRecipe(
    const QString& source) const
{
    // A slash rules a preset out, so typing ./NAME reaches a file even where a preset is also
    // called NAME.
    const bool mayBePreset = !source.contains(u'/') && !presetNameError(source);
    if (mayBePreset) {
        RecipeRead preset = loadPreset(source);
        if (Recipe* recipe = std::get_if<Recipe>(&preset)) {
            return NamedRecipe { std::move(*recipe), source, presetFilePath(source) };
        }
        // Only a missing preset leads on to the file. One that exists but cannot be used is
        // reported, rather than silently running a file of the same name in its place.
        if (std::get<RecipeFileError>(preset).code != RecipeFileError::Missing) {
            return std::get<RecipeFileError>(preset);
        }
    }
    // A relative path needs the working folder; without it path stays empty and the read below
    // becomes a Missing error.
    const std::optional<QString> path = myStrWorkingDirectory.isEmpty() && !source.startsWith(u'/')
        ? std::nullopt
        : absolutePathAsTheKernelReadsIt(source, myStrWorkingDirectory);
    RecipeRead file = path ? readRecipeFile(*path)
                           : RecipeRead(RecipeFileError { RecipeFileError::Missing,
                               source + u": the working folder cannot be determined"_s });
    if (Recipe* recipe = std::get_if<Recipe>(&file)) {
        // A Recipe can only have come from readRecipeFile, which is called only when path holds a
        // value, so it may be dereferenced here.
        return NamedRecipe { std::move(*recipe), std::nullopt, *path };
    }
    RecipeFileError error = std::get<RecipeFileError>(file);
    // When both lookups came up empty, the message names both and the folder where presets are
    // kept, since the user may have meant either.
    if (mayBePreset && error.code == RecipeFileError::Missing) {
        error.message = u"no preset or recipe file named "_s + source + u" (presets are kept in "_s
            + presetFolderPath() + u")"_s;
    }
    return error;
}

// A preset that cannot be loaded is told and passed over, so one bad file does not hide the
// others, and the status stays ExitDone. Text lines are printed as they come, while JSON is
// collected and written as one document.
int CommandLineRunner::listPresets(const CommandLineRequest& request)
{
    QJsonArray presets;
    QJsonArray skipped;
    const QStringList names = presetNames();
    for (const QString& name : names) {
        const RecipeRead read = loadPreset(name);
        if (const RecipeFileError* error = std::get_if<RecipeFileError>(&read)) {
            print(myErr, u"velno-cli: skipped: "_s + displayText(error->message));
            skipped.append(
                QJsonObject { { u"file"_s, presetFilePath(name) }, { u"error"_s, error->message } });
            continue;
        }
        const QStringList steps = stepsThatRun(std::get<Recipe>(read));
        if (request.json) {
            presets.append(QJsonObject { { u"name"_s, name }, { u"file"_s, presetFilePath(name) },
                { u"steps"_s, QJsonArray::fromStringList(steps) } });
        } else {
            print(myOut,
                displayText(name) + u"  "_s + (steps.isEmpty() ? u"(no steps)"_s : steps.join(u", "_s)));
        }
    }
    if (request.json) {
        const QJsonObject document { { u"folder"_s, presetFolderPath() }, { u"presets"_s, presets },
            { u"skipped"_s, skipped } };
        myOut->write(QJsonDocument(document).toJson(QJsonDocument::Compact) + '\n');
    } else if (names.isEmpty()) {
        print(myOut, u"no presets saved in "_s + displayText(presetFolderPath()));
    }
    return ExitDone;
}

// Undoes the last run at once, then reports. The status tells three cases apart: the undo did not
// start, it finished with items skipped or the journal not updated, or it was done, which includes
// having nothing to undo.
int CommandLineRunner::undo(const CommandLineRequest& request)
{
    const UndoResult result = UndoRenamer::undoLastRun();
    // Recorded before the error is looked at, so a restore that did happen is noted even if an
    // error is returned with it.
    if (result.restored > 0) {
        myStrDiskChange = u"the undo was done: "_s + QString::number(result.restored) + u" restored"_s;
    }
    if (!result.error.isEmpty()) {
        print(myErr, u"velno-cli: cannot undo: "_s + displayText(result.error));
        return ExitUndoNotStarted;
    }
    if (request.json) {
        QByteArray json = "{\"run\": " + (result.run.isEmpty() ? QByteArray("null") : jsonString(result.run))
            + ", \"restored\": " + QByteArray::number(result.restored) + ", \"skipped\": [";
        for (std::size_t i = 0; i < result.skipped.size(); ++i) {
            // The inner parentheses are needed: without them the separator would meet the literal
            // first, and two C strings cannot be added. Joined to jsonString first, the literal
            // becomes a byte array.
            json += (i == 0 ? "" : ", ") + ("{\"path\": " + jsonString(result.skipped[i].path))
                + ", \"reason\": " + jsonString(result.skipped[i].reason) + "}";
        }
        json += "]}\n";
        myOut->write(json);
    } else if (result.run.isEmpty()) {
        print(myOut, u"nothing to undo"_s);
    } else {
        for (const UndoSkip& skip : result.skipped) {
            print(myOut, u"skipped: "_s + displayText(skip.path) + u"  ("_s + skip.reason + u')');
        }
        print(myOut,
            u"run "_s + result.run + u": "_s + QString::number(result.restored) + u" restored, "_s
                + QString::number(result.skipped.size()) + u" skipped"_s);
    }
    // The items are back, but the journal could not be brought up to date. That gives
    // ExitUndoSkipped even when no item was skipped, so a script does not take the undo for
    // complete.
    if (!result.journalError.isEmpty()) {
        print(myErr,
            u"velno-cli: "_s + displayText(result.journalError)
                + u"; the run may be offered for undo again"_s);
        return ExitUndoSkipped;
    }
    return result.skipped.empty() ? ExitDone : ExitUndoSkipped;
}

// Only reads the kept runs and changes nothing, so it always ends in ExitDone. With no runs, JSON
// gives an empty array and the text form says so in a line.
int CommandLineRunner::listRuns(const CommandLineRequest& request)
{
    const std::vector<JournalRunSummary> runs = UndoRenamer::runs();
    QByteArray json = "{\"runs\": [";
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const JournalRunSummary& run = runs[i];
        // The division turns nanoseconds into the milliseconds Qt expects: 1500000000 becomes
        // 1500, one and a half seconds after the epoch.
        const QDateTime time = QDateTime::fromMSecsSinceEpoch(run.startTime / 1000000);
        const QString state = UndoRenamer::stateName(run.state);
        if (request.json) {
            // JSON gives the time in UTC with milliseconds, so it reads the same in any time zone;
            // the text line below shows local time to the second.
            json += (i == 0 ? "" : ", ") + ("{\"run\": " + jsonString(run.run))
                + ", \"time\": " + jsonString(time.toUTC().toString(Qt::ISODateWithMs))
                + ", \"count\": " + QByteArray::number(run.count) + ", \"state\": " + jsonString(state) + "}";
        } else {
            print(myOut,
                time.toString(u"yyyy-MM-dd HH:mm:ss"_s) + u"  "_s + QString::number(run.count)
                    + (run.count == 1 ? u" item  "_s : u" items  "_s) + state + u"  "_s + run.run);
        }
    }
    if (request.json) {
        myOut->write(json + "]}\n");
    } else if (runs.empty()) {
        print(myOut, u"no runs kept"_s);
    }
    return ExitDone;
}

// Adds the line end and writes UTF-8. The line goes out as it is, so making a path displayable is
// left to the caller. Each call is a write of its own, which is why writeText gathers its rows and
// uses this only for the summary.
void CommandLineRunner::print(QIODevice* device, const QString& line)
{
    device->write((line + u'\n').toUtf8());
}

} // namespace velno
