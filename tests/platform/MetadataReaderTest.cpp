// The library readers over fixtures this suite makes: photos tagged through
// the image library's writer, sound files tagged through the tag library, and
// files no reader can parse. exiftool reads the same fixtures as an outside
// witness, so a fixture that does not hold what a case claims fails too.
#include "platform/MetadataReader.h"

#include "tests/model/QtPrinters.h"
#include "tests/support/TestDir.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <exiv2/exiv2.hpp>
#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace velno {
namespace {

using Tags = std::map<std::string, std::string>;

} // namespace

// GoogleTest finds this through argument-dependent lookup, which does not look into an unnamed
// namespace. That is why the unnamed namespace closes above and opens again below; inside it,
// failures would print raw bytes.
void PrintTo(const MediaMetadata& metadata, std::ostream* out)
{
    // Picks the conversion by the type inside the optional. It has to be if constexpr, since an
    // int has no toStdString() and the unused branches would not compile. A missing value prints
    // as "-", which keeps it apart from an empty string.
    const auto text = [](const auto& value) {
        if constexpr (std::is_same_v<std::decay_t<decltype(*value)>, int>) {
            return value ? std::to_string(*value) : std::string("-");
        } else if constexpr (std::is_same_v<std::decay_t<decltype(*value)>, QDateTime>) {
            return value ? value->toString(Qt::ISODate).toStdString() : std::string("-");
        } else {
            return value ? value->toStdString() : std::string("-");
        }
    };
    *out << "{taken " << text(metadata.taken) << ", camera " << text(metadata.camera) << ", artist "
         << text(metadata.artist) << ", album " << text(metadata.album) << ", title " << text(metadata.title)
         << ", genre " << text(metadata.genre) << ", track " << text(metadata.track) << ", year "
         << text(metadata.year) << "}";
}

