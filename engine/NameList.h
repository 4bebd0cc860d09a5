#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// Lists of old paths and new names, made elsewhere (a spreadsheet, a
// catalogue) or exported from a preview, in one text dialect both ways:
//
// - UTF-8, an optional byte-order mark at the start; records end at LF or
//   CRLF; blank records are skipped.
// - CSV as RFC 4180 has it (fields separated by ",", a field in double
//   quotes may hold commas, newlines and "" for a quote), or tab-separated
//   (fields separated by a tab, no quoting), chosen by the file's extension
//   or, failing that, by its first line.
// - Column 1 is the old path, relative to the list's folder or absolute;
//   column 2 the new name, or a path to it in the same folder (as an export
//   writes it); further columns are ignored. A first record whose two
//   fields read "old path"/"old name" and "new name"/"new path" in any case
//   is a header.
// - In both columns "\xNN" (two hexadecimal digits) is the byte NN, so that
//   names that are not UTF-8 can be written, and "\\" is one backslash; any
//   other backslash is itself.
namespace velno {

enum class NameListDialect
{
    Csv,
    Tsv,
};

struct NameListEntry
{
    // The line where the record starts, from 1.
    int line = 0;
    // Absolute, as the text says it ("." and ".." are left to the caller,
    // which resolves them as the system does).
    QString oldPath;
    // The last component only; may be empty, which validation refuses.
    QString newName;
};

struct NameListError
{
    // From 1; 0 when the fault is the whole list's.
    int line = 0;
    QString message;
};

struct NameListRead
{
    std::vector<NameListEntry> entries;
    // Set when the list cannot be used; entries are then empty.
    std::optional<NameListError> error;
};

// ".tsv" and ".tab" are tab-separated and ".csv" is CSV, in any letter case;
// otherwise a tab in the first line (outside quotes) says tab-separated.
NameListDialect nameListDialectFor(const QString& fileName, const QByteArray& content);

// folder: the absolute folder that relative old paths start from.
NameListRead readNameList(const QByteArray& content, NameListDialect dialect, const QString& folder);
// The list in the file at an absolute path, its dialect by its name or first
// line, relative old paths from its folder; std::nullopt when the file cannot
// be read (or is far too large to be a list).
std::optional<NameListRead> readNameListFile(const QString& path);

struct NameListRow
{
    QString oldPath;
    // Empty when the row has no proposal.
    QString newPath;
    QString state;
};

// CSV with a header line and LF line ends, every name escaped as the reader
// takes it back.
QByteArray writeNameList(const std::vector<NameListRow>& rows);

// The longest record the reader takes, in bytes: far above two paths of
// PATH_MAX, and low enough that a file that is not a list fails fast.
inline constexpr qsizetype maximumNameListRecordSize = 64 * 1024;

} // namespace velno
