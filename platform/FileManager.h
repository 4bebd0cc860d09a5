#pragma once

#include "platform/FileSystemRules.h"
#include "platform/FolderNames.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace velno {

// Attributes of an entry itself (a symbolic link's own), as the sorts read them.
struct FileAttributes
{
    std::int64_t fileSize = 0;
    // Nanoseconds since the epoch.
    std::int64_t modificationDate = 0;
    // Birth time where the file system records one, else the modification date.
    std::int64_t creationDate = 0;
};

// What tells "the same item under another spelling" from "another item".
struct FileIdentity
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    // Nanoseconds since the epoch; 0 where the file system records no birth time.
    std::int64_t birthTime = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// Whether a move went through, and if not, why.
struct MoveResult
{
    bool moved = true;
    // The errno of the refusal; 0 where no reason is known.
    int error = 0;
};

// What the kernel tells of the file system holding a folder.
struct FolderFileSystem
{
    std::uint64_t device = 0;
    // From the statfs magic; Other for a FUSE mount, whose kind only its
    // source device tells (fileSystemKindOfFuseMount).
    FileSystemKind kind = FileSystemKind::Other;
    bool fuse = false;
    // The folder's case-folding flag (ext4 and F2FS).
    bool caseFoldingFlag = false;
};

// The only code that reads or changes the disk. Every operation is virtual so
// a test can replace the process-wide instance to make a chosen move fail or
// to pretend to be a case-insensitive file system.
//
// Paths are encoded with the file-name codec. An empty path, or one holding
// U+0000 (which the system would read as a shorter path, naming another
// item), names nothing: every operation fails on it.
//
// Packages: Linux has none. A folder counts as a package when its extension
// is one of app, bundle, framework, plugin, kext, pkg, mpkg, rtfd, in any
// letter case, so such folders coming from other systems keep being handled
// as single documents.
class FileManager
{
public:
    virtual ~FileManager();

    static FileManager& defaultManager();

    // Whether anything exists at the path; the entry itself counts, so a
    // dangling symbolic link exists.
    virtual bool fileExistsAtPath(const QString& path);
    // The same, and whether it is a folder; a link to a folder reports a folder.
    // The one-argument form asks this one (isDirectory null), so a fake need
    // override only this.
    virtual bool fileExistsAtPath(const QString& path, bool* isDirectory);

    // Renames a file or a folder with its contents. Never replaces anything at
    // the target, not even an empty folder or a dangling link: fails, changing
    // nothing, when anything exists there. On failure errno holds the reason
    // (EEXIST for an existing target, EINVAL for a path that names nothing);
    // an override may fail leaving errno untouched.
    virtual bool movePath(const QString& source, const QString& destination);
    // movePath, and on failure the errno it left, or 0 where it gave none.
    MoveResult movePathTellingWhy(const QString& source, const QString& destination);
    // movePathTellingWhy(FOLDER + "/" + NAME, FOLDER + "/" + NEW_NAME), for
    // the moves of a run, nearly all of which rename an entry within its
    // folder: the real manager, while a FolderReuse lives, makes neither
    // path. A replacement is asked through movePath with both paths whole.
    MoveResult moveInFolder(const QString& folder, QStringView name, QStringView newName);

    // Every path below a folder, relative to it, at every depth, never
    // descending into a symbolic link met inside the walk. A link given
    // directly lists what it leads to. Each folder's entries come in the
    // natural by-name order, each folder followed at once by its contents.
    // A sub-folder that cannot be listed contributes nothing below it;
    // std::nullopt when the folder itself cannot be listed.
    virtual std::optional<QStringList> subpathsAtPath(const QString& path);
    // The same walk, and for each entry, in *isDirectory, whether it is a
    // folder as fileExistsAtPath(entry, &isDirectory) would report it at the
    // time of the walk (a link to a folder counts as one), taken from the
    // listing itself so that the caller needs no stat per entry.
    virtual std::optional<QStringList> subpathsAtPath(const QString& path, QList<bool>* isDirectory);
    // That walk with each path as stringByAppendingPathComponent(top, path)
    // gives it. The real manager writes them so as it walks (no second
    // string per entry); a replacement is walked through subpathsAtPath and
    // each path joined after. unreadableFoldersOfLastWalk stays below PATH.
    std::optional<QStringList> subpathsAtPathBelowName(
        const QString& path, const QString& top, QList<bool>* isDirectory);
    // The sub-folders the last walk of this manager could not list, as
    // paths below the folder walked.
    const QStringList& unreadableFoldersOfLastWalk() const { return myUnreadableFoldersOfLastWalk; }

