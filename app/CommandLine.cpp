#include "app/CommandLine.h"

#include "platform/FileNameCodec.h"
#include "platform/PathString.h"

#include <QByteArray>

#include <cerrno>

#include <unistd.h>

namespace velno {

namespace {

QString currentFolder()
{
    // getcwd, not QDir::currentPath(), which loses bytes that are not UTF-8.
    QByteArray buffer(4096, '\0');
    while (!::getcwd(buffer.data(), size_t(buffer.size()))) {
        if (errno != ERANGE) {
            return QStringLiteral("/");
        }
        buffer.resize(buffer.size() * 2);
    }
    return decodeFileName(buffer.constData());
}

} // namespace

QStringList commandLinePaths(int argc, char** argv)
{
    QStringList paths;
    QString folder;
    for (int i = 1; i < argc; ++i) {
        QString path = decodeFileName(argv[i]);
        if (path.isEmpty() || path == QLatin1String("--")) {
            continue;
        }
        if (!path.startsWith(u'/')) {
            if (folder.isEmpty()) {
                folder = currentFolder();
            }
            if (path.startsWith(QLatin1String("./"))) {
                path = path.mid(2);
            }
            path = stringByAppendingPathComponent(folder, path);
        }
        while (path.size() > 1 && path.endsWith(u'/')) {
            path.chop(1);
        }
        paths.append(path);
    }
    return paths;
}

} // namespace velno
