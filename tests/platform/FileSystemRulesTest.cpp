/*
 * Checks the naming rules of file systems at three levels: the rules for one kind, the cache that
 * picks rules for a folder, and the real folder questions beneath it. Tables of cases drive the
 * rules and the cache's folding decision. The cache tests run against PretendDisks, which stands
 * in for the file manager and counts its questions, so each of them creates its disks before the
 * first lookup. The last test puts the same questions to the default manager over temporary
 * folders, so it needs those on a disk that keeps case and is not a FUSE mount.
 */
#include "platform/FileSystemRules.h"

#include "platform/FileNameCodec.h"
#include "platform/FileSystemRulesCache.h"
#include "tests/support/FileManagerOverride.h"
#include "tests/support/TestDir.h"

#include <gtest/gtest.h>

#include <map>

namespace velno {
namespace {

using namespace Qt::StringLiterals;
using Kind = FileSystemKind;
using Rule = NameRefusal::Rule;

// Which rule refuses a name, or none.
struct RefusalCase
{
    Kind kind;
    QString name;
    std::optional<Rule> rule;
    // Stays 0 where the rule concerns length, ending, encoding or a device name. The test compares
    // it in those cases too, so such a refusal must report no character.
    char16_t character = 0;
};

TEST(FileSystemRulesTest, EachKindRefusesWhatItsFileSystemRefuses)
{
    // The byte 0xff cannot occur in UTF-8. The decoded name has to keep that visible, because the
    // same string must pass as Other and be refused as NotUtf8 by exFAT.
    const QString stray = decodeFileName(QByteArray("bad\xff"));
    // The length cases sit on both sides of each limit. "é" is one UTF-16 unit but two UTF-8
    // bytes: 127 make 254 bytes and pass, 128 make 256 and fail, while exFAT counts units and
    // takes 255 of them. "😀" is two units, so 127 make 254 and 128 make 256. With several
    // forbidden characters the first is reported, as '|' in "a|b:c". A device name must fill the
    // whole part before the first dot, apart from trailing spaces, so "COM10" passes.
    const RefusalCase cases[] = {
        // The usual Linux rules: only '/' and NUL, 255 bytes.
        { Kind::Other, u"x:y*?<>|\\\".txt "_s, std::nullopt },
        { Kind::Other, u"a/b"_s, Rule::Character, u'/' },
        { Kind::Other, u"CON"_s, std::nullopt },
        { Kind::Other, stray, std::nullopt },
        { Kind::Other, u"é"_s.repeated(127), std::nullopt },
        { Kind::Other, u"é"_s.repeated(128), Rule::TooManyBytes },
        { Kind::Other, u"a"_s.repeated(255), std::nullopt },
        { Kind::Ext4, u"x:y."_s, std::nullopt },
        { Kind::Ext4, u"é"_s.repeated(128), Rule::TooManyBytes },
        // exFAT, FAT, NTFS: Windows characters, control characters, text only,
        // no trailing dot or space, 255 UTF-16 code units.
        { Kind::Exfat, u"x:y"_s, Rule::Character, u':' },
        { Kind::Exfat, u"a|b:c"_s, Rule::Character, u'|' },
        { Kind::Vfat, u"what?.jpg"_s, Rule::Character, u'?' },
        { Kind::Ntfs, u"back\\slash"_s, Rule::Character, u'\\' },
        { Kind::Exfat, u"tab\tname"_s, Rule::ControlCharacter, u'\t' },
        { Kind::Exfat, stray, Rule::NotUtf8 },
        { Kind::Vfat, u"name."_s, Rule::TrailingDot },
        { Kind::Ntfs, u"name "_s, Rule::TrailingSpace },
        { Kind::Exfat, u".hidden"_s, std::nullopt },
        { Kind::Exfat, u"CON.txt"_s, std::nullopt },
        { Kind::Exfat, u"é"_s.repeated(255), std::nullopt },
        { Kind::Exfat, u"é"_s.repeated(256), Rule::TooManyUnits },
        { Kind::Exfat, u"😀"_s.repeated(127), std::nullopt },
        { Kind::Exfat, u"😀"_s.repeated(128), Rule::TooManyUnits },
        // Windows shares add the device names, whatever follows the first dot.
        { Kind::Smb, u"x:y"_s, Rule::Character, u':' },
        { Kind::Smb, u"con"_s, Rule::ReservedName },
        { Kind::Smb, u"Com1.tar.gz"_s, Rule::ReservedName },
        { Kind::Smb, u"LPT9 .txt"_s, Rule::ReservedName },
        { Kind::Smb, u"CONSOLE.txt"_s, std::nullopt },
        { Kind::Smb, u"COM10"_s, std::nullopt },
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name.left(40).toStdString());
        SCOPED_TRACE(int(c.kind));
        const std::optional<NameRefusal> refusal = FileSystemRules(c.kind, false).refusalOfName(c.name);
        // Stops the test on a mismatch, because the checks below dereference both optionals.
        ASSERT_EQ(refusal.has_value(), c.rule.has_value());
        if (refusal) {
            EXPECT_EQ(refusal->rule, *c.rule);
            EXPECT_EQ(refusal->character, c.character);
            EXPECT_EQ(refusal->kind, c.kind);
        }
    }
}

TEST(FileSystemRulesTest, NamesAreOneNameAsTheFileSystemComparesThem)
{
    struct Case
    {
        FileSystemRules rules;
        QString a;
        QString b;
        bool same;
    };
    // The second argument says whether the folder was found to ignore case. For ext4 it decides
    // the outcome; for Other it has no effect.
    const FileSystemRules exfat(Kind::Exfat, true);
    const FileSystemRules casefold(Kind::Ext4, true);
    const Case cases[] = {
        { FileSystemRules(), u"a.txt"_s, u"A.TXT"_s, false },
        { FileSystemRules(Kind::Ext4, false), u"a.txt"_s, u"A.TXT"_s, false },
        // NTFS mounted so that it keeps case.
        { FileSystemRules(Kind::Ntfs, false), u"a.txt"_s, u"A.TXT"_s, false },
        // Unknown file systems never fold, whatever detection said.
        { FileSystemRules(Kind::Other, true), u"a.txt"_s, u"A.TXT"_s, false },
        { exfat, u"Photo.JPG"_s, u"photo.jpg"_s, true },
        { exfat, u"ä.txt"_s, u"Ä.TXT"_s, true },
        { exfat, u"a.txt"_s, u"b.txt"_s, false },
        // One unit to one unit: ß has no single upper-case unit.
        { exfat, u"ß"_s, u"SS"_s, false },
        { exfat, u"😀a"_s, u"😀A"_s, true },
        // Case-folding folders also fold canonical equivalents.
        { casefold, u"Café"_s, u"CAFE\u0301"_s, true },
        { casefold, u"a.txt"_s, u"A.TXT"_s, true },
        { casefold, u"a.txt"_s, u"a.txt "_s, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.a + u" / "_s + c.b).toStdString());
        EXPECT_EQ(c.rules.isSameName(c.a, c.b), c.same);
        EXPECT_EQ(c.rules.comparisonKey(c.a) == c.rules.comparisonKey(c.b), c.same);
    }
}

