#include "app/UriList.h"

#include "platform/FileNameCodec.h"

#include <QSysInfo>

namespace velno {

namespace {

bool isThisMachine(const QByteArray& host)
{
    return host.isEmpty() || host.compare("localhost", Qt::CaseInsensitive) == 0
        || host == QSysInfo::machineHostName().toUtf8();
}

} // namespace

QStringList localPathsFromUriList(const QByteArray& uriList)
{
    static const QByteArray scheme = "file://";
    QStringList paths;
    for (QByteArray line : uriList.split('\n')) {
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        if (line.size() < scheme.size() || line.left(scheme.size()).toLower() != scheme) {
            continue;
        }
        const QByteArray rest = line.mid(scheme.size());
        const qsizetype slash = rest.indexOf('/');
        if (slash < 0 || !isThisMachine(rest.left(slash))) {
            continue;
        }
        QByteArray path = rest.mid(slash);
        // Neither a query nor a fragment belongs to a file name ("#" and "?"
        // inside a name arrive escaped).
        for (const char mark : { '?', '#' }) {
            const qsizetype at = path.indexOf(mark);
            if (at >= 0) {
                path.truncate(at);
            }
        }
        QByteArray bytes = QByteArray::fromPercentEncoding(path);
        // A folder may arrive as "dir/"; the list names it without the slash.
        while (bytes.size() > 1 && bytes.endsWith('/')) {
            bytes.chop(1);
        }
        if (bytes.contains('\0')) {
            continue;
        }
        paths.append(decodeFileName(bytes));
    }
    return paths;
}

} // namespace velno
