/*
 * Moves the items of the newest undoable run back to their old names and summarizes the kept
 * journals. undoLastRun() holds the folder lock while it picks a journal, opens it for appending
 * and hands both to an Undo object. That object works one folder depth at a time: locate() finds
 * items by recorded identity and queues them, then moveBack() orders and makes the moves. Failures
 * of single items go into the shared UndoResult and do not stop the rest.
 */
#include "engine/UndoRenamer.h"

#include "engine/RenameJournal.h"
#include "engine/RenamePlan.h"
#include "model/RenamedPathPair.h"
#include "platform/FileManager.h"
#include "platform/JournalFile.h"
#include "platform/PathString.h"

#include <QHash>

#include <algorithm>
#include <memory>
#include <vector>

namespace velno {

using namespace Qt::StringLiterals;

namespace {

JournalRunSummary summaryOf(const JournalContents& contents)
{
    JournalRunSummary summary;
    summary.run = contents.run;
    summary.startTime = contents.startTime;
    summary.count = contents.movedCount();
    // Undone is tested first, so a run that is both complete and undone counts as Undone; a run
    // that is neither counts as Interrupted.
    summary.state = contents.undone ? JournalRunSummary::Undone
        : contents.complete         ? JournalRunSummary::Complete
                                    : JournalRunSummary::Interrupted;
    return summary;
}

// Whether undo has anything to look at: a run that moved nothing, as far as
// it completed, is passed over.
bool isUndoable(const JournalContents& contents)
{
    // An interrupted run qualifies even with no recorded move, because its last move may have been
    // made but not recorded. A complete run needs a recorded move or a temporary name.
    return contents.planComplete && !contents.undone
        && (!contents.complete || contents.movedCount() > 0 || !contents.temporaryNames.isEmpty());
}

// True for "/a/Foo" and "/a/foo", but not for "/a/Foo" and "/b/foo": the folders must match
// exactly, and equal paths do not count.
bool isCaseOnly(const JournalPlanEntry& entry)
{
    return entry.source != entry.destination
        && stringByDeletingLastPathComponent(entry.source)
        == stringByDeletingLastPathComponent(entry.destination)
        && entry.source.compare(entry.destination, Qt::CaseInsensitive) == 0;
}

// Keeps the path with the contents, so that undo appends its records to the same journal it read.
struct NewestUndoable
{
    QString path;
    JournalContents contents;
};

// The newest journal that undo may act on. A journal that is a link, is
// another account's or that others may write could have been planted to
// move the user's files: undo refuses to go on (*error) rather than take it
// or pass over it to an older run.
std::optional<NewestUndoable> newestUndoable(const QString& folder, QString* error)
{
    const QStringList files = journal::runFiles(folder);
    for (qsizetype i = files.size(); i-- > 0;) {
        const QString path = folder + u'/' + files[i];
        if (const QString reason = untrustedReason(path); !reason.isEmpty()) {
            *error = u"the journal is not trusted: "_s + reason;
            return std::nullopt;
        }
        // This first read only filters. A journal that passes is read again in full, and tested
        // again because the second read may give nothing or a different state.
        const std::optional<JournalContents> summary = journal::read(path, false);
        if (!summary || !isUndoable(*summary)) {
            continue;
        }
        std::optional<JournalContents> contents = journal::read(path);
        if (contents && isUndoable(*contents)) {
            return NewestUndoable { path, std::move(*contents) };
        }
    }
    return std::nullopt;
}

// Keeps references only, so the contents, the open journal and the result must outlive it. The
// caller holds the folder lock while run() works.
class Undo
{
public:
    Undo(const JournalContents& contents, AppendFile& file, UndoResult& result)
        : myContents(contents)
        , myFile(file)
        , myResult(result)
        , myManager(FileManager::defaultManager())
    { }

