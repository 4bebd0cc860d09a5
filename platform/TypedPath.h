#pragma once

#include <QString>

#include <optional>

namespace velno {

// A path as typed by the user, made absolute against the working folder
// and read as the kernel reads it. "." segments and repeated or trailing
// "/" go as text. A ".." is never taken away as text, since the kernel
// takes it after following the link before it: a folder part that holds
// one becomes its real path, and a last component "." or ".." makes the
// whole path real. Otherwise the last component stays as given, so a link
// named last is the link itself, and the folders keep their spelling.
// std::nullopt when a part holding ".." does not resolve.
std::optional<QString> absolutePathAsTheKernelReadsIt(const QString& path, const QString& workingDirectory);

} // namespace velno
