/*
 * Holds a list of old and new paths, answers questions about its rows by view index, and renames
 * the ticked ones on disk. Work can be done on a separate copy of the list, which is then swapped
 * back in. A rename turns the list into steps, begins an undo journal unless journaling is off,
 * and runs the steps under it. The missing fields and the metadata cache belong to the current
 * list, so copying, swapping and clearing treat them along with the pairs.
 */
#include "engine/FilesRenamer.h"

#include "engine/JournalingFileManager.h"
#include "engine/RenameJournal.h"
#include "engine/RenamePlan.h"
#include "model/RenamedPathPair.h"
#include "platform/FileManager.h"

namespace velno {

FilesRenamer::FilesRenamer(RenamedPathPairContainerDelegate* delegate)
    : pwRegexp(std::make_unique<PerlWrapper>())
{
    myRppcContainer.setDelegate(delegate);
}

FilesRenamer::FilesRenamer(RenamedPathPairContainerDelegate* delegate, const QString& regexScriptPath)
    : pwRegexp(std::make_unique<PerlWrapper>(regexScriptPath))
{
    myRppcContainer.setDelegate(delegate);
}

FilesRenamer::~FilesRenamer() = default;

std::unique_ptr<FilesRenamer> FilesRenamer::copyForWork() const
{
    // The copy gets no delegate, so the one set on this object's container is not handed on to it.
    auto copy = std::make_unique<FilesRenamer>(nullptr);
    copy->myRppcContainer.copyPairsFrom(myRppcContainer);
    copy->myIntakeSkips = myIntakeSkips;
    copy->myBAddingFiles = myBAddingFiles;
    copy->myBAddingFolders = myBAddingFolders;
    copy->myBRecursingFolder = myBRecursingFolder;
    copy->myBJournaling = myBJournaling;
    copy->myStrLastRunError = myStrLastRunError;
    // Replaces the default wrapper the constructor has just made, so the copy starts from this
    // object's regex state, including a script path given at construction.
    copy->pwRegexp = std::make_unique<PerlWrapper>(*pwRegexp);
    copy->myTemplateStep = myTemplateStep;
    copy->myMetadataCache = myMetadataCache;
    // Keyed by pair: the copy's pairs stand where these stand in view order.
    for (int index = 0; !myMissingFields.isEmpty() && index < myRppcContainer.count(); ++index) {
        const auto field = myMissingFields.constFind(myRppcContainer.pathPairAtViewIndex(index));
        if (field != myMissingFields.cend()) {
            // The key has to be the copy's own pair: a key from this list would never match a
            // lookup made with the copy's rows. A field held for the pair at view index 4 here
            // goes to the copy's pair at view index 4.
            copy->myMissingFields.insert(copy->myRppcContainer.pathPairAtViewIndex(index), *field);
        }
    }
    return copy;
}

// Swaps instead of copying, so the copy ends up with the former list. The missing fields are keyed
// by pair and must change sides together with the pairs. The adding, recursing and journaling
// settings, the regex wrapper and the last run's error stay as they are on both sides.
void FilesRenamer::takeListOf(FilesRenamer& copy)
{
    myRppcContainer.swapPairs(copy.myRppcContainer);
    std::swap(myIntakeSkips, copy.myIntakeSkips);
    std::swap(myTemplateStep, copy.myTemplateStep);
    std::swap(myMissingFields, copy.myMissingFields);
    std::swap(myMetadataCache, copy.myMetadataCache);
}

void FilesRenamer::reportProgress(int done, int total) const
{
    // At every row: a row may take long (a file's metadata, a slow disk),
    // and an ask costs a few nanoseconds.
    if (myProgress && !myProgress(done, total)) {
        // A callback that returns false ends the work by exception; with no callback set, nothing
        // stops it here.
        throw WorkStopped();
    }
}

int FilesRenamer::countOfAddedPaths() const
{
    return myRppcContainer.count();
}

QString FilesRenamer::relativeSourcePathAtIndex(int index) const
{
    const RenamedPathPair* pair = pathPairAtIndex(index);
    return pair ? pair->relativeSourcePath() : QString();
}

QString FilesRenamer::relativeDestinationPathAtIndex(int index) const
{
    const RenamedPathPair* pair = pathPairAtIndex(index);
    return pair ? pair->relativeDestinationPath() : QString();
}

bool FilesRenamer::actualRenamingAtIndex(int index) const
{
    const RenamedPathPair* pair = pathPairAtIndex(index);
    return pair && pair->actualRenaming();
}

int FilesRenamer::pathPairStateAtIndex(int index) const
{
    const RenamedPathPair* pair = pathPairAtIndex(index);
    return pair ? pair->pathPairState() : PPS_NO_NAME;
}

bool FilesRenamer::setActualRenaming(bool on, int index)
{
    return myRppcContainer.setActualRenaming(on, index);
}

void FilesRenamer::sortPathPairsOrderBy(int sortOrder)
{
    // Dates are not in the pairs themselves, so the container is given a function that looks them
    // up by source path.
    if (sortOrder == SORT_BY_DATE_TAKEN || sortOrder == SORT_BY_DATE_TAKEN_REVERSE) {
        myRppcContainer.sortViewOrderByDate(
            [this](const RenamedPathPair& pair) { return metadataAtPath(pair.absoluteSourcePath()).taken; },
            sortOrder == SORT_BY_DATE_TAKEN_REVERSE);
        return;
    }
    myRppcContainer.sortViewOrderBy(sortOrder);
}

// The result and the error text are separate: true can come back with myStrLastRunError set, when
// the journal fails after some moves or cannot be closed. Callers need to look at both.
bool FilesRenamer::renameOldPathsToNew()
{
    using namespace Qt::StringLiterals;
    myStrLastRunError.clear();
    // The files move: what was read under their old paths is no longer theirs.
    myMetadataCache.clear();
    const std::vector<MoveStep> steps = RenamePlan::runSteps(myRppcContainer);
    if (!myBJournaling || steps.empty()) {
        return RenamePlan::run(myRppcContainer, steps);
    }

    // One entry per ticked row, in the order of the rows' first moves.
    std::vector<JournalPlanEntry> plan;
    plan.reserve(steps.size());
    QStringList sources;
    sources.reserve(qsizetype(steps.size()));
    for (const MoveStep& step : steps) {
        // Skipped so that a row moved by way of a temporary name is not entered twice: three
        // steps, one of them FromTemporary, give two entries.
        if (step.kind == MoveStep::FromTemporary) {
            continue;
        }
        // step.move is a renaming index, not the view index the row queries take.
        const RenamedPathPair& pair = *myRppcContainer.pathPairAtRenamingIndex(step.move);
        sources << pair.absoluteSourcePath();
        plan.push_back({ QString(), pair.absoluteDestinationPath(), std::nullopt });
    }
    // Read before anything moves, while the files are still at their old paths. Sources,
    // identities and plan entries correspond by position.
    std::vector<std::optional<FileIdentity>> identities
        = FileManager::defaultManager().identitiesAtPaths(sources);
    // Moved, not shared: no count to raise and lower again on every path.
    for (std::size_t i = 0; i < plan.size(); ++i) {
        plan[i].source = std::move(sources[qsizetype(i)]);
        plan[i].identity = identities[i];
    }
    QString error;
    // Begun before the first move, so a journal that cannot be started leaves every file where it
    // was.
    const std::unique_ptr<RenameJournalWriter> journal = RenameJournalWriter::begin(plan, &error);
    if (!journal) {
        myStrLastRunError = u"nothing was renamed: the undo journal cannot be written: "_s + error;
        return false;
    }

    bool renamedAny = false;
    bool journalFailed = false;
    std::int64_t moves = 0;
    {
        // The run is not handed this object, yet its results are read right afterwards, so it must
        // exist before the run starts and last until both are read. The block ends its life before
        // the journal is finished.
        JournalingFileManager journaling(*journal, plan);
        renamedAny = RenamePlan::run(myRppcContainer, steps, plan);
        journalFailed = journaling.journalFailed();
        moves = journaling.moves();
    }
    // After a failed write the journal is not finished, and the first error is the one reported.
    if (journalFailed) {
        myStrLastRunError = u"the undo journal could not be written after "_s + QString::number(moves)
            + u" moves, so the remaining items were not renamed: "_s + journal->errorString();
    } else if (!journal->finish()) {
        myStrLastRunError = u"the undo journal could not be closed: "_s + journal->errorString();
    }
    return renamedAny;
}

void FilesRenamer::clearRenamedPathPairs()
{
    myRppcContainer.clearRenamedPathPairs();
    myMissingFields.clear();
    myMetadataCache.clear();
}

QString FilesRenamer::description() const
{
    return myRppcContainer.description();
}

RenameOutcome FilesRenamer::renameOutcomeAtIndex(int index) const
{
    return myRppcContainer.renameOutcomeAtViewIndex(index);
}

const RenamedPathPair* FilesRenamer::pathPairAtIndex(int index) const
{
    return myRppcContainer.pathPairAtViewIndex(index);
}

int FilesRenamer::relatedRowAtIndex(int index) const
{
    return myRppcContainer.relatedViewIndex(index);
}

} // namespace velno
