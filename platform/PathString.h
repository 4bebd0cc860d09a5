#pragma once

#include <QString>

#include <cstdint>

// Path-string operations on "/"-separated paths. They look at the text only,
// never at the disk, and never normalise ("a//b" and "a/./b" stay as given,
// apart from what each function says).
namespace velno {

// The last component: "a/b/c.txt" -> "c.txt", "c.txt" -> "c.txt",
// "a/b/" -> "b", "/" -> "/", "" -> "".
QString lastPathComponent(const QString& path);
// The same text without a copy, for as long as path lives unchanged.
QStringView lastPathComponentView(const QString& path);

// Where the text after the last "/" begins: 0 without a slash, the size
// when the text ends in one ("a/b" -> 2, "ab" -> 0, "a/" -> 2). Unlike
// lastPathComponent it ignores nothing and copies nothing: for passes over
// every row of a big list.
qsizetype afterLastSlash(QStringView text);

// A hash of a name's units, alike for equal names: how the batch's review
// files names. Four units at a time (names are short, and a unit at a time
// was most of the cost); a name whose size is no multiple of four ends with
// its last four units, overlapping the word before.
inline std::uint64_t nameHash(QStringView name)
{
    constexpr std::uint64_t multiplier = 0x9e3779b97f4a7c15ULL;
    const char16_t* at = name.utf16();
    const qsizetype size = name.size();
    const auto fourUnitsAt = [](const char16_t* units) {
        return std::uint64_t(units[0]) | std::uint64_t(units[1]) << 16 | std::uint64_t(units[2]) << 32
            | std::uint64_t(units[3]) << 48;
    };
    std::uint64_t hash = std::uint64_t(size) * multiplier;
    if (size < 4) {
        std::uint64_t word = 0;
        for (qsizetype i = 0; i < size; ++i) {
            word |= std::uint64_t(at[i]) << (16 * i);
        }
        hash = (hash ^ word) * multiplier;
    } else {
        const char16_t* const last = at + size - 4;
        for (; at < last; at += 4) {
            hash = (hash ^ fourUnitsAt(at)) * multiplier;
        }
        hash = (hash ^ fourUnitsAt(last)) * multiplier;
    }
    return hash ^ (hash >> 32);
}

// The path without its last component: "a/b/c" -> "a/b", "c" -> "",
// "/c" -> "/", "/" -> "/", "" -> "".
QString stringByDeletingLastPathComponent(const QString& path);

// Joined by exactly one "/": "" + "n" -> "n", "d" + "" -> "d",
// "d/" + "n" -> "d/n", "d" + "/n" -> "d/n".
QString stringByAppendingPathComponent(const QString& path, const QString& component);

// stringByAppendingPathComponent(stringByDeletingLastPathComponent(path),
// component): the last component replaced, "a/b" + "c" -> "a/c".
QString stringByReplacingLastPathComponent(const QString& path, const QString& component);

// Only the last extension of the last component splits off ("a.tar.gz" ->
// "a.tar" and "gz"). The extension is the text after the last "." of the
// last component when that dot is neither its first nor its last character;
// otherwise there is none: ".bashrc" and "a." have no extension and are
// their own base. So base + "." + extension, or the base alone when the
// extension is empty, always gives the name back. Trailing slashes are
// ignored in finding the extension and dropped along with it ("a.txt/" ->
// "a" and "txt").
QString pathExtension(const QString& path);
QString stringByDeletingPathExtension(const QString& path);

// The name, ".", the extension.
QString stringByAppendingPathExtension(const QString& path, const QString& extension);

} // namespace velno
