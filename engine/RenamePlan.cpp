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
#include <limits>
#include <memory>
#include <numeric>
#include <optional>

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

constexpr std::uint64_t kMultiplier = 0x9e3779b97f4a7c15ULL;

// Four units from AT, the first in the low bits whatever the byte order.
std::uint64_t fourUnitsAt(const char16_t* at)
{
    return std::uint64_t(at[0]) | std::uint64_t(at[1]) << 16 | std::uint64_t(at[2]) << 32
        | std::uint64_t(at[3]) << 48;
}

// Names and folders are short: compared in place, four units at a time,
// the last four overlapping the word before.
[[gnu::always_inline]] inline bool sameUnits(const char16_t* a, const char16_t* b, qsizetype size)
{
    if (size < 4) {
        for (qsizetype i = 0; i < size; ++i) {
            if (a[i] != b[i]) {
                return false;
            }
        }
        return true;
    }
    const qsizetype last = size - 4;
    for (qsizetype i = 0; i < last; i += 4) {
        if (fourUnitsAt(a + i) != fourUnitsAt(b + i)) {
            return false;
        }
    }
    return fourUnitsAt(a + last) == fourUnitsAt(b + last);
}

const char16_t* unitsOf(const QString& text)
{
    return QStringView(text).utf16();
}

// The rows' paths compared as destinationKey compares them, without making
// the path of every row (on a big list that was most of the review's
// cost): a key is the row's folder, numbered, with its last component as
// the folder's rules compare it. Rows come folder by folder, so a folder is
// made and looked up only when it changes from one row to the next. Where
// case matters (the usual file systems), a key is a hash over the name's
// own units and names compare as they stand: nothing is copied.
class PathKeys
{
public:
    explicit PathKeys(FileSystemRulesCache& fileSystems)
        : myFileSystems(fileSystems)
    { }

    // A name as filed: its folder and its size. Its units stay in the row's
    // own string, and are read from there only when folder, size and hash
    // agree (a big list's keys are then a third of what they were).
    struct Name
    {
        std::int32_t folder;
        std::int32_t size;
    };

    struct Key
    {
        std::uint64_t hash;
        Name name;
    };

    // NAMEAT: where the last component of RELATIVE begins (after its last
    // "/"), NAMESIZE its size; NAMEHASH its nameHash, when known; RUN the
    // row's folder run (RenamedPathPair::folderRun), when the path lies in
    // it. RELATIVE itself is read only where the folder may change, or
    // where names are folded.
    [[gnu::always_inline]] Key keyOf(const QString& directory, const QString& relative, qsizetype nameAt,
        qsizetype nameSize, std::optional<std::uint64_t> knownNameHash = std::nullopt, int run = -1)
    {
        // A run's folder was numbered before; else rows of one folder share
        // their directory's string.
        if (run >= 0 && std::size_t(run) < myRunFolders.size()) {
            if (run != myLastRun) {
                myFolder = myRunFolders[std::size_t(run)].folder;
                myFolderFolds = myRunFolders[std::size_t(run)].folds;
                myFolderByName = false;
                myLastRun = run;
            }
        } else if (run < 0 || run != myLastRun) {
            const qsizetype parentSize = std::max<qsizetype>(nameAt - 1, 0);
            if (!myFolderByName || directory.constData() != myLastDirectory.constData()
                || directory.size() != myLastDirectory.size() || parentSize != myLastParent.size()
                || !sameUnits(unitsOf(relative), unitsOf(myLastParent), parentSize)) {
                enterFolder(directory, QStringView(relative).first(parentSize));
            }
            myLastRun = run;
        }
        return keyInLastFolder(relative, nameAt, nameSize, knownNameHash);
    }

    // The hash keyInLastFolder will give a name of NAMEHASH in a row of RUN,
    // where numberRuns numbered RUN's folder and it does not fold names;
    // for fetching ahead only.
    [[gnu::always_inline]] std::optional<std::uint64_t> hashInRun(int run, std::uint64_t knownNameHash) const
    {
        if (run < 0 || std::size_t(run) >= myRunFolders.size() || myRunFolders[std::size_t(run)].folds) {
            return std::nullopt;
        }
        return mix(knownNameHash, myRunFolders[std::size_t(run)].folder);
    }