    void run()
    {
        // Where each item is first, then the moves back in an order that
        // frees each old name before it is needed: a run through a chain or
        // a cycle left old names taken by the items of its own plan.
        // Folders go back before what is inside them, since the paths of
        // those items were recorded under the folders' old names: one depth
        // at a time, shallowest first, each found only once the depth above
        // it is back.
        std::vector<int> order(myContents.plan.size());
        // Depth is the number of slashes in the old path. For the sources "/a/x", "/a" and "/b"
        // the order starts as 2, 1, 0 with depths 1, 1, 2, and the stable sort keeps it so: both
        // folders, then the item inside.
        std::vector<qsizetype> depth(myContents.plan.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            order[i] = int(order.size() - 1 - i);
            depth[i] = myContents.plan[i].source.count(u'/');
        }
        std::stable_sort(order.begin(), order.end(),
            [&depth](int a, int b) { return depth[std::size_t(a)] < depth[std::size_t(b)]; });
        for (std::size_t i = 0; i < order.size(); ++i) {
            locate(order[i]);
            // A depth ends at the last entry or where the next one has another depth. If "/a"
            // became "/b" and then "/a/x" became "/a/y", the path "/a/y" leads to the item only
            // after this depth has moved "/b" back.
            const bool levelEnds
                = i + 1 == order.size() || depth[std::size_t(order[i + 1])] != depth[std::size_t(order[i])];
            if (levelEnds) {
                moveBack();
                myPending.clear();
            }
        }
        // Written even when items were skipped, as in "undone 3 1" for three restored and one
        // skipped. The sync is tried only if the append succeeded.
        if (!myFile.append("undone " + QByteArray::number(myResult.restored) + ' '
                + QByteArray::number(qsizetype(myResult.skipped.size())) + '\n')
            || !myFile.syncData()) {
            journalFailed();
        }
    }

private:
    // An item to move back from where it was found to its old name.
    struct Pending
    {
        int index;
        QString found;
    };

    void skip(const QString& path, const QString& reason) { myResult.skipped.push_back({ path, reason }); }

    void journalFailed()
    {
        // The first failure is kept, since later ones often follow from it.
        if (myResult.journalError.isEmpty()) {
            myResult.journalError = myFile.errorString();
        }
    }

    bool isItem(const QString& path, const FileIdentity& identity)
    {
        // A path with no item gives no identity, which equals no recorded one, so an empty place
        // is never a match.
        return myManager.identityAtPath(path) == identity;
    }

    // Where the item may be, the likeliest first. The run's and earlier
    // undos' temporary names count, since a process may have died between
    // a move and its record.
    QStringList candidates(
        const JournalPlanEntry& entry, JournalPosition position, const QStringList& temporaries)
    {
        // With temporaries t1 and t2 and an item recorded at its destination, the order is
        // destination, t2, t1, source.
        QStringList latestTemporaryFirst(temporaries.rbegin(), temporaries.rend());
        if (position == JournalPosition::AtTemporaryName) {
            return latestTemporaryFirst << entry.destination << entry.source;
        }
        return QStringList { entry.destination } << latestTemporaryFirst << entry.source;
    }

    void locate(int index)
    {
        const JournalPlanEntry& entry = myContents.plan[std::size_t(index)];
        const JournalPosition position = myContents.positions[std::size_t(index)];
        // Without a recorded identity the item could not be told from another at the same path.
        // Such entries, and those already back, are neither counted nor reported.
        if (!entry.identity || position == JournalPosition::BackAtSource) {
            return;
        }
        const QStringList temporaries = myContents.temporaryNames.value(index);
        QString found;
        for (const QString& candidate : candidates(entry, position, temporaries)) {
            if (isItem(candidate, *entry.identity)) {
                found = candidate;
                break;
            }
        }
        if (found.isEmpty()) {
            // A pair never recorded as moved and found nowhere was not left
            // anywhere by this run.
            if (position != JournalPosition::Unrecorded) {
                // An entry recorded at a temporary name must have at least one name in its list
                // here, since last() needs a non-empty list.
                const QString left
                    = position == JournalPosition::AtDestination ? entry.destination : temporaries.last();
                skip(left, myManager.fileExistsAtPath(left) ? u"replaced"_s : u"missing"_s);
            }
            return;
        }
        // The item already has its old name, whatever the journal says, so it does not count as
        // restored.
        if (found == entry.source) {
            return;
        }
        // Moved at once instead of queued. An item found at a temporary name no longer stands in
        // its own way and takes the ordinary path below.
        if (isCaseOnly(entry) && found == entry.destination) {
            moveThroughTemporaryName(index, entry, found);
            return;
        }
        myPending.push_back({ index, found });
    }

