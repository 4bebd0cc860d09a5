#include "engine/JournalingFileManager.h"

#include <cerrno>

namespace velno {

namespace {

// The run hands the plan's own strings down: the same string is known at once.
bool same(const QString& a, const QString& b)
{
    return &a == &b || a == b;
}

} // namespace

JournalingFileManager::JournalingFileManager(
    RenameJournalWriter& journal, const std::vector<JournalPlanEntry>& plan)
    : myPrevious(FileManager::defaultManager())
    , myJournal(journal)
    , myPlan(plan)
{
    setInstance(this);
}

JournalingFileManager::~JournalingFileManager()
{
    setInstance(&myPrevious);
}

bool JournalingFileManager::fileExistsAtPath(const QString& path, bool* isDirectory)
{
    return myPrevious.fileExistsAtPath(path, isDirectory);
}

std::optional<QStringList> JournalingFileManager::subpathsAtPath(const QString& path)
{
    return myPrevious.subpathsAtPath(path);
}

std::optional<QStringList> JournalingFileManager::subpathsAtPath(
    const QString& path, QList<bool>* isDirectory)
{
    return myPrevious.subpathsAtPath(path, isDirectory);
}

bool JournalingFileManager::isFilePackageAtPath(const QString& path)
{
    return myPrevious.isFilePackageAtPath(path);
}

std::optional<FileAttributes> JournalingFileManager::fileAttributesAtPath(
    const QString& path, bool traverseLink)
{
    return myPrevious.fileAttributesAtPath(path, traverseLink);
}

std::optional<FileIdentity> JournalingFileManager::identityAtPath(const QString& path)
{
    return myPrevious.identityAtPath(path);
}

const QHash<QString, int>& JournalingFileManager::sourceIndex()
{
    if (!myBSourceIndexMade) {
        mySourceIndex.reserve(qsizetype(myPlan.size()));
        for (std::size_t i = 0; i < myPlan.size(); ++i) {
            mySourceIndex.insert(myPlan[i].source, int(i));
        }
        myBSourceIndexMade = true;
    }
    return mySourceIndex;
}

int JournalingFileManager::plannedIndex(const QString& source)
{
    // The run makes its moves in the order of the plan, so the entry after
    // the last one found is nearly always the one; the index by source is
    // made only for a move out of that order.
    if (myNextIndex < myPlan.size() && same(myPlan[myNextIndex].source, source)) {
        return int(myNextIndex++);
    }
    const auto planned = sourceIndex().constFind(source);
    if (planned == sourceIndex().cend()) {
        return -1;
    }
    myNextIndex = std::size_t(planned.value()) + 1;
    return planned.value();
}

int JournalingFileManager::movedBackIndex(const QString& source, const QString& destination)
{
    if (myNextIndex < myPlan.size() && same(myPlan[myNextIndex].source, source)) {
        return -1;
    }
    const int index = sourceIndex().value(destination, -1);
    return index >= 0 && myPlan[std::size_t(index)].destination == source ? index : -1;
}

bool JournalingFileManager::record(int index, JournalPosition position)
{
    ++myMoves;
    detail::journalCrashPoint(detail::JournalCrashPoint::BeforeRecord, myMoves);
    if (!myJournal.recordPosition(index, position)) {
        myBFailed = true;
    }
    detail::journalCrashPoint(detail::JournalCrashPoint::AfterRecord, myMoves);
    return true;
}

bool JournalingFileManager::movePath(const QString& source, const QString& destination)
{
    // The second move of a case-only pair: on to the new name, or back.
    if (const auto temporary = myTemporaryIndex.constFind(source); temporary != myTemporaryIndex.cend()) {
        const int index = temporary.value();
        if (!myPrevious.movePath(source, destination)) {
            return false;
        }
        myTemporaryIndex.remove(source);
        const JournalPlanEntry& entry = myPlan[std::size_t(index)];
        if (destination == entry.destination) {
            return record(index, JournalPosition::AtDestination);
        }
        if (destination == entry.source) {
            return record(index, JournalPosition::BackAtSource);
        }
        // Not a move the list makes; keep track of the item all the same.
        myTemporaryIndex.insert(destination, index);
        myJournal.recordTemporaryName(index, destination);
        return record(index, JournalPosition::AtTemporaryName);
    }

    // The run makes its moves in the order of the plan: nearly every move is
    // the next entry's, and then no other question needs asking.
    int index = -1;
    if (myNextIndex < myPlan.size() && same(myPlan[myNextIndex].source, source)) {
        index = int(myNextIndex++);
    } else {
        // A cycle that could not be completed goes back as it was; the
        // source is then another entry's planned source, so this is asked
        // first. Allowed after a failed record too: it only gives an item
        // its old name back.
        if (const int back = movedBackIndex(source, destination); back >= 0) {
            return myPrevious.movePath(source, destination) && record(back, JournalPosition::BackAtSource);
        }
        index = plannedIndex(source);
    }
    if (index < 0) {
        return myPrevious.movePath(source, destination);
    }
    // The refusals below are the journal's, not the disk's: no errno stands
    // for them, and the run's own message says why it stopped.
    if (myBFailed) {
        errno = 0;
        return false;
    }
    if (same(destination, myPlan[std::size_t(index)].destination)) {
        return myPrevious.movePath(source, destination) && record(index, JournalPosition::AtDestination);
    }
    // A case-only pair's first move: the name is on disk before the item is.
    if (!myJournal.recordTemporaryName(index, destination)) {
        myBFailed = true;
        errno = 0;
        return false;
    }
    if (!myPrevious.movePath(source, destination)) {
        return false;
    }
    myTemporaryIndex.insert(destination, index);
    return record(index, JournalPosition::AtTemporaryName);
}

} // namespace velno
