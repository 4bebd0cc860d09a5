#include "platform/FileNameCodec.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// Decoding and encoding run on every name of a walk, so both are written out
// by hand with an ASCII fast path instead of going through QStringDecoder.
//
// A string that holds a lone surrogate outside U+DC80..U+DCFF (decoding never
// makes one, but text typed above platform/ might) encodes as U+FFFD, the
// replacement character, so that no code point ever encodes to nothing.
namespace velno {

namespace {

constexpr char16_t kEscapeBase = 0xDC00; // byte b (0x80..0xFF) <-> U+DC00 + b

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Length of the valid UTF-8 sequence at p (lead byte >= 0x80), or 0 when the
// lead byte does not start a valid, shortest-form, non-surrogate sequence.
int validSequenceLength(const unsigned char* p, const unsigned char* end)
{
    const unsigned char lead = p[0];
    const qsizetype available = end - p;
    if (lead >= 0xC2 && lead <= 0xDF) {
        return available >= 2 && isContinuation(p[1]) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (available < 3 || !isContinuation(p[1]) || !isContinuation(p[2])) {
            return 0;
        }
        if (lead == 0xE0 && p[1] < 0xA0) {
            return 0; // overlong
        }
        if (lead == 0xED && p[1] > 0x9F) {
            return 0; // U+D800..U+DFFF
        }
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (available < 4 || !isContinuation(p[1]) || !isContinuation(p[2]) || !isContinuation(p[3])) {
            return 0;
        }
        if (lead == 0xF0 && p[1] < 0x90) {
            return 0; // overlong
        }
        if (lead == 0xF4 && p[1] > 0x8F) {
            return 0; // above U+10FFFF
        }
        return 4;
    }
    return 0;
}

bool isAscii(const char* bytes, qsizetype size)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    const auto* end = p + size;
    while (p < end && *p < 0x80) {
        ++p;
    }
    return p == end;
}

// Writes the code units of size bytes to out, which has room for size units
// (UTF-8 never takes fewer bytes than UTF-16 code units), and returns the end.
char16_t* decodeInto(char16_t* out, const char* bytes, qsizetype size)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    const auto* end = p + size;
    while (p < end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            *out++ = lead;
            ++p;
            continue;
        }
        switch (validSequenceLength(p, end)) {
        case 2:
            *out++ = char16_t(((lead & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
            break;
        case 3:
            *out++ = char16_t(((lead & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
            p += 3;
            break;
        case 4: {
            const char32_t code
                = ((lead & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
            *out++ = char16_t(0xD800 + ((code - 0x10000) >> 10));
            *out++ = char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
            p += 4;
            break;
        }
        default:
            // Only the lead byte is escaped; the bytes after it are read anew,
            // so a valid sequence right after a stray byte still decodes.
            *out++ = char16_t(kEscapeBase + lead);
            ++p;
            break;
        }
    }
    return out;
}

QString decode(const char* bytes, qsizetype size)
{
    if (isAscii(bytes, size)) {
        return QString::fromLatin1(bytes, size);
    }
    QString result(size, Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(result.data());
    result.truncate(decodeInto(begin, bytes, size) - begin);
    return result;
}

char* appendUtf8(char* out, char32_t code)
{
    if (code < 0x80) {
        *out++ = char(code);
    } else if (code < 0x800) {
        *out++ = char(0xC0 | (code >> 6));
        *out++ = char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out++ = char(0xE0 | (code >> 12));
        *out++ = char(0x80 | ((code >> 6) & 0x3F));
        *out++ = char(0x80 | (code & 0x3F));
    } else {
        *out++ = char(0xF0 | (code >> 18));
        *out++ = char(0x80 | ((code >> 12) & 0x3F));
        *out++ = char(0x80 | ((code >> 6) & 0x3F));
        *out++ = char(0x80 | (code & 0x3F));
    }
    return out;
}

} // namespace

QString decodeFileName(const QByteArray& bytes)
{
    return decode(bytes.constData(), bytes.size());
}

QString decodeFileName(const char* bytes)
{
    return bytes ? decode(bytes, qsizetype(std::strlen(bytes))) : QString();
}

qsizetype decodeFileNameInto(char16_t* out, const char* bytes, qsizetype size)
{
    return decodeInto(out, bytes, size) - out;
}

#ifdef __SSE2__
namespace {

// Which of eight units are in range, as a mask of all ones per unit: less
// LOWEST, a unit in range is at most HIGHEST - LOWEST, so the saturating
// difference is zero.
struct AsciiRange
{
    __m128i low;
    __m128i span;
    __m128i excluded;

    __m128i inRange(__m128i units) const
    {
        const __m128i within
            = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(units, low), span), _mm_setzero_si128());
        return _mm_andnot_si128(_mm_cmpeq_epi16(units, excluded), within);
    }
};

__m128i loadEight(const char16_t* units)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
}

} // namespace
#endif

qsizetype copyAsciiRun(QStringView text, char* out, char16_t lowest, char16_t highest, char16_t excluded)
{
    const auto* units = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    qsizetype i = 0;
#ifdef __SSE2__
    const AsciiRange range { _mm_set1_epi16(short(lowest)), _mm_set1_epi16(short(highest - lowest)),
        _mm_set1_epi16(short(excluded)) };
    if (size >= 8) {
        // Sixteen units at a time, then the last sixteen (or eight), which
        // may overlap what was copied: a name's length is seldom a multiple
        // of sixteen, and a unit at a time would cost more than the rest.
        for (; i + 16 <= size; i += 16) {
            const __m128i a = loadEight(units + i);
            const __m128i b = loadEight(units + i + 8);
            if (_mm_movemask_epi8(_mm_and_si128(range.inRange(a), range.inRange(b))) != 0xFFFF) {
                break;
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(a, b));
        }
        if (i == size) {
            return size;
        }
        if (i + 16 > size) {
            // [first, first + 8) and [last, size) cover what is left.
            const qsizetype last = size - 8;
            const qsizetype first = std::min(i, last);
            const __m128i a = loadEight(units + first);
            const __m128i b = loadEight(units + last);
            if (_mm_movemask_epi8(_mm_and_si128(range.inRange(a), range.inRange(b))) == 0xFFFF) {
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out + first), _mm_packus_epi16(a, a));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out + last), _mm_packus_epi16(b, b));
                return size;
            }
        }
    }
#endif
    // Short text, and finding where a run ends.
    for (; i < size; ++i) {
        const char16_t unit = units[i];
        if (unit < lowest || unit > highest || unit == excluded) {
            break;
        }
        out[i] = char(unit);
    }
    return i;
}

QByteArray encodeFileName(const QString& name)
{
    const auto* p = reinterpret_cast<const char16_t*>(name.constData());
    const auto* end = p + name.size();

    const auto* ascii = p;
    while (ascii < end && *ascii < 0x80) {
        ++ascii;
    }
    if (ascii == end) {
        return name.toLatin1();
    }

    // No code unit takes more than three bytes (a pair takes four for two).
    QByteArray result(name.size() * 3, Qt::Uninitialized);
    char* out = result.data();
    char* const begin = out;
    while (p < end) {
        const char16_t unit = *p++;
        if (unit < 0x80) {
            *out++ = char(unit);
        } else if (unit >= 0xDC80 && unit <= 0xDCFF) {
            *out++ = char(unit - kEscapeBase);
        } else if (unit >= 0xD800 && unit <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF) {
            out = appendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(*p) - 0xDC00));
            ++p;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            out = appendUtf8(out, 0xFFFD);
        } else {
            out = appendUtf8(out, unit);
        }
    }
    result.truncate(out - begin);
    return result;
}

} // namespace velno