    // The same for a name in the folder of the last key made. Source and
    // destination keys both come from here, so they always mix alike.
    [[gnu::always_inline]] Key keyInLastFolder(const QString& relative, qsizetype nameAt, qsizetype nameSize,
        std::optional<std::uint64_t> knownNameHash = std::nullopt) const
    {
        Q_ASSERT(nameAt + nameSize == relative.size());
        Q_ASSERT(!knownNameHash || *knownNameHash == nameHash(QStringView(relative).sliced(nameAt)));
        const std::uint64_t hashOfName = myFolderFolds ? foldedHash(QStringView(relative).sliced(nameAt))
            : knownNameHash                            ? *knownNameHash
                                                       : nameHash(QStringView(relative).sliced(nameAt));
        return { mix(hashOfName, myFolder), { myFolder, std::int32_t(nameSize) } };
    }

    // Whether A and B, of equal hashes, are one name; UNITSOFA and UNITSOFB
    // give their units.
    template <typename UnitsOfA, typename UnitsOfB>
    [[gnu::always_inline]] bool sameName(Name a, UnitsOfA&& unitsOfA, Name b, UnitsOfB&& unitsOfB) const
    {
        if (a.folder != b.folder) {
            return false;
        }
        if (!myFolders[std::size_t(a.folder)].isCaseInsensitive()) {
            return a.size == b.size && sameUnits(unitsOfA(), unitsOfB(), a.size);
        }
        return folded(a.folder, QStringView(unitsOfA(), a.size)) == folded(a.folder, QStringView(unitsOfB(), b.size));
    }

    // Numbers the folder of every run of PAIRS (RUNS[r] rows each, one run
    // after another) before any row is keyed: the pass over the rows then
    // compares no folder's spelling where a run begins, and knows the slot
    // of every row of a run ahead of its turn, not only of the last run's
    // and the next one's.
    void numberRuns(const std::vector<RenamedPathPair*>& pairs, const std::vector<int>& runs)
    {
        if (std::accumulate(runs.begin(), runs.end(), std::size_t(0)) != pairs.size()) {
            return;
        }
        myRunFolders.resize(runs.size());
        std::size_t first = 0;
        std::size_t ahead = 0;
        std::size_t runAhead = 0;
        for (std::size_t run = 0; run < runs.size(); ++run) {
            // The first row of a run a few ahead is asked for.
            for (; runAhead < runs.size() && runAhead < run + 8; ahead += std::size_t(runs[runAhead++])) {
                if (ahead < pairs.size()) {
                    __builtin_prefetch(pairs[ahead]);
                    __builtin_prefetch(reinterpret_cast<const char*>(&pairs[ahead]->relativeSourcePath()) + 8);
                }
            }
            if (runs[run] == 0) {
                continue;
            }
            const RenamedPathPair& pair = *pairs[first];
            const qsizetype parentSize = std::max<qsizetype>(pair.sourceNameAt() - 1, 0);
            enterFolder(pair.currentDirectoryPath(), QStringView(pair.relativeSourcePath()).first(parentSize));
            myRunFolders[run] = { myFolder, myFolderFolds };
            first += std::size_t(runs[run]);
        }
    }

private:
    [[gnu::always_inline]] static std::uint64_t mix(std::uint64_t hashOfName, int folder)
    {
        const std::uint64_t hash = (hashOfName + std::uint64_t(folder)) * kMultiplier;
        return hash ^ (hash >> 29);
    }

    QString folded(int folder, QStringView name) const
    {
        return myFolders[std::size_t(folder)].comparisonKey(name.toString());
    }

    [[gnu::noinline]] std::uint64_t foldedHash(QStringView name) const
    {
        const QString key = folded(myFolder, name);
        return nameHash(key);
    }

    // The folder the way destinationKey finds it: the parent of the joined
    // path, so that every spelling of one folder as directory plus relative
    // part gets one number.
    [[gnu::noinline]] void enterFolder(const QString& directory, QStringView parent)
    {
        const bool sameFolder
            = myFolderByName && myFolder >= 0 && directory == myLastDirectory && parent == myLastParent;
        // Kept, so that the next row's directory can be compared by its data.
        myLastDirectory = directory;
        if (sameFolder) {
            return;
        }
        myLastParent = parent.toString();
        const QString folder
            = myLastParent.isEmpty() ? directory : stringByAppendingPathComponent(directory, myLastParent);
        // Numbers are stored plus one: a folder not met yet is found as 0.
        int& numberPlusOne = myFolderNumbers[folder];
        if (numberPlusOne == 0) {
            numberPlusOne = int(myFolders.size()) + 1;
            myFolders.push_back(myFileSystems.rulesForFolder(folder));
        }
        myFolder = numberPlusOne - 1;
        myFolderFolds = myFolders[std::size_t(myFolder)].isCaseInsensitive();
        myFolderByName = true;
    }

