#pragma once

#include <QByteArray>

// The parts of FileManager::movePath below the public interface, exposed so
// the tests can drive the fallback that only runs where a file system
// refuses RENAME_NOREPLACE.
namespace velno::detail {

// The rename without the kernel's no-replace flag: link + unlink for
// anything but a folder, so the target is never replaced; for a folder an
// existence test right before rename(2), so the only thing that could ever
// be replaced is an empty folder made in that instant. Paths are encoded.
bool moveWithoutNoReplaceFlag(const QByteArray& source, const QByteArray& destination);

} // namespace velno::detail