namespace {

struct PhotoCase
{
    const char* file;
    // Keys and values as Exiv2 takes them; makePhotos() writes them into a copy of the base
    // picture.
    Tags exif;
    Tags xmp;
    const char* taken; // as ISO text, or nullptr
    const char* camera; // or nullptr
};

// The make goes in front of the model only where the model does not already start with the maker's
// name: "Acme" and "Shooter 2" give "Acme Shooter 2", while the first two cases expect the model
// alone. The offset in the XMP date is dropped and not applied, so 02:30:00+01:00 stays 02:30:00.
const PhotoCase photoCases[] = {
    { "original.jpg",
        { { "Exif.Photo.DateTimeOriginal", "2026:07:14 09:31:07" },
            { "Exif.Photo.DateTimeDigitized", "2026:07:15 10:00:00" }, { "Exif.Image.Make", "Canon" },
            { "Exif.Image.Model", "Canon EOS R5" } },
        {}, "2026-07-14T09:31:07", "Canon EOS R5" },
    { "digitized only.jpg",
        { { "Exif.Photo.DateTimeDigitized", "2025:12:31 23:59:59" },
            { "Exif.Image.Make", "NIKON CORPORATION" }, { "Exif.Image.Model", "NIKON D750" } },
        {}, "2025-12-31T23:59:59", "NIKON D750" },
    // A camera without a clock writes zeros: the next date is taken.
    { "no clock.jpg",
        { { "Exif.Photo.DateTimeOriginal", "0000:00:00 00:00:00" },
            { "Exif.Photo.DateTimeDigitized", "2024:02:29 12:00:00" }, { "Exif.Image.Make", "Acme" },
            { "Exif.Image.Model", "Shooter 2" } },
        {}, "2024-02-29T12:00:00", "Acme Shooter 2" },
    { "xmp only.jpg", {}, { { "Xmp.exif.DateTimeOriginal", "2023-03-26T02:30:00+01:00" } },
        "2023-03-26T02:30:00", nullptr },
    { "untagged.jpg", {}, {}, nullptr, nullptr },
    { "tagged.png",
        { { "Exif.Photo.DateTimeOriginal", "2022:01:02 03:04:05" }, { "Exif.Image.Model", "Scanner" } }, {},
        "2022-01-02T03:04:05", "Scanner" },
};

struct SoundCase
{
    const char* file;
    Tags properties;
    // Members that a case does not name stay without a value, and the test then demands that the
    // reader gives none.
    MediaMetadata expected;
};

// Recorded dates are clock readings without a zone and are held as UTC. Local time could not hold
// them all: 02:30 on 2023-03-26 does not exist in Central European time, which jumps from 02:00 to
// 03:00 that night.
QDateTime at(const char* iso)
{
    QDateTime date = QDateTime::fromString(QLatin1String(iso), Qt::ISODate);
    // Relabels the date and keeps its digits; a conversion with toUTC() would shift the hours by
    // the machine's zone.
    date.setTimeSpec(Qt::UTC);
    return date;
}

// One DATE feeds two members: a full date and time sets both taken and year, a lone "1997" only
// the year. The names with accents check that text survives as UTF-8.
const SoundCase soundCases[] = {
    { "song.mp3",
        { { "ARTIST", "AC/DC" }, { "TITLE", "Thunderstruck" }, { "ALBUM", "The Razors Edge" },
            { "TRACKNUMBER", "1" }, { "DATE", "1990-09-10T08:00:00" }, { "GENRE", "Rock" } },
        { .taken = at("1990-09-10T08:00:00"),
            .artist = QStringLiteral("AC/DC"),
            .album = QStringLiteral("The Razors Edge"),
            .title = QStringLiteral("Thunderstruck"),
            .genre = QStringLiteral("Rock"),
            .track = 1,
            .year = 1990 } },
    // A year alone is no date.
    { "year only.flac",
        { { "ARTIST", "Björk" }, { "TITLE", "Jóga" }, { "TRACKNUMBER", "3" }, { "DATE", "1997" } },
        { .artist = QStringLiteral("Björk"), .title = QStringLiteral("Jóga"), .track = 3, .year = 1997 } },
    { "tagged.wav", { { "ARTIST", "Field Recorder" }, { "TITLE", "Rain" } },
        { .artist = QStringLiteral("Field Recorder"), .title = QStringLiteral("Rain") } },
    { "untagged.mp3", {}, {} },
};

// One MPEG-1 layer III frame header (128 kbit/s, 44.1 kHz) and its body.
QByteArray mp3Stream()
{
    // The frame length follows from the header: 144 × 128000 / 44100 = 417.96, cut to 417 bytes
    // without padding. A different bit rate or sample rate needs a different size here.
    QByteArray frame(417, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x90);
    // Back to back, so that a reader which steps on by the frame length finds the next header
    // there.
    return frame.repeated(4);
}

// "fLaC" and a lone STREAMINFO block: 44.1 kHz, stereo, 16 bits.
QByteArray flacStream()
{
    // The length is passed because the literal contains zero bytes, at which a plain C string
    // would end. The block header announces 0x22 = 34 bytes, and the parts after it must add up to
    // that: 4 here, then 6, 8 and 16.
    QByteArray stream("fLaC\x80\x00\x00\x22\x10\x00\x10\x00", 12);
    stream.append(QByteArray(6, '\0'));
    stream.append(QByteArray("\x0A\xC4\x42\xF0\x00\x00\x00\x00", 8));
    stream.append(QByteArray(16, '\0'));
    return stream;
}

QByteArray wavStream()
{
    QByteArray data(400, '\0');
    QByteArray fmt(
        "fmt \x10\x00\x00\x00\x01\x00\x01\x00\x44\xAC\x00\x00\x88\x58\x01\x00\x02\x00\x10\x00", 24);
    // The four bytes after "data" are 400 in little-endian order and must match the size of data
    // above.
    QByteArray body
        = QByteArray("WAVE") + fmt + QByteArray("data") + QByteArray("\x90\x01\x00\x00", 4) + data;
    // RIFF counts what follows its size field, which is the whole body: 4 + 24 + 4 + 4 + 400 = 436
    // bytes.
    const quint32 size = quint32(body.size());
    QByteArray header("RIFF");
    // Writes the lowest byte first on any host: 436 is 0x1B4 and becomes B4 01 00 00.
    for (int shift = 0; shift < 32; shift += 8) {
        header.append(char((size >> shift) & 0xFF));
    }
    return header + body;
}

// Builds the fixtures once for the whole suite, since they need outside programs, and lets the
// tests share them. A test may add files but must not change existing ones, or the results would
// depend on the order of tests.
class MetadataReaderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir = std::make_unique<test::TestDir>();
        ASSERT_TRUE(makePhotos());
        // A failed ASSERT in there leaves only makeSounds(), so the set-up goes on and the
        // remaining fixtures are still made.
        makeSounds();
        // Unparseable: a tagged photo cut short inside its EXIF segment, a
        // text file and an empty file under media names.
        const QByteArray photo = dir->readFile(QStringLiteral("original.jpg"));
        // Needs makePhotos() to have run. The cut falls 40 bytes after the start of the "Exif"
        // marker, so the segment begins properly but promises more than the file holds.
        dir->createFile(QStringLiteral("truncated.jpg"), photo.first(photo.indexOf("Exif") + 40));
        dir->createFile(QStringLiteral("text.jpg"), "just some text\n");
        dir->createFile(QStringLiteral("empty.mp3"));
        dir->createFile(QStringLiteral("text.flac"), "fLaC but nothing more");
        // Comes last because exiftool reads the folder in a single run; a fixture made later would
        // have no reading.
        witness = exiftoolReading();
    }
    static void TearDownTestSuite() { dir.reset(); }

    static bool makePhotos()
    {
        // One picture made by ImageMagick, copied and tagged per case.
        QProcess convert;
        convert.start(QStringLiteral("convert"),
            { QStringLiteral("-size"), QStringLiteral("16x16"), QStringLiteral("xc:gray"),
                dir->absolute(QStringLiteral("base.jpg")) });
        // waitForFinished() is also false when the program could not be started, so a missing
        // ImageMagick ends up here too.
        if (!convert.waitForFinished(30000) || convert.exitCode() != 0) {
            ADD_FAILURE() << "convert (ImageMagick) did not make the photo";
            return false;
        }
        QProcess png;
        png.start(QStringLiteral("convert"),
            { dir->absolute(QStringLiteral("base.jpg")), dir->absolute(QStringLiteral("base.png")) });
        png.waitForFinished(30000);
        for (const PhotoCase& photo : photoCases) {
            const QString name = QString::fromUtf8(photo.file);
            const QString base = name.endsWith(QLatin1String(".png")) ? QStringLiteral("base.png")
                                                                      : QStringLiteral("base.jpg");
            dir->createFile(name, dir->readFile(base));
            auto image = Exiv2::ImageFactory::open(dir->absolute(name).toStdString());
            // Loads what the picture already carries before tags are added. The assignments below
            // change only the image in memory, and a key that is absent is created;
            // writeMetadata() then puts the result into the file.
            image->readMetadata();
            for (const auto& [key, value] : photo.exif) {
                image->exifData()[key] = value;
            }
            for (const auto& [key, value] : photo.xmp) {
                image->xmpData()[key] = value;
            }
            image->writeMetadata();
        }
        return true;
    }

    static void makeSounds()
    {
        for (const SoundCase& sound : soundCases) {
            const QString name = QString::fromUtf8(sound.file);
            dir->createFile(name,
                name.endsWith(QLatin1String(".mp3"))        ? mp3Stream()
                    : name.endsWith(QLatin1String(".flac")) ? flacStream()
                                                            : wavStream());
            // Leaves the file as a bare stream: saving would be a test of empty tags, not of a
            // file without any.
            if (sound.properties.empty()) {
                continue;
            }
            // The false turns off reading of audio properties; only the tags matter here, and the
            // streams hold no real sound.
            TagLib::FileRef file(dir->absolute(name).toUtf8().constData(), false);
            ASSERT_FALSE(file.isNull()) << sound.file;
            TagLib::PropertyMap properties;
            for (const auto& [key, value] : sound.properties) {
                // The encoding must be named, because TagLib takes a std::string as Latin-1 by
                // default and would turn the two bytes of "ö" into two characters.
                properties.replace(key, TagLib::String(value, TagLib::String::UTF8));
            }
            file.file()->setProperties(properties);
            ASSERT_TRUE(file.save()) << sound.file;
        }
    }

    // What exiftool reads from every fixture, by file name.
    static std::map<QString, QJsonObject> exiftoolReading()
    {
        std::map<QString, QJsonObject> reading;
        if (QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty()) {
            // Counts as a failure and not as a skip, since without the witness nothing would
            // confirm the fixtures.
            ADD_FAILURE() << "exiftool is missing (Debian libimage-exiftool-perl)";
            return reading;
        }
        QProcess exiftool;
        exiftool.start(QStringLiteral("exiftool"),
            { QStringLiteral("-j"), QStringLiteral("-DateTimeOriginal"), QStringLiteral("-CreateDate"),
                QStringLiteral("-Make"), QStringLiteral("-Model"), QStringLiteral("-Artist"),
                QStringLiteral("-Title"), QStringLiteral("-Album"), QStringLiteral("-Track"),
                QStringLiteral("-TrackNumber"), QStringLiteral("-Genre"), dir->absolute() });
        exiftool.waitForFinished(60000);
        for (const QJsonValue row : QJsonDocument::fromJson(exiftool.readAllStandardOutput()).array()) {
            const QJsonObject object = row.toObject();
            // SourceFile holds the path as exiftool was given it, so the part after the last '/'
            // is the name that the case tables use.
            reading[object.value(QStringLiteral("SourceFile")).toString().section(QLatin1Char('/'), -1)]
                = object;
        }
        return reading;
    }

    // Gives an empty string both for a file without a reading and for a tag that exiftool did not
    // report. The detour through QVariant matters for values that look like numbers: exiftool
    // writes them as JSON numbers, for which QJsonValue::toString() returns an empty string.
    static QString witnessed(const char* file, const char* tag)
    {
        const auto found = witness.find(QString::fromUtf8(file));
        return found == witness.end() ? QString()
                                      : found->second.value(QLatin1String(tag)).toVariant().toString();
    }

    static MediaMetadata read(const char* file)
    {
        return MetadataReader::defaultReader()->readMetadata(dir->absolute(QString::fromUtf8(file)));
    }

    static inline std::unique_ptr<test::TestDir> dir;
    static inline std::map<QString, QJsonObject> witness;
};