    // Makes the queued moves of one depth, ordered so that an item leaves a name before another
    // needs it. Cycles have no such order, so one item is parked at a temporary name.
    void moveBack()
    {
        std::vector<int> order(myPending.size());
        std::vector<int> waits(myPending.size(), -1);
        QHash<QString, int> pendingAt;
        pendingAt.reserve(qsizetype(myPending.size()));
        for (std::size_t p = 0; p < myPending.size(); ++p) {
            order[p] = int(p);
            pendingAt.insert(myPending[p].found, int(p));
        }
        for (std::size_t p = 0; p < myPending.size(); ++p) {
            // The queued item now sitting at this one's old name, or -1. If item 0 goes from c to
            // b and item 1 from b to a, waits is {1, -1}, so item 1 must move first.
            waits[p] = pendingAt.value(myContents.plan[std::size_t(myPending[p].index)].source, -1);
        }
        // Holds one parked item at a time, so each ToTemporary step must be followed by its
        // FromTemporary step before the next one parks.
        QString temporary;
        for (const MoveStep& step : orderMoves(order, waits)) {
            const Pending& pending = myPending[std::size_t(step.move)];
            const QString& source = myContents.plan[std::size_t(pending.index)].source;
            switch (step.kind) {
            case MoveStep::Move:
                // The move does not replace, so an item outside the queue that holds the old name
                // makes it fail; the check afterwards only chooses the reason.
                if (myManager.movePath(pending.found, source)) {
                    ++myResult.restored;
                } else {
                    skip(pending.found,
                        myManager.fileExistsAtPath(source) ? u"old-name-taken"_s : u"move-failed"_s);
                }
                break;
            case MoveStep::ToTemporary:
                temporary = freeTemporaryName(source);
                // The record comes before the move, so that if the process dies in between or just
                // after, a later undo has this name among its candidates.
                if (!myFile.append("U " + QByteArray::number(pending.index) + ' '
                        + journal::escapePath(temporary) + '\n')) {
                    journalFailed();
                    skip(pending.found, u"journal-not-written"_s);
                    temporary.clear();
                } else if (!myManager.movePath(pending.found, temporary)) {
                    skip(pending.found, u"move-failed"_s);
                    temporary.clear();
                }
                break;
            case MoveStep::FromTemporary:
                // Parking failed and the item was already reported, so a second report here would
                // count it twice.
                if (temporary.isEmpty()) {
                    break;
                }
                if (myManager.movePath(temporary, source)) {
                    // In a cycle another item may have taken the found name meanwhile, so the way
                    // back can fail too. The item then stays parked and is reported under that
                    // name.
                    ++myResult.restored;
                } else if (myManager.movePath(temporary, pending.found)) {
                    skip(pending.found, u"old-name-taken"_s);
                } else {
                    skip(temporary, u"left-at-temporary-name"_s);
                }
                break;
            }
        }
    }

    QString freeTemporaryName(const QString& source)
    {
        // Tries candidates 0, 1, 2 and so on until one does not exist. Nothing reserves the name,
        // so the move that follows can still fail.
        int n = 0;
        QString temporary = RenamedPathPair::temporaryPathCandidate(source, n);
        while (myManager.fileExistsAtPath(temporary)) {
            temporary = RenamedPathPair::temporaryPathCandidate(source, ++n);
        }
        return temporary;
    }

