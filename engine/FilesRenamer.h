#pragma once

#include "engine/NameList.h"
#include "engine/NameTemplate.h"
#include "engine/Recipe.h"
#include "engine/RenamingMethod.h"
#include "model/PathPairState.h"
#include "model/RenameOutcome.h"
#include "model/RenamedPathPairContainer.h"
#include "strings/PerlWrapper.h"
#include "strings/StringsManager.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace velno {

class RenamedPathPair;
class RenamedPathPairContainerDelegate;

// A preview or an intake was stopped by its progress function; the list
// it worked on is half made.
class WorkStopped : public std::runtime_error
{
public:
    WorkStopped()
        : std::runtime_error("Work stopped")
    { }
};

// The renaming engine: owns the rename list, takes in absolute paths, and
// computes new names by method. Split over files by concern:
// FilesRenamer.cpp (construction, pass-through), FilesRenamerIntake.cpp,
// FilesRenamerGeneration.cpp (driver and transforms),
// FilesRenamerNumbering.cpp.
class FilesRenamer
{
public:
    // The delegate is handed on to the list, which does not own it.
    explicit FilesRenamer(RenamedPathPairContainerDelegate* delegate);
    // For tests: a regex bridge running a script of the caller's choice.
    FilesRenamer(RenamedPathPairContainerDelegate* delegate, const QString& regexScriptPath);
    ~FilesRenamer();
    FilesRenamer(const FilesRenamer&) = delete;
    FilesRenamer& operator=(const FilesRenamer&) = delete;

    // Ours: a renamer for work away from the list shown (a window's preview
    // or intake on a thread of its own): a copy of this one's list, its
    // switches, its regular-expression settings and what it read from files,
    // with no delegate. It shares no mutable state with this one, so it may
    // work while this one is read. takeListOf(copy) then makes the copy's
    // list, and what its work found out, this renamer's in one step.
    std::unique_ptr<FilesRenamer> copyForWork() const;
    void takeListOf(FilesRenamer& copy);
    // Ours: asked now and then during a preview or an intake with the steps
    // done and the steps in all (0 while not known); false stops the work,
    // which throws WorkStopped and leaves the list half made, so set it only
    // on a copy. Empty (the default) asks nothing.
    using Progress = std::function<bool(int done, int total)>;
    void setProgress(Progress progress) { myProgress = std::move(progress); }

    // Intake switches.
    void setAddingFiles(bool on) { myBAddingFiles = on; }
    bool addingFiles() const { return myBAddingFiles; }
    void setAddingFolders(bool on) { myBAddingFolders = on; }
    bool addingFolders() const { return myBAddingFolders; }
    void setRecursingFolder(bool on) { myBRecursingFolder = on; }
    bool recursingFolder() const { return myBRecursingFolder; }

    // What the last addAbsoluteSourcePaths passed over, for the front ends
    // to tell: PATHs named that are hidden or are folders that cannot be
    // read, and folders met in its walks that could not be read.
    struct IntakeSkips
    {
        QStringList hidden;
        QStringList unreadable;
        int unreadableInWalks = 0;

        bool isEmpty() const { return hidden.isEmpty() && unreadable.isEmpty() && unreadableInWalks == 0; }
    };

    // Intake.
    void addAbsoluteSourcePaths(const QStringList& paths);
    const IntakeSkips& intakeSkips() const { return myIntakeSkips; }
    void addAbsoluteSourceFolderPath(const QString& path);

    // Ours: each path as one item, file or folder, never walked, as a list of
    // names means them; a path that names nothing is skipped.
    void addAbsoluteSourceItemPaths(const QStringList& paths);

