#include "platform/FileSystemRulesCache.h"

#include "platform/FileManager.h"
#include "platform/PathString.h"

namespace velno {

namespace {

// Where a lookup cannot tell (no name with a letter to flip): exFAT and FAT
// always fold, Windows shares nearly always do, NTFS mounted on Linux keeps
// case unless told otherwise.
bool foldsByDefault(FileSystemKind kind)
{
    return kind == FileSystemKind::Exfat || kind == FileSystemKind::Vfat || kind == FileSystemKind::Smb;
}

bool foldingDependsOnMount(FileSystemKind kind)
{
    return kind == FileSystemKind::Exfat || kind == FileSystemKind::Vfat || kind == FileSystemKind::Ntfs
        || kind == FileSystemKind::Smb;
}

} // namespace

const FileSystemRules& FileSystemRulesCache::rulesForFolder(QStringView folder)
{
    // Compared as a view: a row of the folder just seen costs no string.
    if (myLastFolder.isNull() || folder != myLastFolder) {
        myLastFolder = folder.toString();
        const auto known = myFolders.constFind(myLastFolder);
        myLastRules
            = known != myFolders.cend() ? *known : *myFolders.insert(myLastFolder, lookUp(myLastFolder));
    }
    return myLastRules;
}

const FileSystemRules& FileSystemRulesCache::rulesForFolderOf(QStringView path)
{
    const qsizetype slash = afterLastSlash(path) - 1;
    // "/name" lies in "/"; a path without a folder part has none to examine.
    return rulesForFolder(slash < 0 ? QStringView() : path.first(slash == 0 ? 1 : slash));
}

void FileSystemRulesCache::clear()
{
    myFolders.clear();
    myDevices.clear();
    myLastFolder = QString();
    myLastRules = FileSystemRules();
}

FileSystemRules FileSystemRulesCache::lookUp(const QString& folder)
{
    FileManager& manager = FileManager::defaultManager();
    const std::optional<FolderFileSystem> found = manager.fileSystemOfFolder(folder);
    if (!found) {
        return FileSystemRules();
    }
    auto device = myDevices.find(found->device);
    if (device == myDevices.end()) {
        Device added;
        added.kind = found->fuse ? manager.fileSystemKindOfFuseMount(found->device) : found->kind;
        if (foldingDependsOnMount(added.kind)) {
            added.caseInsensitive
                = manager.caseFlippedNameResolves(folder).value_or(foldsByDefault(added.kind));
        }
        device = myDevices.insert(found->device, added);
    }
    const bool perFolder = device->kind == FileSystemKind::Ext4 || device->kind == FileSystemKind::F2fs;
    return FileSystemRules(device->kind, perFolder ? found->caseFoldingFlag : device->caseInsensitive);
}

} // namespace velno
