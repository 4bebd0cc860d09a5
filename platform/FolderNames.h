#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velno {

// The entry names of one folder as it listed them at one moment, for asking
// whether a name is among them without a look-up on disk for each: a
// preview tests every new name of a big folder this way with one pass over
// its listing. Names compare as bytes, as a file system that keeps letter
// case compares them; a folder of one that folds case (or otherwise
// compares names as other than bytes) must not be asked this way.
class FolderNames
{
public:
    // NAME as the engine spells it (decoded with the file-name codec).
    bool contains(QStringView name) const;
    // The entry's type as the listing gave it (a DT_ value of dirent.h,
    // DT_UNKNOWN where the file system does not tell), or std::nullopt
    // when NAME is no entry.
    std::optional<unsigned char> typeOf(QStringView name) const;

    // Lists the folder, "." and ".." aside, when it holds at most atMost
    // entries; std::nullopt when it cannot be read (not found, not a
    // folder, not readable) or holds more. The folder's path is followed as
    // a look-up of a path inside it follows it, links included.
    static std::optional<FolderNames> ofFolder(const QString& folder, std::size_t atMost);

    std::size_t size() const { return myCount; }

    // How many entries a folder may list for one listing to cost less than
    // LOOKUPS look-ups of names in it (reading an entry costs a fraction of
    // a look-up, so up to three a name still pay), or 0 where so few
    // look-ups cost less than a listing's own calls.
    static std::size_t mostEntriesWorthListing(std::size_t lookUps)
    {
        return lookUps < 32 ? 0 : lookUps * 3 + 128;
    }

private:
    // Where the entry's type is stored, or nullptr for no entry.
    const char* findBytes(const char* bytes, std::size_t size) const;
    void insert(const char* bytes, std::size_t size, unsigned char type);
    void growTable();
    // The length of the name stored at STORED (see myBytes).
    static std::size_t lengthAt(const char* stored);

    // Every name, each after its length in two bytes and its type in one.
    std::string myBytes;
    // Open addressing; a slot holds the hash's high half and where its name
    // begins in myBytes, plus one (0: free).
    struct Slot
    {
        std::uint32_t tag;
        std::uint32_t atPlusOne;
    };
    std::vector<Slot> mySlots;
    std::size_t myCount = 0;
};

} // namespace velno
