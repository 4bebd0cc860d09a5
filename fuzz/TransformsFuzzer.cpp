// Removal and numbering through the engine, and the driver with every
// method that runs in memory, over a file manager that finds nothing on
// disk: the intake takes a path in without asking, and every proposed name is
// free. No input may crash them, the new names keep the length rules, and
// every row keeps the pair invariants.
//
// Input: a mode character '0' to '3', NUL, then fields by mode (integers as
// decimal text):
//   0  number, least figures                      makeStringOfNumber
//   1  flags (bit 0: keep the extension), name, count, start   removal
//   2  flags (bit 0: same figures, bit 1: no extension given), prefix,
//      suffix, extension, first number, step, least figures, names...
//   3  method code, flags (bit 0: keep the extension, bit 1: case-
//      insensitive, bit 2: replace all), two texts, two integers, names...
#include "fuzz/FuzzSupport.h"

#include "engine/FilesRenamer.h"
#include "model/PathPairState.h"
#include "model/RenamedPathPair.h"
#include "platform/FileNameCodec.h"
#include "platform/PathString.h"
#include "tests/support/FileManagerOverride.h"

#include <QStringList>

#include <algorithm>

namespace {

using namespace velno;

class NoDisk : public test::FileManagerOverride
{
public:
    bool fileExistsAtPath(const QString&) override { return false; }
    bool fileExistsAtPath(const QString&, bool* isDirectory) override
    {
        *isDirectory = false;
        return false;
    }
    bool movePath(const QString&, const QString&) override { return false; }
    std::optional<QStringList> subpathsAtPath(const QString&) override { return std::nullopt; }
    bool isFilePackageAtPath(const QString&) override { return false; }
    std::optional<FileAttributes> fileAttributesAtPath(const QString&, bool) override { return std::nullopt; }
    std::optional<FileIdentity> identityAtPath(const QString&) override { return std::nullopt; }
};

const QString folder = QStringLiteral("/fuzz");

// A name the intake takes in: one component, not hidden.
QString listedName(QString name)
{
    name.replace(QLatin1Char('/'), QLatin1Char(':'));
    name.replace(QChar(u'\0'), QLatin1Char('_'));
    if (name.isEmpty() || name.startsWith(QLatin1Char('.'))) {
        name.prepend(QLatin1Char('n'));
    }
    return name;
}

FilesRenamer& renamerWith(const QStringList& names)
{
    static NoDisk disk;
    static FilesRenamer renamer(nullptr, QString());
    renamer.clearRenamedPathPairs();
    QStringList paths;
    for (const QString& name : names) {
        paths << folder + QLatin1Char('/') + listedName(name);
    }
    renamer.addAbsoluteSourcePaths(paths);
    return renamer;
}

bool isBrokenName(const QString& name)
{
    return name.contains(QLatin1Char('/')) || name.contains(QChar(u'\0'));
}

// What every row must hold, whatever the method made of it.
void checkRow(const FilesRenamer& renamer, int row)
{
    const int state = renamer.pathPairStateAtIndex(row);
    const QString destination = renamer.relativeDestinationPathAtIndex(row);
    VELNO_FUZZ_CHECK(state >= PPS_NO_NAME && state <= PPS_DUPLICATE);
    VELNO_FUZZ_CHECK(renamer.actualRenamingAtIndex(row) == (state == PPS_VALID || state == PPS_CASE_ONLY));
    if (state >= PPS_VALID && state <= PPS_DOT_BEGINNING) {
        // Renamed in place: one component, beside the source.
        VELNO_FUZZ_CHECK(!destination.isEmpty() && !isBrokenName(destination));
    }
    if (state == PPS_INVALID_CHARACTER) {
        VELNO_FUZZ_CHECK(destination.isEmpty());
    }
    if (state == PPS_NO_NAME) {
        // None, or the folder itself or its parent as proposed.
        const QString last = destination.section(QLatin1Char('/'), -1);
        VELNO_FUZZ_CHECK(destination.isEmpty() || last == QLatin1String(".") || last == QLatin1String(".."));
    }
    if (state == PPS_VALID) {
        VELNO_FUZZ_CHECK(destination.size() <= 255 && !destination.startsWith(QLatin1Char('.')));
        VELNO_FUZZ_CHECK(destination != renamer.relativeSourcePathAtIndex(row));
    }
}

// The row's destination is `expected`, as far as its state lets it hold one.
void checkDestination(const FilesRenamer& renamer, int row, const QString& expected)
{
    checkRow(renamer, row);
    const int state = renamer.pathPairStateAtIndex(row);
    if (isBrokenName(expected)) {
        VELNO_FUZZ_CHECK(state == PPS_INVALID_CHARACTER);
        return;
    }
    if (state != PPS_INVALID_CHARACTER) {
        // Held as the disk will hold it: stray bytes side by side may join
        // into UTF-8.
        VELNO_FUZZ_CHECK(
            renamer.relativeDestinationPathAtIndex(row) == decodeFileName(encodeFileName(expected)));
    }
}

QString joined(const QString& namePart, const QString& extension)
{
    if (namePart.isEmpty()) {
        return QLatin1Char('.') + extension;
    }
    return extension.isEmpty() ? namePart : namePart + QLatin1Char('.') + extension;
}

// Zeros in front of the "%d" text up to the least figures; more than 256
// could never fit a name, and the engine may stop there.
void checkNumberText(const QString& text, std::int64_t number, int figures)
{
    const QString digits = QString::number(number);
    VELNO_FUZZ_CHECK(text.endsWith(digits));
    const QStringView zeros = QStringView(text).left(text.size() - digits.size());
    VELNO_FUZZ_CHECK(std::all_of(zeros.begin(), zeros.end(), [](QChar c) { return c == u'0'; }));
    if (figures <= 256) {
        VELNO_FUZZ_CHECK(text.size() == std::max<qsizetype>(digits.size(), figures));
    } else {
        VELNO_FUZZ_CHECK(text.size() >= std::max<qsizetype>(digits.size(), 256));
    }
}

bool splitsPair(const QString& text, qsizetype position)
{
    return position > 0 && position < text.size() && text[position - 1].isHighSurrogate()
        && text[position].isLowSurrogate();
}

void fuzzRemoval(fuzz::Fields& fields)
{
    const bool keepExtension = fields.flags() & 1;
    const QString name = listedName(fields.text());
    const int count = fields.integer();
    const int start = fields.integer();

    FilesRenamer& renamer = renamerWith({ name });
    renamer.removeCharacters(count, start, keepExtension);
    checkRow(renamer, 0);
    if (start < 0) {
        return; // no caller passes one; the engine only has to survive it
    }
    const QString extension = keepExtension ? pathExtension(name) : QString();
    const QString namePart = keepExtension ? stringByDeletingPathExtension(name) : name;
    // The range of the rules, in 64 bits; a bound inside a surrogate pair
    // may move out by one so that no character is cut in half.
    const std::int64_t length = namePart.size();
    std::int64_t begin = std::min<std::int64_t>(start, length);
    std::int64_t end = begin;
    if (start < length) {
        if (count >= 0) {
            end = std::min<std::int64_t>(std::int64_t(start) + count, length);
        } else {
            end = length - start;
            begin = std::max<std::int64_t>(end + count, 0);
        }
    }
    begin -= splitsPair(namePart, begin) ? 1 : 0;
    end += splitsPair(namePart, end) ? 1 : 0;
    const QString expected = QString(namePart).remove(begin, end - begin);
    checkDestination(renamer, 0, joined(expected, extension));
}

void fuzzNumbering(fuzz::Fields& fields)
{
    const std::uint8_t flags = fields.flags();
    const QString prefix = fields.text();
    const QString suffix = fields.text();
    const QString givenExtension = fields.text();
    const int first = fields.integer();
    const int step = fields.integer();
    const int figures = fields.integer();
    QStringList names;
    while (!fields.atEnd() && names.size() < 8) {
        names << listedName(fields.text());
    }
    const bool sameFigures = flags & 1;
    const std::optional<QString> extension
        = flags & 2 ? std::nullopt : std::optional<QString>(givenExtension);

    FilesRenamer& renamer = renamerWith(names);
    // A name given twice is one row.
    const int rows = renamer.countOfAddedPaths();
    renamer.sequentialNumberWithPrefix(prefix, suffix, extension, first, step, figures, sameFigures);
    // The common width is that of the widest number written: the first or
    // the last, whatever the step.
    const std::int64_t last = first + std::int64_t(step) * std::max(rows - 1, 0);
    const qsizetype width = std::max(QString::number(first).size(), QString::number(last).size());
    const int padding = sameFigures && width >= figures ? int(width) : figures;
    for (int row = 0; row < rows; ++row) {
        checkRow(renamer, row);
        const std::int64_t number = first + std::int64_t(row) * step;
        const QString rowExtension
            = extension ? *extension : pathExtension(renamer.pathPairAtIndex(row)->sourceLastPathComponent());
        const QString destination = renamer.relativeDestinationPathAtIndex(row);
        if (isBrokenName(prefix + suffix + rowExtension)) {
            VELNO_FUZZ_CHECK(renamer.pathPairStateAtIndex(row) == PPS_INVALID_CHARACTER);
            continue;
        }
        // The prefix, the number text, the suffix, then "." and the
        // extension if there is one.
        const QString tail = rowExtension.isEmpty() ? suffix : suffix + QLatin1Char('.') + rowExtension;
        VELNO_FUZZ_CHECK(destination.startsWith(prefix) && destination.endsWith(tail));
        VELNO_FUZZ_CHECK(destination.size() > prefix.size() + tail.size());
        checkNumberText(destination.mid(prefix.size(), destination.size() - prefix.size() - tail.size()),
            number, padding);
    }
}

void fuzzDriver(fuzz::Fields& fields)
{
    const int method = fields.integer();
    const std::uint8_t flags = fields.flags();
    const QString first = fields.text();
    const QString second = fields.text();
    const int firstNumber = fields.integer();
    const int secondNumber = fields.integer();
    QStringList names;
    while (!fields.atEnd() && names.size() < 8) {
        names << listedName(fields.text());
    }
    FilesRenamer::ArgumentList arguments;
    switch (method) {
    case FIND_AND_REPLACE:
        arguments = { first, second, bool(flags & 2), bool(flags & 4) };
        break;
    case ADD_STRING_AT_BEGINNING:
    case ADD_STRING_AT_END:
    case ADD_STRING_BEFORE_EXTENSION:
    case ADD_EXTENSION:
    case CHANGE_EXTENSION:
        arguments = { first };
        break;
    case REMOVE_CHARACTERS:
        arguments = { firstNumber, secondNumber };
        break;
    case TO_LOWERCASE:
    case TO_UPPERCASE:
    case CAPITALIZE:
    case REMOVE_EXTENSION:
        break;
    default:
        return; // the regular expression runs a process; numbering is mode 2
    }
    FilesRenamer& renamer = renamerWith(names);
    const int result = renamer.makeRenamedFilenamesWithMethod(method, arguments, flags & 1);
    // The last refusing row gives the result; without one, the last row
    // that is not valid.
    int lastRefused = PPS_VALID;
    int lastNotValid = PPS_VALID;
    for (int row = 0; row < renamer.countOfAddedPaths(); ++row) {
        checkRow(renamer, row);
        const int state = renamer.pathPairStateAtIndex(row);
        if (state != PPS_VALID && state != PPS_CASE_ONLY && state != PPS_UNCHANGED) {
            lastRefused = state;
        }
        if (state != PPS_VALID) {
            lastNotValid = state;
        }
    }
    VELNO_FUZZ_CHECK(result == (lastRefused != PPS_VALID ? lastRefused : lastNotValid));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Fields fields(data, size);
    switch (fields.flags()) {
    case '0': {
        const std::int64_t number = fields.bytes().trimmed().toLongLong();
        const int figures = fields.integer();
        checkNumberText(FilesRenamer::makeStringOfNumber(number, figures), number, figures);
        break;
    }
    case '1':
        fuzzRemoval(fields);
        break;
    case '2':
        fuzzNumbering(fields);
        break;
    case '3':
        fuzzDriver(fields);
        break;
    default:
        break;
    }
    return 0;
}
