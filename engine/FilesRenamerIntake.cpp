#include "engine/FilesRenamer.h"

#include "platform/FileManager.h"
#include "platform/PathString.h"

#include <algorithm>

namespace velno {

namespace {

bool isHiddenName(QStringView name)
{
    return name.startsWith(QLatin1Char('.'));
}

// The index of the first entry after `index` that does not lie inside the
// entry at `index`. The "/" matters: X.app2 after X.app is not inside it.
qsizetype indexPastContents(const QStringList& entries, qsizetype index)
{
    const QString prefix = entries[index] + QLatin1Char('/');
    qsizetype next = index + 1;
    while (next < entries.size() && entries[next].startsWith(prefix)) {
        ++next;
    }
    return next;
}

} // namespace

void FilesRenamer::addAbsoluteSourcePaths(const QStringList& paths)
{
    myIntakeSkips = IntakeSkips();
    FileManager& fileManager = FileManager::defaultManager();
    // Files of one folder given one after another (a shell's `*`) go to the
    // list together, each as if it came alone.
    QStringList names;
    QString namesFolder;
    const auto addNames = [&] {
        if (!names.isEmpty()) {
            myRppcContainer.addEachRelativeSourcePath(names, namesFolder);
            names.clear();
        }
    };
    // Asked of all at once: a shell's `*` over a big folder is answered
    // from one listing of it.
    const std::vector<std::optional<bool>> kinds = fileManager.kindsAtPaths(paths);
    for (qsizetype at = 0; at < paths.size(); ++at) {
        const QString& path = paths[at];
        // How many items there are is known only at the end of the walks.
        if (!goingOn(0, 0)) {
            throw WorkStopped();
        }
        const bool exists = kinds[std::size_t(at)].has_value();
        const bool isDirectory = exists && *kinds[std::size_t(at)];
        // A package counts as a file throughout the intake.
        if (!exists || !isDirectory || fileManager.isFilePackageAtPath(path)) {
            // Files only when they are asked for, and never a hidden one;
            // consecutive files of one folder go to the list together.
            QString name = lastPathComponent(path);
            if (!myBAddingFiles) {
                continue;
            }
            if (isHiddenName(name)) {
                myIntakeSkips.hidden << path;
                continue;
            }
            QString folder = stringByDeletingLastPathComponent(path);
            if (!names.isEmpty() && folder != namesFolder) {
                addNames();
            }
            if (names.isEmpty()) {
                namesFolder = std::move(folder);
            }
            names.append(std::move(name));
        } else {
            addNames();
            addAbsoluteSourceFolderPath(path);
        }
    }
    addNames();
}

void FilesRenamer::addAbsoluteSourceFolderPath(const QString& path)
{
    const QString name = lastPathComponent(path);
    if (isHiddenName(name)) {
        myIntakeSkips.hidden << path;
        return;
    }
    // Every pair of the batch is relative to the folder's parent, so each
    // relative path begins with the folder's own name.
    const QString directory = stringByDeletingLastPathComponent(path);
    QStringList batch;
    if (myBAddingFolders) {
        batch.append(name);
    }
    if (myBRecursingFolder) {
        FileManager& fileManager = FileManager::defaultManager();
        // The walk tells which entries are folders, which spares a stat per
        // entry; a replaced file manager that does not tell is asked per entry.
        QList<bool> folders;
        std::optional<QStringList> listing;
        {
            std::optional<WalkInterruption> interruption;
            if (myProgress) {
                interruption.emplace([this] { return goingOn(0, 0); });
            }
            // Each entry comes as a relative path of the batch, the
            // folder's name in front.
            listing = fileManager.subpathsAtPathBelowName(path, name, &folders);
        }
        if (!goingOn(0, 0)) {
            throw WorkStopped();
        }
        if (!listing) {
            myIntakeSkips.unreadable << path;
        }
        // One below a hidden folder would never have been taken in.
        for (const QString& unreadable : fileManager.unreadableFoldersOfLastWalk()) {
            const QStringList components = unreadable.split(QLatin1Char('/'));
            if (std::none_of(components.cbegin(), components.cend(), isHiddenName)) {
                ++myIntakeSkips.unreadableInWalks;
            }
        }
        const QStringList entries = listing.value_or(QStringList());
        const bool kindsKnown = folders.size() == entries.size();
        batch.reserve(batch.size() + entries.size());
        qsizetype index = 0;
        int looked = 0;
        while (index < entries.size()) {
            reportProgress(looked++, 0);
            const QString& entry = entries[index];
            // Tested before the disk is asked: a hidden entry is skipped
            // whatever it is, so its stat would be wasted.
            if (isHiddenName(lastPathComponentView(entry))) {
                index = indexPastContents(entries, index);
                continue;
            }
            const QString& relative = entry;
            bool isDirectory = kindsKnown && folders[index];
            if (!kindsKnown) {
                fileManager.fileExistsAtPath(
                    stringByAppendingPathComponent(directory, relative), &isDirectory);
            }
            if (!isDirectory) {
                if (myBAddingFiles) {
                    batch.append(relative);
                }
                ++index;
            } else if (fileManager.isFilePackageAtPath(stringByAppendingPathComponent(directory, relative))) {
                if (myBAddingFiles) {
                    batch.append(relative);
                }
                index = indexPastContents(entries, index);
            } else {
                if (myBAddingFolders) {
                    batch.append(relative);
                }
                ++index;
            }
        }
    }
    myRppcContainer.addRelativeSourcePaths(batch, directory);
}

} // namespace velno
