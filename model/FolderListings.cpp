#include "model/FolderListings.h"

#include "platform/FileManager.h"
#include "platform/PathString.h"

namespace velno {

FolderListings::FolderListings(std::vector<int> rowsInRun)
    : myRowsInRun(std::move(rowsInRun))
    , myListingOfRun(myRowsInRun.size(), kNotYet)
{ }

std::optional<bool> FolderListings::holds(int run, const QString& path, QStringView name)
{
    if (run < 0 || std::size_t(run) >= myListingOfRun.size()) {
        return std::nullopt;
    }
    std::int32_t listing = myListingOfRun[std::size_t(run)];
    if (listing == kNotYet) {
        listing = listingOf(run, path);
        myListingOfRun[std::size_t(run)] = listing;
    }
    if (listing == kAlone) {
        return std::nullopt;
    }
    return myListings[std::size_t(listing)].contains(name);
}

std::int32_t FolderListings::listingOf(int run, const QString& path)
{
    const int rows = myRowsInRun[std::size_t(run)];
    if (rows < kFewestRows) {
        return kAlone;
    }
    const QString folder = stringByDeletingLastPathComponent(path);
    if (const auto known = myListingOfFolder.constFind(folder); known != myListingOfFolder.cend()) {
        return known.value();
    }
    // Reading an entry costs a fraction of looking a name up: up to three
    // entries a row are still cheaper than the look-ups.
    std::optional<FolderNames> names
        = FileManager::defaultManager().namesInFolder(folder, std::size_t(rows) * 3 + 128);
    std::int32_t listing = kAlone;
    if (names) {
        listing = std::int32_t(myListings.size());
        myListings.push_back(std::move(*names));
    }
    myListingOfFolder.insert(folder, listing);
    return listing;
}

} // namespace velno
