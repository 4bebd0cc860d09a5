#include "platform/FolderNames.h"

#include "platform/FileNameCodec.h"

#include <QByteArray>

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace velno {

namespace {

// Names are short: eight bytes at a time, the last eight overlapping.
std::uint64_t hashOfBytes(const char* bytes, std::size_t size)
{
    constexpr std::uint64_t multiplier = 0x9e3779b97f4a7c15ULL;
    std::uint64_t hash = size * multiplier;
    const auto mix = [&hash](std::uint64_t word) {
        hash = (hash ^ word) * multiplier;
        hash ^= hash >> 32;
    };
    if (size < 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes, size);
        mix(word);
        return hash * multiplier;
    }
    std::size_t at = 0;
    for (; at + 8 < size; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + at, 8);
        mix(word);
    }
    std::uint64_t word;
    std::memcpy(&word, bytes + size - 8, 8);
    mix(word);
    return hash * multiplier;
}

// Where a name of HASH goes in TABLE (a power of two long): its first free slot.
template <typename Slot> std::size_t freeSlotOf(const std::vector<Slot>& table, std::uint64_t hash)
{
    const std::size_t mask = table.size() - 1;
    std::size_t slot = std::size_t(hash) & mask;
    while (table[slot].atPlusOne != 0) {
        slot = (slot + 1) & mask;
    }
    return slot;
}

// A name is at most 255 bytes on Linux file systems; a longer one, or one
// of other than ASCII, is encoded as every system call's path is.
template <typename Find> auto findName(QStringView name, Find&& find)
{
    char ascii[256];
    if (name.size() < qsizetype(sizeof ascii) && copyAsciiRun(name, ascii, 1, 0x7F, 0) == name.size()) {
        return find(ascii, std::size_t(name.size()));
    }
    const QByteArray bytes = encodeFileName(name.toString());
    return find(bytes.constData(), std::size_t(bytes.size()));
}

} // namespace

bool FolderNames::contains(QStringView name) const
{
    return typeOf(name).has_value();
}

std::optional<unsigned char> FolderNames::typeOf(QStringView name) const
{
    return findName(name, [this](const char* bytes, std::size_t size) -> std::optional<unsigned char> {
        const char* type = findBytes(bytes, size);
        if (!type) {
            return std::nullopt;
        }
        return static_cast<unsigned char>(*type);
    });
}

std::size_t FolderNames::lengthAt(const char* stored)
{
    return std::size_t(std::uint8_t(stored[0])) | std::size_t(std::uint8_t(stored[1])) << 8;
}

const char* FolderNames::findBytes(const char* bytes, std::size_t size) const
{
    if (mySlots.empty()) {
        return nullptr;
    }
    const std::uint64_t hash = hashOfBytes(bytes, size);
    const auto tag = std::uint32_t(hash >> 32);
    const std::size_t mask = mySlots.size() - 1;
    for (std::size_t at = std::size_t(hash) & mask;; at = (at + 1) & mask) {
        const Slot& slot = mySlots[at];
        if (slot.atPlusOne == 0) {
            return nullptr;
        }
        if (slot.tag == tag) {
            const char* stored = myBytes.data() + slot.atPlusOne - 1;
            if (lengthAt(stored) == size && std::memcmp(stored + 3, bytes, size) == 0) {
                return stored + 2;
            }
        }
    }
}

void FolderNames::insert(const char* bytes, std::size_t size, unsigned char type)
{
    // Kept at most half full.
    if ((myCount + 1) * 2 > mySlots.size()) {
        growTable();
    }
    const std::size_t at = myBytes.size();
    myBytes.push_back(char(size & 0xFF));
    myBytes.push_back(char(size >> 8));
    myBytes.push_back(char(type));
    myBytes.append(bytes, size);
    const std::uint64_t hash = hashOfBytes(bytes, size);
    mySlots[freeSlotOf(mySlots, hash)] = { std::uint32_t(hash >> 32), std::uint32_t(at + 1) };
    ++myCount;
}

void FolderNames::growTable()
{
    std::vector<Slot> table(std::max<std::size_t>(64, mySlots.size() * 2));
    for (const Slot& old : mySlots) {
        if (old.atPlusOne != 0) {
            const char* stored = myBytes.data() + old.atPlusOne - 1;
            table[freeSlotOf(table, hashOfBytes(stored + 3, lengthAt(stored)))] = old;
        }
    }
    mySlots = std::move(table);
}

std::optional<FolderNames> FolderNames::ofFolder(const QString& folder, std::size_t atMost)
{
    if (folder.isEmpty() || folder.contains(QChar(0))) {
        return std::nullopt;
    }
    const QByteArray path = encodeFileName(folder);
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    FolderNames names;
    bool complete = true;
    // The entries straight from the kernel: a directory stream would stat
    // the folder and check its flags first, two calls more per folder.
    alignas(8) char buffer[32768];
    for (;;) {
        const ssize_t got = ::getdents64(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // An error cuts the listing short: it would answer "not there" for
        // names it never reached.
        if (got <= 0) {
            complete = got == 0;
            break;
        }
        for (ssize_t at = 0; at < got && complete;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
                continue;
            }
            const std::size_t length = std::strlen(name);
            // More than the caller would have looked up alone, or a name no
            // length field here holds (no file system gives one).
            if (names.myCount == atMost || length > 0xFFFF || names.myBytes.size() + length + 3 > 0xFFFFFFF0U) {
                complete = false;
            } else {
                names.insert(name, length, entry->d_type);
            }
        }
        if (!complete) {
            break;
        }
    }
    ::close(fd);
    if (!complete) {
        return std::nullopt;
    }
    return names;
}

} // namespace velno
