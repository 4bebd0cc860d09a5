// Text a user pastes into a regular expression, and names of any bytes,
// through the real script: every call gives a string or a rejected
// expression, never a failed launch; a whole list through one interpreter
// gives what one call per text gives; text the pattern does not match comes
// back byte for byte; and a pattern that spells a text literally replaces
// exactly what the literal find and replace does.
//
// Input: a flags byte (bit 0: replace all found, bit 1: case-insensitive),
// NUL, the text, NUL, a pattern, NUL, a replacement, all through the
// file-name codec. One call runs the pattern as typed; the others quote it.
#include "fuzz/FuzzSupport.h"

#include "strings/PerlWrapper.h"
#include "strings/StringsManager.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using namespace velno;

// The pattern that matches `text` literally: every ASCII character that is
// not a letter, a digit or "_" gets a backslash; no other one is special.
QString quotedPattern(const QString& text)
{
    QString quoted;
    for (const QChar c : text) {
        if (c.unicode() < 0x80 && !c.isLetterOrNumber() && c != u'_') {
            quoted += QLatin1Char('\\');
        }
        quoted += c;
    }
    return quoted;
}

// A replacement that inserts `text` literally: "\" and "$" escaped.
QString quotedReplacement(const QString& text)
{
    QString quoted;
    for (const QChar c : text) {
        if (c == u'\\' || c == u'$') {
            quoted += QLatin1Char('\\');
        }
        quoted += c;
    }
    return quoted;
}

bool isAscii(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

struct Outcome
{
    bool rejected = false;
    QString result;
};

PerlWrapper& wrapper(const QString& pattern, const QString& replacement, bool all, bool fold)
{
    static PerlWrapper wrapper(QStringLiteral(VELNO_SHARE_DIR "/regex.pl"));
    wrapper.setTimeLimit(std::chrono::milliseconds(2000));
    wrapper.setStringToBeFound(pattern);
    wrapper.setStringToBeReplacedWith(replacement);
    wrapper.setOptionG(all);
    wrapper.setOptionI(fold);
    return wrapper;
}

// A PerlLaunchException escapes and ends the run: the script is there.
Outcome run(const QString& text, const QString& pattern, const QString& replacement, bool all, bool fold)
{
    PerlWrapper& bridge = wrapper(pattern, replacement, all, fold);
    bridge.setOriginalString(text);
    try {
        return { false, bridge.replace() };
    } catch (const InvalidRegularExpressionException&) {
        return { true, QString() };
    }
}

std::vector<Outcome> runList(
    const QStringList& texts, const QString& pattern, const QString& replacement, bool all, bool fold)
{
    std::vector<Outcome> outcomes;
    for (const RegexRowResult& result : wrapper(pattern, replacement, all, fold).replaceEach(texts)) {
        outcomes.push_back({ result.kind != RegexRowResult::Replaced, result.text });
    }
    return outcomes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Fields fields(data, size);
    const std::uint8_t flags = fields.flags();
    const bool all = flags & 1;
    const bool fold = flags & 2;
    const QString text = fields.text();
    const QString pattern = fields.text();
    const QString replacement = fields.text();
    const bool carriesNul
        = text.contains(QChar(0)) || pattern.contains(QChar(0)) || replacement.contains(QChar(0));

    // As typed: any outcome but a crash or a launch failure will do.
    const Outcome typed = run(text, pattern, replacement, all, fold);
    VELNO_FUZZ_CHECK(!carriesNul || typed.rejected);

    // Through one interpreter, after another text: the same outcome.
    const QStringList texts = { pattern, text };
    const std::vector<Outcome> listed = runList(texts, pattern, replacement, all, fold);
    const Outcome first = run(pattern, pattern, replacement, all, fold);
    VELNO_FUZZ_CHECK(listed.size() == 2);
    for (int i = 0; i < 2; ++i) {
        const Outcome& once = i == 0 ? first : typed;
        if (listed[i].rejected != once.rejected
            || encodeFileName(listed[i].result) != encodeFileName(once.result)) {
            fuzz::printText("text", texts[i]);
            fuzz::printText("pattern", pattern);
            fuzz::printText("replacement", replacement);
            fuzz::printText("listed", listed[i].result);
            fuzz::printText("once", once.result);
            VELNO_FUZZ_CHECK(!"a list through one interpreter gives what one call per text gives");
        }
    }
    if (carriesNul) {
        return 0;
    }

    // A pattern that never matches leaves any text as it was.
    const Outcome none = run(text, QStringLiteral("(?!)"), replacement, all, fold);
    VELNO_FUZZ_CHECK(!none.rejected && none.result == text);

    // The same job as the literal find and replace (whose case folding is
    // Qt's, so compared without case only on ASCII, where both fold alike).
    if (pattern.isEmpty() || (fold && !(isAscii(text) && isAscii(pattern)))) {
        return 0;
    }
    const Outcome quoted = run(text, quotedPattern(pattern), quotedReplacement(replacement), all, fold);
    StringsManager manager;
    manager.setCaseSensitive(!fold);
    manager.setReplaceAllFound(all);
    QString literal;
    manager.modifyString(text, &literal, pattern, replacement);
    // Compared as the bytes of a name: two stray bytes that the replacement
    // puts side by side may read as one character once written.
    if (quoted.rejected || encodeFileName(quoted.result) != encodeFileName(literal)) {
        fuzz::printText("text", text);
        fuzz::printText("pattern", pattern);
        fuzz::printText("replacement", replacement);
        fuzz::printText("regex", quoted.result);
        fuzz::printText("literal", literal);
        VELNO_FUZZ_CHECK(!"the quoted pattern replaces as the literal find does");
    }
    return 0;
}