    // Pass-through to the list; indexes are view indexes.
    int countOfAddedPaths() const;
    QString relativeSourcePathAtIndex(int index) const;
    QString relativeDestinationPathAtIndex(int index) const;
    bool actualRenamingAtIndex(int index) const;
    int pathPairStateAtIndex(int index) const;
    bool setActualRenaming(bool on, int index);
    void sortPathPairsOrderBy(int sortOrder);
    // Journaled so that undo can reverse it (see RenameJournal). When the
    // journal cannot be written the run does not start, nothing moves and
    // the result is false; lastRunError() says why.
    bool renameOldPathsToNew();
    // Ours: why the last run did not start or stopped early; empty when it
    // ran as far as the moves allowed.
    QString lastRunError() const { return myStrLastRunError; }
    // Ours: on by default; off only to measure what the journal costs.
    void setJournaling(bool on) { myBJournaling = on; }
    bool journaling() const { return myBJournaling; }
    void clearRenamedPathPairs();
    QString description() const;
    // Ours: what the last run did with a row, and the row's pair (nullptr
    // outside the list).
    RenameOutcome renameOutcomeAtIndex(int index) const;
    const RenamedPathPair* pathPairAtIndex(int index) const;
    // Ours: the row that wants the same new name as a duplicate row, or whose
    // item moves off a row's new name first; -1 for none.
    int relatedRowAtIndex(int index) const;

    // Ours: names given row by row (edited in the table, read from a list),
    // as the last component only: the row stays in its folder. Each is
    // validated as a preview's, the batch is reviewed again (a new name may
    // make or end a duplicate) and the run result comes back. Later previews
    // keep such a name until it is cleared.
    int setDestinationByHand(const QString& component, int index);
    int setDestinationsByHand(const std::vector<std::pair<int, QString>>& names);
    void clearDestinationSetByHand(int index);
    // Rows with no new name yet get their own name (unchanged), so that a
    // list naming only some rows leaves the others as they are.
    void keepOldNamesOfRowsWithoutNewName();
    bool destinationSetByHandAtIndex(int index) const;
    // Every row's view index by its absolute source path.
    QHash<QString, int> indexesByAbsoluteSourcePath() const;
    // A list's entries as the rows they name, and the lines of those whose
    // old path is no row.
    struct RowsOfList
    {
        std::vector<std::pair<int, QString>> names;
        QList<int> linesNotFound;
    };
    RowsOfList rowsNamedBy(const std::vector<NameListEntry>& entries) const;
    // A list's names given to their rows; the rows it does not name and that
    // have no new name yet keep their own. The run result comes back.
    int setDestinationsFromList(const std::vector<std::pair<int, QString>>& names);

    // Name generation; each returns the run result (a PathPairState). Each
    // entry point is a recipe of one step.
    int findString(const QString& find, const QString& replacement, bool caseInsensitive,
        bool replacingAllFound, bool preservingExtension);
    int regularExpressionFindString(const QString& find, const QString& replacement, bool caseInsensitive,
        bool replacingAllFound, bool preservingExtension);
    int changeCharactersToLowercasesWithExtensionPreserved(bool preserved);
    int changeCharactersToUppercasesWithExtensionPreserved(bool preserved);
    int changeCharactersCapitalizedWithExtensionPreserved(bool preserved);
    int addStringAtBegging(const QString& text);
    int addStringAtEnd(const QString& text);
    int addStringBeforeExtension(const QString& text);
    int removeCharacters(int count, int fromIndex, bool preservingExtension);
    int addExtension(const QString& extension);
    int changeExtension(const QString& extension);
    int removeExtension();

    // Sequential numbering; std::nullopt as extension keeps each row's own.
    int sequentialNumberWithPrefix(const QString& prefix, const QString& suffix,
        const std::optional<QString>& extension, int firstNumber, int stepValue, int minimumFigures,
        bool sameFigures);
    static QString makeStringOfNumber(std::int64_t number, int minNumOfFigures);

    // Ours: names from a pattern of fields (NameTemplate), numbered in view
    // order from firstNumber by stepValue. A row whose pattern needs a value
    // the file does not hold is refused (PPS_MISSING_VALUE). A pattern that
    // does not parse proposes nothing and gives PPS_NO_NAME; the front ends
    // check NameTemplate::parse first and show its message.
    int nameFromTemplate(const QString& pattern, int firstNumber, int stepValue, bool preservingExtension);
    // After nameFromTemplate: the field a refused row lacks ("" for any other
    // row), and each field the pattern names with the row's value as read.
    QString missingTemplateFieldAtIndex(int index) const;
    std::vector<std::pair<QString, std::optional<QString>>> templateFieldValuesAtIndex(int index);
    // What a file holds, read once per list: a preview retyped or re-sorted
    // reads no file again. Renaming and clearing the list forget it.
    const MediaMetadata& metadataAtPath(const QString& absolutePath);

