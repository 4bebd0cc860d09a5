#include "engine/FilesRenamer.h"

#include "model/RenamedPathPair.h"
#include "platform/Log.h"
#include "platform/PathString.h"

#include <algorithm>
#include <cstdint>

namespace velno {

namespace {

const QString& stringArgument(const FilesRenamer::ArgumentList& arguments, std::size_t index)
{
    return std::get<QString>(arguments.at(index));
}

bool boolArgument(const FilesRenamer::ArgumentList& arguments, std::size_t index)
{
    return std::get<bool>(arguments.at(index));
}

int intArgument(const FilesRenamer::ArgumentList& arguments, std::size_t index)
{
    return std::get<int>(arguments.at(index));
}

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

QString lowercaseString(const QString& text)
{
    return mappedKeepingLoneSurrogates(text, [](const QString& run) { return run.toLower(); });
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
        result.append(lowercaseString(text.sliced(firstEnd, wordEnd - firstEnd)));
        position = wordEnd;
    }
    return result;
}

// Positions count UTF-16 code units. A bound that would fall inside a
// surrogate pair moves outwards, so no character is cut in half: half a pair
// is no character at all and could not be written as a file name.
QString removedCharacters(const QString& name, int count, int start)
{
    const std::int64_t length = name.size();
    const std::int64_t from = std::max(start, 0);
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

int FilesRenamer::findString(const QString& find, const QString& replacement, bool caseInsensitive,
    bool replacingAllFound, bool preservingExtension)
{
    return makeRenamedFilenamesWithMethod(
        FIND_AND_REPLACE, { find, replacement, caseInsensitive, replacingAllFound }, preservingExtension);
}

int FilesRenamer::regularExpressionFindString(const QString& find, const QString& replacement,
    bool caseInsensitive, bool replacingAllFound, bool preservingExtension)
{
    return makeRenamedFilenamesWithMethod(
        REGULAR_EXPRESSION, { find, replacement, caseInsensitive, replacingAllFound }, preservingExtension);
}

int FilesRenamer::changeCharactersToLowercasesWithExtensionPreserved(bool preserved)
{
    return makeRenamedFilenamesWithMethod(TO_LOWERCASE, {}, preserved);
}

int FilesRenamer::changeCharactersToUppercasesWithExtensionPreserved(bool preserved)
{
    return makeRenamedFilenamesWithMethod(TO_UPPERCASE, {}, preserved);
}

int FilesRenamer::changeCharactersCapitalizedWithExtensionPreserved(bool preserved)
{
    return makeRenamedFilenamesWithMethod(CAPITALIZE, {}, preserved);
}

int FilesRenamer::addStringAtBegging(const QString& text)
{
    return makeRenamedFilenamesWithMethod(ADD_STRING_AT_BEGINNING, { text }, false);
}

int FilesRenamer::addStringAtEnd(const QString& text)
{
    return makeRenamedFilenamesWithMethod(ADD_STRING_AT_END, { text }, false);
}

int FilesRenamer::addStringBeforeExtension(const QString& text)
{
    return makeRenamedFilenamesWithMethod(ADD_STRING_BEFORE_EXTENSION, { text }, true);
}

int FilesRenamer::removeCharacters(int count, int fromIndex, bool preservingExtension)
{
    return makeRenamedFilenamesWithMethod(REMOVE_CHARACTERS, { count, fromIndex }, preservingExtension);
}

int FilesRenamer::addExtension(const QString& extension)
{
    return makeRenamedFilenamesWithMethod(ADD_EXTENSION, { extension }, false);
}

int FilesRenamer::changeExtension(const QString& extension)
{
    return makeRenamedFilenamesWithMethod(CHANGE_EXTENSION, { extension }, false);
}

int FilesRenamer::removeExtension()
{
    return makeRenamedFilenamesWithMethod(REMOVE_EXTENSION, {}, false);
}

int FilesRenamer::makeRenamedFilenamesWithMethod(
    int method, const ArgumentList& arguments, bool extensionPreserved)
{
    if (method < FIND_AND_REPLACE || method > REMOVE_EXTENSION) {
        return PPS_VALID;
    }
    if (method == REGULAR_EXPRESSION) {
        return regularExpressionOverList(arguments, extensionPreserved);
    }
    const int count = myRppcContainer.count();
    int result = PPS_VALID;
    ArgumentList transformArguments;
    transformArguments.reserve(arguments.size() + 1);
    for (int index = 0; index < count; ++index) {
        QString filename;
        QString extension;
        sourceFilename(&filename, &extension, extensionPreserved, index);
        transformArguments.clear();
        transformArguments.push_back(std::move(filename));
        transformArguments.insert(transformArguments.end(), arguments.begin(), arguments.end());
        // Only a rejected expression is handled here; anything else (the
        // interpreter failing to start, say) stops the run at this row.
        try {
            const QString joined = stringAppendedExtension(extension, transform(method, transformArguments));
            const PathPairState state = myRppcContainer.setDestinationLastPathComponent(joined, index);
            if (state != PPS_VALID) {
                result = state;
            }
        } catch (const InvalidRegularExpressionException&) {
            myRppcContainer.pathPairAtViewIndex(index)->setPathPairStateToInvalidRegrep();
            result = PPS_INVALID_REGEXP;
        }
    }
    return result;
}

// One interpreter works through every name part while each row takes its
// new name as it comes. An interpreter that cannot start at all leaves the
// list as it was.
int FilesRenamer::regularExpressionOverList(const ArgumentList& arguments, bool extensionPreserved)
{
    const int count = myRppcContainer.count();
    QStringList nameParts;
    QStringList extensions;
    nameParts.reserve(count);
    extensions.reserve(count);
    for (int index = 0; index < count; ++index) {
        QString filename;
        QString extension;
        sourceFilename(&filename, &extension, extensionPreserved, index);
        nameParts << std::move(filename);
        extensions << std::move(extension);
    }

    int result = PPS_VALID;
    regularExpressionTransform(nameParts, arguments, [&](qsizetype row, RegexRowResult&& outcome) {
        const int index = int(row);
        if (outcome.kind == RegexRowResult::Replaced) {
            const PathPairState state = myRppcContainer.setDestinationLastPathComponent(
                stringAppendedExtension(extensions[index], outcome.text), index);
            if (state != PPS_VALID) {
                result = state;
            }
            return true;
        }
        RenamedPathPair* pair = myRppcContainer.pathPairAtViewIndex(index);
        if (outcome.kind == RegexRowResult::Rejected) {
            pair->setPathPairStateToInvalidRegrep();
        } else {
            pair->setPathPairStateToRegexTimedOut(outcome.kind == RegexRowResult::TimedOut);
        }
        result = PPS_INVALID_REGEXP;
        return true;
    });
    return result;
}

void FilesRenamer::regularExpressionTransform(
    const QStringList& nameParts, const ArgumentList& arguments, const PerlWrapper::Take& take)
{
    pwRegexp->setStringToBeFound(stringArgument(arguments, 0));
    pwRegexp->setStringToBeReplacedWith(stringArgument(arguments, 1));
    pwRegexp->setOptionG(boolArgument(arguments, 3));
    pwRegexp->setOptionI(boolArgument(arguments, 2));
    pwRegexp->replaceEach(nameParts, take);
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

void FilesRenamer::sourceFilename(
    QString* filename, QString* extension, bool extensionPreserved, int index) const
{
    const QString name = myRppcContainer.sourceLastPathComponentAtViewIndex(index);
    if (extensionPreserved) {
        *filename = stringByDeletingPathExtension(name);
        *extension = pathExtension(name);
    } else {
        *filename = name;
        extension->clear();
    }
}

std::optional<QString> FilesRenamer::transform(int method, const ArgumentList& arguments)
{
    const QString& name = stringArgument(arguments, 0);
    switch (method) {
    case FIND_AND_REPLACE: {
        smManager.setCaseSensitive(!boolArgument(arguments, 3));
        smManager.setReplaceAllFound(boolArgument(arguments, 4));
        QString replaced;
        smManager.modifyString(name, &replaced, stringArgument(arguments, 1), stringArgument(arguments, 2));
        return replaced;
    }
    case REGULAR_EXPRESSION:
        pwRegexp->setOriginalString(name);
        pwRegexp->setStringToBeFound(stringArgument(arguments, 1));
        pwRegexp->setStringToBeReplacedWith(stringArgument(arguments, 2));
        pwRegexp->setOptionG(boolArgument(arguments, 4));
        pwRegexp->setOptionI(boolArgument(arguments, 3));
        return pwRegexp->replace();
    case SEQUENTIAL_NUMBER:
        logLine(QStringLiteral("'SEQUENTIAL_NUMBER' cannot be handled."));
        return std::nullopt;
    case TO_LOWERCASE:
        return lowercaseString(name);
    case TO_UPPERCASE:
        return uppercaseString(name);
    case CAPITALIZE:
        return capitalizedString(name);
    case ADD_STRING_AT_BEGINNING:
        return stringArgument(arguments, 1) + name;
    case ADD_STRING_AT_END:
    case ADD_STRING_BEFORE_EXTENSION:
        return name + stringArgument(arguments, 1);
    case REMOVE_CHARACTERS:
        return removedCharacters(name, intArgument(arguments, 1), intArgument(arguments, 2));
    case ADD_EXTENSION:
        return stringByAppendingPathExtension(name, stringArgument(arguments, 1));
    case CHANGE_EXTENSION:
        return stringByAppendingPathExtension(
            stringByDeletingPathExtension(name), stringArgument(arguments, 1));
    case REMOVE_EXTENSION:
        return stringByDeletingPathExtension(name);
    default:
        return std::nullopt;
    }
}

} // namespace velno