    FileSystemRulesCache& myFileSystems;
    QHash<QString, int> myFolderNumbers;
    std::vector<FileSystemRules> myFolders;
    struct RunFolder
    {
        int folder;
        bool folds;
    };
    // By run, where numberRuns numbered them.
    std::vector<RunFolder> myRunFolders;
    QString myLastDirectory;
    QString myLastParent;
    int myFolder = -1;
    bool myFolderFolds = false;
    // Whether myFolder is the folder of myLastDirectory and myLastParent.
    bool myFolderByName = false;
    int myLastRun = -1;
};

using Key = PathKeys::Key;
using Name = PathKeys::Name;

// An open-addressing table of rows by the hash of a key: slots of eight
// bytes (the hash's low half, the row), so that the table of a list of
// 100,000 rows fits a core's own cache. Keys that share a hash are told
// apart by the caller.
class RowsByKey
{
public:
    RowsByKey() = default;

    explicit RowsByKey(std::size_t expected)
    {
        std::size_t size = 16;
        myShift = 60;
        while (size < expected * 2) {
            size *= 2;
            --myShift;
        }
        // Zeroed: every slot free.
        mySlots = std::make_unique<Slot[]>(size);
        myMask = size - 1;
    }

    // The row stored under a key that SAME says is HASH's, or else ROW is
    // stored (when it is one) and -1 returned.
    template <typename Same>
    [[gnu::always_inline]] int findOrInsert(std::uint64_t hash, int row, Same&& same)
    {
        const auto tag = std::uint32_t(hash);
        for (std::size_t at = hash >> myShift;; at = (at + 1) & myMask) {
            Slot& slot = mySlots[at];
            if (slot.rowPlusOne == 0) {
                if (row >= 0) {
                    slot = { tag, row + 1 };
                }
                return -1;
            }
            if (slot.tag == tag && same(slot.rowPlusOne - 1)) {
                return slot.rowPlusOne - 1;
            }
        }
    }

    bool empty() const { return !mySlots; }

    template <typename Same> [[gnu::always_inline]] int find(std::uint64_t hash, Same&& same)
    {
        return findOrInsert(hash, -1, same);
    }

    // Stores ROW, or where SAME finds its key stored, keeps the lower row:
    // rows may come in any order.
    template <typename Same>
    [[gnu::always_inline]] void insertKeepingLowest(std::uint64_t hash, int row, Same&& same)
    {
        const auto tag = std::uint32_t(hash);
        for (std::size_t at = hash >> myShift;; at = (at + 1) & myMask) {
            Slot& slot = mySlots[at];
            if (slot.rowPlusOne == 0) {
                slot = { tag, row + 1 };
                return;
            }
            if (slot.tag == tag && same(slot.rowPlusOne - 1)) {
                slot.rowPlusOne = std::min(slot.rowPlusOne, row + 1);
                return;
            }
        }
    }

    // A big table misses the cache at nearly every row: the slot of a row
    // a few ahead is asked for early.
    void prefetch(std::uint64_t hash) const { __builtin_prefetch(&mySlots[hash >> myShift]); }

private:
    struct Slot
    {
        std::uint32_t tag;
        std::int32_t rowPlusOne;
    };
    std::unique_ptr<Slot[]> mySlots;
    std::size_t myMask = 0;
    int myShift = 60;
};

constexpr std::size_t kAhead = 8;
// How far ahead of its turn a row's memory is asked for, by stage (see
// keyRows): a row is handled in a few tens of nanoseconds, and nearer than
// this its lines came too late at 100,000 rows.
constexpr std::size_t kPairsAhead = 64;
constexpr std::size_t kStringsAhead = 40;
constexpr std::size_t kSlotsAhead = 20;

// Where a row stands in the review.
enum Status : std::uint8_t
{
    // Neither ticked nor refused as existing with another row holding its
    // new name: the review leaves it.
    Still,
    // Ticked: it moves unless it is a duplicate.
    Ticked,
    // Refused as existing, and may be freed: its holder not looked for yet,
    // or not found among the old names filed when it looked.
    Refused,
    // Refused as existing with a holder, not yet settled.
    Unknown,
    OnPath,
    // Refused as existing and freed: its chain of holders ends at a row
    // that moves, or closes into a cycle, which moves as a whole.
    Freed,
    // Refused as existing, and so it stays.
    Stays,
};

