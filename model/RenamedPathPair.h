#pragma once

#include "model/ComparisonResult.h"
#include "model/PathPairState.h"
#include "model/RenameOutcome.h"

#include <QString>

namespace velno {

// One row of the rename list: an item (its path relative to a directory),
// the new name proposed for it, the validation state and the tick.
class RenamedPathPair
{
public:
    RenamedPathPair(const QString& relativeSourcePath, const QString& directory);

    const QString& relativeSourcePath() const { return myStrRelativeSourcePath; }
    const QString& currentDirectoryPath() const { return myStrCurrentDirectoryPath; }
    QString absoluteSourcePath() const;
    QString sourceLastPathComponent() const;

    PathPairState setDestinationLastPathComponent(const QString& component);
    const QString& relativeDestinationPath() const { return myStrRelativeDestinationPath; }
    // "" when there is no proposal.
    QString absoluteDestinationPath() const;
    void clearDestinationPath();

    bool setActualRenaming(bool on);
    bool actualRenaming() const { return myBActualRenaming; }
    PathPairState pathPairState() const { return myPpsState; }
    void setPathPairStateToInvalidRegrep();
    // Ours: the same state, because the expression ran past the time limit
    // on this row, or (not tried) was given up after it had on others.
    void setPathPairStateToRegexTimedOut(bool tried);
    bool regexTimedOut() const { return myPpsState == PPS_INVALID_REGEXP && myBRegexTimedOut; }
    bool regexNotTried() const { return regexTimedOut() && myBRegexNotTried; }
    void checkAndSetPathPairState();

    bool isFolder() const;
    bool isFile() const { return !isFolder(); }

    bool renameOldPathToNew();
    // The same rename, telling how it ended.
    RenameOutcome renameOldPathToNewWithOutcome();

    // The n-th candidate for the temporary name of a case-only rename: the
    // absolute source path with the digits of n appended. Where that would
    // pass the 255 bytes Linux takes, the name is first shortened to make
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
    QString myStrCurrentDirectoryPath;
    QString myStrRelativeSourcePath;
    QString myStrRelativeDestinationPath;
    bool myBActualRenaming = false;
    PathPairState myPpsState = PPS_NO_NAME;
    bool myBRegexTimedOut = false;
    bool myBRegexNotTried = false;
};

} // namespace velno
