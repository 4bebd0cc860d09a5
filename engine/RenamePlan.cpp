#include "engine/RenamePlan.h"

#include "engine/RenameJournal.h"
#include "model/RenamedPathPair.h"
#include "model/RenamedPathPairContainer.h"
#include "model/RenamedPathPairContainerDelegate.h"
#include "platform/FileManager.h"
#include "platform/FileSystemRulesCache.h"
#include "platform/PathString.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace velno {

QString destinationKey(const QString& absolutePath, FileSystemRulesCache& fileSystems)
{
    const FileSystemRules& rules = fileSystems.rulesForFolderOf(absolutePath);
    if (!rules.isCaseInsensitive()) {
        return absolutePath;
    }
    return stringByAppendingPathComponent(stringByDeletingLastPathComponent(absolutePath),
        rules.comparisonKey(lastPathComponent(absolutePath)));
}

std::vector<MoveStep> orderMoves(const std::vector<int>& baseOrder, const std::vector<int>& waits)
{
    // A second move waiting for the same one (which the review never lets
    // happen) loses its link and simply comes in its turn: with at most one
    // link in and out, every group is a plain chain or a plain cycle.
    std::vector<int> links(waits.size(), -1);
    std::vector<int> waitedBy(waits.size(), -1);
    for (std::size_t m = 0; m < waits.size(); ++m) {
        const int holder = waits[m];
        if (holder >= 0 && std::size_t(holder) != m && waitedBy[std::size_t(holder)] < 0) {
            links[m] = holder;
            waitedBy[std::size_t(holder)] = int(m);
        }
    }
    std::vector<MoveStep> steps;
    steps.reserve(baseOrder.size() + 1);
    std::vector<bool> placed(waits.size(), false);
    for (const int first : baseOrder) {
        if (placed[std::size_t(first)]) {
            continue;
        }
        // Along the links to the free end of the chain, or round to the start.
        int end = first;
        while (links[std::size_t(end)] >= 0 && links[std::size_t(end)] != first) {
            end = links[std::size_t(end)];
        }
        const bool cycle = links[std::size_t(end)] == first;
        int next = cycle ? first : end;
        steps.push_back({ next, cycle ? MoveStep::ToTemporary : MoveStep::Move, true });
        placed[std::size_t(next)] = true;
        while ((next = waitedBy[std::size_t(next)]) >= 0 && !placed[std::size_t(next)]) {
            steps.push_back({ next, MoveStep::Move, false });
            placed[std::size_t(next)] = true;
        }
        if (cycle) {
            steps.push_back({ first, MoveStep::FromTemporary, false });
        }
    }
    return steps;
}

namespace {

// Where the last component of a relative path begins. Inline: the review
// asks it of every row twice or more, and the names are short.
qsizetype lastComponentAt(QStringView relativePath)
{
    qsizetype at = relativePath.size();
    while (at > 0 && relativePath[at - 1] != u'/') {
        --at;
    }
    return at;
}

bool beginsWithDot(const QString& relativePath)
{
    const qsizetype at = lastComponentAt(relativePath);
    return at < relativePath.size() && relativePath[at] == u'.';
}

// The rows of the list, by renaming index, as the review sees them.
struct ReviewRows
{
    explicit ReviewRows(RenamedPathPairContainer& list)
        : count(list.count())
        , fileSystems(list.fileSystemRules())
    {
        pairs.reserve(std::size_t(count));
        for (int i = 0; i < count; ++i) {
            pairs.push_back(list.pathPairAtRenamingIndex(i));
        }
    }

    int count;
    std::vector<RenamedPathPair*> pairs;
    // What destinationKey compares by: the preview's own rules.
    FileSystemRulesCache& fileSystems;
};

// The rows' paths compared as destinationKey compares them, without making
// the path of every row (on a big list that was most of the review's
// cost): a key is the row's folder, numbered, with its last component as
// the folder's rules compare it. Rows come folder by folder, so a folder is
// made and looked up only when it changes from one row to the next.
class PathKeys
{
public:
    explicit PathKeys(FileSystemRulesCache& fileSystems)
        : myFileSystems(fileSystems)
    { }

    struct Key
    {
        std::uint64_t hash;
        int folder;
        // Where the last component begins in the relative path.
        int nameAt;
    };

