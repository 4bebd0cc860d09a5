/*
 * Decides whether a file system would take a name and whether two spellings are one name there,
 * and words the refusal for a user. The FileSystemRules constructor turns a kind and the detected
 * case folding into a few flags, and the checks and comparisons then read those flags, so a new
 * kind is mostly a matter of setting them. A refused name yields a NameRefusal that holds just the
 * kind, the rule and its details; the sentence is built when explanation() is called. Nothing here
 * touches the disk.
 */
#include "platform/FileSystemRules.h"

#include "platform/FileNameCodec.h"

#include <QChar>

#include <algorithm>
#include <iterator>

namespace velno {

using namespace Qt::StringLiterals;

namespace {

// Linux's NAME_MAX, and the 255 UTF-16 code units of the long names of
// exFAT, FAT, NTFS and SMB.
constexpr qsizetype maximumNameLength = 255;

bool isStrayByte(char16_t unit)
{
    return unit >= 0xdc80 && unit <= 0xdcff;
}

bool isWindowsReservedCharacter(char16_t unit)
{
    // '/' is not listed because refusalOfName turns it down for every kind before it asks here.
    switch (unit) {
    case u'"':
    case u'*':
    case u':':
    case u'<':
    case u'>':
    case u'?':
    case u'\\':
    case u'|':
        return true;
    default:
        return false;
    }
}

// Windows gives these names to devices, whatever extension follows and in any
// letter case; a share on Windows refuses them.
bool isReservedDeviceName(QStringView name)
{
    static const QLatin1StringView reserved[] = { "CON"_L1, "PRN"_L1, "AUX"_L1, "NUL"_L1, "COM1"_L1,
        "COM2"_L1, "COM3"_L1, "COM4"_L1, "COM5"_L1, "COM6"_L1, "COM7"_L1, "COM8"_L1, "COM9"_L1, "LPT1"_L1,
        "LPT2"_L1, "LPT3"_L1, "LPT4"_L1, "LPT5"_L1, "LPT6"_L1, "LPT7"_L1, "LPT8"_L1, "LPT9"_L1 };
    // The stem ends at the first dot, not the last, and loses its trailing spaces: "nul .tar.gz"
    // gives "nul " and then "nul", which matches. The whole stem must match, so "console" passes.
    const qsizetype dot = name.indexOf(u'.');
    QStringView stem = dot < 0 ? name : name.first(dot);
    while (stem.endsWith(u' ')) {
        stem.chop(1);
    }
    return std::any_of(std::begin(reserved), std::end(reserved),
        [&](QLatin1StringView device) { return stem.compare(device, Qt::CaseInsensitive) == 0; });
}

NameRefusal refusal(FileSystemKind kind, NameRefusal::Rule rule, char16_t character = 0, int maximum = 0)
{
    return NameRefusal { kind, rule, character, std::uint16_t(maximum) };
}

QString quoted(char16_t character)
{
    return u'\'' + QString(QChar(character)) + u'\'';
}

QString codePoint(char16_t character)
{
    // Pads to four digits, so a tab (9) reads U+0009 and 0x1f reads U+001F.
    return u"U+"_s + QString::number(character, 16).toUpper().rightJustified(4, u'0');
}

} // namespace

QString fileSystemKindName(FileSystemKind kind)
{
    switch (kind) {
    case FileSystemKind::Other:
        return QString();
    case FileSystemKind::Ext4:
        return u"ext4"_s;
    case FileSystemKind::F2fs:
        return u"F2FS"_s;
    case FileSystemKind::Exfat:
        return u"exFAT"_s;
    case FileSystemKind::Vfat:
        return u"FAT"_s;
    case FileSystemKind::Ntfs:
        return u"NTFS"_s;
    case FileSystemKind::Smb:
        return u"A Windows share"_s;
    }
    // Reached just for a value outside the enumerators; the switch handles each named kind.
    return QString();
}

QString NameRefusal::explanation() const
{
    // Other has an empty display name, so the sentence needs a subject of its own. It is
    // capitalized, unlike the one in displayName(), because it opens the sentence.
    const QString subject = kind == FileSystemKind::Other ? u"This file system"_s : fileSystemKindName(kind);
    switch (rule) {
    case Character:
        return subject + u" does not allow "_s + quoted(character) + u" in names"_s;
    case ControlCharacter:
        return subject + u" does not allow control characters ("_s + codePoint(character) + u") in names"_s;
    case NotUtf8:
        return subject + u" does not allow names with bytes that are not UTF-8 text"_s;
    case TrailingDot:
        return subject + u" does not allow a name to end in '.'"_s;
    case TrailingSpace:
        return subject + u" does not allow a name to end in a space"_s;
    case ReservedName:
        return subject + u" does not allow device names (CON, PRN, AUX, NUL, COM1…9, LPT1…9) as names"_s;
    case TooManyUnits:
        return subject + u" takes names of at most "_s + QString::number(maximum) + u" UTF-16 code units"_s;
    case TooManyBytes:
        return subject + u" takes names of at most "_s + QString::number(maximum) + u" bytes"_s;
    }
    return QString();
}

FileSystemRules::FileSystemRules(FileSystemKind kind, bool caseInsensitive)
    : myKind(kind)
{
    // The flags start out false, which gives the usual Linux rules: length in bytes, and '/' and
    // NUL alone refused. Each case switches on what its kind adds.
    switch (kind) {
    case FileSystemKind::Other:
        // Never stricter on a guess: an unknown file system keeps case.
        break;
    case FileSystemKind::Ext4:
    case FileSystemKind::F2fs:
        // Only folders with the case-folding flag fold.
        myCaseInsensitive = caseInsensitive;
        break;
    case FileSystemKind::Smb:
        // A share has all the rules of the kinds below plus the device names, so this case must
        // stay above them and fall through.
        myReservedDeviceNames = true;
        [[fallthrough]];
    case FileSystemKind::Exfat:
    case FileSystemKind::Vfat:
    case FileSystemKind::Ntfs:
        myCaseInsensitive = caseInsensitive;
        myUtf16Units = true;
        myWindowsCharacters = true;
        break;
    }
}

QString FileSystemRules::displayName() const
{
    return myKind == FileSystemKind::Other ? u"this file system"_s : fileSystemKindName(myKind);
}

// Returns the first rule broken, with characters checked from the left: on exFAT, "a:b?." is
// refused for ':', not for '?' or the final dot. An empty name breaks none of these rules and
// gives std::nullopt.
std::optional<NameRefusal> FileSystemRules::refusalOfName(QStringView name) const
{
    for (const QChar unit : name) {
        const char16_t c = unit.unicode();
        if (c == u'/' || c == 0) {
            return refusal(myKind, NameRefusal::Character, c);
        }
        if (!myWindowsCharacters) {
            continue;
        }
        // NUL was already refused above, so this covers 0x01 to 0x1f.
        if (c < 0x20) {
            return refusal(myKind, NameRefusal::ControlCharacter, c);
        }
        if (isWindowsReservedCharacter(c)) {
            return refusal(myKind, NameRefusal::Character, c);
        }
        if (isStrayByte(c)) {
            // Stored as UTF-16, so only text can be a name.
            return refusal(myKind, NameRefusal::NotUtf8);
        }
    }
    if (myWindowsCharacters && name.endsWith(u'.')) {
        return refusal(myKind, NameRefusal::TrailingDot);
    }
    if (myWindowsCharacters && name.endsWith(u' ')) {
        return refusal(myKind, NameRefusal::TrailingSpace);
    }
    if (myReservedDeviceNames && isReservedDeviceName(name)) {
        return refusal(myKind, NameRefusal::ReservedName);
    }
    return lengthRefusalOfName(name);
}

// The same name can fit one limit and not the other. 128 times "é" is 128 UTF-16 units, which
// exFAT takes, but 256 bytes, which ext4 refuses. In the byte case, up to 85 units need no
// encoding, since 85 * 3 = 255.
std::optional<NameRefusal> FileSystemRules::lengthRefusalOfName(QStringView name) const
{
    if (myUtf16Units) {
        if (name.size() > maximumNameLength) {
            return refusal(myKind, NameRefusal::TooManyUnits, 0, maximumNameLength);
        }
        return std::nullopt;
    }
    // Most names are ASCII and fit at three bytes a unit: no encoding needed.
    if (name.size() * 3 > maximumNameLength && encodeFileName(name.toString()).size() > maximumNameLength) {
        return refusal(myKind, NameRefusal::TooManyBytes, 0, maximumNameLength);
    }
    return std::nullopt;
}

QString FileSystemRules::comparisonKey(const QString& name) const
{
    if (!myCaseInsensitive) {
        return name;
    }
    // "é" as one code point and as "e" with a combining accent get the same key, as does "É" in
    // either form.
    if (myKind == FileSystemKind::Ext4 || myKind == FileSystemKind::F2fs) {
        // Case-folding folders compare the canonically decomposed, case-folded text.
        return name.normalized(QString::NormalizationForm_D).toCaseFolded();
    }
    // The upcase table of exFAT and NTFS (and Windows behind a share) maps each
    // UTF-16 code unit on its own, to its simple upper case.
    QString key = name;
    for (QChar& unit : key) {
        // Half of a surrogate pair has no upper case of its own, so letters beyond U+FFFF match
        // only when identical. Mapping unit by unit also keeps the length: "ß" stays "ß" and does
        // not become "SS".
        if (!unit.isSurrogate()) {
            unit = unit.toUpper();
        }
    }
    return key;
}

bool FileSystemRules::isSameName(const QString& a, const QString& b) const
{
    // Equal names need no keys, and where case is kept a plain comparison is the whole answer.
    return a == b || (myCaseInsensitive && comparisonKey(a) == comparisonKey(b));
}

} // namespace velno
