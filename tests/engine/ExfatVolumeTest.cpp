// Validation and renaming on a real exFAT file system: an image made with
// mkfs.exfat, attached to a loop device and mounted through FUSE. Needs root,
// a loop device and /dev/fuse; skipped, saying why, where any is missing.

#include "engine/FilesRenamer.h"
#include "model/PathPairState.h"
#include "model/RenamedPathPair.h"
#include "platform/FileManager.h"
#include "platform/FileNameCodec.h"
#include "platform/FileSystemRulesCache.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

#include <unistd.h>

namespace velno {
namespace {

using namespace Qt::StringLiterals;

// Looks only in these four directories, not in PATH, which often lacks the sbin ones. The result
// is empty when the tool is not found, and SetUp turns that into a skip.
QString findTool(const QString& name)
{
    return QStandardPaths::findExecutable(name, { u"/usr/sbin"_s, u"/sbin"_s, u"/usr/bin"_s, u"/bin"_s });
}

// Runs a tool; its standard output, or std::nullopt when it failed.
std::optional<QByteArray> run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // waitForFinished is also false when the program could not start. A tool that succeeds
    // silently still gives a value, an empty array, so callers test the optional and not the text.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        return std::nullopt;
    }
    // losetup ends the device name with a newline, which would otherwise become part of the path
    // handed to mount and to `losetup -d`.
    return process.readAllStandardOutput().trimmed();
}

// Gives each test a fresh volume. myLoopDevice and myMounted record how far SetUp got, and
// TearDown undoes just those steps; the image itself goes later, with myTemp.
class ExfatVolumeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "needs root to attach a loop device and mount exFAT";
        }
        for (const char* device : { "/dev/loop-control", "/dev/fuse" }) {
            if (!QFile::exists(QString::fromLatin1(device))) {
                GTEST_SKIP() << "no " << device << " here: cannot mount an exFAT image";
            }
        }
        const QString mkfs = findTool(u"mkfs.exfat"_s);
        const QString losetup = findTool(u"losetup"_s);
        const QString mountFuse = findTool(u"mount.exfat-fuse"_s);
        if (mkfs.isEmpty() || losetup.isEmpty() || mountFuse.isEmpty()) {
            GTEST_SKIP() << "needs mkfs.exfat (exfatprogs), losetup and mount.exfat-fuse (exfat-fuse)";
        }
        ASSERT_TRUE(myTemp.isValid());
        const QString image = myTemp.filePath(u"volume.img"_s);
        {
            // The block closes the file at its full 16 MiB before mkfs.exfat opens it by name.
            QFile file(image);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(16 * 1024 * 1024));
        }
        ASSERT_TRUE(run(mkfs, { image })) << "mkfs.exfat failed";
        const std::optional<QByteArray> loop = run(losetup, { u"--find"_s, u"--show"_s, image });
        if (!loop) {
            GTEST_SKIP() << "no free loop device could be attached";
        }
        // Kept before anything else can fail, so that TearDown detaches the device even when the
        // mkdir or the mount below does not succeed.
        myLoopDevice = QString::fromLocal8Bit(*loop);
        myMountPoint = myTemp.filePath(u"mnt"_s);
        ASSERT_TRUE(QDir().mkdir(myMountPoint));
        if (!run(mountFuse, { myLoopDevice, myMountPoint })) {
            GTEST_SKIP() << "mount.exfat-fuse could not mount " << myLoopDevice.toStdString();
        }
        myMounted = true;
    }

    // Runs even when a test failed or skipped halfway.
    void TearDown() override
    {
        // Unmounting comes first because a mounted file system keeps its loop device busy.
        if (myMounted) {
            run(findTool(u"umount"_s), { myMountPoint });
        }
        if (!myLoopDevice.isEmpty()) {
            run(findTool(u"losetup"_s), { u"-d"_s, myLoopDevice });
        }
    }

    QString onVolume(const QString& name) const { return myMountPoint + u'/' + name; }

    void createFiles(const QStringList& names) const
    {
        for (const QString& name : names) {
            QFile file(onVolume(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        }
    }

    // In code-unit order.
    QStringList listing() const
    {
        QStringList names = QDir(myMountPoint).entryList(QDir::Files);
        names.sort();
        return names;
    }

    QTemporaryDir myTemp;
    QString myLoopDevice;
    QString myMountPoint;
    bool myMounted = false;
};

TEST_F(ExfatVolumeTest, TheMountIsKnownAsExfatThatFoldsCase)
{
    createFiles({ u"Photo.jpg"_s });
    FileManager& manager = FileManager::defaultManager();
    const std::optional<FolderFileSystem> folder = manager.fileSystemOfFolder(myMountPoint);
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->fuse);
    // A FUSE mount does not show by itself which file system is behind it, so the kind is asked
    // for by the device that backs the mount.
    EXPECT_EQ(manager.fileSystemKindOfFuseMount(folder->device), FileSystemKind::Exfat);
    EXPECT_EQ(manager.caseFlippedNameResolves(myMountPoint), true);
    FileSystemRulesCache cache;
    EXPECT_EQ(cache.rulesForFolder(myMountPoint), FileSystemRules(FileSystemKind::Exfat, true));
}