    using Argument = std::variant<QString, bool, int>;
    using ArgumentList = std::vector<Argument>;

    // The driver of the method codes; public so that tests can pass any
    // code. Each code but numbering is a step (numbering has its own entry
    // point and no transform here).
    int makeRenamedFilenamesWithMethod(int method, const ArgumentList& arguments, bool extensionPreserved);
    static QString stringAppendedExtension(const QString& extension, const std::optional<QString>& filename);

    // Ours: runs the steps that are switched on, in order, over the list in
    // view order. Each step works on the name the one before made (the
    // first on the source's name) and numbers by view index; only the final
    // name is given to the row and validated. A row whose expression is
    // rejected by any step keeps its earlier name and is marked as the
    // driver marks it. The run result is the driver's. The caller checks
    // the steps' arguments first (Recipe::argumentError).
    int makeRenamedFilenamesWithRecipe(const Recipe& recipe);
    int makeRenamedFilenamesWithStep(const RenameStep& step);

    // Ours: on by default; off only to measure one interpreter per row.
    void setRegexBatching(bool on) { pwRegexp->setBatching(on); }
    // Ours: for tests, which cannot wait the default limit out.
    void setRegexTimeLimit(std::chrono::milliseconds limit) { pwRegexp->setTimeLimit(limit); }

private:
    // After every row of a preview was validated: the batch's own review
    // (see RenamePlan), then the run result over the rows.
    int reviewedRunResult();
    // A row whose name was set by hand gets it again; false for other rows,
    // which the method names.
    bool keepsNameSetByHand(int index);
    // One step as a run sees it: what numbering works out once per run.
    struct StepRun
    {
        const RenameStep& step;
        int figures = 0;
        std::optional<NameTemplate> pattern {};
    };
    StepRun startStep(const RenameStep& step, int count) const;
    // The name of the row at view INDEX after the step, from NAME before it.
    QString nameAfterStep(const StepRun& run, const QString& name, int index);
    QString numberedName(const StepRun& run, const QString& name, int index) const;
    // Throws MissingTemplateValueException for a row lacking a value.
    QString templatedName(const StepRun& run, const QString& name, int index);
    std::optional<QString> transform(const RenameStep& step, const QString& namePart);
    static bool isRegexStep(const RenameStep& step);
    // DONE and TOTAL place the step's rows in the progress of the preview.
    void regexStepOverRows(const RenameStep& step, const std::vector<int>& rows,
        const std::function<QString(int)>& nameOf, const std::function<void(int, RegexRowResult&&)>& take,
        int done, int total);
    // What the row at view INDEX offers PATTERN, NAME being its name before the step.
    TemplateValues templateValues(
        const NameTemplate& pattern, const RenameStep& step, const QString& name, int index);

    // Asks the progress function, if any; throws WorkStopped when it says stop.
    void reportProgress(int done, int total) const;
    bool goingOn(int done, int total) const { return !myProgress || myProgress(done, total); }

    RenamedPathPairContainer myRppcContainer;
    Progress myProgress;
    IntakeSkips myIntakeSkips;
    bool myBAddingFiles = true;
    bool myBAddingFolders = false;
    bool myBRecursingFolder = true;
    bool myBJournaling = true;
    QString myStrLastRunError;
    StringsManager smManager;
    std::unique_ptr<PerlWrapper> pwRegexp;
    // The pattern nameFromTemplate ran last, to tell a row's values again;
    // and the field each row refused by the last run lacks.
    RenameStep myTemplateStep;
    QHash<const RenamedPathPair*, QString> myMissingFields;
    QHash<QString, MediaMetadata> myMetadataCache;
};

} // namespace velno
