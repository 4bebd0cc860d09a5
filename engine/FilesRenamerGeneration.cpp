#include "engine/FilesRenamer.h"

#include "engine/RenamePlan.h"
#include "model/RenamedPathPair.h"
#include "platform/FileSystemRulesCache.h"
#include "platform/Log.h"
#include "platform/PathString.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace velno {

namespace {

bool isSurrogatePairAt(const QString& text, qsizetype position)
{
    return position > 0 && position < text.size() && text[position - 1].isHighSurrogate()
        && text[position].isLowSurrogate();
}

bool isLoneSurrogateAt(const QString& text, qsizetype position)
{
    const QChar unit = text[position];
    if (unit.isHighSurrogate()) {
        return position + 1 >= text.size() || !text[position + 1].isLowSurrogate();
    }
    return unit.isLowSurrogate() && (position == 0 || !text[position - 1].isHighSurrogate());
}

// QString's case mapping turns a lone surrogate into U+FFFD, but a lone
// surrogate is how a byte of a name that is not UTF-8 is held: mapped, the
// byte would be lost. So the mapping runs on the text between them.
template <typename CaseMapping> QString mappedKeepingLoneSurrogates(const QString& text, CaseMapping mapping)
{
    QString result;
    qsizetype runStart = 0;
    for (qsizetype position = 0; position < text.size(); ++position) {
        if (text[position].isSurrogate() && isLoneSurrogateAt(text, position)) {
            result.append(mapping(text.sliced(runStart, position - runStart)));
            result.append(text[position]);
            runStart = position + 1;
        }
    }
    if (runStart == 0) {
        return mapping(text);
    }
    result.append(mapping(text.sliced(runStart)));
    return result;
}

// The code point that ends at position - 1, or that starts at position,
// with the position moved past it; a lone surrogate stands for itself.
char32_t codePointBefore(const QString& text, qsizetype& position)
{
    --position;
    if (text[position].isLowSurrogate() && position > 0 && text[position - 1].isHighSurrogate()) {
        --position;
        return QChar::surrogateToUcs4(text[position], text[position + 1]);
    }
    return text[position].unicode();
}

char32_t codePointAt(const QString& text, qsizetype& position)
{
    if (text[position].isHighSurrogate() && position + 1 < text.size()
        && text[position + 1].isLowSurrogate()) {
        position += 2;
        return QChar::surrogateToUcs4(text[position - 2], text[position - 1]);
    }
    return text[position++].unicode();
}

bool isCased(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Letter_Uppercase || category == QChar::Letter_Lowercase
        || category == QChar::Letter_Titlecase;
}

// Unicode's Case_Ignorable: marks, format characters, modifiers, and the
// apostrophes, stops and colons that may stand inside a word.
bool isCaseIgnorable(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
    case QChar::Letter_Modifier:
    case QChar::Symbol_Modifier:
        return true;
    default:
        break;
    }
    static constexpr char32_t insideWord[] = { 0x27, 0x2e, 0x3a, 0xb7, 0x387, 0x55f, 0x5f4, 0x2018, 0x2019,
        0x2024, 0x2027, 0xfe13, 0xfe52, 0xfe55, 0xff07, 0xff0e, 0xff1a };
    return std::find(std::begin(insideWord), std::end(insideWord), c) != std::end(insideWord);
}

// Unicode's Final_Sigma: a cased letter before the sigma and none after it,
// case-ignorable characters passed over on both sides.
bool isFinalSigma(const QString& text, qsizetype sigma)
{
    qsizetype before = sigma;
    char32_t c = 0;
    do {
        if (before == 0) {
            return false;
        }
        c = codePointBefore(text, before);
    } while (isCaseIgnorable(c));
    if (!isCased(c)) {
        return false;
    }
    qsizetype after = sigma + 1;
    while (after < text.size()) {
        c = codePointAt(text, after);
        if (!isCaseIgnorable(c)) {
            return !isCased(c);
        }
    }
    return true;
}

