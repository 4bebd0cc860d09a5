#pragma once

#include <QString>

namespace velno {

class FileSystemRulesCache;
class RenamedPathPairContainer;

// The key under which a path's folder files its last component: two paths
// with one key name one entry of that folder. Every comparison of the batch
// between destinations (and between a destination and a source) goes
// through here. The name is compared as the folder's file system compares
// names: exactly where case matters, folded where it does not.
QString destinationKey(const QString& absolutePath, FileSystemRulesCache& fileSystems);

// The batch seen as one plan, after every row was validated alone.
class RenamePlan
{
public:
    // Ticked rows that would get one new name become PPS_DUPLICATE, each
    // related to another of them (see RenamedPathPairContainer::setRelatedRow).
    static void review(RenamedPathPairContainer& list);
};

} // namespace velno
