#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The plain file operations under the rename journal: an exclusive lock on
// its folder, files created exclusively and appended to with every write
// reaching the kernel at once, and the syncs that make them durable. Paths
// are encoded with the file-name codec.
namespace velno {

// $XDG_STATE_HOME/velno/journal, or ~/.local/state/velno/journal where the
// variable is unset or not an absolute path.
QString journalFolderPath();

// Makes the folder and its missing parents (mode 0700). An error message, or
// empty on success.
QString makeFolder(const QString& path);

// Why a journal folder or file (given by an open descriptor) cannot be
// trusted: another account owns it, or its group or others may write to it,
// so it may hold a journal planted to move the user's files. Empty when
// neither holds.
QString untrustedReason(int fd, const QString& path);
// The same for a path; a symbolic link is never followed, and is refused.
QString untrustedReason(const QString& path);

// flock(LOCK_EX) on a folder, held while the object lives. Never waits: a
// second holder is refused, so a run and an undo cannot overlap.
class FolderLock
{
public:
    // The lock, or nullptr with *error set. The folder itself must not be a
    // symbolic link and must be trusted (untrustedReason).
    static std::unique_ptr<FolderLock> acquire(const QString& folder, QString* error);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // fsync of the folder, so a file made in it survives a crash.
    bool syncFolder();

private:
    explicit FolderLock(int fd)
        : myFd(fd)
    { }
    int myFd;
};

// A file written only at its end, each append one write(2).
class AppendFile
{
public:
    // O_EXCL: fails when anything exists at the path.
    static std::unique_ptr<AppendFile> createExclusive(const QString& path, QString* error);
    // Never through a symbolic link. When the file does not end in a newline
    // (a record torn by a crash or a full disk), the first append starts on a
    // fresh line, so the torn one ends and no record is glued to it.
    static std::unique_ptr<AppendFile> openExisting(const QString& path, QString* error);
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // The whole buffer or false (errorString says why).
    bool append(const QByteArray& bytes);
    // fdatasync.
    bool syncData();
    QString errorString() const { return myStrError; }

private:
    explicit AppendFile(int fd)
        : myFd(fd)
    { }
    bool writeAll(const QByteArray& bytes);
    int myFd;
    bool myBStartsMidLine = false;
    QString myStrError;
};

// Never through a symbolic link.
std::optional<QByteArray> readWholeFile(const QString& path);
// Names of the regular files and symbolic links directly in a folder,
// unordered.
QStringList fileNamesInFolder(const QString& folder);
bool removeFile(const QString& path);

} // namespace velno
