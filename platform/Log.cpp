/*
 * Sends lines out as Qt warnings, without QDebug's added quotes.
 */
#include "platform/Log.h"

#include <QDebug>

namespace velno {

void logLine(const QString& line)
{
    qWarning().noquote() << line;
}

} // namespace velno
