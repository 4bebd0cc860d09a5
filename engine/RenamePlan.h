#pragma once

#include <QString>

namespace velno {

class RenamedPathPairContainer;

// The key under which a path's folder files its last component: two paths
// with one key name one entry of that folder. Every comparison of the batch
// between destinations (and between a destination and a source) goes
// through here. Exact bytes for now, which is how a case-sensitive file
// system compares.
QString destinationKey(const QString& absolutePath);

// The batch seen as one plan, after every row was validated alone.
class RenamePlan
{
public:
    // Ticked rows that would get one new name become PPS_DUPLICATE, each
    // related to another of them (see RenamedPathPairContainer::setRelatedRow).
    static void review(RenamedPathPairContainer& list);
};

} // namespace velno