TEST_F(MetadataReaderTest, PhotosGiveTheirDateTakenAndCamera)
{
    for (const PhotoCase& photo : photoCases) {
        SCOPED_TRACE(photo.file);
        const MediaMetadata metadata = read(photo.file);
        EXPECT_EQ(metadata.taken, photo.taken ? std::optional(at(photo.taken)) : std::nullopt);
        EXPECT_EQ(
            metadata.camera, photo.camera ? std::optional(QString::fromUtf8(photo.camera)) : std::nullopt);
        // The sound tags must stay unset for a photo, even though both sorts of file share one
        // result type.
        EXPECT_FALSE(metadata.artist || metadata.title || metadata.track);
    }
}

TEST_F(MetadataReaderTest, ExiftoolReadsTheSameDatesFromThePhotos)
{
    for (const PhotoCase& photo : photoCases) {
        SCOPED_TRACE(photo.file);
        const MediaMetadata metadata = read(photo.file);
        const QString original = witnessed(photo.file, "DateTimeOriginal");
        const QString created = witnessed(photo.file, "CreateDate");
        // exiftool names DateTimeDigitized "CreateDate"; the first real date wins.
        const QString expected
            = original.startsWith(QLatin1String("0000")) || original.isEmpty() ? created : original;
        const QString ours
            = metadata.taken ? metadata.taken->toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")) : QString();
        // Nineteen characters are the date and time without an offset: "2023:03:26 02:30:00+01:00"
        // becomes "2023:03:26 02:30:00".
        EXPECT_EQ(ours, expected.left(19));
        // Compares only the end, because the reader may put the make in front: "Acme Shooter 2"
        // ends with the model "Shooter 2".
        EXPECT_EQ(metadata.camera.value_or(QString()).endsWith(witnessed(photo.file, "Model")), true);
    }
}

