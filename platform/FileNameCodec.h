#pragma once

#include <QByteArray>
#include <QString>

// Linux file names are bytes and need not be UTF-8. This codec maps them to
// QString and back without loss: valid UTF-8 decodes as usual, and each byte
// of an invalid sequence becomes a lone surrogate U+DC80..U+DCFF, which
// encodes back to that byte. No code above platform/ converts paths itself.
namespace velno {

QString decodeFileName(const QByteArray& bytes);
QString decodeFileName(const char* bytes);
QByteArray encodeFileName(const QString& name);

// Decodes size bytes onto the end of out, saving the walk of a large folder
// one string per entry.
void appendDecodedFileName(QString& out, const char* bytes, qsizetype size);

} // namespace velno
