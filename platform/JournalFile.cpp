/*
 * Wraps the POSIX calls under a journal whose records are appended in a private folder. FolderLock
 * needs an existing folder, so makeFolder comes first; acquire then checks owner and mode and
 * takes the lock, which lasts as long as the object. AppendFile writes through one descriptor that
 * it owns and closes, while syncData and syncFolder flush a file's contents and the folder's
 * entries separately. Failures come back as values, not exceptions: a message, a null pointer with
 * *error set, false, an empty list or no value.
 */
#include "platform/JournalFile.h"

#include "platform/FileManager.h"
#include "platform/FileNameCodec.h"
#include "platform/PathString.h"

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velno {

using namespace Qt::StringLiterals;

namespace {

// Reads errno, so it must run before any call that could change it, such as the close on a failure
// path.
QString systemError(const QString& what, const QString& path)
{
    return what + u' ' + path + u": "_s + QString::fromLocal8Bit(std::strerror(errno));
}

QString untrustedReason(const struct stat& info, const QString& path)
{
    // Tested first because lstat on Linux reports links with mode 0777, which the last test would
    // describe as writable by others.
    if (S_ISLNK(info.st_mode)) {
        return path + u" is a symbolic link"_s;
    }
    if (info.st_uid != ::geteuid()) {
        return path + u" belongs to another account (user id "_s + QString::number(info.st_uid) + u')';
    }
    // Mode 0775 has the group's write bit and is shown as "0775": the padding restores the leading
    // zero that the octal conversion drops.
    if (info.st_mode & (S_IWGRP | S_IWOTH)) {
        return path + u" may be written by other accounts (mode "_s
            + QString::number(info.st_mode & 07777, 8).rightJustified(4, u'0') + u')';
    }
    return QString();
}

} // namespace

QString journalFolderPath()
{
    QString stateHome = decodeFileName(qgetenv("XDG_STATE_HOME"));
    if (!stateHome.startsWith(u'/')) {
        stateHome = stringByAppendingPathComponent(homeDirectory(), u".local/state"_s);
    }
    return stateHome + u"/velno/journal"_s;
}

QString makeFolder(const QString& path)
{
    const QByteArray encoded = encodeFileName(path);
    // Starting at 1 skips the root slash: "/a/b/c" makes "/a", then "/a/b", and the full path
    // follows below. Results are ignored because mkdir also fails on a parent that exists; one
    // that could not be made shows as the failure of the last mkdir.
    for (qsizetype slash = encoded.indexOf('/', 1); slash != -1; slash = encoded.indexOf('/', slash + 1)) {
        ::mkdir(encoded.left(slash).constData(), 0700);
    }
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST) {
        return systemError(u"cannot make the folder"_s, path);
    }
    // EEXIST also comes back for a plain file, so the type is checked. stat follows links: a link
    // to a folder passes here, but FolderLock::acquire refuses it.
    struct stat info;
    if (::stat(encoded.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return u"not a folder: "_s + path;
    }
    return QString();
}

QString untrustedReason(int fd, const QString& path)
{
    struct stat info;
    return ::fstat(fd, &info) == 0 ? untrustedReason(info, path) : systemError(u"cannot read"_s, path);
}

QString untrustedReason(const QString& path)
{
    struct stat info;
    return ::lstat(encodeFileName(path).constData(), &info) == 0 ? untrustedReason(info, path)
                                                                 : systemError(u"cannot read"_s, path);
}

std::unique_ptr<FolderLock> FolderLock::acquire(const QString& folder, QString* error)
{
    // A flock belongs to the open file description, so a started program inheriting the descriptor
    // would keep the folder locked; O_CLOEXEC prevents that.
    const int fd
        = ::open(encodeFileName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        *error = errno == ELOOP || errno == ENOTDIR ? folder + u" is a symbolic link or not a folder"_s
                                                    : systemError(u"cannot open the folder"_s, folder);
        return nullptr;
    }
    // Examined through the descriptor, so the folder checked is the one locked below even if the
    // path is renamed meanwhile.
    if (QString reason = untrustedReason(fd, folder); !reason.isEmpty()) {
        *error = u"the journal folder is not trusted: "_s + reason;
        ::close(fd);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        *error = errno == EWOULDBLOCK
            ? u"another rename or undo is in progress ("_s + folder + u" is locked)"_s
            : systemError(u"cannot lock"_s, folder);
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<FolderLock>(new FolderLock(fd));
}

// Closing the descriptor also releases the flock; there is no separate unlock.
FolderLock::~FolderLock()
{
    ::close(myFd);
}

bool FolderLock::syncFolder()
{
    return ::fsync(myFd) == 0;
}

std::unique_ptr<AppendFile> AppendFile::createExclusive(const QString& path, QString* error)
{
    const int fd
        = ::open(encodeFileName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = systemError(u"cannot create"_s, path);
        return nullptr;
    }
    return std::unique_ptr<AppendFile>(new AppendFile(fd));
}

std::unique_ptr<AppendFile> AppendFile::openExisting(const QString& path, QString* error)
{
    // Opened for reading as well because the pread below needs it; O_APPEND still sends each write
    // to the end.
    const int fd = ::open(encodeFileName(path).constData(), O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        *error = systemError(u"cannot open"_s, path);
        return nullptr;
    }
    std::unique_ptr<AppendFile> file(new AppendFile(fd));
    struct stat info;
    // Starting as a newline leaves the flag unset for an empty file. With "a\nb" the size is 3,
    // the byte at offset 2 is 'b', and the flag is set.
    char last = '\n';
    if (::fstat(fd, &info) == 0 && info.st_size > 0 && ::pread(fd, &last, 1, info.st_size - 1) == 1) {
        file->myBStartsMidLine = last != '\n';
    }
    return file;
}

AppendFile::~AppendFile()
{
    ::close(myFd);
}

bool AppendFile::append(const QByteArray& bytes)
{
    // The flag is cleared only once the newline is written, so after a failure the next append
    // tries it again.
    if (myBStartsMidLine) {
        if (!writeAll("\n")) {
            return false;
        }
        myBStartsMidLine = false;
    }
    return writeAll(bytes);
}

bool AppendFile::writeAll(const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    // write may take less than asked: if 60 of 100 bytes go out, the next round starts at byte 60
    // with 40 left. On an error, the bytes already written stay in the file.
    while (left > 0) {
        const ssize_t written = ::write(myFd, data, size_t(left));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A write of zero bytes sets no errno, so it is reported as a full disk.
        if (written <= 0) {
            myStrError = QString::fromLocal8Bit(std::strerror(written < 0 ? errno : ENOSPC));
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// Covers the file's contents and size; the name of a newly created file needs
// FolderLock::syncFolder as well.
bool AppendFile::syncData()
{
    if (::fdatasync(myFd) != 0) {
        myStrError = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

// An empty file gives an empty array, distinct from no value. A read error midway discards what
// was read so far.
std::optional<QByteArray> readWholeFile(const QString& path)
{
    const int fd = ::open(encodeFileName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        bytes.append(buffer, got);
    }
    ::close(fd);
    return bytes;
}

QStringList fileNamesInFolder(const QString& folder)
{
    QStringList names;
    DIR* dir = ::opendir(encodeFileName(folder).constData());
    if (!dir) {
        return names;
    }
    // Some file systems report DT_UNKNOWN for their entries, so subfolders can be listed there
    // too, and "." and ".." have to be dropped by name.
    while (const dirent* entry = ::readdir(dir)) {
        // Links too, so that a journal planted as one is seen and refused.
        if (entry->d_type == DT_REG || entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
                names << decodeFileName(entry->d_name);
            }
        }
    }
    ::closedir(dir);
    return names;
}

// Removes a link itself, never its target; a missing file gives false.
bool removeFile(const QString& path)
{
    return ::unlink(encodeFileName(path).constData()) == 0;
}

} // namespace velno
