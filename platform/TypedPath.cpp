#include "platform/TypedPath.h"

#include "platform/FileNameCodec.h"

#include <QStringList>

#include <cstdlib>

namespace velno {

using namespace Qt::StringLiterals;

namespace {

std::optional<QString> realPath(const QString& path)
{
    char* resolved = ::realpath(encodeFileName(path).constData(), nullptr);
    if (!resolved) {
        return std::nullopt;
    }
    const QString result = decodeFileName(resolved);
    std::free(resolved);
    return result;
}

} // namespace

std::optional<QString> absolutePathAsTheKernelReadsIt(const QString& path, const QString& workingDirectory)
{
    const QString joined = path.startsWith(u'/') ? path : workingDirectory + u'/' + path;
    QStringList segments = joined.split(u'/', Qt::SkipEmptyParts);
    if (segments.isEmpty()) {
        return u"/"_s;
    }
    const QString last = segments.takeLast();
    if (last == "."_L1 || last == ".."_L1) {
        return realPath(joined);
    }
    segments.removeAll(u"."_s);
    const QString folder = u'/' + segments.join(u'/');
    if (!segments.contains(u".."_s)) {
        return segments.isEmpty() ? folder + last : folder + u'/' + last;
    }
    const std::optional<QString> realFolder = realPath(folder);
    if (!realFolder) {
        return std::nullopt;
    }
    return *realFolder == "/"_L1 ? *realFolder + last : *realFolder + u'/' + last;
}

} // namespace velno