    // What fileExistsAtPath(path, &isDirectory) answers of each path, in
    // order: std::nullopt where nothing is there, else whether it is a
    // folder (a link to one counts). The real manager answers a run of
    // consecutive paths in one folder (a shell's `*`) from one listing of
    // it, where the run is long enough to pay; a replacement is asked path
    // by path.
    std::vector<std::optional<bool>> kindsAtPaths(const QStringList& paths);

    // The entries of a folder in one listing, when it holds at most atMost
    // (see FolderNames::ofFolder); std::nullopt also from a replacement
    // manager, which is asked name by name through fileExistsAtPath.
    std::optional<FolderNames> namesInFolder(const QString& folder, std::size_t atMost);

    virtual bool isFilePackageAtPath(const QString& path);

    // Attributes of the entry (traverseLink false) or of what a link leads to.
    virtual std::optional<FileAttributes> fileAttributesAtPath(const QString& path, bool traverseLink);

    // Identity of the entry itself; std::nullopt when nothing is there.
    virtual std::optional<FileIdentity> identityAtPath(const QString& path);
    // What identityAtPath gives for each path, in order. The real manager
    // asks the kernel from up to 8 threads at once for a long list: the
    // answers are independent, and each is a round trip on a network file
    // system. A replacement is asked one path at a time, on this thread.
    std::vector<std::optional<FileIdentity>> identitiesAtPaths(const QStringList& paths);

    // The bytes of a regular file (a link to one is followed), at most
    // maximumSize of them; std::nullopt when it cannot be read or is larger.
    virtual std::optional<QByteArray> contentsAtPath(const QString& path, qsizetype maximumSize);

    // File-system detection, read-only; FileSystemRulesCache asks these once
    // per folder (the first) and once per device (the other two).
    // std::nullopt when the folder cannot be examined.
    virtual std::optional<FolderFileSystem> fileSystemOfFolder(const QString& folder);
    // The kind of the FUSE mount on a device, from the signature of its
    // source device (udev's record, else probing the device where it can be
    // read); Other when nothing tells.
    virtual FileSystemKind fileSystemKindOfFuseMount(std::uint64_t device);
    // Whether the case-flipped spelling of a name the folder lists finds an
    // item that the listing does not hold, that is, whether lookups fold case;
    // std::nullopt when the folder lists no name that tells.
    virtual std::optional<bool> caseFlippedNameResolves(const QString& folder);

private:
    // The real walk, each path below PATH begun with TOP and a slash when
    // TOP is not empty.
    std::optional<QStringList> walk(const QString& path, const QString& top, QList<bool>* isDirectory);

    QStringList myUnreadableFoldersOfLastWalk;

protected:
    // Replaces the process-wide instance; nullptr restores the real one. The
    // caller keeps ownership and must restore before destroying it.
    static void setInstance(FileManager* manager);
};

// While one lives on a thread, a move made there by the real FileManager
// whose two paths name entries of one folder looks both names up in that
// folder, opened once for a row of such moves, instead of walking both
// whole paths from the root: a run's moves come one after another in one
// folder. A run holds one for its length only, as a folder opened earlier
// may have been moved since. A move of an item never changes the path of the
// folder its own move was made in, so a run's own moves never leave the
// folder kept open pointing elsewhere than its path.
class FolderReuse
{
public:
    FolderReuse();
    ~FolderReuse();
    FolderReuse(const FolderReuse&) = delete;
    FolderReuse& operator=(const FolderReuse&) = delete;
};

// Ours: while it lives, the walks of the real FileManager on this thread
// (subpathsAtPath) ask GO_ON at each folder and every few thousand entries,
// and end as soon as it says no, as if the folder could not be read; the
// caller asks GO_ON again to tell the two apart. Lets a walk of a huge tree
// on a worker thread be stopped at once.
class WalkInterruption
{
public:
    explicit WalkInterruption(std::function<bool()> goOn);
    ~WalkInterruption();
    WalkInterruption(const WalkInterruption&) = delete;
    WalkInterruption& operator=(const WalkInterruption&) = delete;

private:
    std::function<bool()> myGoOn;
    const std::function<bool()>* myPrevious;
};

// The user's home directory, absolute: HOME, or where it is unset or not
// absolute, the password database's.
QString homeDirectory();

} // namespace velno
