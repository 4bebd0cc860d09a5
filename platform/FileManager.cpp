#include "platform/FileManager.h"

#include "platform/FileNameCodec.h"
#include "platform/NaturalCompare.h"
#include "platform/NoReplaceMove.h"
#include "platform/PathString.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <typeinfo>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace velno {

namespace {

FileManager* replacement = nullptr;

// The bytes handed to a system call. An empty path or one holding U+0000
// would name something else than asked (the call would stop at the NUL), so
// those are refused.
bool toSystemPath(const QString& path, QByteArray& bytes)
{
    if (path.isEmpty() || path.contains(QChar(0))) {
        return false;
    }
    bytes = encodeFileName(path);
    return true;
}

std::int64_t nanoseconds(const struct statx_timestamp& time)
{
    return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// The same bytes for the calls made once per row (a move, an existence
// test, an identity): a path of ASCII that fits, nearly every one, is
// copied to a buffer on the stack, so that such a call makes no copy on the
// heap.
class SystemPath
{
public:
    explicit SystemPath(QStringView path)
    {
        const qsizetype size = path.size();
        if (size > 0 && size < qsizetype(sizeof myInPlace)
            && copyAsciiRun(path, myInPlace, 1, 0x7F, 0) == size) {
            myInPlace[size] = '\0';
            myBytes = myInPlace;
            return;
        }
        if (toSystemPath(path.toString(), myEncoded)) {
            myBytes = myEncoded.constData();
        }
    }
    SystemPath(const SystemPath&) = delete;
    SystemPath& operator=(const SystemPath&) = delete;

    // nullptr for a path no system call may be given.
    const char* bytes() const { return myBytes; }
    QByteArray encoded() const { return myBytes == myInPlace ? QByteArray(myInPlace) : myEncoded; }

private:
    char myInPlace[512];
    QByteArray myEncoded;
    const char* myBytes = nullptr;
};

// The bytes of a name handed to a system call relative to an open folder,
// or none for a name no entry has ("", ".", "..", or holding a slash) or no
// system call may be given. An ASCII name, nearly every one, is checked
// and copied in one pass.
class SystemName
{
public:
    explicit SystemName(QStringView name)
    {
        const qsizetype size = name.size();
        if (size > 0 && size < qsizetype(sizeof myInPlace)
            && copyAsciiRun(name, myInPlace, 1, 0x7F, u'/') == size) {
            myInPlace[size] = '\0';
            const bool dots = myInPlace[0] == '.' && (size == 1 || (size == 2 && myInPlace[1] == '.'));
            myBytes = dots ? nullptr : myInPlace;
            return;
        }
        if (!name.isEmpty() && !name.contains(u'/') && name != u"." && name != u"..") {
            myPath.emplace(name);
            myBytes = myPath->bytes();
        }
    }
    SystemName(const SystemName&) = delete;
    SystemName& operator=(const SystemName&) = delete;

    const char* bytes() const { return myBytes; }

private:
    char myInPlace[256];
    std::optional<SystemPath> myPath;
    const char* myBytes = nullptr;
};

bool statEntry(const QString& path, bool traverseLink, unsigned int mask, struct statx& result)
{
    const SystemPath bytes(path);
    if (!bytes.bytes()) {
        return false;
    }
    const int flags = AT_NO_AUTOMOUNT | (traverseLink ? 0 : AT_SYMLINK_NOFOLLOW);
    return ::statx(AT_FDCWD, bytes.bytes(), flags, mask, &result) == 0;
}

// --- walk -------------------------------------------------------------------

struct WalkEntry
{
    qsizetype nameStart = 0; // the decoded name, in the folder's names
    qsizetype nameLength = 0;
    QByteArray folderBytes; // the raw name, kept for folders only
    bool isFolder = false;
    bool leadsToFolder = false; // a folder, or a link to one
};

// Where the walk puts what it finds; kinds may be nullptr.
struct WalkOutput
{
    QStringList& paths;
    QList<bool>* kinds;
    QStringList unreadableFolders {};
    // Set when the walk's interruption said stop.
    bool stopped = false;
};

// The interruption of this thread's walks, if any (WalkInterruption).
thread_local const std::function<bool()>* walkGoOn = nullptr;

bool walkStops(WalkOutput& out)
{
    out.stopped = out.stopped || (walkGoOn && !(*walkGoOn)());
    return out.stopped;
}

// Reads the folder open at fd (taking it over), then lists each entry and,
// right after a folder's entry, what lies below it. Links met here are never
// followed: d_type names the entry itself and O_NOFOLLOW guards the open.
// False when the folder cannot be read; a sub-folder that cannot be read
// contributes nothing and the walk goes on.
bool walkFolder(int fd, const QString& prefix, WalkOutput& out)
{
    if (walkStops(out)) {
        ::close(fd);
        return false;
    }
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    std::vector<WalkEntry> entries;
    // Every name of the folder decoded one after another; each entry's path
    // is made only once the folder is sorted, so that the paths lie in
    // memory in the order they are listed (and later read), not in the
    // order the folder happens to give them.
    std::u16string names;
    // A folder of a million entries is asked about now and then.
    constexpr std::size_t entriesBetweenAsks = 4096;
    while (const dirent* entry = ::readdir(dir)) {
        if (entries.size() % entriesBetweenAsks == entriesBetweenAsks - 1 && walkStops(out)) {
            ::closedir(dir);
            return false;
        }
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
            continue;
        }
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info;
            isFolder
                = ::fstatat(::dirfd(dir), name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
        }
        const qsizetype length = qsizetype(std::strlen(name));
        WalkEntry& added = entries.emplace_back();
        added.nameStart = qsizetype(names.size());
        names.resize(names.size() + std::size_t(length));
        added.nameLength = decodeFileNameInto(names.data() + added.nameStart, name, length);
        names.resize(std::size_t(added.nameStart + added.nameLength));
        added.isFolder = isFolder;
        added.leadsToFolder = isFolder;
        if (out.kinds && (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)) {
            // Links and kinds the listing does not tell: what lies at the end decides.
            struct stat info;
            added.leadsToFolder = ::fstatat(::dirfd(dir), name, &info, 0) == 0 && S_ISDIR(info.st_mode);
        }
        if (isFolder) {
            added.folderBytes = QByteArray(name, length);
        }
    }
    // The sort moves small keys, not the entries with their strings, and
    // compares each name's natural sort key, made once, instead of parsing
    // both names at every comparison: its first eight bytes as one number,
    // nearly always enough, then the rest.
    const auto nameOf = [&names](const WalkEntry& entry) {
        return QStringView(names.data() + entry.nameStart, entry.nameLength);
    };
    struct SortKey
    {
        std::uint64_t head; // the key's first bytes, big-endian, zero-padded
        std::size_t index;
    };
    std::vector<SortKey> order;
    order.reserve(entries.size());
    std::string keys;
    keys.reserve(entries.size() * 16);
    // Entry i's key is keys[keyBounds[i], keyBounds[i + 1]).
    std::vector<std::size_t> keyBounds;
    keyBounds.reserve(entries.size() + 1);
    bool allKeyed = true;
    for (std::size_t i = 0; i < entries.size() && allKeyed; ++i) {
        const std::size_t keyStart = keys.size();
        keyBounds.push_back(keyStart);
        allKeyed = appendNaturalSortKey(keys, nameOf(entries[i]));
        std::uint64_t head = 0;
        const std::size_t keyLength = keys.size() - keyStart;
        for (std::size_t k = 0; k < 8; ++k) {
            head = (head << 8) | (k < keyLength ? static_cast<unsigned char>(keys[keyStart + k]) : 0u);
        }
        order.push_back({ head, i });
    }
    keyBounds.push_back(keys.size());
    if (allKeyed) {
        const auto byRest = [&keys, &keyBounds, &entries, &nameOf](std::size_t a, std::size_t b) {
            const std::string_view keyA(keys.data() + keyBounds[a], keyBounds[a + 1] - keyBounds[a]);
            const std::string_view keyB(keys.data() + keyBounds[b], keyBounds[b + 1] - keyBounds[b]);
            const int byKey = keyA.compare(keyB);
            return byKey != 0 ? byKey < 0
                              : nameOf(entries[a]).compare(nameOf(entries[b]), Qt::CaseSensitive) < 0;
        };
        std::sort(order.begin(), order.end(), [&byRest](const SortKey& a, const SortKey& b) {
            return a.head != b.head ? a.head < b.head : byRest(a.index, b.index);
        });
    } else {
        // A name no key stands for: the whole folder by the comparison itself.
        order.clear();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            order.push_back({ 0, i });
        }
        std::sort(order.begin(), order.end(), [&entries, &nameOf](const SortKey& a, const SortKey& b) {
            return naturalCompare(nameOf(entries[a.index]), nameOf(entries[b.index]), Qt::CaseSensitive) < 0;
        });
    }

