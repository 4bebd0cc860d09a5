// The literal find and replace keeps the properties of its algorithm for any
// text: occurrences are taken left to right without overlapping, text it
// inserted is never searched again, and everything that is not an
// occurrence is copied unchanged, in order.
//
// Input: a flags byte (bit 0: case-sensitive, bit 1: replace all found, bit
// 2: read the texts as raw UTF-16, else through the file-name codec), NUL,
// the source, NUL, the find text, NUL, the replacement.
#include "fuzz/FuzzSupport.h"

#include "strings/StringsManager.h"

#include <QStringList>

namespace {

using namespace velno;

// A character in none of the texts, to stand for "a replacement was put here".
QChar unusedCharacter(const QString& a, const QString& b, const QString& c)
{
    for (char16_t unit = 0xE000;; ++unit) {
        const QChar candidate(unit);
        if (!a.contains(candidate) && !b.contains(candidate) && !c.contains(candidate)) {
            return candidate;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Fields fields(data, size);
    const std::uint8_t flags = fields.flags();
    const bool caseSensitive = flags & 1;
    const bool replaceAll = flags & 2;
    const bool raw = flags & 4;
    const QString source = raw ? fuzz::utf16(fields.bytes()) : fields.text();
    const QString find = raw ? fuzz::utf16(fields.bytes()) : fields.text();
    const QString replacement = raw ? fuzz::utf16(fields.bytes()) : fields.text();
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;

    StringsManager manager;
    manager.setCaseSensitive(caseSensitive);
    manager.setReplaceAllFound(replaceAll);

    const QChar marker = unusedCharacter(source, find, replacement);
    QString marked = QStringLiteral("not written");
    const bool found = manager.modifyString(source, &marked, find, QString(marker));
    QString result = QStringLiteral("not written");
    VELNO_FUZZ_CHECK(manager.modifyString(source, &result, find, replacement) == found);

    if (find.isEmpty()) {
        VELNO_FUZZ_CHECK(!found && marked == source && result == source);
        return 0;
    }

    // The marked result is the source with occurrences cut out, left to
    // right: each stretch between two markers is copied source text in which
    // no occurrence starts, followed by one occurrence.
    const QStringList stretches = QString(marked).split(marker);
    const qsizetype replaced = stretches.size() - 1;
    VELNO_FUZZ_CHECK(found == (replaced > 0));
    VELNO_FUZZ_CHECK(replaceAll || replaced <= 1);
    qsizetype cursor = 0;
    for (qsizetype i = 0; i < stretches.size(); ++i) {
        const QString& stretch = stretches[i];
        VELNO_FUZZ_CHECK(QStringView(source).mid(cursor, stretch.size()) == stretch);
        const qsizetype next = source.indexOf(find, cursor, cs);
        const bool last = i == replaced;
        // After the one replacement of "first only", the rest is a plain copy.
        if (replaceAll || i == 0) {
            VELNO_FUZZ_CHECK(last ? next < 0 : next == cursor + stretch.size());
        }
        cursor += stretch.size();
        if (!last) {
            VELNO_FUZZ_CHECK(QStringView(source).mid(cursor, find.size()).compare(find, cs) == 0);
            cursor += find.size();
        }
    }
    VELNO_FUZZ_CHECK(cursor == source.size());

    // What was inserted is never searched again: any replacement lands
    // exactly where the markers did.
    VELNO_FUZZ_CHECK(result == QString(marked).replace(marker, replacement));
    return 0;
}