// Settles every Unknown row of STATUS: along its holders to a row that
// moves (Ticked or Freed) or does not (any other). HELD, when given, marks
// the holder of every freed row; true when two freed rows share one.
bool settleChains(
    std::vector<Status>& status, const std::vector<int>& holders, std::vector<std::uint8_t>* held = nullptr)
{
    bool shared = false;
    const auto settle = [&](std::size_t row, Status result) __attribute__((always_inline)) {
        status[row] = result;
        if (held && result == Freed) {
            std::uint8_t& mark = (*held)[std::size_t(holders[row])];
            shared = shared || mark != 0;
            mark = 1;
        }
    };
    // A row whose holder is settled is settled in one step. Where each
    // holder comes after its row (a series shifted up), every row of the
    // chain is, going from the last row back: no walk along the chain.
    for (std::size_t row = status.size(); row-- > 0;) {
        if (status[row] == Unknown) {
            const Status end = status[std::size_t(holders[row])];
            if (end != Unknown) {
                settle(row, end == Ticked || end == Freed ? Freed : Stays);
            }
        }
    }
    for (std::size_t start = 0; start < status.size(); ++start) {
        if (status[start] != Unknown) {
            continue;
        }
        int at = int(start);
        while (status[std::size_t(at)] == Unknown) {
            status[std::size_t(at)] = OnPath;
            at = holders[std::size_t(at)];
        }
        const Status end = status[std::size_t(at)];
        const Status result = end == Ticked || end == Freed || end == OnPath ? Freed : Stays;
        // The walk again, settling each row of it.
        for (at = int(start); status[std::size_t(at)] == OnPath; at = holders[std::size_t(at)]) {
            settle(std::size_t(at), result);
        }
    }
    return shared;
}

// One review of the list, pass by pass.
class Review
{
public:
    explicit Review(RenamedPathPairContainer& list)
        : myPairs(list.pathPairsInRenamingOrder())
        , myCount(myPairs.size())
        , myKeys(list.fileSystemRules())
        , myStatus(myCount, Still)
        , myDestinationKeys(std::make_unique_for_overwrite<Key[]>(myCount))
    {
        myKeys.numberRuns(myPairs, list.rowsInFolderRuns());
    }

    // The new name of every row that is ticked or refused as existing, and
    // (from the first row that may be freed on, which is when chains are
    // looked for) every old name, filed by the rows that have it. A row
    // that may be freed looks for its holder a few rows later, while its
    // names are still in the cache (a shifted series finds each there);
    // the rest look when every old name is filed.
    void keyRows()
    {
        // Ticked rows are filed as they come until a row may be freed (see
        // below): the table is made here unless that comes first.
        bool filingTicked = true;
        for (std::size_t i = 0; i < myCount; ++i) {
            const RenamedPathPair& pair = *myPairs[i];
            if (pair.actualRenaming()) {
                myFirstTicked = RowsByKey(myCount);
                break;
            }
            if (pair.pathPairState() == PPS_EXIST && !pair.destinationIsDotName()) {
                break;
            }
        }
        Key* const destinationKeys = myDestinationKeys.get();
        Status* const status = myStatus.data();
        // The rows before which each stage has a row to fetch.
        const auto before = [&](std::size_t ahead) { return myCount > ahead ? myCount - ahead : 0; };
        const std::size_t pairsBefore = before(kPairsAhead);
        const std::size_t stringsBefore = before(kStringsAhead);
        const std::size_t slotsBefore = before(kSlotsAhead);
        for (std::size_t i = 0; i < myCount; ++i) {
            const RenamedPathPair& pair = *myPairs[i];
            // The rows lie apart in memory, where no fetch by the hardware
            // finds them: the small fields of a row well ahead are asked for;
            // of a nearer one, whose fields have come, the strings where its
            // names will be compared; of a row nearer still the slots and
            // the names' units.
            if (i < pairsBefore) {
                const RenamedPathPair* const ahead = myPairs[i + kPairsAhead];
                __builtin_prefetch(ahead);
                __builtin_prefetch(reinterpret_cast<const char*>(&ahead->relativeSourcePath()) - 1);
            }
            if (i < stringsBefore) {
                const RenamedPathPair& ahead = *myPairs[i + kStringsAhead];
                if (mySourceNames || ahead.pathPairState() == PPS_EXIST) {
                    __builtin_prefetch(&ahead.relativeSourcePath());
                    __builtin_prefetch(reinterpret_cast<const char*>(&ahead.relativeDestinationPath() + 1) - 1);
                }
            }
            if (i < slotsBefore) {
                prefetchSlotsOf(*myPairs[i + kSlotsAhead], filingTicked);
            }
            if (mySourceNames) {
                fileSource(i);
                // Each row that may be freed looks kAhead rows after its
                // turn; one that finds no holder yet looks again at the end.
                if (i >= kAhead && status[i - kAhead] == Refused) {
                    lookUpHolder(i - kAhead);
                }
            }
            const bool exists = pair.pathPairState() == PPS_EXIST;
            const bool ticked = pair.actualRenaming();
            if (!ticked && !exists) {
                continue;
            }
            const QString& destination = pair.relativeDestinationPath();
            const qsizetype nameAt = pair.destinationNameAt();
            // Right after its own old name, in the same folder.
            const qsizetype nameSize = pair.destinationNameSize();
            destinationKeys[i] = mySourceNames && pair.destinationInSourceFolder()
                ? myKeys.keyInLastFolder(destination, nameAt, nameSize, pair.destinationNameHash())
                : myKeys.keyOf(pair.currentDirectoryPath(), destination, nameAt, nameSize,
                    pair.destinationNameHash(), pair.destinationInSourceFolder() ? pair.folderRun() : -1);
            if (ticked) {
                status[i] = Ticked;
                // Filed at once until a row may be freed: unless one is (then
                // they are filed again, see findDuplicates), these are the
                // duplicates. From there on they wait, so that a shifted
                // series fills no table it drops.
                if (filingTicked) {
                    fileTicked(i, myFirstTicked);
                }
            }
            if (exists && !pair.destinationIsDotName()) {
                status[i] = Refused;
                if (!mySourceNames) {
                    filingTicked = false;
                    myTickedFiledBefore = i;
                    mySourceNames = std::make_unique_for_overwrite<Name[]>(myCount);
                    myRowOfSource = RowsByKey(myCount);
                    myHolders.assign(myCount, -1);
                    for (std::size_t before = 0; before <= i; ++before) {
                        fileSource(before);
                    }
                }
                myRowOfSource.prefetch(destinationKeys[i].hash);
            }
        }
    }

