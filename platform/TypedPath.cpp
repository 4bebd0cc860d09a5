/*
 * Turns a path into an absolute one, mostly by text alone. A joined path that is already clean
 * returns at once; otherwise it is split into segments and rebuilt. The disk is consulted through
 * realPath only where ".." or a final "." makes the text insufficient.
 */
#include "platform/TypedPath.h"

#include "platform/FileNameCodec.h"

#include <QStringList>

#include <cstdlib>

namespace velno {

using namespace Qt::StringLiterals;

namespace {

std::optional<QString> realPath(const QString& path)
{
    // Given nullptr, realpath allocates the result with malloc, so it is freed below; it fails if
    // any component is missing.
    char* resolved = ::realpath(encodeFileName(path).constData(), nullptr);
    if (!resolved) {
        return std::nullopt;
    }
    const QString result = decodeFileName(resolved);
    std::free(resolved);
    return result;
}

// An absolute path with no empty, "." or ".." segment and no trailing "/":
// nearly every path typed or made, and already as the kernel reads it.
bool isClean(const QString& path)
{
    const qsizetype size = path.size();
    if (size < 2 || path[0] != u'/' || path[size - 1] == u'/') {
        return false;
    }
    qsizetype segmentStart = 1;
    // Runs to size inclusive so that the last segment, which no slash ends, is checked too.
    for (qsizetype i = 1; i <= size; ++i) {
        if (i < size && path[i] != u'/') {
            continue;
        }
        const qsizetype length = i - segmentStart;
        if (length == 0
            || (path[segmentStart] == u'.'
                && (length == 1 || (length == 2 && path[segmentStart + 1] == u'.')))) {
            return false;
        }
        segmentStart = i + 1;
    }
    return true;
}

} // namespace

std::optional<QString> absolutePathAsTheKernelReadsIt(const QString& path, const QString& workingDirectory)
{
    // Written into one string: a command line may give thousands of PATHs.
    QString joined;
    if (path.startsWith(u'/')) {
        joined = path;
    } else {
        joined.reserve(workingDirectory.size() + 1 + path.size());
        joined.append(workingDirectory).append(u'/').append(path);
    }
    // A working folder of "/" gives "//name", which fails here and is mended below.
    if (isClean(joined)) {
        return joined;
    }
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
    // Only the folder is resolved, so the last component need not exist: with /a/link pointing to
    // /d/e, "/a/link/../f" becomes "/d/f".
    const std::optional<QString> realFolder = realPath(folder);
    if (!realFolder) {
        return std::nullopt;
    }
    return *realFolder == "/"_L1 ? *realFolder + last : *realFolder + u'/' + last;
}

} // namespace velno
