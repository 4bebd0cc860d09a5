// FileManager's file-system detection: which file system holds a folder and
// whether its lookups fold case. Everything here only reads.

#include "platform/FileManager.h"

#include "platform/FileNameCodec.h"

#include <QByteArray>
#include <QFile>
#include <QSet>

#include <blkid/blkid.h>

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#ifndef FS_CASEFOLD_FL
#define FS_CASEFOLD_FL 0x40000000
#endif

namespace velno {

namespace {

bool encodedFolder(const QString& path, QByteArray& bytes)
{
    // The system calls that take the result stop at the first NUL, so a path with one inside would
    // be looked up as the shorter path before it. Such a path, like an empty one, is turned down
    // with bytes untouched.
    if (path.isEmpty() || path.contains(QChar(0))) {
        return false;
    }
    bytes = encodeFileName(path);
    return true;
}

// FUSE has one magic number whatever it serves, so it ends up as Other here. fileSystemOfFolder
// reports it through the fuse field instead, and fileSystemKindOfFuseMount looks behind the mount.
FileSystemKind kindOfMagic(std::uint64_t magic)
{
    switch (magic) {
    case EXT4_SUPER_MAGIC: // ext2 and ext3 share it; only ext4 folds
        return FileSystemKind::Ext4;
    case F2FS_SUPER_MAGIC:
        return FileSystemKind::F2fs;
    case EXFAT_SUPER_MAGIC:
        return FileSystemKind::Exfat;
    case MSDOS_SUPER_MAGIC: // vfat and msdos
        return FileSystemKind::Vfat;
    case 0x5346544eu: // "NTFS": the ntfs and ntfs3 drivers
        return FileSystemKind::Ntfs;
    case CIFS_SUPER_MAGIC:
    case SMB2_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
        return FileSystemKind::Smb;
    default:
        return FileSystemKind::Other;
    }
}

// A file-system type as udev, libblkid or a FUSE subtype spells it.
FileSystemKind kindOfTypeName(const QByteArray& type)
{
    if (type == "exfat") {
        return FileSystemKind::Exfat;
    }
    if (type == "vfat" || type == "msdos" || type == "fat") {
        return FileSystemKind::Vfat;
    }
    if (type == "ntfs" || type == "ntfs3" || type == "ntfs-3g") {
        return FileSystemKind::Ntfs;
    }
    return FileSystemKind::Other;
}

// mountinfo writes space, tab, newline and backslash as \ooo.
QByteArray unescapedMountField(const QByteArray& field)
{
    const auto isOctal = [](char c) { return c >= '0' && c <= '7'; };
    QByteArray result;
    result.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // An escape needs three octal digits still inside the field; anything else is copied as it
        // stands. "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a space, and i then skips the three
        // digits.
        if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) && isOctal(field[i + 2])
            && isOctal(field[i + 3])) {
            result.append(char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
            i += 3;
        } else {
            result.append(field[i]);
        }
    }
    return result;
}

// udev's record of a block device, kept under /run/udev/data where udev runs.
QByteArray udevFileSystemType(dev_t device)
{
    // Device 8:17 has its record in b8:17. A record that cannot be opened or lacks the key gives
    // an empty type, which makes kindOfSourceDevice probe the device.
    QFile record(QStringLiteral("/run/udev/data/b%1:%2").arg(major(device)).arg(minor(device)));
    if (!record.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    const QByteArray key = "E:ID_FS_TYPE=";
    for (const QByteArray& line : record.readAll().split('\n')) {
        if (line.startsWith(key)) {
            return line.mid(key.size());
        }
    }
    return QByteArray();
}

// The superblock signature, read from the device itself (needs read access).
QByteArray probedFileSystemType(const QByteArray& devicePath)
{
    blkid_probe probe = blkid_new_probe_from_filename(devicePath.constData());
    if (!probe) {
        return QByteArray();
    }
    blkid_probe_enable_superblocks(probe, 1);
    blkid_probe_set_superblocks_flags(probe, BLKID_SUBLKS_TYPE);
    QByteArray type;
    const char* value = nullptr;
    size_t length = 0;
    // Safe probing returns nonzero when nothing matches or when signatures conflict, and type then
    // stays empty. The value belongs to the probe, so it has to be copied before blkid_free_probe.
    if (blkid_do_safeprobe(probe) == 0 && blkid_probe_lookup_value(probe, "TYPE", &value, &length) == 0) {
        type = QByteArray(value);
    }
    blkid_free_probe(probe);
    return type;
}

FileSystemKind kindOfSourceDevice(const QByteArray& source)
{
    struct stat info;
    // stat follows links, so a name such as /dev/mapper/data reaches its block device. A source
    // that is no block device, such as the host of a network mount, ends here as Other.
    if (!source.startsWith("/dev/") || ::stat(source.constData(), &info) != 0 || !S_ISBLK(info.st_mode)) {
        return FileSystemKind::Other;
    }
    // st_rdev is the number of the device this node stands for; st_dev would name the file system
    // that holds the node.
    QByteArray type = udevFileSystemType(info.st_rdev);
    if (type.isEmpty()) {
        type = probedFileSystemType(source);
    }
    return kindOfTypeName(type);
}

// ASCII letters only: every file system that folds case folds those, while
// some fold nothing else (FAT with a UTF-8 character set).
QByteArray asciiCaseFlipped(const char* name)
{
    QByteArray flipped(name);
    bool changed = false;
    for (char& c : flipped) {
        if (c >= 'a' && c <= 'z') {
            c = char(c - 'a' + 'A');
            changed = true;
        } else if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
            changed = true;
        }
    }
    // "Photo1.JPG" becomes "pHOTO1.jpg". A name without ASCII letters, such as "2024", gives an
    // empty result, since looking it up again would tell nothing about case.
    return changed ? flipped : QByteArray();
}

} // namespace