// The text from begin to end in lower case, the rest of the text its
// context. QString's mapping gives capital sigma one lower case; at the end
// of a word it is final sigma.
QString lowercaseString(const QString& text, qsizetype begin, qsizetype end)
{
    constexpr char16_t capitalSigma = 0x03a3;
    const auto lower = [&text](qsizetype from, qsizetype to) {
        return mappedKeepingLoneSurrogates(
            text.sliced(from, to - from), [](const QString& run) { return run.toLower(); });
    };
    qsizetype sigma = text.indexOf(QChar(capitalSigma), begin);
    if (sigma < 0 || sigma >= end) {
        return lower(begin, end);
    }
    QString result;
    qsizetype runStart = begin;
    for (; sigma >= 0 && sigma < end; sigma = text.indexOf(QChar(capitalSigma), sigma + 1)) {
        result += lower(runStart, sigma);
        result += QChar(isFinalSigma(text, sigma) ? u'\u03c2' : u'\u03c3');
        runStart = sigma + 1;
    }
    result += lower(runStart, end);
    return result;
}

QString lowercaseString(const QString& text)
{
    return lowercaseString(text, 0, text.size());
}

QString uppercaseString(const QString& text)
{
    return mappedKeepingLoneSurrogates(text, [](const QString& run) { return run.toUpper(); });
}

// A word is a run between white space; its first character goes to title
// case and the rest to lower case. Title case is a one-character mapping
// (QChar has no full title-case table), the rest uses the full lower case.
QString capitalizedString(const QString& text)
{
    QString result;
    result.reserve(text.size());
    qsizetype position = 0;
    while (position < text.size()) {
        if (text[position].isSpace()) {
            result.append(text[position]);
            ++position;
            continue;
        }
        qsizetype wordEnd = position;
        while (wordEnd < text.size() && !text[wordEnd].isSpace()) {
            ++wordEnd;
        }
        qsizetype firstEnd = position + 1;
        char32_t first = text[position].unicode();
        if (isSurrogatePairAt(text, firstEnd)) {
            first = QChar::surrogateToUcs4(text[position], text[firstEnd]);
            ++firstEnd;
        }
        // A lone surrogate maps to itself.
        const char32_t titled = QChar::toTitleCase(first);
        if (QChar::requiresSurrogates(titled)) {
            result.append(QChar(QChar::highSurrogate(titled)));
            result.append(QChar(QChar::lowSurrogate(titled)));
        } else {
            result.append(QChar(char16_t(titled)));
        }
        result.append(lowercaseString(text, firstEnd, wordEnd));
        position = wordEnd;
    }
    return result;
}

// Positions count UTF-16 code units. A bound that would fall inside a
// surrogate pair moves outwards, so no character is cut in half: half a pair
// is no character at all and could not be written as a file name.
QString removedCharacters(const QString& name, std::int64_t count, std::int64_t start)
{
    const std::int64_t length = name.size();
    const std::int64_t from = std::max(start, std::int64_t(0));
    if (from >= length) {
        return name;
    }
    std::int64_t begin = 0;
    std::int64_t end = 0;
    if (count >= 0) {
        begin = from;
        end = std::min(from + count, length);
    } else {
        end = length - from;
        begin = std::max(end + count, std::int64_t(0));
    }
    if (isSurrogatePairAt(name, begin)) {
        --begin;
    }
    if (isSurrogatePairAt(name, end)) {
        ++end;
    }
    QString result = name;
    result.remove(begin, end - begin);
    return result;
}

} // namespace

namespace {

RenameStep stepOf(StepMethod method, bool preservingExtension)
{
    RenameStep step(method);
    step.preservingExtension = preservingExtension;
    return step;
}

RenameStep textStep(StepMethod method, const QString& text)
{
    RenameStep step(method);
    step.arguments.text = text;
    return step;
}

RenameStep replaceStep(const QString& find, const QString& replacement, bool regex, bool caseInsensitive,
    bool replacingAllFound, bool preservingExtension)
{
    RenameStep step = stepOf(StepMethod::Replace, preservingExtension);
    step.arguments.find = find;
    step.arguments.replacement = replacement;
    step.arguments.regex = regex;
    step.arguments.caseInsensitive = caseInsensitive;
    step.arguments.replacingAllFound = replacingAllFound;
    return step;
}

// Any count and start of the removal as a range step: a negative count
// counts from the end, a negative start counts as 0. The ends of the integer
// range move by one, which changes nothing for a name shorter than two
// billion code units.
RenameStep removalStep(int count, int fromIndex, bool preservingExtension)
{
    RenameStep step = stepOf(StepMethod::RemoveRange, preservingExtension);
    step.arguments.fromEnd = count < 0;
    step.arguments.count = count >= 0 ? count : count == INT_MIN ? INT_MAX : -count;
    step.arguments.from = std::clamp(fromIndex, 0, INT_MAX - 1) + 1;
    return step;
}

} // namespace