    Key keyOf(const QString& directory, const QString& relative)
    {
        const qsizetype nameAt = lastComponentAt(relative);
        const QStringView name = QStringView(relative).mid(nameAt);
        enterFolder(directory, QStringView(relative).left(std::max<qsizetype>(nameAt - 1, 0)));
        const FileSystemRules& rules = myFolderRules[std::size_t(myFolder)];
        const std::uint64_t nameHash
            = rules.isCaseInsensitive() ? hashOf(rules.comparisonKey(name.toString())) : hashOf(name);
        return { (nameHash ^ std::uint64_t(myFolder)) * 0x9e3779b97f4a7c15ULL, myFolder, int(nameAt) };
    }

    bool sameKey(const Key& a, const QString& relativeA, const Key& b, const QString& relativeB) const
    {
        if (a.hash != b.hash || a.folder != b.folder) {
            return false;
        }
        const QStringView nameA = QStringView(relativeA).mid(a.nameAt);
        const QStringView nameB = QStringView(relativeB).mid(b.nameAt);
        const FileSystemRules& rules = myFolderRules[std::size_t(a.folder)];
        if (!rules.isCaseInsensitive()) {
            return nameA == nameB;
        }
        return rules.comparisonKey(nameA.toString()) == rules.comparisonKey(nameB.toString());
    }

private:
    // Four characters at a time: names are short, and a character at a
    // time was most of a key's cost.
    static std::uint64_t hashOf(QStringView text)
    {
        const char16_t* at = text.utf16();
        qsizetype left = text.size();
        std::uint64_t hash = 0xcbf29ce484222325ULL ^ std::uint64_t(left);
        const auto mix = [&hash](std::uint64_t word) {
            hash = (hash ^ word) * 0x9e3779b97f4a7c15ULL;
            hash ^= hash >> 29;
        };
        for (; left >= 4; left -= 4, at += 4) {
            std::uint64_t word;
            std::memcpy(&word, at, sizeof word);
            mix(word);
        }
        if (left > 0) {
            std::uint64_t word = 0;
            std::memcpy(&word, at, std::size_t(left) * sizeof(char16_t));
            mix(word);
        }
        return hash;
    }

    // The folder the way destinationKey finds it: the parent of the joined
    // path, so that every spelling of one folder as directory plus relative
    // part gets one number.
    void enterFolder(const QString& directory, QStringView parent)
    {
        // Rows of one folder share their directory's string: its data is
        // compared only when it is another string.
        const bool sameDirectory = (directory.constData() == myLastDirectory.constData()
                                       && directory.size() == myLastDirectory.size())
            || directory == myLastDirectory;
        if (myFolder >= 0 && sameDirectory && parent == myLastParent) {
            return;
        }
        myLastDirectory = directory;
        myLastParent = parent.toString();
        const QString folder
            = myLastParent.isEmpty() ? directory : stringByAppendingPathComponent(directory, myLastParent);
        const auto known = myFolderNumbers.constFind(folder);
        if (known != myFolderNumbers.cend()) {
            myFolder = known.value();
            return;
        }
        myFolder = int(myFolderRules.size());
        myFolderNumbers.insert(folder, myFolder);
        myFolderRules.push_back(myFileSystems.rulesForFolder(folder));
    }

    FileSystemRulesCache& myFileSystems;
    QHash<QString, int> myFolderNumbers;
    std::vector<FileSystemRules> myFolderRules;
    QString myLastDirectory;
    QString myLastParent;
    int myFolder = -1;
};

// An open-addressing table of rows by the hash of a key; keys that share a
// hash are told apart by the caller.
class RowsByKey
{
public:
    explicit RowsByKey(int expected)
    {
        std::size_t size = 16;
        myShift = 60;
        while (size < std::size_t(expected) * 2) {
            size *= 2;
            --myShift;
        }
        mySlots.assign(size, Slot { 0, -1 });
    }

    // The first row whose key SAME says is the key, or else ROW is put in
    // and -1 returned.
    template <typename Same> int findOrInsert(std::uint64_t hash, int row, Same&& same)
    {
        // The high bits of a multiplicative hash: the low ones of names that
        // differ in their last characters cluster.
        for (std::size_t at = (hash * 0x9e3779b97f4a7c15ULL) >> myShift;;
             at = (at + 1) & (mySlots.size() - 1)) {
            Slot& slot = mySlots[at];
            if (slot.row < 0) {
                if (row >= 0) {
                    slot = { hash, row };
                }
                return -1;
            }
            if (slot.hash == hash && same(slot.row)) {
                return slot.row;
            }
        }
    }