    for (const SortKey& key : order) {
        const WalkEntry& entry = entries[key.index];
        // Made at its full size and written in place: one allocation and
        // no appends per entry.
        const qsizetype nameStart = prefix.isEmpty() ? 0 : prefix.size() + 1;
        QString relative(nameStart + entry.nameLength, Qt::Uninitialized);
        auto* const units = reinterpret_cast<char16_t*>(relative.data());
        if (nameStart > 0) {
            std::copy_n(reinterpret_cast<const char16_t*>(prefix.constData()), prefix.size(), units);
            units[prefix.size()] = u'/';
        }
        std::copy_n(names.data() + entry.nameStart, entry.nameLength, units + nameStart);
        out.paths.append(relative);
        if (out.kinds) {
            out.kinds->append(entry.leadsToFolder);
        }
        if (entry.isFolder) {
            const int child = ::openat(
                ::dirfd(dir), entry.folderBytes.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0 || !walkFolder(child, relative, out)) {
                if (out.stopped) {
                    ::closedir(dir);
                    return false;
                }
                out.unreadableFolders.append(relative);
            }
        }
    }
    ::closedir(dir);
    return true;
}

} // namespace

namespace detail {

bool moveWithoutNoReplaceFlag(const QByteArray& source, const QByteArray& destination)
{
    struct stat info;
    if (::lstat(source.constData(), &info) != 0) {
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        if (::link(source.constData(), destination.constData()) == 0) {
            if (::unlink(source.constData()) == 0) {
                return true;
            }
            // Keep the item under its old name only, and the reason the
            // unlink gave.
            const int reason = errno;
            ::unlink(destination.constData());
            errno = reason;
            return false;
        }
        // Only where no hard link can be made here (none on this file system,
        // the link count at its limit, or links forbidden to this user) does
        // the checked rename below stand in; EEXIST and the rest are failures.
        if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) {
            return false;
        }
    }
    if (::lstat(destination.constData(), &info) == 0) {
        errno = EEXIST;
        return false;
    }
    if (errno != ENOENT) {
        return false;
    }
    return ::rename(source.constData(), destination.constData()) == 0;
}

} // namespace detail

