#pragma once

#include "model/ComparisonResult.h"
#include "model/PathPairState.h"
#include "model/RenameOutcome.h"
#include "platform/FileSystemRules.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace velno {

class FileManager;
class FileSystemRulesCache;
class FolderListings;

// One row of the rename list: an item (its path relative to a directory),
// the new name proposed for it, the validation state and the tick.
class RenamedPathPair
{
public:
    RenamedPathPair(const QString& relativeSourcePath, const QString& directory);

    const QString& relativeSourcePath() const { return myStrRelativeSourcePath; }
    // Where the last component of the relative source path begins (after its
    // last "/"), and the same of the destination: kept, as the batch's
    // review of a big list asks them of every row at every preview.
    qsizetype sourceNameAt() const { return mySourceNameAt; }
    qsizetype destinationNameAt() const { return myDestinationNameAt; }
    // The sizes of the two last components, kept beside them so that the
    // review need not read the strings themselves.
    qsizetype sourceNameSize() const { return mySourceNameSize; }
    qsizetype destinationNameSize() const { return myDestinationNameSize; }
    // nameHash of the source's last component, made once: the source never changes.
    std::uint64_t sourceNameHash() const { return mySourceNameHash; }
    // The same of the destination's, made where the name is joined (while
    // its units are at hand), and whether that name begins with a dot: the
    // review of a big list then reads no row's new name unless two hashes
    // meet. Kept while the destination is.
    std::uint64_t destinationNameHash() const { return myDestinationNameHash; }
    bool destinationIsDotName() const { return myBDestinationDotName; }
    // Whether the destination's folder part is the source's, character for
    // character (always, but for sources spelt with extra slashes).
    bool destinationInSourceFolder() const { return myBDestinationInSourceFolder; }
    // Set by the list: rows with one run lie in one folder, spelt alike
    // (-1: none given).
    int folderRun() const { return myFolderRun; }
    void setFolderRun(int run) { myFolderRun = run; }
    const QString& currentDirectoryPath() const { return myStrCurrentDirectoryPath; }
    QString absoluteSourcePath() const;
    QString sourceLastPathComponent() const;

    PathPairState setDestinationLastPathComponent(const QString& component);
    // The same, with the naming rules of the preview's folders: the names,
    // lengths and spellings the destination's file system takes.
    // LISTINGS, when given, answers whether the new name is taken where it
    // lists the folder (see FolderListings).
    PathPairState setDestinationLastPathComponent(
        const QString& component, FileSystemRulesCache& fileSystems, FolderListings* listings = nullptr);
    const QString& relativeDestinationPath() const { return myStrRelativeDestinationPath; }
    // "" when there is no proposal.
    QString absoluteDestinationPath() const;
    void clearDestinationPath();

    // Ours: a name given to this row alone (edited in the table, or read
    // from a list), which later previews keep until it is cleared.
    // It is kept as given, so that one the validation refused (holding "/")
    // still shows and can be edited again.
    void setNameSetByHand(const std::optional<QString>& name) { myStrNameSetByHand = name; }
    const std::optional<QString>& nameSetByHand() const { return myStrNameSetByHand; }

    bool setActualRenaming(bool on);
    bool actualRenaming() const { return myBActualRenaming; }
    PathPairState pathPairState() const { return myPpsState; }
    void setPathPairStateToInvalidRegrep();
    // Ours: the same state, because the expression ran past the time limit
    // on this row, or (not tried) was given up after it had on others.
    void setPathPairStateToRegexTimedOut(bool tried);
    bool regexTimedOut() const { return myPpsState == PPS_INVALID_REGEXP && myBRegexTimedOut; }
    bool regexNotTried() const { return regexTimedOut() && myBRegexNotTried; }
    // Set by the batch's review after validation: another row wants the
    // same name (the tick is cleared), or the item holding the proposed
    // name moves away earlier in the same run (the rest of the validation
    // runs as if the name were free).
    void setPathPairStateToDuplicate();
    // A name pattern found no value for a field: no proposal, no tick.
    void setPathPairStateToMissingValue();
    // Inline: the review frees every row of a shifted series.
    PathPairState setDestinationFreedByRun()
    {
        myPpsState = myBDestinationDotName ? PPS_DOT_BEGINNING : PPS_VALID;
        myBActualRenaming = myPpsState == PPS_VALID;
        return myPpsState;
    }
    // Undoes setDestinationFreedByRun on a row that was refused as
    // existing: the review frees a row as soon as it finds the row holding
    // its new name (while its pair is in the cache), before it knows
    // whether that row moves.
    void setDestinationHeldAgain()
    {
        Q_ASSERT(myPpsState == PPS_VALID && !myBDestinationDotName);
        myPpsState = PPS_EXIST;
        myBActualRenaming = false;
    }
    void checkAndSetPathPairState();
    void checkAndSetPathPairState(FileSystemRulesCache& fileSystems, FolderListings* listings = nullptr);
    // Which rule of the destination's file system refused the name, for
    // PPS_INVALID_CHARACTER and PPS_LONG; std::nullopt otherwise, and for
    // '/' and NUL, which no name anywhere may hold.
    const std::optional<NameRefusal>& nameRefusal() const { return myRefusal; }