std::optional<FolderFileSystem> FileManager::fileSystemOfFolder(const QString& folder)
{
    QByteArray bytes;
    if (!encodedFolder(folder, bytes)) {
        return std::nullopt;
    }
    struct stat info;
    struct statfs fileSystem;
    // Both calls follow links, so a link to a folder is described by the folder it leads to.
    if (::stat(bytes.constData(), &info) != 0 || !S_ISDIR(info.st_mode)
        || ::statfs(bytes.constData(), &fileSystem) != 0) {
        return std::nullopt;
    }
    FolderFileSystem result;
    result.device = info.st_dev;
    result.fuse = std::uint64_t(fileSystem.f_type) == FUSE_SUPER_MAGIC;
    result.kind = kindOfMagic(std::uint64_t(fileSystem.f_type));
    // The flag belongs to the single folder, not the mount, and reading it takes an open
    // descriptor. If the open fails, the kind and device are still returned and caseFoldingFlag
    // keeps its initial value.
    if (result.kind == FileSystemKind::Ext4 || result.kind == FileSystemKind::F2fs) {
        const int fd = ::open(bytes.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int flags = 0;
        if (fd >= 0) {
            result.caseFoldingFlag = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_CASEFOLD_FL);
            ::close(fd);
        }
    }
    return result;
}

FileSystemKind FileManager::fileSystemKindOfFuseMount(std::uint64_t device)
{
    QFile mountInfo(QStringLiteral("/proc/self/mountinfo"));
    if (!mountInfo.open(QIODevice::ReadOnly)) {
        return FileSystemKind::Other;
    }
    const QByteArray wanted = QByteArray::number(major(device)) + ':' + QByteArray::number(minor(device));
    // Lines: id parent major:minor root mount-point options [optional…] - type source options
    for (const QByteArray& line : mountInfo.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype separator = fields.indexOf("-");
        // The size test comes first because it guards fields[2], also for the empty piece after
        // the last newline. The optional fields vary in number, so type and source are found by
        // counting from the "-".
        if (fields.size() < 3 || fields[2] != wanted || separator < 0 || separator + 2 >= fields.size()) {
            continue;
        }
        const QByteArray& type = fields[separator + 1];
        if (!type.startsWith("fuse")) {
            continue;
        }
        // The source device is asked before the subtype, as a plain "fuseblk" names no file
        // system.
        const FileSystemKind fromSource = kindOfSourceDevice(unescapedMountField(fields[separator + 2]));
        if (fromSource != FileSystemKind::Other) {
            return fromSource;
        }
        // A subtype, where the mount shows one ("fuseblk.exfat").
        const qsizetype dot = type.indexOf('.');
        // "fuseblk.exfat" leaves "exfat". A subtype that kindOfTypeName does not know ends the
        // search with Other, while a type without a dot lets the next line for the same device be
        // tried.
        if (dot >= 0) {
            return kindOfTypeName(type.mid(dot + 1));
        }
    }
    return FileSystemKind::Other;
}

// Flips the case of a listed name and looks that up: a hit means the folder folds case, a miss
// means it keeps it. std::nullopt means that no entry could settle it, as in an empty folder.
std::optional<bool> FileManager::caseFlippedNameResolves(const QString& folder)
{
    QByteArray bytes;
    if (!encodedFolder(folder, bytes)) {
        return std::nullopt;
    }
    DIR* dir = ::opendir(bytes.constData());
    if (!dir) {
        return std::nullopt;
    }
    // The whole listing is needed before the first lookup. With "a" and "A" both present, looking
    // up "A" succeeds even where case is kept, and "A" may be listed after "a".
    QSet<QByteArray> listed;
    while (const dirent* entry = ::readdir(dir)) {
        listed.insert(QByteArray(entry->d_name));
    }
    std::optional<bool> result;
    for (const QByteArray& name : std::as_const(listed)) {
        const QByteArray flipped = asciiCaseFlipped(name.constData());
        if (flipped.isEmpty()) {
            continue;
        }
        if (listed.contains(flipped)) {
            // Two names that differ in case only: case is kept.
            result = false;
            break;
        }
        struct stat info;
        // Without AT_SYMLINK_NOFOLLOW, a dangling link would fail with ENOENT although its flipped
        // name does resolve.
        if (::fstatat(::dirfd(dir), flipped.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
            result = true;
            break;
        }
        // Only ENOENT shows that the flipped name is absent. After another error, such as a
        // refused permission, the next name is tried.
        if (errno == ENOENT) {
            result = false;
            break;
        }
    }
    ::closedir(dir);
    return result;
}

} // namespace velno