FileManager::~FileManager() = default;

FileManager& FileManager::defaultManager()
{
    static FileManager real;
    return replacement ? *replacement : real;
}

void FileManager::setInstance(FileManager* manager)
{
    replacement = manager;
}

bool FileManager::fileExistsAtPath(const QString& path)
{
    return fileExistsAtPath(path, nullptr);
}

bool FileManager::fileExistsAtPath(const QString& path, bool* isDirectory)
{
    if (isDirectory) {
        *isDirectory = false;
    }
    const SystemPath bytes(path);
    struct stat info;
    if (!bytes.bytes() || ::lstat(bytes.bytes(), &info) != 0) {
        return false;
    }
    if (isDirectory) {
        if (S_ISDIR(info.st_mode)) {
            *isDirectory = true;
        } else if (S_ISLNK(info.st_mode)) {
            struct stat target;
            *isDirectory = ::stat(bytes.bytes(), &target) == 0 && S_ISDIR(target.st_mode);
        }
    }
    return true;
}

namespace {

// The folder kept open for the moves of a FolderReuse.
struct ReusedFolder
{
    int holders = 0;
    bool opened = false;
    QString path;
    int fd = -1;

    void close()
    {
        if (fd >= 0) {
            ::close(fd);
        }
        fd = -1;
        opened = false;
        path.clear();
    }
};

thread_local ReusedFolder reusedFolder;

// Where the name begins that both paths give an entry of one folder, or
// 0 where their folders differ (or either has none but the root).
qsizetype sharedFolderNameAt(const QString& source, const QString& destination)
{
    const qsizetype nameAt = afterLastSlash(source);
    if (nameAt <= 1 || afterLastSlash(destination) != nameAt
        || QStringView(destination).first(nameAt - 1) != QStringView(source).first(nameAt - 1)) {
        return 0;
    }
    return nameAt;
}

void openReusedFolder(QString folder)
{
    reusedFolder.close();
    reusedFolder.opened = true;
    reusedFolder.path = std::move(folder);
    const SystemPath bytes(reusedFolder.path);
    reusedFolder.fd = bytes.bytes() ? ::open(bytes.bytes(), O_PATH | O_DIRECTORY | O_CLOEXEC) : -1;
}

// The open folder, opened now where it is another than the last one; -1
// when it cannot be opened (the move then names the whole paths).
int reusedFolderAt(QStringView folder)
{
    if (!reusedFolder.opened || reusedFolder.path != folder) {
        openReusedFolder(folder.toString());
    }
    return reusedFolder.fd;
}

// The same for a folder string the caller hands again for every move in
// that folder: kept shared, it is told apart from the open one by its data.
int reusedFolderAt(const QString& folder)
{
    const bool same = reusedFolder.opened && reusedFolder.path.size() == folder.size()
        && (reusedFolder.path.constData() == folder.constData() || reusedFolder.path == folder);
    if (!same) {
        openReusedFolder(folder);
    }
    return reusedFolder.fd;
}

// FOLDER + "/" + NAME, as it is.
QString entryPath(const QString& folder, QStringView name)
{
    QString path(folder.size() + 1 + name.size(), Qt::Uninitialized);
    QChar* out = std::copy_n(folder.constData(), folder.size(), path.data());
    *out++ = u'/';
    std::copy_n(name.data(), name.size(), out);
    return path;
}

} // namespace

