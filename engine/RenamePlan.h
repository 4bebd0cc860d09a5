#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <vector>

namespace velno {

class FileSystemRulesCache;
class RenamedPathPairContainer;
struct JournalPlanEntry;

// The key under which a path's folder files its last component: two paths
// with one key name one entry of that folder. Every comparison of the batch
// between destinations (and between a destination and a source) compares as
// this does. The name is compared as the folder's file system compares
// names: exactly where case matters, folded where it does not. (The review
// of a big list keys its rows by folder and name with the same rules rather
// than make every row's path: see PathKeys in the .cpp.)
QString destinationKey(const QString& absolutePath, FileSystemRulesCache& fileSystems);

// One step of an ordered set of moves (see orderMoves).
struct MoveStep
{
    enum Kind : std::uint8_t
    {
        Move, // from its name to its new name
        ToTemporary, // breaks a cycle: off its name to a free one beside it
        FromTemporary, // closes the cycle: from there to its new name
    };

    int move;
    Kind kind;
    // The first step of a chain or a cycle: a failure stops the steps of its
    // own group only.
    bool startsGroup;
};

// Orders moves so that each one's new name is free when its turn comes.
// waits[m] is the move whose item holds move m's new name, or -1; no two
// moves wait for the same one. baseOrder lists every move once; a group
// (a chain, or a cycle such as a swap) runs where its first member stands
// in it, its last link first, and a cycle is broken at that first member.
std::vector<MoveStep> orderMoves(const std::vector<int>& baseOrder, const std::vector<int>& waits);

// The batch seen as one plan, after every row was validated alone.
class RenamePlan
{
public:
    // A row refused as PPS_EXIST whose name is held by the item of another
    // renamable row, which moves away in the same run, becomes renamable
    // (chains such as a shifted series, and cycles such as a swap); it is
    // related to that row. Then ticked rows that would get one new name
    // become PPS_DUPLICATE, each related to another of them (see
    // RenamedPathPairContainer::setRelatedRow); rows that were chained to a
    // duplicate are refused again.
    static void review(RenamedPathPairContainer& list);
    // How long the last review on this thread took: for the benchmarks,
    // which weigh it against the preview around it.
    static std::chrono::nanoseconds lastReviewTime();

    // The run: every ticked row, items inside a folder before the folder,
    // each chain from its free end, each cycle through a temporary name in
    // its folder. A move that fails stops the rest of its chain (reported as
    // failed); a cycle that cannot be completed is moved back as it was.
    // runSteps gives the order over renaming indexes of the ticked rows;
    // a row's first step (Move or ToTemporary) is its first move, in the
    // order of the journal's plan. run makes the moves and tells the
    // delegate once of every row; true when any row was renamed.
    static std::vector<MoveStep> runSteps(const RenamedPathPairContainer& list);
    static bool run(RenamedPathPairContainer& list, const std::vector<MoveStep>& steps);
    // The same where the journal's plan is made: its entries hold the paths
    // of the rows' first moves, and the moves take them from there.
    static bool run(RenamedPathPairContainer& list, const std::vector<MoveStep>& steps,
        const std::vector<JournalPlanEntry>& plan);

private:
    static bool runWith(RenamedPathPairContainer& list, const std::vector<MoveStep>& steps,
        const std::vector<JournalPlanEntry>* plan);
};

} // namespace velno
