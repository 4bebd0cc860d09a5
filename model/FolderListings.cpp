/*
 * Resolves each run to a listing on first use and remembers the answer, with runs that share a
 * folder meeting in a map keyed by its path.
 */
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
    // A pair given no run carries -1 and ends here.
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
    const std::size_t atMost = FolderNames::mostEntriesWorthListing(std::size_t(myRowsInRun[std::size_t(run)]));
    if (atMost == 0) {
        // Not entered in the folder map, so a later run of this folder with more rows may still
        // get it listed.
        return kAlone;
    }
    const QString folder = stringByDeletingLastPathComponent(path);
    if (const auto known = myListingOfFolder.constFind(folder); known != myListingOfFolder.cend()) {
        return known.value();
    }
    std::optional<FolderNames> names = FileManager::defaultManager().namesInFolder(folder, atMost);
    std::int32_t listing = kAlone;
    if (names) {
        // An index stays good when a later push_back moves the elements.
        listing = std::int32_t(myListings.size());
        myListings.push_back(std::move(*names));
    }
    // kAlone is recorded too, so another run does not repeat a read that gave nothing.
    myListingOfFolder.insert(folder, listing);
    return listing;
}

} // namespace velno