    template <typename Same> int find(std::uint64_t hash, Same&& same)
    {
        return findOrInsert(hash, -1, same);
    }

    // A big table misses the cache at nearly every row: the slot of a row
    // a few ahead is asked for early.
    void prefetch(std::uint64_t hash) const
    {
        __builtin_prefetch(&mySlots[(hash * 0x9e3779b97f4a7c15ULL) >> myShift]);
    }

private:
    struct Slot
    {
        std::uint64_t hash;
        int row;
    };
    std::vector<Slot> mySlots;
    int myShift = 60;
};

// Whether a row refused as existing may yet be freed by a row that moves.
bool mayBeFreed(const RenamedPathPair& pair)
{
    return pair.pathPairState() == PPS_EXIST && !beginsWithDot(pair.relativeDestinationPath());
}

// The key of every row's new name that the review compares: rows that
// would move, and rows refused as existing, which go into REFUSED (folder
// -1 for the others). Both passes share them.
std::vector<PathKeys::Key> destinationKeysOf(
    const ReviewRows& rows, PathKeys& keys, std::vector<int>& refused)
{
    std::vector<PathKeys::Key> destinationKeys(std::size_t(rows.count), PathKeys::Key { 0, -1, 0 });
    for (int i = 0; i < rows.count; ++i) {
        const RenamedPathPair& pair = *rows.pairs[std::size_t(i)];
        const bool mayBe = mayBeFreed(pair);
        if (mayBe) {
            refused.push_back(i);
        }
        if (mayBe || pair.actualRenaming()) {
            destinationKeys[std::size_t(i)]
                = keys.keyOf(pair.currentDirectoryPath(), pair.relativeDestinationPath());
        }
    }
    return destinationKeys;
}

// For each row refused as existing, the row whose item holds its new name
// (-1 where no row's does).
std::vector<int> holdersOfNewNames(const ReviewRows& rows, PathKeys& keys,
    const std::vector<PathKeys::Key>& destinationKeys, const std::vector<int>& refused)
{
    std::vector<PathKeys::Key> sourceKeys;
    sourceKeys.reserve(std::size_t(rows.count));
    RowsByKey rowOfSource(rows.count);
    for (int i = 0; i < rows.count; ++i) {
        const RenamedPathPair& pair = *rows.pairs[std::size_t(i)];
        sourceKeys.push_back(keys.keyOf(pair.currentDirectoryPath(), pair.relativeSourcePath()));
    }
    constexpr int ahead = 8;
    for (int i = 0; i < rows.count; ++i) {
        if (i + ahead < rows.count) {
            rowOfSource.prefetch(sourceKeys[std::size_t(i + ahead)].hash);
        }
        const RenamedPathPair& pair = *rows.pairs[std::size_t(i)];
        // A source listed twice keeps its first row.
        rowOfSource.findOrInsert(sourceKeys[std::size_t(i)].hash, i, [&](int other) {
            const RenamedPathPair& o = *rows.pairs[std::size_t(other)];
            return keys.sameKey(sourceKeys[std::size_t(i)], pair.relativeSourcePath(),
                sourceKeys[std::size_t(other)], o.relativeSourcePath());
        });
    }
    std::vector<int> holders(std::size_t(rows.count), -1);
    for (std::size_t r = 0; r < refused.size(); ++r) {
        if (r + std::size_t(ahead) < refused.size()) {
            rowOfSource.prefetch(destinationKeys[std::size_t(refused[r + std::size_t(ahead)])].hash);
        }
        const int i = refused[r];
        const RenamedPathPair& pair = *rows.pairs[std::size_t(i)];
        const PathKeys::Key& key = destinationKeys[std::size_t(i)];
        const int holder = rowOfSource.find(key.hash, [&](int other) {
            const RenamedPathPair& o = *rows.pairs[std::size_t(other)];
            return keys.sameKey(
                key, pair.relativeDestinationPath(), sourceKeys[std::size_t(other)], o.relativeSourcePath());
        });
        if (holder != i) {
            holders[std::size_t(i)] = holder;
        }
    }
    return holders;
}

// Which rows refused as existing become renamable: those whose chain of
// holders ends at a row that moves, or closes into a cycle. refused rows
// never move.
std::vector<bool> freedRows(
    const ReviewRows& rows, const std::vector<int>& holders, const std::vector<bool>& refused)
{
    enum Status : std::uint8_t
    {
        Unknown,
        OnPath,
        Moves,
        Stays
    };
    std::vector<Status> status(std::size_t(rows.count), Unknown);
    const auto statusOf = [&](int i) {
        if (refused[std::size_t(i)]) {
            return Stays;
        }
        if (status[std::size_t(i)] != Unknown) {
            return status[std::size_t(i)];
        }
        if (rows.pairs[std::size_t(i)]->actualRenaming()) {
            return Moves;
        }
        return holders[std::size_t(i)] >= 0 ? Unknown : Stays;
    };
    std::vector<bool> freed(std::size_t(rows.count), false);
    std::vector<int> path;
    for (int start = 0; start < rows.count; ++start) {
        if (holders[std::size_t(start)] < 0 || statusOf(start) != Unknown) {
            continue;
        }
        path.clear();
        int at = start;
        Status end = Unknown;
        while ((end = statusOf(at)) == Unknown) {
            status[std::size_t(at)] = OnPath;
            path.push_back(at);
            at = holders[std::size_t(at)];
        }
        // Back at a row of this walk: a cycle, which moves as a whole.
        const Status result = end == Stays ? Stays : Moves;
        for (const int i : path) {
            status[std::size_t(i)] = result;
            freed[std::size_t(i)] = result == Moves;
        }
    }
    return freed;
}

// Rows that would move (ticked or freed) and share a new name, each with
// the row it is related to: the first row wanting the name to the second,
// the others to the first.
QHash<int, int> duplicateRows(const ReviewRows& rows, const PathKeys& keys,
    const std::vector<PathKeys::Key>& destinationKeys, const std::vector<bool>& freed)
{
    std::vector<int> moving;
    moving.reserve(std::size_t(rows.count));
    for (int i = 0; i < rows.count; ++i) {
        const RenamedPathPair& pair = *rows.pairs[std::size_t(i)];
        if (pair.actualRenaming() || (i < int(freed.size()) && freed[std::size_t(i)])) {
            moving.push_back(i);
        }
    }
    RowsByKey firstWithKey(int(moving.size()));
    QHash<int, int> duplicates;
    constexpr std::size_t ahead = 8;
    for (std::size_t m = 0; m < moving.size(); ++m) {
        if (m + ahead < moving.size()) {
            firstWithKey.prefetch(destinationKeys[std::size_t(moving[m + ahead])].hash);
        }
        const int i = moving[m];
        const RenamedPathPair& pair = *rows.pairs[std::size_t(i)];
        const PathKeys::Key& key = destinationKeys[std::size_t(i)];
        const int first = firstWithKey.findOrInsert(key.hash, i, [&](int other) {
            const RenamedPathPair& o = *rows.pairs[std::size_t(other)];
            return keys.sameKey(key, pair.relativeDestinationPath(), destinationKeys[std::size_t(other)],
                o.relativeDestinationPath());
        });
        if (first < 0) {
            continue;
        }
        duplicates.insert(first, duplicates.value(first, i));
        duplicates.insert(i, first);
    }
    return duplicates;
}

} // namespace

