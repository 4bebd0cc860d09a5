#include "platform/NameLimits.h"

namespace velno {

qsizetype maximumNameBytes(const QString& /*folder*/)
{
    // Every Linux file system the program meets takes NAME_MAX bytes.
    return NAME_MAX;
}

} // namespace velno
