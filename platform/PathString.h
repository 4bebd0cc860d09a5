#pragma once

#include <QString>

// Path-string operations on "/"-separated paths. They look at the text only,
// never at the disk, and never normalise ("a//b" and "a/./b" stay as given,
// apart from what each function says).
namespace velno {

// The last component: "a/b/c.txt" -> "c.txt", "c.txt" -> "c.txt",
// "a/b/" -> "b", "/" -> "/", "" -> "".
QString lastPathComponent(const QString& path);
// The same text without a copy, for as long as path lives unchanged.
QStringView lastPathComponentView(const QString& path);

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