FolderReuse::FolderReuse()
{
    ++reusedFolder.holders;
}

FolderReuse::~FolderReuse()
{
    if (--reusedFolder.holders == 0) {
        reusedFolder.close();
    }
}

bool FileManager::movePath(const QString& source, const QString& destination)
{
    if (reusedFolder.holders > 0) {
        if (const qsizetype nameAt = sharedFolderNameAt(source, destination); nameAt > 0) {
            // The names are checked before the folder is opened: "", "." and
            // ".." are no entry's name, and take the whole paths.
            const SystemName from(QStringView(source).sliced(nameAt));
            const SystemName to(QStringView(destination).sliced(nameAt));
            const int folder
                = from.bytes() && to.bytes() ? reusedFolderAt(QStringView(source).first(nameAt - 1)) : -1;
            if (folder >= 0) {
                if (::renameat2(folder, from.bytes(), folder, to.bytes(), RENAME_NOREPLACE) == 0) {
                    return true;
                }
                // The whole paths are tried again below, then the fallback.
                if (errno != EINVAL && errno != ENOSYS) {
                    return false;
                }
            }
        }
    }
    const SystemPath from(source);
    const SystemPath to(destination);
    if (!from.bytes() || !to.bytes()) {
        errno = EINVAL;
        return false;
    }
    if (::renameat2(AT_FDCWD, from.bytes(), AT_FDCWD, to.bytes(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // EINVAL also means "a folder into itself"; the fallback fails on that too.
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    return detail::moveWithoutNoReplaceFlag(from.encoded(), to.encoded());
}

MoveResult FileManager::movePathTellingWhy(const QString& source, const QString& destination)
{
    // Cleared first, so that an override failing without a system call
    // leaves no earlier call's reason behind.
    errno = 0;
    if (movePath(source, destination)) {
        return {};
    }
    return { false, errno };
}

MoveResult FileManager::moveInFolder(const QString& folder, QStringView name, QStringView newName)
{
    if (typeid(*this) == typeid(FileManager) && reusedFolder.holders > 0 && !folder.isEmpty()) {
        const SystemName from(name);
        const SystemName to(newName);
        const int fd = from.bytes() && to.bytes() ? reusedFolderAt(folder) : -1;
        if (fd >= 0) {
            if (::renameat2(fd, from.bytes(), fd, to.bytes(), RENAME_NOREPLACE) == 0) {
                return {};
            }
            // The whole paths are tried again below, then the fallback.
            if (errno != EINVAL && errno != ENOSYS) {
                return { false, errno };
            }
        }
    }
    return movePathTellingWhy(entryPath(folder, name), entryPath(folder, newName));
}

std::optional<QStringList> FileManager::subpathsAtPath(const QString& path)
{
    return subpathsAtPath(path, nullptr);
}

std::optional<QStringList> FileManager::subpathsAtPath(const QString& path, QList<bool>* isDirectory)
{
    return walk(path, QString(), isDirectory);
}

std::optional<QStringList> FileManager::subpathsAtPathBelowName(
    const QString& path, const QString& top, QList<bool>* isDirectory)
{
    // A top that the join would change (empty, or "/") takes the join.
    if (typeid(*this) == typeid(FileManager) && !top.isEmpty() && top.back() != QLatin1Char('/')) {
        return walk(path, top, isDirectory);
    }
    std::optional<QStringList> listing = subpathsAtPath(path, isDirectory);
    if (listing) {
        for (QString& entry : *listing) {
            entry = stringByAppendingPathComponent(top, entry);
        }
    }
    return listing;
}

std::optional<QStringList> FileManager::walk(
    const QString& path, const QString& top, QList<bool>* isDirectory)
{
    myUnreadableFoldersOfLastWalk.clear();
    if (isDirectory) {
        isDirectory->clear();
    }
    QByteArray bytes;
    if (!toSystemPath(path, bytes)) {
        return std::nullopt;
    }
    // The folder given may be a link: the user chose it, so it is followed.
    const int fd = ::open(bytes.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    QStringList result;
    WalkOutput out { result, isDirectory };
    const bool walked = walkFolder(fd, top, out);
    if (!out.stopped) {
        myUnreadableFoldersOfLastWalk = std::move(out.unreadableFolders);
        if (!top.isEmpty()) {
            // Told below the folder walked, as ever.
            for (QString& unreadable : myUnreadableFoldersOfLastWalk) {
                unreadable.remove(0, top.size() + 1);
            }
        }
    }
    if (!walked) {
        if (isDirectory) {
            isDirectory->clear();
        }
        return std::nullopt;
    }
    return result;
}

WalkInterruption::WalkInterruption(std::function<bool()> goOn)
    : myGoOn(std::move(goOn))
    , myPrevious(walkGoOn)
{
    walkGoOn = &myGoOn;
}

WalkInterruption::~WalkInterruption()
{
    walkGoOn = myPrevious;
}

bool FileManager::isFilePackageAtPath(const QString& path)
{
    static const QLatin1String extensions[] = { QLatin1String("app"), QLatin1String("bundle"),
        QLatin1String("framework"), QLatin1String("plugin"), QLatin1String("kext"), QLatin1String("pkg"),
        QLatin1String("mpkg"), QLatin1String("rtfd") };
    const QString extension = pathExtension(path);
    const bool known = std::any_of(std::begin(extensions), std::end(extensions),
        [&](QLatin1String e) { return extension.compare(e, Qt::CaseInsensitive) == 0; });
    bool isDirectory = false;
    return known && fileExistsAtPath(path, &isDirectory) && isDirectory;
}

std::vector<std::optional<bool>> FileManager::kindsAtPaths(const QStringList& paths)
{
    std::vector<std::optional<bool>> kinds(std::size_t(paths.size()));
    const auto alone = [&](qsizetype i) {
        bool isDirectory = false;
        if (fileExistsAtPath(paths[i], &isDirectory)) {
            kinds[std::size_t(i)] = isDirectory;
        }
    };
    const auto plainName = [](QStringView name) { return !name.isEmpty() && name != u"." && name != u".."; };
    const bool real = typeid(*this) == typeid(FileManager);
    qsizetype i = 0;
    while (i < paths.size()) {
        const QString& first = paths[i];
        const qsizetype nameAt = afterLastSlash(first);
        qsizetype end = i + 1;
        if (real && nameAt > 1 && plainName(QStringView(first).sliced(nameAt))) {
            while (end < paths.size() && afterLastSlash(paths[end]) == nameAt
                && QStringView(paths[end]).first(nameAt) == QStringView(first).first(nameAt)) {
                ++end;
            }
        }
        const std::size_t atMost = FolderNames::mostEntriesWorthListing(std::size_t(end - i));
        const std::optional<FolderNames> names
            = atMost > 0 ? FolderNames::ofFolder(first.first(nameAt - 1), atMost) : std::nullopt;
        if (!names) {
            for (; i < end; ++i) {
                alone(i);
            }
            continue;
        }
        // The first path the listing names is also looked up alone: in a
        // folder that can be read but not searched, a look-up finds nothing
        // that the listing names, and then each is looked up alone.
        bool confirmed = false;
        for (; i < end; ++i) {
            const QStringView name = QStringView(paths[i]).sliced(nameAt);
            if (!plainName(name)) {
                alone(i);
                continue;
            }
            const std::optional<unsigned char> type = names->typeOf(name);
            if (!type) {
                continue;
            }
            if (!confirmed) {
                alone(i);
                confirmed = true;
                if (!kinds[std::size_t(i)]) {
                    for (++i; i < end; ++i) {
                        alone(i);
                    }
                    break;
                }
            } else if (*type == DT_LNK || *type == DT_UNKNOWN) {
                // What lies at the end of a link decides, as it does alone.
                alone(i);
            } else {
                kinds[std::size_t(i)] = *type == DT_DIR;
            }
        }
    }
    return kinds;
}

std::optional<FolderNames> FileManager::namesInFolder(const QString& folder, std::size_t atMost)
{
    if (typeid(*this) != typeid(FileManager)) {
        return std::nullopt;
    }
    return FolderNames::ofFolder(folder, atMost);
}

std::optional<FileAttributes> FileManager::fileAttributesAtPath(const QString& path, bool traverseLink)
{
    struct statx info;
    if (!statEntry(path, traverseLink, STATX_SIZE | STATX_MTIME | STATX_BTIME, info)) {
        return std::nullopt;
    }
    FileAttributes attributes;
    attributes.fileSize = std::int64_t(info.stx_size);
    attributes.modificationDate = nanoseconds(info.stx_mtime);
    attributes.creationDate
        = (info.stx_mask & STATX_BTIME) ? nanoseconds(info.stx_btime) : attributes.modificationDate;
    return attributes;
}

namespace {

FileIdentity identityOf(const struct statx& info)
{
    FileIdentity identity;
    identity.device = ::makedev(info.stx_dev_major, info.stx_dev_minor);
    identity.inode = info.stx_ino;
    identity.birthTime = (info.stx_mask & STATX_BTIME) ? nanoseconds(info.stx_btime) : 0;
    return identity;
}

constexpr unsigned int identityMask = STATX_INO | STATX_BTIME;

std::optional<FileIdentity> identityOfEntry(const QString& path)
{
    struct statx info;
    if (!statEntry(path, false, identityMask, info)) {
        return std::nullopt;
    }
    return identityOf(info);
}

// Identities of a stretch of paths. Paths of one folder come one after the
// other, so the folder is opened once and each entry looked up in it by
// name: the kernel then walks one component per entry instead of the whole
// path. The answer is the same; a path whose folder cannot be opened so is
// asked in full.
void fillIdentities(const QStringList& paths, qsizetype begin, qsizetype end,
    std::vector<std::optional<FileIdentity>>& identities)
{
    int folder = -1;
    // The folder last opened, or tried: one that cannot be opened is not
    // tried again for each of its entries.
    std::optional<QStringView> folderPath;
    for (qsizetype i = begin; i < end; ++i) {
        const QString& path = paths[i];
        const qsizetype slash = path.lastIndexOf(u'/');
        const QStringView name = QStringView(path).sliced(slash + 1);
        if (slash < 0 || name.isEmpty() || name == u"." || name == u"..") {
            identities[std::size_t(i)] = identityOfEntry(path);
            continue;
        }
        // The root's entries have "/" for their folder.
        const QStringView parent = QStringView(path).first(std::max<qsizetype>(slash, 1));
        if (!folderPath || parent != *folderPath) {
            if (folder >= 0) {
                ::close(folder);
            }
            const SystemPath bytes(parent);
            folder = bytes.bytes() ? ::open(bytes.bytes(), O_PATH | O_DIRECTORY | O_CLOEXEC) : -1;
            folderPath = parent;
        }
        const SystemPath entry(name);
        struct statx info;
        if (folder < 0 || !entry.bytes()) {
            identities[std::size_t(i)] = identityOfEntry(path);
        } else if (::statx(folder, entry.bytes(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, identityMask, &info)
            == 0) {
            identities[std::size_t(i)] = identityOf(info);
        }
    }
    if (folder >= 0) {
        ::close(folder);
    }
}

} // namespace

std::optional<FileIdentity> FileManager::identityAtPath(const QString& path)
{
    return identityOfEntry(path);
}

std::vector<std::optional<FileIdentity>> FileManager::identitiesAtPaths(const QStringList& paths)
{
    std::vector<std::optional<FileIdentity>> identities(std::size_t(paths.size()));
    // Below this many a thread costs more than it saves on a local disk.
    constexpr qsizetype pathsPerThread = 4096;
    constexpr qsizetype mostThreads = 8;
    const qsizetype threads = std::min({ mostThreads, paths.size() / pathsPerThread,
        qsizetype(std::max(1u, std::thread::hardware_concurrency())) });
    if (typeid(*this) != typeid(FileManager)) {
        for (qsizetype i = 0; i < paths.size(); ++i) {
            identities[std::size_t(i)] = identityAtPath(paths[i]);
        }
        return identities;
    }
    if (threads < 2) {
        fillIdentities(paths, 0, paths.size(), identities);
        return identities;
    }
    // Each thread fills its own stretch; nothing else is shared but the
    // paths, which are only read.
    std::vector<std::thread> helpers;
    const qsizetype stretch = (paths.size() + threads - 1) / threads;
    for (qsizetype t = 1; t < threads; ++t) {
        helpers.emplace_back(fillIdentities, std::cref(paths), t * stretch,
            std::min(paths.size(), (t + 1) * stretch), std::ref(identities));
    }
    fillIdentities(paths, 0, stretch, identities);
    for (std::thread& helper : helpers) {
        helper.join();
    }
    return identities;
}

std::optional<QByteArray> FileManager::contentsAtPath(const QString& path, qsizetype maximumSize)
{
    QByteArray bytes;
    if (!toSystemPath(path, bytes)) {
        return std::nullopt;
    }
    const int fd = ::open(bytes.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat info;
    std::optional<QByteArray> contents;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= maximumSize) {
        QByteArray data;
        data.resize(qsizetype(info.st_size));
        qsizetype filled = 0;
        bool failed = false;
        // A file that grows while it is read is cut at the size it had; one
        // that shrinks ends at its new end.
        while (filled < data.size()) {
            const ssize_t got = ::read(fd, data.data() + filled, std::size_t(data.size() - filled));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                failed = got < 0;
                break;
            }
            filled += got;
        }
        if (!failed) {
            data.truncate(filled);
            contents = data;
        }
    }
    ::close(fd);
    return contents;
}

QString homeDirectory()
{
    // Where HOME is unset or not absolute, the password database says: a
    // home of "/" would put the user's folders at the root.
    QString home = decodeFileName(qgetenv("HOME"));
    if (!home.startsWith(u'/')) {
        const passwd* entry = ::getpwuid(::geteuid());
        home = entry && entry->pw_dir ? decodeFileName(entry->pw_dir) : QString();
    }
    if (!home.startsWith(u'/')) {
        return QDir::rootPath();
    }
    while (home.size() > 1 && home.endsWith(u'/')) {
        home.chop(1);
    }
    return home;
}

} // namespace velno