int FilesRenamer::findString(const QString& find, const QString& replacement, bool caseInsensitive,
    bool replacingAllFound, bool preservingExtension)
{
    return makeRenamedFilenamesWithStep(
        replaceStep(find, replacement, false, caseInsensitive, replacingAllFound, preservingExtension));
}

int FilesRenamer::regularExpressionFindString(const QString& find, const QString& replacement,
    bool caseInsensitive, bool replacingAllFound, bool preservingExtension)
{
    return makeRenamedFilenamesWithStep(
        replaceStep(find, replacement, true, caseInsensitive, replacingAllFound, preservingExtension));
}

int FilesRenamer::changeCharactersToLowercasesWithExtensionPreserved(bool preserved)
{
    return makeRenamedFilenamesWithStep(stepOf(StepMethod::Lower, preserved));
}

int FilesRenamer::changeCharactersToUppercasesWithExtensionPreserved(bool preserved)
{
    return makeRenamedFilenamesWithStep(stepOf(StepMethod::Upper, preserved));
}

int FilesRenamer::changeCharactersCapitalizedWithExtensionPreserved(bool preserved)
{
    return makeRenamedFilenamesWithStep(stepOf(StepMethod::Capitalize, preserved));
}

int FilesRenamer::addStringAtBegging(const QString& text)
{
    return makeRenamedFilenamesWithStep(textStep(StepMethod::Prepend, text));
}

int FilesRenamer::addStringAtEnd(const QString& text)
{
    return makeRenamedFilenamesWithStep(textStep(StepMethod::Append, text));
}

int FilesRenamer::addStringBeforeExtension(const QString& text)
{
    return makeRenamedFilenamesWithStep(textStep(StepMethod::InsertBeforeExtension, text));
}

int FilesRenamer::removeCharacters(int count, int fromIndex, bool preservingExtension)
{
    return makeRenamedFilenamesWithStep(removalStep(count, fromIndex, preservingExtension));
}

int FilesRenamer::addExtension(const QString& extension)
{
    return makeRenamedFilenamesWithStep(textStep(StepMethod::AddExtension, extension));
}

int FilesRenamer::changeExtension(const QString& extension)
{
    return makeRenamedFilenamesWithStep(textStep(StepMethod::ChangeExtension, extension));
}

int FilesRenamer::removeExtension()
{
    return makeRenamedFilenamesWithStep(RenameStep(StepMethod::RemoveExtension));
}