void RenamePlan::review(RenamedPathPairContainer& list)
{
    const ReviewRows rows(list);
    for (int i = 0; i < rows.count; ++i) {
        list.setRelatedRow(i, -1);
    }
    PathKeys keys(rows.fileSystems);
    std::vector<int> refusedAsExisting;
    const std::vector<PathKeys::Key> destinationKeys = destinationKeysOf(rows, keys, refusedAsExisting);
    // Chains are looked for only when some row is refused as existing.
    const std::vector<int> holders = refusedAsExisting.empty()
        ? std::vector<int>()
        : holdersOfNewNames(rows, keys, destinationKeys, refusedAsExisting);
    std::vector<bool> refused(std::size_t(rows.count), false);
    std::vector<bool> freed = holders.empty() ? std::vector<bool>() : freedRows(rows, holders, refused);
    const QHash<int, int> duplicates = duplicateRows(rows, keys, destinationKeys, freed);
    if (!duplicates.isEmpty() && !holders.empty()) {
        // A chain whose holder is a duplicate does not move after all.
        for (auto it = duplicates.cbegin(); it != duplicates.cend(); ++it) {
            refused[std::size_t(it.key())] = true;
        }
        freed = freedRows(rows, holders, refused);
    }
    for (auto it = duplicates.cbegin(); it != duplicates.cend(); ++it) {
        rows.pairs[std::size_t(it.key())]->setPathPairStateToDuplicate();
        list.setRelatedRow(it.key(), it.value());
    }
    for (int i = 0; i < int(freed.size()); ++i) {
        if (freed[std::size_t(i)] && !duplicates.contains(i)) {
            rows.pairs[std::size_t(i)]->setDestinationFreedByRun();
            list.setRelatedRow(i, holders[std::size_t(i)]);
        }
    }
}

