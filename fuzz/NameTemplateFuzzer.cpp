// Name patterns: any text parses to a pattern or to a message, never a crash;
// a valid pattern expands for any row, and what a field brings in never puts
// "/" or NUL into the name (the pattern's own text may hold them).
//
// Input: the pattern, NUL, then texts for the name, the artist and the title,
// and a number, each NUL-separated.
#include "fuzz/FuzzSupport.h"

#include "engine/NameTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace velno;
    fuzz::Fields fields(data, size);
    const QString patternText = fields.text();
    const NameTemplate pattern = NameTemplate::parse(patternText);
    VELNO_FUZZ_CHECK(pattern.isValid() != !pattern.errorMessage().isEmpty());
    if (!pattern.isValid()) {
        return 0;
    }
    TemplateValues values;
    values.name = fields.text();
    values.metadata.artist = fields.text();
    values.metadata.title = fields.text();
    values.number = fields.integer();
    values.metadata.taken = QDateTime(QDate(2026, 7, 14), QTime(9, 31, 7), Qt::UTC);
    const TemplateExpansion expansion = pattern.expand(values);
    VELNO_FUZZ_CHECK(expansion.text.has_value() == expansion.missingField.isEmpty());
    if (expansion.text && !patternText.contains(QLatin1Char('/')) && !patternText.contains(QChar(u'\0'))) {
        VELNO_FUZZ_CHECK(
            !expansion.text->contains(QLatin1Char('/')) && !expansion.text->contains(QChar(u'\0')));
    }
    return 0;
}
