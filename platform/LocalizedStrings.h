#pragma once

#include <QString>

namespace velno {

// The application's text for a key of its localized-strings table (Qt's
// ID-based translations). A key the table does not hold gives the key itself.
QString localizedStringForKey(const QString& key);

} // namespace velno
