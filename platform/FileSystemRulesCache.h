#pragma once

#include "platform/FileSystemRules.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <cstdint>

namespace velno {

// The naming rules of the folders of one preview. The file system of each
// device is worked out once (its kind, and for the kinds whose case folding
// depends on the mount, a read-only lookup that confirms it); each folder
// costs one stat, for its device and, on ext4 and F2FS, its case-folding
// flag. Asks the FileManager, so a test can pretend any file system.
class FileSystemRulesCache
{
public:
    // The rules for names inside a folder (absolute). A folder that cannot
    // be examined keeps the usual rules.
    const FileSystemRules& rulesForFolder(QStringView folder);
    // The same for the folder holding a path's last component.
    const FileSystemRules& rulesForFolderOf(QStringView path);
    // Forgets every folder and device, so the next preview looks again.
    void clear();

private:
    struct Device
    {
        FileSystemKind kind = FileSystemKind::Other;
        bool caseInsensitive = false;
    };

    FileSystemRules lookUp(const QString& folder);

    QHash<QString, FileSystemRules> myFolders;
    QHash<std::uint64_t, Device> myDevices;
    // Rows come folder by folder: the last answer spares the hash.
    QString myLastFolder;
    FileSystemRules myLastRules;
};

} // namespace velno