    bool isFolder() const;
    bool isFile() const { return !isFolder(); }

    bool renameOldPathToNew();
    // The same rename, telling how it ended.
    RenameOutcome renameOldPathToNewWithOutcome();
    // The same, given the pair's own absolute source and destination paths
    // where the caller has them already.
    RenameOutcome renameOldPathToNewWithOutcome(const QString& source, const QString& destination);
    // The same, given the folder the source's path names an entry of
    // (sourceFolderPath): a destination in that folder is moved to by name,
    // as FileManager::moveInFolder does, with no path made.
    RenameOutcome renameOldPathToNewInFolder(const QString& folder);
    // absoluteSourcePath up to its last "/". Every row of one folder run
    // (folderRun) whose source has a name has this one folder.
    QString sourceFolderPath() const;

    // The n-th candidate for the temporary name of a case-only rename: the
    // absolute source path with the digits of n appended. Where that would
    // pass the bytes the file system takes in a name, the name is first shortened to make
    // room, so that a name validation accepted can also take this step.
    static QString temporaryPathCandidate(const QString& source, int n);

    ComparisonResult compare(const RenamedPathPair& other) const;
    ComparisonResult caseInsensitiveCompare(const RenamedPathPair& other) const;
    ComparisonResult reverseCompare(const RenamedPathPair& other) const;
    ComparisonResult caseInsensitiveReverseCompare(const RenamedPathPair& other) const;
    ComparisonResult compareSize(const RenamedPathPair& other) const;
    ComparisonResult reverseCompareSize(const RenamedPathPair& other) const;
    ComparisonResult compareDateModified(const RenamedPathPair& other) const;
    ComparisonResult reverseCompareDateModified(const RenamedPathPair& other) const;
    ComparisonResult compareDateCreated(const RenamedPathPair& other) const;
    ComparisonResult reverseCompareDateCreated(const RenamedPathPair& other) const;

    QString description() const;

private:
    // No destination, and none of the fields kept of it.
    void dropDestination();
    // Whether anything is at the destination: from the folder's listing
    // where LISTINGS holds it, else looked up.
    bool destinationTaken(FileManager& manager, const QString& absoluteDestination, QStringView destinationName,
        const FileSystemRules& rules, FolderListings* listings) const;

    // What the review reads of every row comes first, in the fewest cache
    // lines: the small fields (all it reads of most rows), then the
    // strings, which it reads only where names meet (the directory only
    // where a folder begins). Its last pass sets the state of freed rows
    // from the first 24 bytes alone.
    std::uint64_t mySourceNameHash;
    std::uint64_t myDestinationNameHash = 0;
    PathPairState myPpsState = PPS_NO_NAME;
    bool myBActualRenaming = false;
    bool myBDestinationInSourceFolder = false;
    bool myBDestinationDotName = false;
    bool myBRegexTimedOut = false;
    int myFolderRun = -1;
    // Paths are far shorter than 2^31 units.
    std::int32_t mySourceNameAt;
    std::int32_t myDestinationNameAt = 0;
    std::int32_t mySourceNameSize;
    std::int32_t myDestinationNameSize = 0;
    bool myBRegexNotTried = false;
    QString myStrRelativeSourcePath;
    QString myStrRelativeDestinationPath;
    QString myStrCurrentDirectoryPath;
    std::optional<QString> myStrNameSetByHand;
    std::optional<NameRefusal> myRefusal;
};

} // namespace velno