std::vector<MoveStep> RenamePlan::runSteps(const RenamedPathPairContainer& list)
{
    const int count = list.count();
    // Last added first, then deeper items first: items inside a folder come
    // before it whatever order they were added in, and every move happens
    // while the folders above it still have their old names.
    std::vector<int> order;
    std::vector<int> depth(std::size_t(count), 0);
    order.reserve(std::size_t(count));
    bool chained = false;
    QString lastDirectory;
    int lastDirectoryDepth = 0;
    for (int i = count; i-- > 0;) {
        const RenamedPathPair& pair = *list.pathPairAtRenamingIndex(i);
        if (!pair.actualRenaming()) {
            continue;
        }
        order.push_back(i);
        // Rows share their directory, folder by folder.
        if (pair.currentDirectoryPath() != lastDirectory) {
            lastDirectory = pair.currentDirectoryPath();
            lastDirectoryDepth = int(lastDirectory.count(QLatin1Char('/')));
        }
        depth[std::size_t(i)] = lastDirectoryDepth + int(pair.relativeSourcePath().count(QLatin1Char('/')));
        chained = chained || list.relatedRenamingIndex(i) >= 0;
    }
    const auto deeper = [&depth](int a, int b) { return depth[std::size_t(a)] > depth[std::size_t(b)]; };
    if (!std::is_sorted(order.begin(), order.end(), deeper)) {
        std::stable_sort(order.begin(), order.end(), deeper);
    }

    // A ticked row related to another ticked row waits for it: the review
    // relates a renamable row only to the row that frees its new name.
    std::vector<int> waits(std::size_t(count), -1);
    if (chained) {
        for (const int i : order) {
            const int holder = list.relatedRenamingIndex(i);
            if (holder >= 0 && list.pathPairAtRenamingIndex(holder)->actualRenaming()) {
                waits[std::size_t(i)] = holder;
            }
        }
    }
    return orderMoves(order, waits);
}

namespace {

// Makes the steps and keeps each row's outcome.
class Run
{
public:
    Run(RenamedPathPairContainer& list, const std::vector<JournalPlanEntry>* plan)
        : myList(list)
        , myManager(FileManager::defaultManager())
        , myPlan(plan)
    { }

    bool renamedAny() const { return myRenamed > 0; }

    void step(const MoveStep& step)
    {
        if (step.startsGroup) {
            myBGroupFailed = false;
            myMoved.clear();
            myCycle = -1;
        }
        RenamedPathPair& pair = *myList.pathPairAtRenamingIndex(step.move);
        // The plan holds an entry for each first move, in the order of the steps.
        const JournalPlanEntry* planned
            = myPlan && step.kind != MoveStep::FromTemporary && myNextPlanned < myPlan->size()
            ? &(*myPlan)[myNextPlanned++]
            : nullptr;
        switch (step.kind) {
        case MoveStep::Move:
            if (myBGroupFailed) {
                setOutcome(step.move, { RenameOutcome::Failed, QString() });
            } else {
                setOutcome(step.move,
                    planned ? pair.renameOldPathToNewWithOutcome(planned->source, planned->destination)
                            : pair.renameOldPathToNewWithOutcome());
                if (myOutcome.kind == RenameOutcome::Renamed) {
                    myMoved.push_back(step.move);
                } else {
                    failGroup();
                }
            }
            notify();
            break;
        case MoveStep::ToTemporary:
            toTemporary(step.move, pair);
            break;
        case MoveStep::FromTemporary:
            if (!myBGroupFailed) {
                const MoveResult move
                    = myManager.movePathTellingWhy(myStrTemporary, pair.absoluteDestinationPath());
                if (move.moved) {
                    setOutcome(step.move, { RenameOutcome::Renamed, QString() });
                } else {
                    myCycleError = move.error;
                    setOutcome(
                        step.move, { RenameOutcome::FailedAtTemporaryName, myStrTemporary, move.error });
                    failGroup();
                }
            }
            notify();
            break;
        }
    }

