/*
 * Checks that a byte string turned into a QString by decodeFileName comes back unchanged through
 * encodeFileName, whether or not it is valid UTF-8. Two small helpers build raw input bytes and
 * the expected UTF-16 units, and the tests move from valid text to listed malformed sequences,
 * then a brute-force sweep, then strings that decoding does not produce. The last test covers
 * copyAsciiRun separately: its return value, the bytes it copies and the output beyond the text's
 * length. The tests share no state and can run in any order.
 */
#include "platform/FileNameCodec.h"

#include <gtest/gtest.h>

namespace velno {
namespace {

// Taking unsigned char lets values such as 0xFF stand in a braced list without a narrowing error.
// Bytes are appended one at a time, so a zero is kept as data instead of ending the string.
QByteArray bytes(std::initializer_list<unsigned char> values)
{
    QByteArray result;
    for (unsigned char value : values) {
        result.append(char(value));
    }
    return result;
}

// What decoding must give for an invalid byte.
QChar escaped(unsigned char byte)
{
    // The result is a low surrogate, 0xFF giving 0xDCFF. With no high surrogate before it, it
    // cannot be mistaken for a character that valid UTF-8 decodes to.
    return QChar(char16_t(0xDC00 + byte));
}

TEST(FileNameCodecTest, ValidUtf8DecodesAsQtDoesAndEncodesBack)
{
    // Some literals are split because a hex escape takes as many hex digits as follow: unsplit,
    // the "e" after \x9f would become part of the escape.
    const QByteArray cases[] = {
        QByteArray(), QByteArray("plain.txt"),
        QByteArray("Gr\xc3\xbc\xc3\x9f"
                   "e.jpg"), // 2-byte sequences
        QByteArray("\xe2\x82\xac \xef\xbf\xbf \xee\x80\x80"), // 3-byte, up to U+FFFF, U+E000
        QByteArray("\xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf \xf0\x90\x80\x80"), // pairs, U+10FFFF, U+10000
        QByteArray("\xed\x9f\xbf"), // U+D7FF, just below the surrogates
    };
    for (const QByteArray& utf8 : cases) {
        SCOPED_TRACE(utf8.toHex(' ').toStdString());
        const QString decoded = decodeFileName(utf8);
        EXPECT_EQ(decoded, QString::fromUtf8(utf8));
        EXPECT_EQ(encodeFileName(decoded), utf8);
        // Here the length has to come from the terminator, which gives the same name because none
        // of the cases contains a zero byte.
        EXPECT_EQ(decodeFileName(utf8.constData()), decoded);
    }
    // Unlike QString::fromUtf8, a leading BOM is kept: it is part of the name.
    const QByteArray bom("\xef\xbb\xbf"
                         "bom");
    EXPECT_EQ(decodeFileName(bom), QChar(0xFEFF) + QStringLiteral("bom"));
    EXPECT_EQ(encodeFileName(decodeFileName(bom)), bom);
}

TEST(FileNameCodecTest, EachByteOfAnInvalidSequenceBecomesAnEscapeAndComesBack)
{
    struct Case
    {
        const char* what;
        QByteArray input;
        QString decoded;
    };
    const QString a = QStringLiteral("a");
    // An escape stands for one byte, so a rejected sequence of three bytes gives three units. ED
    // B3 BF shows why encoded surrogates must be rejected: read as one character it would be
    // U+DCFF, the escape for 0xFF, and would encode back to one byte instead of three.
    const Case cases[] = {
        { "0xFF", bytes({ 0xFF }), QString(escaped(0xFF)) },
        { "0xFF inside a name", bytes({ 'a', 0xFF, 'b' }), a + escaped(0xFF) + QLatin1Char('b') },
        { "lone continuation", bytes({ 0x80 }), QString(escaped(0x80)) },
        { "overlong slash", bytes({ 0xC0, 0xAF }), QString(escaped(0xC0)) + escaped(0xAF) },
        { "overlong 3-byte", bytes({ 0xE0, 0x80, 0xAF }),
            QString(escaped(0xE0)) + escaped(0x80) + escaped(0xAF) },
        { "overlong 4-byte", bytes({ 0xF0, 0x8F, 0xBF, 0xBF }),
            QString(escaped(0xF0)) + escaped(0x8F) + escaped(0xBF) + escaped(0xBF) },
        { "encoded surrogate", bytes({ 0xED, 0xA0, 0x80 }),
            QString(escaped(0xED)) + escaped(0xA0) + escaped(0x80) },
        { "encoded escape itself", bytes({ 0xED, 0xB3, 0xBF }),
            QString(escaped(0xED)) + escaped(0xB3) + escaped(0xBF) },
        { "above U+10FFFF", bytes({ 0xF4, 0x90, 0x80, 0x80 }),
            QString(escaped(0xF4)) + escaped(0x90) + escaped(0x80) + escaped(0x80) },
        { "lead above 0xF4", bytes({ 0xF5, 0x80 }), QString(escaped(0xF5)) + escaped(0x80) },
        { "truncated at the end", bytes({ 'a', 0xE2, 0x82 }), a + escaped(0xE2) + escaped(0x82) },
        { "truncated before ASCII", bytes({ 0xF0, 0x9F, 'a' }), QString(escaped(0xF0)) + escaped(0x9F) + a },
        { "valid right after a stray byte", bytes({ 0xFF, 0xC3, 0xA9 }),
            QString(escaped(0xFF)) + QChar(0xE9) },
        { "Latin-1 name", bytes({ 'c', 'a', 'f', 0xE9 }), QStringLiteral("caf") + escaped(0xE9) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString decoded = decodeFileName(c.input);
        EXPECT_EQ(decoded, c.decoded);
        EXPECT_EQ(encodeFileName(decoded), c.input);
    }
}

TEST(FileNameCodecTest, EveryByteAndEveryPairOfBytesRoundTrips)
{
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            // The two trailing 0xBF bytes let either varying byte start a longer sequence. For
            // example, E2 82 BF is a complete character followed by a stray BF, while F0 9F BF BF
            // uses all four bytes.
            const QByteArray input = bytes({ 'x', (unsigned char)first, (unsigned char)second, 0xBF, 0xBF });
            ASSERT_EQ(encodeFileName(decodeFileName(input)), input) << first << " " << second;
        }
    }
}

TEST(FileNameCodecTest, SurrogatesThatDecodingNeverMakesEncodeAsTheReplacementCharacter)
{
    const QByteArray replacement("\xef\xbf\xbd");
    EXPECT_EQ(encodeFileName(QString(QChar(0xD800))), replacement);
    // 0xDC7F would stand for byte 0x7F, which is ASCII and decodes as itself, so the unit lies
    // just below the escapes. The "a" after it must survive.
    EXPECT_EQ(encodeFileName(QString(QChar(0xDC7F)) + QLatin1Char('a')), replacement + 'a');
    // A proper pair is still one character, U+1F600, though its halves are surrogates.
    EXPECT_EQ(encodeFileName(QString(QChar(0xD83D)) + QChar(0xDE00)), QByteArray("\xf0\x9f\x98\x80"));
}

// The copy stops at the first unit out of range, wherever it falls among
// the blocks of sixteen the fast path takes, and for either edge of it.
TEST(FileNameCodecTest, AnAsciiRunIsCopiedUpToTheFirstUnitOutOfRange)
{
    // These are the neighbours of both limits, the excluded "%", and wide units. 0xFF21 has the
    // low byte 0x21, so a check made after narrowing to eight bits would wrongly accept it.
    const char16_t outside[] = { 0x20, 0x7F, u'%', 0x80, 0xDCFF, 0xFF21 };
    // Nothing is written past the text's length.
    const QByteArray untouched(64, '#');
    for (const qsizetype size : { 0, 1, 7, 8, 9, 15, 16, 17, 20, 24, 31, 32, 33, 40 }) {
        // The text is the start of a longer one, so a read past its end
        // would find units in range and copy them.
        QString longer;
        for (qsizetype i = 0; i < size + 16; ++i) {
            // The units cycle through 0x30 to 0x75, which stays within the limits and never meets
            // "%" (0x25).
            longer += QChar(u'0' + char16_t(i % 70));
        }
        const QStringView text = QStringView(longer).first(size);
        QByteArray copied = untouched;
        ASSERT_EQ(copyAsciiRun(text, copied.data(), 0x21, 0x7E, u'%'), size);
        EXPECT_EQ(copied.left(size), text.toLatin1());
        EXPECT_EQ(copied.mid(size), untouched.mid(size)) << size;
        for (qsizetype at = 0; at < size; ++at) {
            for (const char16_t unit : outside) {
                QString spoilt = longer;
                spoilt[at] = QChar(unit);
                QByteArray out = untouched;
                ASSERT_EQ(copyAsciiRun(QStringView(spoilt).first(size), out.data(), 0x21, 0x7E, u'%'), at)
                    << size << " " << at << " " << int(unit);
                EXPECT_EQ(out.left(at), text.left(at).toLatin1());
                // Only output from size onwards must stay untouched. Bytes between the stopping
                // point and size are not checked, so a block write may spill there.
                EXPECT_EQ(out.mid(size), untouched.mid(size));
            }
        }
    }
}

} // namespace
} // namespace velno
