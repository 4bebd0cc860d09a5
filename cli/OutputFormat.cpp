/*
 * Turns text into forms fit for output: JSON string literals, text whose control characters are
 * spelled out, and strings cut to a number of terminal columns. The functions keep no state
 * between calls. JSON output tries a byte-for-byte copy first and falls back to escaping, while
 * the shortening functions work on whole code points, so that a surrogate pair is not split. Width
 * is measured on the text as given: a raw 0x1B counts as one column but its displayText form \x1b
 * takes four, so escaping has to come before measuring or eliding.
 */
#include "cli/OutputFormat.h"

#include <QChar>

#include <algorithm>
#include <vector>

namespace velno {

using namespace Qt::StringLiterals;

namespace {

// Lower-case and zero-padded to at least the given digits, never cut: 9 with 2 digits gives "09".
QString hex(char32_t value, int digits)
{
    return QString::number(value, 16).rightJustified(digits, u'0');
}

bool isDirectionControl(char32_t c)
{
    return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

int codePointWidth(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    // U+200B is named on its own because its category is a format character, not a mark.
    if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing || c == 0x200B) {
        return 0;
    }
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E)
        || (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF)
        || (c >= 0xA000 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF)
        || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6)
        || (c >= 0x1F300 && c <= 0x1F64F) || (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
    return wide ? 2 : 1;
}

// The text split into code points; a lone surrogate stands for itself.
std::vector<char32_t> codePoints(const QString& text)
{
    std::vector<char32_t> result;
    // The unit count is an upper bound, as a surrogate pair takes two units but gives one entry.
    result.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            result.push_back(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else {
            result.push_back(c.unicode());
        }
    }
    return result;
}

QString fromCodePoints(const std::vector<char32_t>& points, size_t begin, size_t end)
{
    QString result;
    for (size_t i = begin; i < end; ++i) {
        result += QString::fromUcs4(&points[i], 1);
    }
    return result;
}

} // namespace

QByteArray jsonString(const QString& text)
{
    QByteArray result;
    appendJsonString(result, text);
    return result;
}

// The caller provides text.size() + 2 bytes at OUT; no terminating zero is written. Returns the
// position after the closing quote, or null at the first character that is not plain, by which
// time part of the buffer may already be overwritten.
char* writePlainJsonString(char* out, const QString& text)
{
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = units[i];
        if (unit < 0x20 || unit >= 0x7F || unit == u'"' || unit == u'\\') {
            return nullptr;
        }
        out[i + 1] = char(unit);
    }
    out[0] = '"';
    out[size + 1] = '"';
    return out + size + 2;
}

void appendJsonString(QByteArray& result, const QString& text)
{
    // Printable ASCII without a quote or a backslash, nearly every name, is
    // its own bytes: written straight in, with no converted copy between.
    const qsizetype start = result.size();
    result.resize(start + text.size() + 2);
    if (writePlainJsonString(result.data() + start, text)) {
        return;
    }
    // The failed attempt may have left bytes behind, so the result goes back to its old length
    // before the escaping pass starts.
    result.truncate(start);
    result.reserve(result.size() + text.size() + 2);
    result += '"';
    // Runs free of escapes and lone surrogates convert to UTF-8 in one go.
    qsizetype runStart = 0;
    auto flush
        = [&](qsizetype end) { result += QStringView(text).sliced(runStart, end - runStart).toUtf8(); };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        QByteArray escape;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size()
            && QChar::isLowSurrogate(text[i + 1].unicode())) {
            // A valid pair stays in the current run; stepping over its low half keeps that from
            // being taken for a lone surrogate.
            ++i;
            continue;
        }
        // Conversion to UTF-8 would replace a lone surrogate and lose its value, so it is written
        // as an escape instead.
        if (QChar::isSurrogate(c)) {
            escape = "\\u" + hex(c, 4).toLatin1();
        } else if (c == u'"') {
            escape = "\\\"";
        } else if (c == u'\\') {
            escape = "\\\\";
        } else if (c == u'\n') {
            escape = "\\n";
        } else if (c == u'\r') {
            escape = "\\r";
        } else if (c == u'\t') {
            escape = "\\t";
        } else if (c < 0x20) {
            escape = "\\u" + hex(c, 4).toLatin1();
        } else {
            continue;
        }
        flush(i);
        result += escape;
        runStart = i + 1;
    }
    // Writes what follows the last escape, or the whole text if nothing needed one.
    flush(text.size());
    result += '"';
}

QString displayText(const QString& text)
{
    // Nearly every name is printable ASCII and comes back as it is.
    const auto printable = [](QChar c) { return c.unicode() >= 0x20 && c.unicode() <= 0x7E; };
    if (std::all_of(text.cbegin(), text.cend(), printable)) {
        return text;
    }
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A character beyond the first plane is never escaped.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            result += c;
            result += text[++i];
            continue;
        }
        const char16_t u = c.unicode();
        if (u >= 0xDC80 && u <= 0xDCFF) {
            result += u"\\x"_s + hex(u - 0xDC00, 2);
        } else if (u < 0x20 || u == 0x7F) {
            result += u"\\x"_s + hex(u, 2);
        } else if ((u >= 0x80 && u <= 0x9F) || isDirectionControl(u) || QChar::isSurrogate(u)) {
            result += u"\\u"_s + hex(u, 4);
        } else {
            result += c;
        }
    }
    return result;
}

int displayWidth(const QString& text)
{
    int width = 0;
    for (const char32_t c : codePoints(text)) {
        width += codePointWidth(c);
    }
    return width;
}

// Width 10 leaves 9 columns beside the ellipsis, 6 for the tail and 3 for the head, so
// "abcdefghijklmnop" becomes "abc…klmnop". A double-width character that does not fit its budget
// is dropped whole, so the result can be narrower than asked.
QString elideMiddle(const QString& text, int width)
{
    if (displayWidth(text) <= width) {
        return text;
    }
    if (width < 1) {
        return QString();
    }
    const std::vector<char32_t> points = codePoints(text);
    // One column goes to the ellipsis; the tail gets two thirds of the rest.
    const int tailBudget = (width - 1) * 2 / 3;
    const int headBudget = width - 1 - tailBudget;
    size_t head = 0;
    for (int used = 0; head < points.size() && used + codePointWidth(points[head]) <= headBudget; ++head) {
        used += codePointWidth(points[head]);
    }
    size_t tail = points.size();
    // Stopping at head keeps the two parts from overlapping.
    for (int used = 0; tail > head && used + codePointWidth(points[tail - 1]) <= tailBudget; --tail) {
        used += codePointWidth(points[tail - 1]);
    }
    return fromCodePoints(points, 0, head) + u"…"_s + fromCodePoints(points, tail, points.size());
}

QString elidePath(const QString& path, int width)
{
    if (displayWidth(path) <= width) {
        return path;
    }
    const QString name = path.section(u'/', -1);
    // Equal sizes mean the path has no slash. The 2 is room for the ellipsis and the slash before
    // the name; with less, the directories are dropped and the name alone is shortened.
    if (name.size() == path.size() || displayWidth(name) + 2 > width) {
        return elideMiddle(name, width);
    }
    const std::vector<char32_t> points = codePoints(path);
    size_t tail = points.size();
    // Keeps the end of the path, one column short of the width for the ellipsis:
    // "/data/photos/a.txt" at 12 becomes "…hotos/a.txt".
    for (int used = 0; tail > 0 && used + codePointWidth(points[tail - 1]) <= width - 1; --tail) {
        used += codePointWidth(points[tail - 1]);
    }
    return u"…"_s + fromCodePoints(points, tail, points.size());
}

} // namespace velno
