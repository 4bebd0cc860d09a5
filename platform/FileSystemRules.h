#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace velno {

// The file systems whose naming rules differ from the usual Linux ones, as far
// as a rename can tell them apart. Other covers every file system not named
// here: it keeps the usual rules.
enum class FileSystemKind : std::uint8_t
{
    Other,
    Ext4,
    F2fs,
    Exfat,
    Vfat,
    Ntfs,
    Smb,
};

// Why a file system will not take a name, with what a message needs to say so.
struct NameRefusal
{
    enum Rule : std::uint8_t
    {
        Character, // character holds the refused one
        ControlCharacter, // character holds the refused one
        NotUtf8, // a byte of the name is not part of valid UTF-8
        TrailingDot,
        TrailingSpace,
        ReservedName, // the part before the first dot names a device
        TooManyUnits, // more UTF-16 code units than the file system stores
        TooManyBytes, // more bytes than the file system stores
    };

    FileSystemKind kind = FileSystemKind::Other;
    Rule rule = Character;
    char16_t character = 0;
    // The most the file system takes, for the two length rules.
    std::uint16_t maximum = 0;

    friend bool operator==(const NameRefusal&, const NameRefusal&) = default;

    // One sentence a user understands: "exFAT does not allow ':' in names".
    QString explanation() const;
};

// How a file system names things: which names it refuses, how long a name
// may be, and which spellings it takes for one name.
class FileSystemRules
{
public:
    // The usual Linux rules: any byte but '/' and NUL, 255 bytes, case kept.
    FileSystemRules() = default;
    // The rules of a kind. caseInsensitive is what detection found, since
    // for several kinds it depends on mount options or the folder.
    FileSystemRules(FileSystemKind kind, bool caseInsensitive);

    FileSystemKind kind() const { return myKind; }
    bool isCaseInsensitive() const { return myCaseInsensitive; }
    // Whether the length limit counts UTF-16 code units (else encoded bytes).
    bool countsUtf16Units() const { return myUtf16Units; }
    // "exFAT", "FAT", "NTFS", …; "this file system" for the usual rules.
    QString displayName() const;

    // Why the file system would refuse a new last component, characters and
    // names first, then length; std::nullopt when it takes it. '/' and NUL
    // are refused everywhere.
    std::optional<NameRefusal> refusalOfName(QStringView name) const;
    // The length rule alone.
    std::optional<NameRefusal> lengthRefusalOfName(QStringView name) const;

    // The key under which the file system compares names: two names are one
    // name there exactly when their keys are equal. The name itself where
    // case matters.
    QString comparisonKey(const QString& name) const;
    bool isSameName(const QString& a, const QString& b) const;

    friend bool operator==(const FileSystemRules&, const FileSystemRules&) = default;

private:
    FileSystemKind myKind = FileSystemKind::Other;
    bool myCaseInsensitive = false;
    bool myUtf16Units = false;
    bool myWindowsCharacters = false;
    bool myReservedDeviceNames = false;
};

// The display name of a kind ("exFAT"); empty for Other.
QString fileSystemKindName(FileSystemKind kind);

} // namespace velno