    // The rows that may be freed and have not found their holder yet look
    // for it; then which of them are freed.
    void findHolders()
    {
        if (!mySourceNames) {
            return;
        }
        for (std::size_t i = 0; i < myCount; ++i) {
            if (myStatus[i] == Refused && !lookUpHolder(i)) {
                // Its new name is no row's old name: it stays.
                myStatus[i] = Still;
            }
        }
        myHeld.assign(myCount, 0);
        myHolderShared = settleChains(myStatus, myHolders, &myHeld);
        myAnyFreed = std::find(myStatus.begin(), myStatus.end(), Freed) != myStatus.end();
    }

    // Rows that would move (ticked or freed) and share a new name, each
    // related to another: the first row wanting the name to the second, the
    // others to the first. A freed row's new name is its holder's old name,
    // so freed rows share one exactly when they share their holder, and a
    // ticked row shares it when its new name is that holder's old name;
    // ticked rows whose new name is no row's old name meet in a table of
    // their own.
    void findDuplicates()
    {
        if (!myAnyFreed) {
            if (myTickedFiledBefore < myCount && myFirstTicked.empty()) {
                myFirstTicked = RowsByKey(myCount);
            }
            for (std::size_t i = myTickedFiledBefore; i < myCount; ++i) {
                if (myStatus[i] == Ticked) {
                    fileTicked(i, myFirstTicked);
                }
            }
            for (const auto& [first, i] : myTickedPairs) {
                pairUp(first, std::size_t(i));
            }
            return;
        }
        // Ticked rows whose new name is some row's old name meet their
        // holders here, not in the table.
        for (std::size_t i = 0; i < myCount; ++i) {
            if (myStatus[i] == Ticked) {
                myTicked.push_back(int(i));
            }
        }
        myFirstTicked = RowsByKey(myTicked.size());
        if (!myHolderShared && eachHolderHeldForOneRow()) {
            // No two freed rows share a new name, nor does a ticked row
            // with one; ticked rows may yet share one that is no old name.
            for (std::size_t t = 0; t < myTicked.size(); ++t) {
                const auto i = std::size_t(myTicked[t]);
                if (myTickedHolders[t] < 0) {
                    if (const int first = firstTickedWithNewNameOf(i); first >= 0) {
                        pairUp(first, i);
                    }
                }
            }
        } else {
            pairUpInRenamingOrder();
        }
        if (myAnyDuplicate) {
            // A chain whose holder is a duplicate does not move after all.
            for (std::size_t i = 0; i < myCount; ++i) {
                if (myStatus[i] == Freed || myStatus[i] == Stays) {
                    myStatus[i] = Unknown;
                }
                if (myDuplicate[i] != 0) {
                    myStatus[i] = Stays;
                }
            }
            settleChains(myStatus, myHolders);
        }
    }

