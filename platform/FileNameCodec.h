#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Linux file names are bytes and need not be UTF-8. This codec maps them to
// QString and back without loss: valid UTF-8 decodes as usual, and each byte
// of an invalid sequence becomes a lone surrogate U+DC80..U+DCFF, which
// encodes back to that byte. No code above platform/ converts paths itself.
namespace velno {

QString decodeFileName(const QByteArray& bytes);
QString decodeFileName(const char* bytes);
QByteArray encodeFileName(const QString& name);

// Decodes size bytes into out, which has room for size units (a name never
// decodes to more units than it has bytes), and returns how many it wrote:
// the walk writes each entry's path into one string made at its full size.
qsizetype decodeFileNameInto(char16_t* out, const char* bytes, qsizetype size);

// Copies the code units of TEXT to OUT as bytes for as long as each lies in
// LOWEST..HIGHEST (both ASCII) and is not EXCLUDED, and returns how many it
// copied: text.size() when all were. OUT has room for text.size() bytes.
// What a move, a journal record or a line of output does with a name of
// plain ASCII, nearly every one, at a few instructions per 16 units.
qsizetype copyAsciiRun(QStringView text, char* out, char16_t lowest, char16_t highest, char16_t excluded);

} // namespace velno
