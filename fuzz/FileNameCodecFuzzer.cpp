// Decoding then encoding gives every byte string back; encoding text that
// holds no lone surrogate gives UTF-8 that decodes to the same text.
#include "fuzz/FuzzSupport.h"

#include "platform/FileNameCodec.h"

namespace {

bool surrogatesAreEscapesOrPairs(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if (QChar::isSurrogate(unit) && (unit < 0xDC80 || unit > 0xDCFF)) {
            return false;
        }
    }
    return true;
}

bool holdsLoneSurrogate(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if (text[i].isSurrogate()) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace velno;
    // A deep copy, so that constData() ends in a NUL for the char* overload.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    const QString name = decodeFileName(bytes);
    VELNO_FUZZ_CHECK(encodeFileName(name) == bytes);
    VELNO_FUZZ_CHECK(name.size() <= bytes.size());
    VELNO_FUZZ_CHECK(surrogatesAreEscapesOrPairs(name));
    // Valid UTF-8 decodes as everywhere else.
    const QString asUtf8 = QString::fromUtf8(bytes);
    if (asUtf8.toUtf8() == bytes) {
        VELNO_FUZZ_CHECK(name == asUtf8);
    }
    // The C string overload reads up to the first NUL.
    const qsizetype nul = bytes.indexOf('\0');
    VELNO_FUZZ_CHECK(decodeFileName(bytes.constData()) == decodeFileName(nul < 0 ? bytes : bytes.left(nul)));

    // The other way, from any UTF-16.
    const QString text = fuzz::utf16(bytes);
    const QByteArray encoded = encodeFileName(text);
    VELNO_FUZZ_CHECK(encodeFileName(decodeFileName(encoded)) == encoded);
    if (!holdsLoneSurrogate(text)) {
        VELNO_FUZZ_CHECK(decodeFileName(encoded) == text);
        VELNO_FUZZ_CHECK(encoded == text.toUtf8());
    }
    return 0;
}