    void pairUpInRenamingOrder()
    {
        // The first row that moves onto each holder's old name.
        std::vector<int> firstOnto(myCount, -1);
        const Status* const status = myStatus.data();
        const int* const holders = myHolders.data();
        for (std::size_t i = 0; i < myCount; ++i) {
            int holder;
            if (status[i] == Freed) {
                holder = holders[i];
            } else if (status[i] == Ticked) {
                holder = rowWithOldNameOf(i);
                if (holder < 0) {
                    if (const int first = firstTickedWithNewNameOf(i); first >= 0) {
                        pairUp(first, i);
                    }
                    continue;
                }
            } else {
                continue;
            }
            int& first = firstOnto[std::size_t(holder)];
            if (first < 0) {
                first = int(i);
            } else {
                pairUp(first, i);
            }
        }
    }

    void apply(RenamedPathPairContainer& list)
    {
        if (!myAnyDuplicate && myHolders.empty()) {
            // Every row as validation left it, related to none.
            list.setRelatedRows({});
            return;
        }
        const Status* const status = myStatus.data();
        // Every row with a holder was freed when it was found (see
        // lookUpHolder); those whose chains stay are held again.
        const bool anyHolder = !myHolders.empty();
        int* const holders = myHolders.data();
        const auto heldAgain = [&](std::size_t i) __attribute__((always_inline)) {
            return anyHolder && status[i] != Freed && holders[i] >= 0;
        };
        if (!myAnyDuplicate) {
            // Each freed row is related to its holder: the holders become
            // the relations once every other row's is cleared.
            for (std::size_t i = 0; i < myCount; ++i) {
                // The state is in the pair's first line, asked for ahead as
                // in keyRows.
                if (i + kPairsAhead < myCount && heldAgain(i + kPairsAhead)) {
                    __builtin_prefetch(myPairs[i + kPairsAhead], 1);
                }
                if (heldAgain(i)) {
                    myPairs[i]->setDestinationHeldAgain();
                    holders[i] = -1;
                }
            }
            list.setRelatedRows(std::move(myHolders));
            return;
        }
        const std::uint8_t* const duplicate = myDuplicate.data();
        int* const related = myRelated.data();
        for (std::size_t i = 0; i < myCount; ++i) {
            if (i + kPairsAhead < myCount
                && (duplicate[i + kPairsAhead] != 0 || heldAgain(i + kPairsAhead))) {
                __builtin_prefetch(myPairs[i + kPairsAhead], 1);
            }
            if (duplicate[i] != 0) {
                myPairs[i]->setPathPairStateToDuplicate();
            } else if (status[i] == Freed) {
                related[i] = holders[i];
            } else if (heldAgain(i)) {
                myPairs[i]->setDestinationHeldAgain();
            }
        }
        list.setRelatedRows(std::move(myRelated));
    }

private:
    // The slots that row PAIR's keys will take, where they are known before
    // its turn: in the folder of the last key made (the usual run of rows
    // of one folder), and where names are not folded. With them the names
    // that a shifted series compares a few rows after their turn: each old
    // name, and the new name of a row that may be freed.
    [[gnu::always_inline]] void prefetchSlotsOf(const RenamedPathPair& pair, bool filingTicked) const
    {
        const int run = pair.folderRun();
        if (mySourceNames) {
            if (const auto hash = myKeys.hashInRun(run, pair.sourceNameHash())) {
                myRowOfSource.prefetch(*hash);
            }
            prefetchName(pair.relativeSourcePath(), pair.sourceNameAt());
        }
        if (pair.pathPairState() == PPS_EXIST) {
            prefetchName(pair.relativeDestinationPath(), pair.destinationNameAt());
        }
        if (filingTicked && pair.actualRenaming() && pair.destinationInSourceFolder()) {
            if (const auto hash = myKeys.hashInRun(run, pair.destinationNameHash())) {
                myFirstTicked.prefetch(*hash);
            }
        }
    }

    // Keys row I's old name and files it (a name listed twice keeps its
    // first row).
    [[gnu::always_inline]] void fileSource(std::size_t i)
    {
        const RenamedPathPair& pair = *myPairs[i];
        const Key key = myKeys.keyOf(pair.currentDirectoryPath(), pair.relativeSourcePath(), pair.sourceNameAt(),
            pair.sourceNameSize(), pair.sourceNameHash(), pair.folderRun());
        mySourceNames[i] = key.name;
        myRowOfSource.insertKeepingLowest(key.hash, int(i), [&](int other) __attribute__((always_inline)) {
            return myKeys.sameName(
                key.name, [&] { return oldNameUnits(i); }, mySourceNames[std::size_t(other)],
                [&] { return oldNameUnits(std::size_t(other)); });
        });
    }

