/*
 * Gives rows names that come from the user or a list instead of a method, and takes in single
 * paths as items. A name given by hand is stored on its pair first and then applied by
 * keepsNameSetByHand, so it outlives the call. After a batch the other rows are checked again and
 * the whole list is reviewed once. List entries are matched to rows by absolute source path, and
 * the view indexes found hold only until the list is sorted or changed.
 */
#include "engine/FilesRenamer.h"

#include "model/RenamedPathPair.h"
#include "platform/FileManager.h"
#include "platform/PathString.h"

namespace velno {

void FilesRenamer::addAbsoluteSourceItemPaths(const QStringList& paths)
{
    FileManager& fileManager = FileManager::defaultManager();
    for (const QString& path : paths) {
        if (fileManager.fileExistsAtPath(path)) {
            // Each path is added under its own parent folder, so items from different folders can
            // share one list. The switches for files and folders are not asked here.
            myRppcContainer.addRelativeSourcePaths(
                QStringList { lastPathComponent(path) }, stringByDeletingLastPathComponent(path));
        }
    }
}

int FilesRenamer::setDestinationByHand(const QString& component, int index)
{
    return setDestinationsByHand({ { index, component } });
}

int FilesRenamer::setDestinationsByHand(const std::vector<std::pair<int, QString>>& names)
{
    // All names are stored before any row is checked, so no row is judged against a half-applied
    // batch. An index outside the list is passed over.
    for (const auto& [index, component] : names) {
        if (RenamedPathPair* pair = myRppcContainer.pathPairAtViewIndex(index)) {
            pair->setNameSetByHand(component);
        }
    }
    // Every other row is validated again too: a name given here may free or
    // take what another row's state was decided on. A row the user unticked
    // stays unticked.
    const int count = myRppcContainer.count();
    for (int index = 0; index < count; ++index) {
        if (keepsNameSetByHand(index)) {
            continue;
        }
        RenamedPathPair& pair = *myRppcContainer.pathPairAtViewIndex(index);
        // A row without a new name has nothing to check. The rejected-expression state comes from
        // the method and not from the name, so a new check would wipe it out.
        if (pair.relativeDestinationPath().isEmpty() || pair.pathPairState() == PPS_INVALID_REGEXP) {
            continue;
        }
        // Read before the check, which may change both state and tick. An unticked row counts as
        // the user's choice only if its state allowed renaming and its name was to change.
        const bool untickedByUser = allowsRenaming(pair.pathPairState())
            && pair.pathPairState() != PPS_UNCHANGED && !pair.actualRenaming();
        pair.checkAndSetPathPairState(myRppcContainer.fileSystemRules());
        if (untickedByUser) {
            pair.setActualRenaming(false);
        }
    }
    return reviewedRunResult();
}

void FilesRenamer::keepOldNamesOfRowsWithoutNewName()
{
    const int count = myRppcContainer.count();
    for (int index = 0; index < count; ++index) {
        const RenamedPathPair& pair = *myRppcContainer.pathPairAtViewIndex(index);
        // Both conditions count: a row whose expression was rejected may also have an empty name,
        // but it keeps its mark.
        if (pair.relativeDestinationPath().isEmpty() && pair.pathPairState() == PPS_NO_NAME) {
            myRppcContainer.setDestinationLastPathComponent(pair.sourceLastPathComponent(), index);
        }
    }
}

void FilesRenamer::clearDestinationSetByHand(int index)
{
    if (RenamedPathPair* pair = myRppcContainer.pathPairAtViewIndex(index)) {
        // Only the mark goes; the row shows its present new name until something names it again.
        pair->setNameSetByHand(std::nullopt);
    }
}

bool FilesRenamer::destinationSetByHandAtIndex(int index) const
{
    const RenamedPathPair* pair = pathPairAtIndex(index);
    return pair && pair->nameSetByHand();
}

QHash<QString, int> FilesRenamer::indexesByAbsoluteSourcePath() const
{
    QHash<QString, int> indexes;
    const int count = myRppcContainer.count();
    indexes.reserve(count);
    for (int index = 0; index < count; ++index) {
        indexes.insert(pathPairAtIndex(index)->absoluteSourcePath(), index);
    }
    return indexes;
}

FilesRenamer::RowsOfList FilesRenamer::rowsNamedBy(const std::vector<NameListEntry>& entries) const
{
    const QHash<QString, int> rows = indexesByAbsoluteSourcePath();
    RowsOfList named;
    named.names.reserve(entries.size());
    for (const NameListEntry& entry : entries) {
        const auto found = rows.constFind(entry.oldPath);
        if (found == rows.constEnd()) {
            // Paths must match exactly as strings. If two entries name one row, both are passed on
            // in order.
            named.linesNotFound << entry.line;
        } else {
            named.names.emplace_back(*found, entry.newName);
        }
    }
    return named;
}

int FilesRenamer::setDestinationsFromList(const std::vector<std::pair<int, QString>>& names)
{
    // Must come first: the batch check skips rows without a new name, and the run result should
    // cover the rows filled in here.
    keepOldNamesOfRowsWithoutNewName();
    return setDestinationsByHand(names);
}

bool FilesRenamer::keepsNameSetByHand(int index)
{
    const RenamedPathPair* pair = myRppcContainer.pathPairAtViewIndex(index);
    if (!pair || !pair->nameSetByHand()) {
        return false;
    }
    myRppcContainer.setDestinationLastPathComponent(*pair->nameSetByHand(), index);
    return true;
}

} // namespace velno
