#include "platform/PathString.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace velno {

namespace {

const QChar kSlash = QLatin1Char('/');

// The length of the path without its trailing slashes; a path of slashes
// only keeps one, so "/" stays the root.
qsizetype lengthWithoutTrailingSlashes(const QString& path)
{
    qsizetype end = path.size();
    while (end > 1 && path.at(end - 1) == kSlash) {
        --end;
    }
    return end;
}

// The last index at or before from that holds unit, or -1. Written out:
// names are short, and the library's search costs more to enter than the
// few units it looks at here.
qsizetype lastIndexAtOrBefore(const QString& path, char16_t unit, qsizetype from)
{
    const char16_t* units = reinterpret_cast<const char16_t*>(path.constData());
    for (qsizetype i = std::min(from, path.size() - 1); i >= 0; --i) {
        if (units[i] == unit) {
            return i;
        }
    }
    return -1;
}

// Index of the dot that starts the extension of the last component, or -1.
qsizetype extensionDot(const QString& path, qsizetype end)
{
    const qsizetype componentStart = lastIndexAtOrBefore(path, u'/', end - 1) + 1;
    const qsizetype dot = lastIndexAtOrBefore(path, u'.', end - 1);
    if (dot <= componentStart || dot == end - 1) {
        return -1;
    }
    return dot;
}

} // namespace

qsizetype afterLastSlash(QStringView text)
{
    // Four units at a time, from the end: names are short, and a unit at a
    // time was most of the cost.
    const char16_t* begin = text.utf16();
    qsizetype at = text.size();
    for (; at >= 4; at -= 4) {
        const char16_t* word = begin + at - 4;
        const std::uint64_t units = std::uint64_t(word[0]) | std::uint64_t(word[1]) << 16
            | std::uint64_t(word[2]) << 32 | std::uint64_t(word[3]) << 48;
        // The top bit of every unit that is a slash; exact, as no carry
        // crosses from one unit into the next.
        constexpr std::uint64_t low15 = 0x7fff7fff7fff7fffULL;
        const std::uint64_t x = units ^ 0x002f002f002f002fULL;
        const std::uint64_t slashes = ~(((x & low15) + low15) | x) & ~low15;
        if (slashes != 0) {
            return at - 4 + (63 - std::countl_zero(slashes)) / 16 + 1;
        }
    }
    while (at > 0 && begin[at - 1] != u'/') {
        --at;
    }
    return at;
}

QString lastPathComponent(const QString& path)
{
    const qsizetype end = lengthWithoutTrailingSlashes(path);
    if (end == 1 && path.at(0) == kSlash) {
        return path.left(1);
    }
    const qsizetype start = lastIndexAtOrBefore(path, u'/', end - 1) + 1;
    return path.mid(start, end - start);
}

QStringView lastPathComponentView(const QString& path)
{
    const qsizetype end = lengthWithoutTrailingSlashes(path);
    if (end == 1 && path.at(0) == kSlash) {
        return QStringView(path).first(1);
    }
    const qsizetype start = lastIndexAtOrBefore(path, u'/', end - 1) + 1;
    return QStringView(path).sliced(start, end - start);
}

QString stringByDeletingLastPathComponent(const QString& path)
{
    const qsizetype end = lengthWithoutTrailingSlashes(path);
    if (end == 0) {
        return QString();
    }
    if (end == 1 && path.at(0) == kSlash) {
        return path.left(1);
    }
    const qsizetype slash = lastIndexAtOrBefore(path, u'/', end - 1);
    if (slash < 0) {
        return QString();
    }
    // "a//b" gives "a", "//b" the root.
    qsizetype parentEnd = slash;
    while (parentEnd > 0 && path.at(parentEnd - 1) == kSlash) {
        --parentEnd;
    }
    return parentEnd == 0 ? path.left(1) : path.left(parentEnd);
}

QString stringByAppendingPathComponent(const QString& path, const QString& component)
{
    if (path.isEmpty()) {
        return component;
    }
    if (component.isEmpty()) {
        return path;
    }
    qsizetype pathEnd = path.size();
    while (pathEnd > 0 && path.at(pathEnd - 1) == kSlash) {
        --pathEnd;
    }
    qsizetype componentStart = 0;
    while (componentStart < component.size() && component.at(componentStart) == kSlash) {
        ++componentStart;
    }
    if (componentStart == component.size()) {
        return pathEnd == 0 ? path.left(1) : path.left(pathEnd);
    }
    // Written into place: a preview and a run join paths several times per
    // row, and three appends cost twice what the copying does.
    const qsizetype componentLength = component.size() - componentStart;
    QString joined(pathEnd + 1 + componentLength, Qt::Uninitialized);
    QChar* out = joined.data();
    std::copy_n(path.constData(), pathEnd, out);
    out[pathEnd] = kSlash;
    std::copy_n(component.constData() + componentStart, componentLength, out + pathEnd + 1);
    return joined;
}

QString stringByReplacingLastPathComponent(const QString& path, const QString& component)
{
    // A path with no doubled slash before its last component and none after
    // it, as the intake makes them, keeps its text up to that component:
    // one string written, not two.
    const qsizetype slash = lastIndexAtOrBefore(path, u'/', path.size() - 1);
    const bool plain
        = !path.isEmpty() && path.back() != kSlash && (slash <= 0 || path.at(slash - 1) != kSlash);
    if (!plain || component.isEmpty() || component.front() == kSlash || component.back() == kSlash) {
        return stringByAppendingPathComponent(stringByDeletingLastPathComponent(path), component);
    }
    if (slash < 0) {
        return component;
    }
    QString joined(slash + 1 + component.size(), Qt::Uninitialized);
    QChar* out = joined.data();
    std::copy_n(path.constData(), slash + 1, out);
    std::copy_n(component.constData(), component.size(), out + slash + 1);
    return joined;
}

QString pathExtension(const QString& path)
{
    const qsizetype end = lengthWithoutTrailingSlashes(path);
    const qsizetype dot = extensionDot(path, end);
    return dot < 0 ? QString() : path.mid(dot + 1, end - dot - 1);
}

QString stringByDeletingPathExtension(const QString& path)
{
    const qsizetype end = lengthWithoutTrailingSlashes(path);
    const qsizetype dot = extensionDot(path, end);
    return dot < 0 ? path : path.left(dot);
}

QString stringByAppendingPathExtension(const QString& path, const QString& extension)
{
    return path + QLatin1Char('.') + extension;
}

} // namespace velno
