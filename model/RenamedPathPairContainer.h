#pragma once

#include "model/PathPairState.h"
#include "model/RenameOutcome.h"
#include "model/RenamedPathPair.h"
#include "model/SortOrder.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velno {

class FileSystemRulesCache;
class RenamedPathPairContainerDelegate;

// The rename list: every pair in view order (shown, sortable) and in renaming
// order (order of addition; a run walks it backwards so that items inside a
// folder are renamed before the folder).
//
// View indexes outside 0..count()-1 do nothing and return the empty value
// (nullptr for a pair).
class RenamedPathPairContainer
{
public:
    RenamedPathPairContainer();
    ~RenamedPathPairContainer();
    RenamedPathPairContainer(const RenamedPathPairContainer&) = delete;
    RenamedPathPairContainer& operator=(const RenamedPathPairContainer&) = delete;

    // Not owned: the controller owns the engine that owns this list, so an
    // owning pointer back to it would be a cycle. nullptr means no delegate.
    void setDelegate(RenamedPathPairContainerDelegate* delegate);
    RenamedPathPairContainerDelegate* delegate() const { return myDelegate; }

    int count() const;
    void clearRenamedPathPairs();

    // Ours: the pairs of OTHER, in both orders, with their outcomes and
    // relations and the file-system rules found so far, copied in place of
    // this list's own; the delegate stays this list's. The copy shares no
    // mutable state with OTHER, so one may be worked on while the other is read.
    void copyPairsFrom(const RenamedPathPairContainer& other);
    // Ours: the two lists trade their pairs; each keeps its delegate. Pairs
    // keep their addresses.
    void swapPairs(RenamedPathPairContainer& other) noexcept;

    void addRelativeSourcePaths(const QStringList& relativePaths, const QString& directory);
    // The same as adding each path alone, one after the other: a path held
    // already, or given earlier in the list, gives no new pair.
    void addEachRelativeSourcePath(const QStringList& relativePaths, const QString& directory);
    bool havingSameSourceInContainer(const QString& relativePath, const QString& directory) const;

    RenamedPathPair* pathPairAtViewIndex(int viewIndex) const;
    // Renaming indexes count in the order of addition, which sorting never
    // changes.
    RenamedPathPair* pathPairAtRenamingIndex(int renamingIndex) const;
    // Every pair, by renaming index (for a pass over the whole list).
    std::vector<RenamedPathPair*> pathPairsInRenamingOrder() const;
    // The rows of each folder run (RenamedPathPair::folderRun), by run: the
    // runs follow one another in the renaming order.
    const std::vector<int>& rowsInFolderRuns() const;
    // Kept for the engine's review of a preview: the row that wants the same
    // new name, or the row whose item moves off this row's new name earlier
    // in the run; -1 for none. Adding and clearing keep it consistent.
    void setRelatedRow(int renamingIndex, int relatedRenamingIndex);
    int relatedRenamingIndex(int renamingIndex) const;
    // Every row's at once, by renaming index; rows past its end get -1.
    void setRelatedRows(std::vector<int> relatedRenamingIndexes);
    // The same as a view index, -1 for none.
    int relatedViewIndex(int viewIndex) const;
    QString sourceLastPathComponentAtViewIndex(int viewIndex) const;
    PathPairState setDestinationLastPathComponent(const QString& component, int viewIndex);
    // While one lives, setDestinationLastPathComponent answers whether a new
    // name is taken from its folder's listing, read once, where the folder
    // holds many of the rows (see FolderListings); a preview holds one while
    // it validates its rows. Outside one each name is looked up alone, as a
    // listing is a moment's picture of the folder.
    class FolderListingScope
    {
    public:
        explicit FolderListingScope(RenamedPathPairContainer& list);
        ~FolderListingScope();
        FolderListingScope(const FolderListingScope&) = delete;
        FolderListingScope& operator=(const FolderListingScope&) = delete;

    private:
        RenamedPathPairContainer& myList;
    };
    // The naming rules of the folders of the pairs, found once per device;
    // clear() it when a preview begins, so that each preview looks again.
    FileSystemRulesCache& fileSystemRules();
    bool setActualRenaming(bool on, int viewIndex);

    bool renameOldPathsToNew();
    // The ticked pairs in the order a run moves them (the journal's plan).
    std::vector<const RenamedPathPair*> tickedPathPairsInRunOrder() const;
    // Outcome of the last run for the pair at a view index.
    RenameOutcome renameOutcomeAtViewIndex(int viewIndex) const;
    void setRenameOutcome(int renamingIndex, const RenameOutcome& outcome);

    void sortViewOrderBy(int sortOrder);
    // Ours: by a date the caller reads once per pair, oldest first (newest
    // when reverse); pairs without one follow, in name order, as do pairs of
    // one date.
    void sortViewOrderByDate(
        const std::function<std::optional<QDateTime>(const RenamedPathPair&)>& dateOf, bool reverse);

    QString description() const;

private:
    // Implementation detail left to the .cpp (pairs, both orders, the hash
    // index of absolute source paths, the outcomes).
    struct Data;
    std::unique_ptr<Data> d;
    RenamedPathPairContainerDelegate* myDelegate = nullptr;
};

} // namespace velno
