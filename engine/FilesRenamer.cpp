#include "engine/FilesRenamer.h"

#include "model/RenamedPathPair.h"

namespace velno {

FilesRenamer::FilesRenamer(RenamedPathPairContainerDelegate* delegate)
    : pwRegexp(std::make_unique<PerlWrapper>())
{
    myRppcContainer.setDelegate(delegate);
}

FilesRenamer::FilesRenamer(RenamedPathPairContainerDelegate* delegate, const QString& regexScriptPath)
    : pwRegexp(std::make_unique<PerlWrapper>(regexScriptPath))
{
    myRppcContainer.setDelegate(delegate);
}

FilesRenamer::~FilesRenamer() = default;

int FilesRenamer::countOfAddedPaths() const
{
    return myRppcContainer.count();
}

QString FilesRenamer::relativeSourcePathAtIndex(int index) const
{
    const RenamedPathPair* pair = pathPairAtIndex(index);
    return pair ? pair->relativeSourcePath() : QString();
}

QString FilesRenamer::relativeDestinationPathAtIndex(int index) const
{
    const RenamedPathPair* pair = pathPairAtIndex(index);
    return pair ? pair->relativeDestinationPath() : QString();
}

bool FilesRenamer::actualRenamingAtIndex(int index) const
{
    const RenamedPathPair* pair = pathPairAtIndex(index);
    return pair && pair->actualRenaming();
}

int FilesRenamer::pathPairStateAtIndex(int index) const
{
    const RenamedPathPair* pair = pathPairAtIndex(index);
    return pair ? pair->pathPairState() : PPS_NO_NAME;
}

bool FilesRenamer::setActualRenaming(bool on, int index)
{
    return myRppcContainer.setActualRenaming(on, index);
}

void FilesRenamer::sortPathPairsOrderBy(int sortOrder)
{
    myRppcContainer.sortViewOrderBy(sortOrder);
}

bool FilesRenamer::renameOldPathsToNew()
{
    return myRppcContainer.renameOldPathsToNew();
}

void FilesRenamer::clearRenamedPathPairs()
{
    myRppcContainer.clearRenamedPathPairs();
}

QString FilesRenamer::description() const
{
    return myRppcContainer.description();
}

RenameOutcome FilesRenamer::renameOutcomeAtIndex(int index) const
{
    return myRppcContainer.renameOutcomeAtViewIndex(index);
}

const RenamedPathPair* FilesRenamer::pathPairAtIndex(int index) const
{
    return myRppcContainer.pathPairAtViewIndex(index);
}

} // namespace velno