    void skip(int row)
    {
        setOutcome(row, { RenameOutcome::NotTicked, QString() });
        notify();
    }

private:
    void toTemporary(int row, const RenamedPathPair& pair)
    {
        const QString source = pair.absoluteSourcePath();
        int n = 0;
        QString temporary = RenamedPathPair::temporaryPathCandidate(source, n);
        while (myManager.fileExistsAtPath(temporary)) {
            temporary = RenamedPathPair::temporaryPathCandidate(source, ++n);
        }
        if (const MoveResult move = myManager.movePathTellingWhy(source, temporary); !move.moved) {
            setOutcome(row, { RenameOutcome::Failed, QString(), move.error });
            myBGroupFailed = true;
            return;
        }
        myCycle = row;
        myCycleError = 0;
        myStrTemporary = temporary;
        setOutcome(row, { RenameOutcome::FailedAtTemporaryName, temporary });
    }

    // A chain stops at its failed move; a cycle is moved back as it was, so
    // the item at the temporary name gets its old name back.
    void failGroup()
    {
        myBGroupFailed = true;
        if (myCycle < 0) {
            return;
        }
        while (!myMoved.empty()) {
            const RenamedPathPair& pair = *myList.pathPairAtRenamingIndex(myMoved.back());
            if (!myManager.movePath(pair.absoluteDestinationPath(), pair.absoluteSourcePath())) {
                return;
            }
            setOutcome(myMoved.back(), { RenameOutcome::Failed, QString() });
            --myRenamed;
            myMoved.pop_back();
        }
        const RenamedPathPair& pair = *myList.pathPairAtRenamingIndex(myCycle);
        if (myManager.movePath(myStrTemporary, pair.absoluteSourcePath())) {
            setOutcome(myCycle, { RenameOutcome::Failed, QString(), myCycleError });
        }
    }

    void setOutcome(int row, const RenameOutcome& outcome)
    {
        myOutcome = outcome;
        myRenamed += outcome.kind == RenameOutcome::Renamed;
        myList.setRenameOutcome(row, outcome);
    }

    void notify()
    {
        if (RenamedPathPairContainerDelegate* delegate = myList.delegate()) {
            delegate->endOneRenaming();
        }
    }

    RenamedPathPairContainer& myList;
    FileManager& myManager;
    const std::vector<JournalPlanEntry>* myPlan;
    std::size_t myNextPlanned = 0;
    RenameOutcome myOutcome;
    int myRenamed = 0;
    bool myBGroupFailed = false;
    // The moves of the current group that went through, for a cycle's way back.
    std::vector<int> myMoved;
    int myCycle = -1;
    QString myStrTemporary;
    // Why the cycle's last move, off the temporary name, was refused.
    int myCycleError = 0;
};

} // namespace

bool RenamePlan::run(RenamedPathPairContainer& list, const std::vector<MoveStep>& steps)
{
    return runWith(list, steps, nullptr);
}

bool RenamePlan::run(RenamedPathPairContainer& list, const std::vector<MoveStep>& steps,
    const std::vector<JournalPlanEntry>& plan)
{
    return runWith(list, steps, &plan);
}

bool RenamePlan::runWith(RenamedPathPairContainer& list, const std::vector<MoveStep>& steps,
    const std::vector<JournalPlanEntry>* plan)
{
    const FolderReuse folders;
    Run run(list, plan);
    std::vector<bool> ticked(std::size_t(list.count()), false);
    for (const MoveStep& step : steps) {
        ticked[std::size_t(step.move)] = true;
    }
    for (int i = list.count(); i-- > 0;) {
        if (i < list.count() && !ticked[std::size_t(i)]) {
            run.skip(i);
        }
    }
    for (const MoveStep& step : steps) {
        // The delegate runs code of the caller; should it have shortened the
        // list, stop rather than step past its end.
        if (step.move >= list.count()) {
            break;
        }
        run.step(step);
    }
    return run.renamedAny();
}

} // namespace velno