    // On a file system that ignores case the old name "exists" as the item
    // itself, so the item goes to a free name first.
    void moveThroughTemporaryName(int index, const JournalPlanEntry& entry, const QString& current)
    {
        // Nothing at the old name, or the item itself seen through a file system that ignores
        // case, lets the change go on. Only a different identity means the name is taken.
        const std::optional<FileIdentity> atSource = myManager.identityAtPath(entry.source);
        if (atSource && atSource != entry.identity) {
            skip(current, u"old-name-taken"_s);
            return;
        }
        const QString temporary = freeTemporaryName(entry.source);
        if (!myFile.append("U " + QByteArray::number(index) + ' ' + journal::escapePath(temporary) + '\n')) {
            journalFailed();
            skip(current, u"journal-not-written"_s);
            return;
        }
        if (!myManager.movePath(current, temporary)) {
            skip(current, u"move-failed"_s);
            return;
        }
        if (myManager.movePath(temporary, entry.source)) {
            ++myResult.restored;
            return;
        }
        // Asked before the item goes back: afterwards, where case is ignored, the item itself
        // would make its old name seem taken.
        const bool taken = myManager.fileExistsAtPath(entry.source);
        if (myManager.movePath(temporary, current)) {
            skip(current, taken ? u"old-name-taken"_s : u"move-failed"_s);
            return;
        }
        skip(temporary, u"left-at-temporary-name"_s);
    }

    // A snapshot from before undo began: the U records appended meanwhile do not show up in its
    // positions or temporary names.
    const JournalContents& myContents;
    AppendFile& myFile;
    UndoResult& myResult;
    FileManager& myManager;
    // Only the items of the depth in hand; MoveStep::move indexes this list, not the plan.
    std::vector<Pending> myPending;
};

} // namespace

std::vector<JournalRunSummary> UndoRenamer::runs()
{
    const QString folder = journalFolderPath();
    const QStringList files = journal::runFiles(folder);
    std::vector<JournalRunSummary> summaries;
    for (qsizetype i = files.size(); i-- > 0;) {
        const std::optional<JournalContents> contents = journal::read(folder + u'/' + files[i], false);
        // Lists undone runs and runs that moved nothing as well; only a journal whose plan is
        // incomplete is left out.
        if (contents && contents->planComplete) {
            summaries.push_back(summaryOf(*contents));
        }
    }
    return summaries;
}

// Takes no lock and reserves nothing: undoLastRun() chooses again, so a run finished or undone in
// between changes what it acts on.
std::optional<JournalRunSummary> UndoRenamer::lastUndoableRun()
{
    const QString folder = journalFolderPath();
    const QStringList files = journal::runFiles(folder);
    for (qsizetype i = files.size(); i-- > 0;) {
        const std::optional<JournalContents> summary = journal::read(folder + u'/' + files[i], false);
        if (summary && isUndoable(*summary)) {
            return summaryOf(*summary);
        }
    }
    return std::nullopt;
}

UndoResult UndoRenamer::undoLastRun()
{
    UndoResult result;
    const QString folder = journalFolderPath();
    // No folder means no journals, so the result has neither a run nor an error, which reads as
    // nothing to undo.
    if (!FileManager::defaultManager().fileExistsAtPath(folder)) {
        return result;
    }
    // Held until this method returns, so it covers both choosing the journal and appending to it.
    // The file, declared later, is destroyed first.
    const std::unique_ptr<FolderLock> lock = FolderLock::acquire(folder, &result.error);
    if (!lock) {
        return result;
    }
    const std::optional<NewestUndoable> newest = newestUndoable(folder, &result.error);
    // The error tells the two cases apart: set when a journal was refused, empty when no run
    // qualified.
    if (!newest) {
        return result;
    }
    const std::unique_ptr<AppendFile> file = AppendFile::openExisting(newest->path, &result.error);
    if (!file) {
        return result;
    }
    // Set only once the journal is open, so a result with a run means the undo was started.
    result.run = newest->contents.run;
    Undo(newest->contents, *file, result).run();
    // Undo stores only the system's message, as it does not know the journal's path; the path is
    // added here once.
    if (!result.journalError.isEmpty()) {
        result.journalError = u"cannot write the journal "_s + newest->path + u": "_s + result.journalError;
    }
    return result;
}

QString UndoRenamer::stateName(JournalRunSummary::State state)
{
    switch (state) {
    case JournalRunSummary::Complete:
        return u"complete"_s;
    case JournalRunSummary::Interrupted:
        return u"interrupted"_s;
    case JournalRunSummary::Undone:
        return u"undone"_s;
    }
    // Reached only by a value outside the enum, which gives an empty name.
    return QString();
}

} // namespace velno
