#pragma once

#include "platform/FileNameCodec.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Shared by the fuzz targets: reading an input as fields, and failing a
// property loudly enough for libFuzzer to keep the input.
//
// Inputs are fields separated by NUL bytes, which no file name holds, so
// seeds can be written by hand (printf 'a.txt\0...').
namespace velno::fuzz {

class Fields
{
public:
    Fields(const std::uint8_t* data, std::size_t size)
        : myBytes(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)))
    { }

    bool atEnd() const { return myPosition >= myBytes.size(); }

    // The bytes up to the next NUL or the end; empty at the end.
    QByteArray bytes()
    {
        if (atEnd()) {
            return QByteArray();
        }
        qsizetype end = myBytes.indexOf('\0', myPosition);
        if (end < 0) {
            end = myBytes.size();
        }
        // A deep copy: the fuzzer's buffer dies with the call.
        QByteArray field(myBytes.constData() + myPosition, end - myPosition);
        myPosition = end + 1;
        return field;
    }

    // A field as a name: through the file-name codec, so any bytes, valid
    // UTF-8 or not, give a string (with lone surrogates for stray bytes).
    QString text() { return decodeFileName(bytes()); }

    // A field as decimal text, wrapped to 32 bits, so "-2147483648" and
    // "4294967295" reach both ends. 0 when it is no number.
    int integer() { return int(std::uint32_t(bytes().trimmed().toLongLong())); }

    // The first byte of a field, 0 when it is empty.
    std::uint8_t flags()
    {
        const QByteArray field = bytes();
        return field.isEmpty() ? 0 : std::uint8_t(field.at(0));
    }

private:
    QByteArray myBytes;
    qsizetype myPosition = 0;
};

// Raw UTF-16 from the bytes of a field: anything a QString can hold, lone
// surrogates of every kind included.
inline QString utf16(const QByteArray& bytes)
{
    QString text(bytes.size() / 2, Qt::Uninitialized);
    std::memcpy(static_cast<void*>(text.data()), bytes.constData(), std::size_t(text.size()) * 2);
    return text;
}

inline void printText(const char* label, const QString& text)
{
    std::fprintf(stderr, "  %s: \"%s\" [", label, text.toUtf8().constData());
    for (const QChar c : text) {
        std::fprintf(stderr, " %04x", c.unicode());
    }
    std::fprintf(stderr, " ]\n");
}

} // namespace velno::fuzz

// A broken property: says which, then aborts, so libFuzzer saves the input.
#define VELNO_FUZZ_CHECK(condition)                                                                          \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition);            \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)