TEST_F(ExfatVolumeTest, ThePreviewRefusesWhatExfatRefusesAndTakesWhatItTakes)
{
    // Each é is two bytes in UTF-8 but one UTF-16 unit, which tells a limit counted in bytes from
    // exFAT's 255 units.
    const QString e200 = u"é"_s.repeated(200);
    struct Case
    {
        QString source;
        QString name;
        int state;
    };
    // Row by row: ':' refused; another item's name in other letters exists;
    // 400 bytes but 200 UTF-16 units is fine here; 256 units are too long;
    // the row's own name in capitals is a case-only rename.
    const Case cases[] = {
        { u"a.txt"_s, u"x:y.txt"_s, PPS_INVALID_CHARACTER },
        { u"b.txt"_s, u"A.TXT"_s, PPS_EXIST },
        { u"c.txt"_s, e200, PPS_VALID },
        { u"d.txt"_s, u"é"_s.repeated(256), PPS_LONG },
        { u"e.txt"_s, u"E.TXT"_s, PPS_CASE_ONLY },
    };
    std::vector<RenamedPathPair> pairs;
    FileSystemRulesCache fileSystems;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.left(20).toStdString());
        // Sources appear one at a time, so the order of the cases matters: a.txt must be on the
        // volume when the second row asks for A.TXT.
        createFiles({ c.source });
        RenamedPathPair& pair = pairs.emplace_back(c.source, myMountPoint);
        EXPECT_EQ(pair.setDestinationLastPathComponent(c.name, fileSystems), c.state);
    }
    ASSERT_TRUE(pairs[0].nameRefusal());
    EXPECT_EQ(pairs[0].nameRefusal()->explanation(), u"exFAT does not allow ':' in names"_s);
    ASSERT_TRUE(pairs[3].nameRefusal());
    EXPECT_EQ(pairs[3].nameRefusal()->rule, NameRefusal::TooManyUnits);

    // What the preview took, the disk takes.
    for (RenamedPathPair& pair : pairs) {
        // Refused rows go through the rename as well: they pass by reporting that nothing moved,
        // and the listing below confirms it.
        EXPECT_EQ(pair.renameOldPathToNew(), pair.actualRenaming()) << pair.description().toStdString();
    }
    // Only c.txt and e.txt changed names. Code-unit order puts E (0x45) before a (0x61), and é
    // (0xE9) last.
    EXPECT_EQ(listing(), QStringList({ u"E.TXT"_s, u"a.txt"_s, u"b.txt"_s, u"d.txt"_s, e200 }));
}

// Folding makes PHOTO.JPG resolve to photo.jpg, yet the two identities differ, so by identity
// alone the target would look like another file in the way.
TEST_F(ExfatVolumeTest, ACaseOnlyRenameRunsThoughEachSpellingHasItsOwnInode)
{
    createFiles({ u"photo.jpg"_s, u"Notes.TXT"_s });
    FileManager& manager = FileManager::defaultManager();
    // What makes the identity test alone refuse it here.
    ASSERT_NE(
        manager.identityAtPath(onVolume(u"photo.jpg"_s)), manager.identityAtPath(onVolume(u"PHOTO.JPG"_s)));

    FilesRenamer renamer(nullptr);
    renamer.addAbsoluteSourcePaths({ onVolume(u"Notes.TXT"_s), onVolume(u"photo.jpg"_s) });
    // With false the extension is changed too: Notes.TXT becomes NOTES.TXT and photo.jpg becomes
    // PHOTO.JPG.
    EXPECT_EQ(renamer.changeCharactersToUppercasesWithExtensionPreserved(false), PPS_CASE_ONLY);
    EXPECT_EQ(renamer.pathPairStateAtIndex(0), PPS_CASE_ONLY);
    EXPECT_EQ(renamer.pathPairStateAtIndex(1), PPS_CASE_ONLY);
    EXPECT_TRUE(renamer.renameOldPathsToNew());
    EXPECT_EQ(listing(), QStringList({ u"NOTES.TXT"_s, u"PHOTO.JPG"_s }));
}

TEST_F(ExfatVolumeTest, TwoRowsOntoOneNameInOtherLettersAreDuplicates)
{
    createFiles({ u"x-a.txt"_s, u"y-A.TXT"_s, u"z-b.txt"_s });
    FilesRenamer renamer(nullptr);
    renamer.addAbsoluteSourcePaths(
        { onVolume(u"x-a.txt"_s), onVolume(u"y-A.TXT"_s), onVolume(u"z-b.txt"_s) });
    // Dropping the first two characters leaves a.txt, A.TXT and b.txt. None of these is on the
    // volume yet, so the clash is between rows, not with an existing file. The call returns the
    // duplicate state although the third row is valid.
    EXPECT_EQ(renamer.removeCharacters(2, 0, false), PPS_DUPLICATE);
    EXPECT_EQ(renamer.pathPairStateAtIndex(0), PPS_DUPLICATE);
    EXPECT_EQ(renamer.pathPairStateAtIndex(1), PPS_DUPLICATE);
    EXPECT_EQ(renamer.pathPairStateAtIndex(2), PPS_VALID);
}

} // namespace
} // namespace velno
