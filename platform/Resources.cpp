#include "platform/Resources.h"

#include <QCoreApplication>
#include <QDir>

namespace velno {

QString resourcesPath()
{
    // applicationDirPath() resolves /proc/self/exe, so this also holds when
    // the program is started through a symbolic link.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/velno"));
}

} // namespace velno
