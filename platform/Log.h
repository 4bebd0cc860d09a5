#pragma once

#include <QString>

namespace velno {

// Writes one fixed diagnostic line to the log (standard error through Qt's
// message handler, which tests may replace to read the lines).
void logLine(const QString& line);

} // namespace velno