int FilesRenamer::makeRenamedFilenamesWithMethod(
    int method, const ArgumentList& arguments, bool extensionPreserved)
{
    const auto text = [&](std::size_t index) { return std::get<QString>(arguments.at(index)); };
    const auto flag = [&](std::size_t index) { return std::get<bool>(arguments.at(index)); };
    const auto number = [&](std::size_t index) { return std::get<int>(arguments.at(index)); };
    const auto textStepPreserving = [&](StepMethod stepMethod) {
        RenameStep step = textStep(stepMethod, text(0));
        step.preservingExtension = extensionPreserved;
        return step;
    };
    switch (method) {
    case FIND_AND_REPLACE:
    case REGULAR_EXPRESSION:
        return makeRenamedFilenamesWithStep(replaceStep(
            text(0), text(1), method == REGULAR_EXPRESSION, flag(2), flag(3), extensionPreserved));
    case SEQUENTIAL_NUMBER: {
        // Numbering has an entry point of its own; through the driver it
        // has no transform, so every row is left no name part.
        for (int index = 0; index < myRppcContainer.count(); ++index) {
            logLine(QStringLiteral("'SEQUENTIAL_NUMBER' cannot be handled."));
        }
        return makeRenamedFilenamesWithStep(removalStep(INT_MAX, 0, extensionPreserved));
    }
    case TO_LOWERCASE:
        return makeRenamedFilenamesWithStep(stepOf(StepMethod::Lower, extensionPreserved));
    case TO_UPPERCASE:
        return makeRenamedFilenamesWithStep(stepOf(StepMethod::Upper, extensionPreserved));
    case CAPITALIZE:
        return makeRenamedFilenamesWithStep(stepOf(StepMethod::Capitalize, extensionPreserved));
    case ADD_STRING_AT_BEGINNING:
        return makeRenamedFilenamesWithStep(textStepPreserving(StepMethod::Prepend));
    // One transform: the extension switch alone tells them apart.
    case ADD_STRING_AT_END:
    case ADD_STRING_BEFORE_EXTENSION:
        return makeRenamedFilenamesWithStep(textStepPreserving(StepMethod::Append));
    case REMOVE_CHARACTERS:
        return makeRenamedFilenamesWithStep(removalStep(number(0), number(1), extensionPreserved));
    case ADD_EXTENSION:
        return makeRenamedFilenamesWithStep(textStepPreserving(StepMethod::AddExtension));
    case CHANGE_EXTENSION:
        return makeRenamedFilenamesWithStep(textStepPreserving(StepMethod::ChangeExtension));
    case REMOVE_EXTENSION:
        return makeRenamedFilenamesWithStep(stepOf(StepMethod::RemoveExtension, extensionPreserved));
    default:
        return PPS_VALID;
    }
}

int FilesRenamer::makeRenamedFilenamesWithStep(const RenameStep& step)
{
    return makeRenamedFilenamesWithRecipe(Recipe({ step }));
}