    // Row I's holder: the row whose item holds its new name (the first row
    // of that old name), if that is another row. False when no row filed so
    // far has that old name.
    [[gnu::always_inline]] bool lookUpHolder(std::size_t i)
    {
        const int holder = rowWithOldNameOf(i);
        if (holder < 0) {
            return false;
        }
        if (holder != int(i)) {
            myHolders[i] = holder;
            myStatus[i] = Unknown;
            // Freed now, while its pair is in the cache: nearly every row
            // with a holder is. apply undoes it where the chain stays.
            myPairs[i]->setDestinationFreedByRun();
        } else {
            // Its new name is its own old name: nothing frees it.
            myStatus[i] = Still;
        }
        return true;
    }

    // The first row whose old name is row I's new name, or -1.
    [[gnu::always_inline]] int rowWithOldNameOf(std::size_t i)
    {
        const Key& key = myDestinationKeys[i];
        return myRowOfSource.find(key.hash, [&](int other) __attribute__((always_inline)) {
            return myKeys.sameName(
                key.name, [&] { return newNameUnits(i); }, mySourceNames[std::size_t(other)],
                [&] { return oldNameUnits(std::size_t(other)); });
        });
    }

    // The first ticked row (of those asked) with row I's new name, or -1
    // when it is row I.
    [[gnu::always_inline]] int firstTickedWithNewNameOf(std::size_t i)
    {
        const Key& key = myDestinationKeys[i];
        return myFirstTicked.findOrInsert(key.hash, int(i), [&](int other) __attribute__((always_inline)) {
            return myKeys.sameName(
                key.name, [&] { return newNameUnits(i); }, myDestinationKeys[std::size_t(other)].name,
                [&] { return newNameUnits(std::size_t(other)); });
        });
    }

    // The name of PATH from NAMEAT on, which a comparison reads whole: the
    // lines of its first and of its last unit (a string's units begin a few
    // bytes into their block, so even a short name often runs into the next
    // line: 4 in 10 new names of a shifted series in a folder tree did). A
    // name longer than a line has its middle read as it comes.
    [[gnu::always_inline]] static void prefetchName(const QString& path, qsizetype nameAt)
    {
        const char16_t* const units = unitsOf(path);
        __builtin_prefetch(units + nameAt);
        __builtin_prefetch(units + path.size() - 1);
    }

    // The units of row ROW's old and new names, in its strings.
    [[gnu::always_inline]] const char16_t* oldNameUnits(std::size_t row) const
    {
        const RenamedPathPair& pair = *myPairs[row];
        return unitsOf(pair.relativeSourcePath()) + pair.sourceNameAt();
    }

    [[gnu::always_inline]] const char16_t* newNameUnits(std::size_t row) const
    {
        const RenamedPathPair& pair = *myPairs[row];
        return unitsOf(pair.relativeDestinationPath()) + pair.destinationNameAt();
    }

    // Files ticked row I by its new name in TABLE (the table of first
    // ticked rows, made), keeping it with the first row of that name when
    // it is not the first.
    [[gnu::always_inline]] void fileTicked(std::size_t i, RowsByKey& table)
    {
        Q_ASSERT(&table == &myFirstTicked && !table.empty());
        if (const int first = firstTickedWithNewNameOf(i); first >= 0) {
            myTickedPairs.push_back({ first, int(i) });
        }
    }

    // Whether no ticked row's new name is the old name of a holder of a
    // freed row, or of another ticked row's; keeps each ticked row's row of
    // that old name.
    bool eachHolderHeldForOneRow()
    {
        myTickedHolders.resize(myTicked.size());
        for (std::size_t t = 0; t < myTicked.size(); ++t) {
            const int holder = rowWithOldNameOf(std::size_t(myTicked[t]));
            myTickedHolders[t] = holder;
            if (holder >= 0) {
                if (myHeld[std::size_t(holder)] != 0) {
                    return false;
                }
                myHeld[std::size_t(holder)] = 1;
            }
        }
        return true;
    }

    void pairUp(int first, std::size_t i)
    {
        if (!myAnyDuplicate) {
            myRelated.assign(myCount, -1);
            myDuplicate.assign(myCount, 0);
        }
        myAnyDuplicate = true;
        if (myDuplicate[std::size_t(first)] == 0) {
            myDuplicate[std::size_t(first)] = 1;
            myRelated[std::size_t(first)] = int(i);
        }
        myDuplicate[i] = 1;
        myRelated[i] = first;
    }

