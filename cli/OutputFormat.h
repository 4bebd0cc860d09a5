#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstring>

// How the command line shows names: exactly in JSON, readably and safely on
// a terminal.
namespace velno {

// The string as a quoted JSON string in UTF-8. A lone surrogate (what the
// file-name codec makes of an undecodable byte) is written as the escape
// \udcXX, which a general-purpose JSON writer would replace by U+FFFD.
QByteArray jsonString(const QString& text);
// The same appended to RESULT.
void appendJsonString(QByteArray& result, const QString& text);
// The same at out, which has room for text.size() + 2 bytes, for text that
// is printable ASCII without a quote or a backslash, as nearly every name
// is: returns the end. Returns nullptr for any other text, having written
// nothing that counts.
char* writePlainJsonString(char* out, const QString& text);

// Appends bytes to a buffer reserved for them: a copy, without the general
// insertion QByteArray's operator+= goes through.
inline void appendBytes(QByteArray& out, QByteArrayView bytes)
{
    const qsizetype at = out.size();
    out.resize(at + bytes.size());
    std::memcpy(out.data() + at, bytes.data(), std::size_t(bytes.size()));
}

// The name for a terminal line: undecodable bytes as \xNN, control
// characters as \xNN or \uNNNN, and the direction overrides as \uNNNN, so a
// name can neither break the line nor drive the terminal.
QString displayText(const QString& text);

// Terminal columns the text takes: 2 for wide East Asian characters and
// emoji, 0 for combining marks, 1 otherwise.
int displayWidth(const QString& text);

// The text cut in the middle to at most width columns, with "…" where it was
// cut; the end (the file name) keeps the larger share.
QString elideMiddle(const QString& text, int width);

// A "/"-separated path shortened to at most width columns: folders give way
// first, from the left ("…der/name.txt"), and only a name too long by itself
// is cut in its middle.
QString elidePath(const QString& path, int width);

} // namespace velno