int FilesRenamer::makeRenamedFilenamesWithRecipe(const Recipe& recipe)
{
    std::vector<const RenameStep*> steps;
    for (const RenameStep& step : recipe.steps) {
        if (step.enabled) {
            steps.push_back(&step);
        }
        // The last pattern is the one whose fields templateFieldValuesAtIndex tells.
        if (step.enabled && step.method == StepMethod::Template) {
            myTemplateStep = step;
        }
    }
    const int count = myRppcContainer.count();
    // Progress counts each row once per step.
    const int total = int(std::max<std::size_t>(steps.size(), 1)) * count;
    // Each preview looks at the file systems again: a stick may have changed.
    myRppcContainer.fileSystemRules().clear();
    // The new names of a big folder are tested against one listing of it.
    const RenamedPathPairContainer::FolderListingScope listings(myRppcContainer);
    // Every step but the last runs over the whole list into NAMES, in view
    // order; the last one gives each row its final name as soon as it has
    // it, so that an exception from it stops the run at that row, as the
    // driver does. A regular-expression step hands all its rows to one
    // interpreter.
    std::vector<QString> names;
    // Why a row's expression was refused by a step; Replaced while none was.
    std::vector<RegexRowResult::Kind> refused(std::size_t(count), RegexRowResult::Replaced);
    // For a row a pattern refused: the field its file lacks.
    std::vector<QString> missing(static_cast<std::size_t>(count));
    myMissingFields.clear();
    const auto currentName = [&](int index) {
        return names.empty() ? myRppcContainer.sourceLastPathComponentAtViewIndex(index)
                             : names[std::size_t(index)];
    };
    const auto notRefused
        = [&](int index) { return refused[std::size_t(index)] == RegexRowResult::Replaced; };
    for (std::size_t k = 0; k + 1 < steps.size(); ++k) {
        const StepRun run = startStep(*steps[k], count);
        std::vector<QString> next(static_cast<std::size_t>(count));
        if (isRegexStep(run.step)) {
            std::vector<int> rows;
            for (int index = 0; index < count; ++index) {
                if (notRefused(index)) {
                    rows.push_back(index);
                }
            }
            regexStepOverRows(
                run.step, rows, currentName,
                [&](int index, RegexRowResult&& result) {
                    refused[std::size_t(index)] = result.kind;
                    next[std::size_t(index)] = std::move(result.text);
                },
                int(k) * count, total);
        } else {
            for (int index = 0; index < count; ++index) {
                reportProgress(int(k) * count + index, total);
                if (!notRefused(index)) {
                    continue;
                }
                try {
                    next[std::size_t(index)] = nameAfterStep(run, currentName(index), index);
                } catch (const InvalidRegularExpressionException&) {
                    refused[std::size_t(index)] = RegexRowResult::Rejected;
                } catch (const MissingTemplateValueException& e) {
                    refused[std::size_t(index)] = RegexRowResult::Rejected;
                    missing[std::size_t(index)] = e.field();
                }
            }
        }
        names = std::move(next);
    }

    const auto finish = [&](int index, const std::optional<QString>& name) {
        if (name) {
            myRppcContainer.setDestinationLastPathComponent(*name, index);
            return;
        }
        RenamedPathPair* pair = myRppcContainer.pathPairAtViewIndex(index);
        const RegexRowResult::Kind why = refused[std::size_t(index)];
        if (!missing[std::size_t(index)].isEmpty()) {
            pair->setPathPairStateToMissingValue();
            myMissingFields.insert(pair, missing[std::size_t(index)]);
        } else if (why == RegexRowResult::TimedOut || why == RegexRowResult::NotTried) {
            pair->setPathPairStateToRegexTimedOut(why == RegexRowResult::TimedOut);
        } else {
            pair->setPathPairStateToInvalidRegrep();
        }
    };
    std::optional<StepRun> last;
    if (!steps.empty()) {
        last.emplace(startStep(*steps.back(), count));
    }
    if (last && isRegexStep(last->step)) {
        std::vector<int> rows;
        for (int index = 0; index < count; ++index) {
            if (keepsNameSetByHand(index)) {
                continue;
            }
            if (notRefused(index)) {
                rows.push_back(index);
            } else {
                finish(index, std::nullopt);
            }
        }
        regexStepOverRows(
            last->step, rows, currentName,
            [&](int index, RegexRowResult&& result) {
                refused[std::size_t(index)] = result.kind;
                finish(
                    index, notRefused(index) ? std::optional<QString>(std::move(result.text)) : std::nullopt);
            },
            total - count, total);
        return reviewedRunResult();
    }
    for (int index = 0; index < count; ++index) {
        reportProgress(total - count + index, total);
        if (keepsNameSetByHand(index)) {
            continue;
        }
        // Only a rejected expression is handled here; anything else (the
        // interpreter failing to start, say) stops the run at this row.
        std::optional<QString> name;
        if (notRefused(index)) {
            try {
                name = last ? nameAfterStep(*last, currentName(index), index) : currentName(index);
            } catch (const InvalidRegularExpressionException&) {
                refused[std::size_t(index)] = RegexRowResult::Rejected;
            } catch (const MissingTemplateValueException& e) {
                missing[std::size_t(index)] = e.field();
            }
        }
        finish(index, name);
    }
    return reviewedRunResult();
}

bool FilesRenamer::isRegexStep(const RenameStep& step)
{
    return step.method == StepMethod::Replace && step.arguments.regex;
}