    const std::vector<RenamedPathPair*> myPairs;
    const std::size_t myCount;
    PathKeys myKeys;
    std::vector<Status> myStatus;
    std::unique_ptr<Key[]> myDestinationKeys;
    // The old names, filed from the first row that may be freed on.
    std::unique_ptr<Name[]> mySourceNames;
    RowsByKey myRowOfSource;
    // Ticked rows (filled only when some row is freed), and the pairs of
    // ticked rows with one new name found as the rows were keyed.
    std::vector<int> myTicked;
    std::vector<std::pair<int, int>> myTickedPairs;
    // Rows before this one were filed as ticked in keyRows.
    std::size_t myTickedFiledBefore = std::numeric_limits<std::size_t>::max();
    std::vector<int> myHolders;
    bool myAnyFreed = false;
    // Rows held for a freed row (then also for a ticked one), and whether
    // two freed rows share a holder.
    std::vector<std::uint8_t> myHeld;
    bool myHolderShared = false;
    std::vector<int> myTickedHolders;
    RowsByKey myFirstTicked;
    std::vector<int> myRelated;
    std::vector<std::uint8_t> myDuplicate;
    bool myAnyDuplicate = false;
};

thread_local std::chrono::nanoseconds lastReview {};

} // namespace

void RenamePlan::review(RenamedPathPairContainer& list)
{
    const auto start = std::chrono::steady_clock::now();
    {
        Review review(list);
        review.keyRows();
        review.findHolders();
        review.findDuplicates();
        review.apply(list);
    }
    lastReview = std::chrono::steady_clock::now() - start;
}

std::chrono::nanoseconds RenamePlan::lastReviewTime()
{
    return lastReview;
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
    // The rows of one folder run have one depth: one directory string, and
    // one folder part before a name that holds no slash.
    int lastFolderRun = -1;
    int lastDepth = 0;
    for (int i = count; i-- > 0;) {
        const RenamedPathPair& pair = *list.pathPairAtRenamingIndex(i);
        if (!pair.actualRenaming()) {
            continue;
        }
        order.push_back(i);
        chained = chained || list.relatedRenamingIndex(i) >= 0;
        if (pair.folderRun() >= 0 && pair.folderRun() == lastFolderRun) {
            depth[std::size_t(i)] = lastDepth;
            continue;
        }
        // Rows share their directory, folder by folder.
        if (pair.currentDirectoryPath() != lastDirectory) {
            lastDirectory = pair.currentDirectoryPath();
            lastDirectoryDepth = int(lastDirectory.count(QLatin1Char('/')));
        }
        lastFolderRun = pair.folderRun();
        lastDepth = lastDirectoryDepth + int(pair.relativeSourcePath().count(QLatin1Char('/')));
        depth[std::size_t(i)] = lastDepth;
    }
    const auto deeper = [&depth](int a, int b) { return depth[std::size_t(a)] > depth[std::size_t(b)]; };
    if (!std::is_sorted(order.begin(), order.end(), deeper)) {
        std::stable_sort(order.begin(), order.end(), deeper);
    }

    if (!chained) {
        // What orderMoves gives where no move waits: each a group of its own.
        std::vector<MoveStep> steps;
        steps.reserve(order.size());
        for (const int i : order) {
            steps.push_back({ i, MoveStep::Move, true });
        }
        return steps;
    }
    // A ticked row related to another ticked row waits for it: the review
    // relates a renamable row only to the row that frees its new name.
    std::vector<int> waits(std::size_t(count), -1);
    for (const int i : order) {
        const int holder = list.relatedRenamingIndex(i);
        if (holder >= 0 && list.pathPairAtRenamingIndex(holder)->actualRenaming()) {
            waits[std::size_t(i)] = holder;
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
                            : renameInFolder(pair));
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
    // The folder's path is made once for each run of rows in one folder.
    // The run's directory string is held with it: a row whose directory is
    // that very string, in that run, lies in that folder even should the
    // delegate have filled the list anew meanwhile.
    RenameOutcome renameInFolder(RenamedPathPair& pair)
    {
        if (pair.folderRun() < 0 || pair.sourceNameAt() == pair.relativeSourcePath().size()) {
            return pair.renameOldPathToNewWithOutcome();
        }
        const QString& directory = pair.currentDirectoryPath();
        if (pair.folderRun() != myFolderRun || directory.constData() != myStrFolderDirectory.constData()
            || directory.size() != myStrFolderDirectory.size()) {
            myFolderRun = pair.folderRun();
            myStrFolderDirectory = directory;
            myStrFolder = pair.sourceFolderPath();
        }
        return pair.renameOldPathToNewInFolder(myStrFolder);
    }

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
    // The folder of the sources of folder run myFolderRun, in directory
    // myStrFolderDirectory.
    int myFolderRun = -1;
    QString myStrFolderDirectory;
    QString myStrFolder;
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
