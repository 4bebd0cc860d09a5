#pragma once

#include <QString>

#include <climits>

namespace velno {

// The longest name, in bytes of the encoded name, that the file system
// holding the folder takes for an entry in it.
qsizetype maximumNameBytes(const QString& folder);

// The kernel refuses a path of PATH_MAX bytes or more: the count includes
// the closing NUL.
constexpr qsizetype maximumPathBytes = PATH_MAX - 1;

} // namespace velno
