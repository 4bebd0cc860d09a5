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
            myRppcContainer.addRelativeSourcePaths(
                QStringList { lastPathComponent(path) }, stringByDeletingLastPathComponent(path));
        }
    }
}

int FilesRenamer::setDestinationByHand(const QString& component, int index)
{
    RenamedPathPair* pair = myRppcContainer.pathPairAtViewIndex(index);
    if (!pair) {
        return PPS_NO_NAME;
    }
    const PathPairState state = myRppcContainer.setDestinationLastPathComponent(component, index);
    pair->setNameSetByHand(true);
    return state;
}

void FilesRenamer::clearDestinationSetByHand(int index)
{
    if (RenamedPathPair* pair = myRppcContainer.pathPairAtViewIndex(index)) {
        pair->setNameSetByHand(false);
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

int FilesRenamer::runResult() const
{
    int result = PPS_VALID;
    const int count = myRppcContainer.count();
    for (int index = 0; index < count; ++index) {
        result = runResultWithRow(result, pathPairAtIndex(index)->pathPairState());
    }
    return result;
}

} // namespace velno