TEST_F(MetadataReaderTest, SoundFilesGiveTheirTags)
{
    for (const SoundCase& sound : soundCases) {
        SCOPED_TRACE(sound.file);
        const MediaMetadata metadata = read(sound.file);
        EXPECT_EQ(metadata.artist, sound.expected.artist);
        EXPECT_EQ(metadata.title, sound.expected.title);
        EXPECT_EQ(metadata.album, sound.expected.album);
        EXPECT_EQ(metadata.genre, sound.expected.genre);
        EXPECT_EQ(metadata.track, sound.expected.track);
        EXPECT_EQ(metadata.year, sound.expected.year);
        EXPECT_EQ(metadata.taken, sound.expected.taken);
        // Holds the fixture against exiftool as well. An absent tag is an empty string on both
        // sides, which lets the untagged file through the same check.
        EXPECT_EQ(metadata.artist.value_or(QString()), witnessed(sound.file, "Artist"));
        EXPECT_EQ(metadata.title.value_or(QString()), witnessed(sound.file, "Title"));
    }
}

TEST_F(MetadataReaderTest, FilesNoReaderCanParseGiveNoValue)
{
    for (const char* file :
        { "truncated.jpg", "text.jpg", "empty.mp3", "text.flac", "missing.jpg", "missing.mp3" }) {
        SCOPED_TRACE(file);
        // Unreadable and missing files look alike to the caller: a result with no value set, not
        // an error.
        EXPECT_EQ(read(file), MediaMetadata());
    }
    // A photo under a name no reader takes is not opened at all.
    QFile::copy(dir->absolute(QStringLiteral("original.jpg")), dir->absolute(QStringLiteral("original.txt")));
    // The content is the photo that gives a date and camera as "original.jpg", so only the suffix
    // can explain the empty result.
    EXPECT_EQ(read("original.txt"), MediaMetadata());
}

TEST(RecordedDateTest, ReadsTheDatesMediaFormatsWrite)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // A missing time counts as midnight and missing seconds as zero, but a year or a year and
    // month alone is no date. Impossible values such as 30 February or hour 25 are refused and not
    // carried over into the next month or day.
    const Case cases[] = {
        { "2026:07:14 09:31:07", "2026-07-14T09:31:07" },
        { "2026-07-14T09:31:07+02:00", "2026-07-14T09:31:07" },
        { "2026-07-14T09:31", "2026-07-14T09:31:00" },
        { "2026-07-14", "2026-07-14T00:00:00" },
        { "2023-03-26 02:30:00", "2023-03-26T02:30:00" },
        { "0000:00:00 00:00:00", nullptr },
        { "2026:02:30 10:00:00", nullptr },
        { "2026:07:14 25:00:00", nullptr },
        { "2026", nullptr },
        { "2026-07", nullptr },
        { "", nullptr },
        { "    :  :     :  :  ", nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto date = recordedDateFromText(QString::fromUtf8(c.text));
        EXPECT_EQ(date, c.expected ? std::optional(at(c.expected)) : std::nullopt);
    }
}

} // namespace
} // namespace velno
