#pragma once

#include "platform/FolderNames.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

namespace velno {

// The listings of the folders whose rows one preview validates: whether a
// new name is taken is answered from its folder's listing, read once, where
// the folder holds enough of the rows, instead of by a look-up on disk for
// each name. A failed look-up of a name the folder never had is the costly
// kind (the kernel must search the folder and remember the miss), and a
// preview makes one for nearly every row. Where a folder lists many more
// entries than its rows (a few items picked from a big folder), its listing
// is given up after a bounded read and each name is looked up alone, so a
// preview never costs much more than before.
class FolderListings
{
public:
    // rowsInRun[r]: the rows of the list in folder run r (see
    // RenamedPathPair::folderRun).
    explicit FolderListings(std::vector<int> rowsInRun);

    // Whether NAME, the last component of PATH, is an entry of PATH's
    // folder, which is the folder of the rows of RUN; std::nullopt when that
    // folder is not listed (it is then to be looked up alone). The caller
    // asks only where the folder's file system compares names as bytes.
    std::optional<bool> holds(int run, const QString& path, QStringView name);

private:
    // Per run: not looked at yet, looked up alone, or a listing's index.
    static constexpr std::int32_t kNotYet = -2;
    static constexpr std::int32_t kAlone = -1;

    std::int32_t listingOf(int run, const QString& path);

    std::vector<int> myRowsInRun;
    std::vector<std::int32_t> myListingOfRun;
    // Runs of one folder share its listing.
    QHash<QString, std::int32_t> myListingOfFolder;
    std::vector<FolderNames> myListings;
};

} // namespace velno