// The rows' names as the step sees them (the extension kept aside when the
// step keeps it) go to one interpreter; each row's new name or refusal
// comes back to TAKE in order.
void FilesRenamer::regexStepOverRows(const RenameStep& step, const std::vector<int>& rows,
    const std::function<QString(int)>& nameOf, const std::function<void(int, RegexRowResult&&)>& take,
    int done, int total)
{
    QStringList nameParts;
    QStringList extensions;
    nameParts.reserve(qsizetype(rows.size()));
    extensions.reserve(qsizetype(rows.size()));
    for (const int index : rows) {
        const QString name = nameOf(index);
        if (step.preservingExtension) {
            nameParts << stringByDeletingPathExtension(name);
            extensions << pathExtension(name);
        } else {
            nameParts << name;
            extensions << QString();
        }
    }
    const StepArguments& a = step.arguments;
    pwRegexp->setStringToBeFound(a.find);
    pwRegexp->setStringToBeReplacedWith(a.replacement);
    pwRegexp->setOptionG(a.replacingAllFound);
    pwRegexp->setOptionI(a.caseInsensitive);
    bool stopped = false;
    PerlWrapper::GoOn goOn;
    if (myProgress) {
        goOn = [&](qsizetype texts) {
            stopped = !goingOn(done + int(texts), total);
            return !stopped;
        };
    }
    pwRegexp->replaceEach(
        nameParts,
        [&](qsizetype i, RegexRowResult&& result) {
            if (result.kind == RegexRowResult::Replaced) {
                result.text = stringAppendedExtension(extensions[i], result.text);
            }
            take(rows[std::size_t(i)], std::move(result));
            return true;
        },
        goOn);
    if (stopped) {
        throw WorkStopped();
    }
}

int FilesRenamer::reviewedRunResult()
{
    RenamePlan::review(myRppcContainer);
    int result = PPS_VALID;
    const int count = myRppcContainer.count();
    for (int index = 0; index < count; ++index) {
        result = runResultWithRow(result, myRppcContainer.pathPairAtViewIndex(index)->pathPairState());
    }
    return result;
}

QString FilesRenamer::stringAppendedExtension(
    const QString& extension, const std::optional<QString>& filename)
{
    if (!filename || filename->isEmpty()) {
        return QLatin1Char('.') + extension;
    }
    if (extension.isEmpty()) {
        return *filename;
    }
    return stringByAppendingPathExtension(*filename, extension);
}

QString FilesRenamer::nameAfterStep(const StepRun& run, const QString& name, int index)
{
    const RenameStep& step = run.step;
    if (step.method == StepMethod::Number) {
        return numberedName(run, name, index);
    }
    if (step.method == StepMethod::Template) {
        return templatedName(run, name, index);
    }
    if (!step.preservingExtension) {
        return stringAppendedExtension(QString(), transform(step, name));
    }
    return stringAppendedExtension(pathExtension(name), transform(step, stringByDeletingPathExtension(name)));
}

std::optional<QString> FilesRenamer::transform(const RenameStep& step, const QString& name)
{
    const StepArguments& a = step.arguments;
    switch (step.method) {
    case StepMethod::Replace: {
        if (a.regex) {
            pwRegexp->setOriginalString(name);
            pwRegexp->setStringToBeFound(a.find);
            pwRegexp->setStringToBeReplacedWith(a.replacement);
            pwRegexp->setOptionG(a.replacingAllFound);
            pwRegexp->setOptionI(a.caseInsensitive);
            return pwRegexp->replace();
        }
        smManager.setCaseSensitive(!a.caseInsensitive);
        smManager.setReplaceAllFound(a.replacingAllFound);
        QString replaced;
        smManager.modifyString(name, &replaced, a.find, a.replacement);
        return replaced;
    }
    case StepMethod::Lower:
        return lowercaseString(name);
    case StepMethod::Upper:
        return uppercaseString(name);
    case StepMethod::Capitalize:
        return capitalizedString(name);
    case StepMethod::Prepend:
        return a.text + name;
    case StepMethod::Append:
    case StepMethod::InsertBeforeExtension:
        return name + a.text;
    case StepMethod::RemoveStart:
        return removedCharacters(name, a.count, 0);
    case StepMethod::RemoveEnd:
        return removedCharacters(name, -std::int64_t(a.count), 0);
    case StepMethod::RemoveRange:
        return removedCharacters(
            name, a.fromEnd ? -std::int64_t(a.count) : a.count, std::int64_t(a.from) - 1);
    case StepMethod::AddExtension:
        return stringByAppendingPathExtension(name, a.text);
    case StepMethod::ChangeExtension:
        return stringByAppendingPathExtension(stringByDeletingPathExtension(name), a.text);
    case StepMethod::RemoveExtension:
        return stringByDeletingPathExtension(name);
    case StepMethod::Number:
    case StepMethod::Template:
        break;
    }
    return std::nullopt;
}

} // namespace velno