TEST(FileSystemRulesTest, ARefusalSaysWhichRuleInWords)
{
    struct Case
    {
        NameRefusal refusal;
        QString explanation;
    };
    // The values are kind, rule, character and limit, in that order. A printable character is
    // quoted as itself, a control character by its code point, so u'\x01' reads U+0001.
    const Case cases[] = {
        { { Kind::Exfat, Rule::Character, u':' }, u"exFAT does not allow ':' in names"_s },
        { { Kind::Vfat, Rule::ControlCharacter, u'\x01' },
            u"FAT does not allow control characters (U+0001) in names"_s },
        { { Kind::Smb, Rule::ReservedName },
            u"A Windows share does not allow device names (CON, PRN, AUX, NUL, COM1…9, LPT1…9) as names"_s },
        { { Kind::Ntfs, Rule::TrailingDot }, u"NTFS does not allow a name to end in '.'"_s },
        { { Kind::Exfat, Rule::TooManyUnits, 0, 255 },
            u"exFAT takes names of at most 255 UTF-16 code units"_s },
        { { Kind::Other, Rule::TooManyBytes, 0, 255 },
            u"This file system takes names of at most 255 bytes"_s },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.refusal.explanation(), c.explanation);
    }
}

// A disk of pretend devices: each folder's device and kind as the test says,
// and a count of every question, to show what is asked once.
struct PretendDisks : test::FileManagerOverride
{
    std::map<QString, FolderFileSystem> folders;
    std::map<std::uint64_t, FileSystemKind> fuseKinds;
    // One answer for whichever folder is asked about; no value means that the lookup could not
    // tell.
    std::optional<bool> flippedResolves;
    int folderQuestions = 0;
    int fuseQuestions = 0;
    int flipQuestions = 0;

    std::optional<FolderFileSystem> fileSystemOfFolder(const QString& folder) override
    {
        ++folderQuestions;
        const auto found = folders.find(folder);
        // A folder that the test did not list has no answer, as if it did not exist.
        return found == folders.end() ? std::nullopt : std::optional(found->second);
    }
    FileSystemKind fileSystemKindOfFuseMount(std::uint64_t device) override
    {
        ++fuseQuestions;
        // A device missing from the map is added with the enumerator of value zero, so a test
        // should list each FUSE device it uses.
        return fuseKinds[device];
    }
    std::optional<bool> caseFlippedNameResolves(const QString&) override
    {
        ++flipQuestions;
        return flippedResolves;
    }
};

