#include "engine/RenamePlan.h"

#include "model/RenamedPathPair.h"
#include "model/RenamedPathPairContainer.h"
#include "platform/FileSystemRulesCache.h"
#include "platform/PathString.h"

#include <QHash>

#include <vector>

namespace velno {

QString destinationKey(const QString& absolutePath, FileSystemRulesCache& fileSystems)
{
    const QString folder = stringByDeletingLastPathComponent(absolutePath);
    const FileSystemRules& rules = fileSystems.rulesForFolder(folder);
    if (!rules.isCaseInsensitive()) {
        return absolutePath;
    }
    return stringByAppendingPathComponent(folder, rules.comparisonKey(lastPathComponent(absolutePath)));
}

namespace {

// Marks every ticked row whose destination another ticked row shares.
// Each is related to the first row that wants the name, and that one to the
// second.
void markDuplicates(RenamedPathPairContainer& list)
{
    const int count = list.count();
    QHash<QString, int> firstWithKey;
    firstWithKey.reserve(count);
    std::vector<int> duplicates;
    for (int i = 0; i < count; ++i) {
        const RenamedPathPair& pair = *list.pathPairAtRenamingIndex(i);
        if (!pair.actualRenaming()) {
            continue;
        }
        // One lookup a row: 0 is a key not seen yet, else the row plus 1.
        int& slot = firstWithKey[destinationKey(pair.absoluteDestinationPath(), list.fileSystemRules())];
        if (slot == 0) {
            slot = i + 1;
            continue;
        }
        const int first = slot - 1;
        if (list.relatedRenamingIndex(first) < 0) {
            list.setRelatedRow(first, i);
            duplicates.push_back(first);
        }
        list.setRelatedRow(i, first);
        duplicates.push_back(i);
    }
    // Only now: the tick is what the pass looks at.
    for (const int i : duplicates) {
        list.pathPairAtRenamingIndex(i)->setPathPairStateToDuplicate();
    }
}

} // namespace

void RenamePlan::review(RenamedPathPairContainer& list)
{
    const int count = list.count();
    for (int i = 0; i < count; ++i) {
        list.setRelatedRow(i, -1);
    }
    markDuplicates(list);
}

} // namespace velno