TEST(FileSystemRulesCacheTest, EachDeviceIsWorkedOutOnceAndEachFolderStatedOnce)
{
    PretendDisks disks;
    // The values are device, kind, whether it is a FUSE mount, and the folder's case-folding flag.
    // Device 7 hides its real kind behind FUSE, which forces the second question. The folders on
    // device 8 differ only in their flag, so a cache that kept folding per device would fail for
    // one of them.
    disks.folders[u"/stick/a"_s] = { 7, Kind::Other, true, false };
    disks.folders[u"/stick/b"_s] = { 7, Kind::Other, true, false };
    disks.folders[u"/home/casefolded"_s] = { 8, Kind::Ext4, false, true };
    disks.folders[u"/home/plain"_s] = { 8, Kind::Ext4, false, false };
    disks.fuseKinds[7] = Kind::Exfat;
    disks.flippedResolves = true;

    FileSystemRulesCache cache;
    for (int round = 0; round < 3; ++round) {
        for (const QString& folder : { u"/stick/a"_s, u"/stick/a"_s, u"/stick/b"_s }) {
            EXPECT_EQ(cache.rulesForFolder(folder), FileSystemRules(Kind::Exfat, true));
        }
        EXPECT_EQ(cache.rulesForFolder(u"/home/casefolded"_s), FileSystemRules(Kind::Ext4, true));
        EXPECT_EQ(cache.rulesForFolder(u"/home/plain"_s), FileSystemRules(Kind::Ext4, false));
        // Nothing to examine: the usual rules.
        EXPECT_EQ(cache.rulesForFolder(u"/gone"_s), FileSystemRules());
    }
    // The 18 lookups name five different folders, and "/gone" counts among them: a missing answer
    // is remembered too. The FUSE and case-flip questions are asked once for device 7, although
    // two folders lie on it, and not at all for ext4, where the folder's flag decides.
    EXPECT_EQ(disks.folderQuestions, 5);
    EXPECT_EQ(disks.fuseQuestions, 1);
    EXPECT_EQ(disks.flipQuestions, 1);

    // A new preview looks again: the stick may have been swapped.
    cache.clear();
    // The device number stays 7, so the new kind shows up only if clear() forgot what was known of
    // devices as well as of folders.
    disks.fuseKinds[7] = Kind::Ntfs;
    EXPECT_EQ(cache.rulesForFolder(u"/stick/a"_s), FileSystemRules(Kind::Ntfs, true));
}

TEST(FileSystemRulesCacheTest, TheCaseFlipLookupDecidesFoldingAndTheKindOnlyWhereItCannotTell)
{
    struct Case
    {
        Kind kind;
        std::optional<bool> flippedResolves;
        bool caseInsensitive;
    };
    // An answer from the lookup wins over the kind, as NTFS with true and exFAT with false show.
    // Without one, exFAT, FAT and Windows shares count as ignoring case and NTFS as keeping it.
    const Case cases[] = {
        { Kind::Exfat, std::nullopt, true },
        { Kind::Vfat, std::nullopt, true },
        { Kind::Smb, std::nullopt, true },
        { Kind::Ntfs, std::nullopt, false },
        { Kind::Ntfs, true, true },
        { Kind::Smb, false, false },
        { Kind::Exfat, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        // Each case uses the same folder and device number, so it needs its own disks and cache; a
        // shared cache would repeat the first answer.
        PretendDisks disks;
        disks.folders[u"/m"_s] = { 3, c.kind, false, false };
        disks.flippedResolves = c.flippedResolves;
        FileSystemRulesCache cache;
        EXPECT_EQ(cache.rulesForFolder(u"/m"_s).isCaseInsensitive(), c.caseInsensitive);
    }
}

TEST(FileManagerFileSystemTest, ATemporaryFolderHereIsAFolderThatKeepsCase)
{
    test::TestDir dir;
    dir.createFiles({ u"Readme.txt"_s, u"b.txt"_s });
    FileManager& manager = FileManager::defaultManager();
    const std::optional<FolderFileSystem> found = manager.fileSystemOfFolder(dir.absolute());
    ASSERT_TRUE(found);
    EXPECT_NE(found->device, 0u);
    EXPECT_FALSE(found->fuse);
    EXPECT_FALSE(found->caseFoldingFlag);
    // Comparing with false also rules out an empty optional, which would mean "cannot tell" and
    // not "does not resolve".
    EXPECT_EQ(manager.caseFlippedNameResolves(dir.absolute()), false);
    // Only an existing folder gets an answer; a file and a missing path both give none.
    EXPECT_FALSE(manager.fileSystemOfFolder(dir.absolute(u"Readme.txt"_s)));
    EXPECT_FALSE(manager.fileSystemOfFolder(dir.absolute(u"missing"_s)));

    // A folder that lists no name with a letter cannot tell.
    test::TestDir digits;
    digits.createFiles({ u"1"_s, u"2.3"_s });
    EXPECT_EQ(manager.caseFlippedNameResolves(digits.absolute()), std::nullopt);
}

} // namespace
} // namespace velno
