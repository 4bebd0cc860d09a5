// The image library's reader. Its headers stay in this file: nothing else of
// the core sees them.
#include "platform/FileNameCodec.h"
#include "platform/MetadataReader.h"

#include <exiv2/exiv2.hpp>

#include <mutex>
#include <string>

namespace velno {

namespace {

std::optional<QString> trimmedText(const std::string& text)
{
    QString value = QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed();
    // EXIF strings are fixed-size fields, often padded with NULs.
    while (value.endsWith(QChar(u'\0'))) {
        value.chop(1);
        value = value.trimmed();
    }
    if (value.isEmpty()) {
        return std::nullopt;
    }
    return value;
}

template <typename Data, typename Key> std::optional<QString> textOf(const Data& data, const char* key)
{
    const auto found = data.findKey(Key(key));
    if (found == data.end() || found->count() == 0) {
        return std::nullopt;
    }
    return trimmedText(found->toString());
}

std::optional<QString> exifText(const Exiv2::ExifData& exif, const char* key)
{
    return textOf<Exiv2::ExifData, Exiv2::ExifKey>(exif, key);
}

std::optional<QString> xmpText(const Exiv2::XmpData& xmp, const char* key)
{
    return textOf<Exiv2::XmpData, Exiv2::XmpKey>(xmp, key);
}

std::optional<QDateTime> dateTaken(const Exiv2::ExifData& exif, const Exiv2::XmpData& xmp)
{
    for (const char* key : { "Exif.Photo.DateTimeOriginal", "Exif.Photo.DateTimeDigitized" }) {
        if (const auto text = exifText(exif, key)) {
            if (auto date = recordedDateFromText(*text)) {
                return date;
            }
        }
    }
    for (const char* key : { "Xmp.exif.DateTimeOriginal", "Xmp.xmp.CreateDate" }) {
        if (const auto text = xmpText(xmp, key)) {
            if (auto date = recordedDateFromText(*text)) {
                return date;
            }
        }
    }
    return std::nullopt;
}

// Makers write their name into the model too ("Canon" and "Canon EOS R5"),
// or a longer one into the make ("NIKON CORPORATION" and "NIKON D750"): the
// make is added only when the model does not start with its first word.
std::optional<QString> camera(const std::optional<QString>& make, const std::optional<QString>& model)
{
    if (!model) {
        return make;
    }
    if (!make) {
        return model;
    }
    const QString makeWord = make->section(QLatin1Char(' '), 0, 0);
    if (model->startsWith(makeWord, Qt::CaseInsensitive)) {
        return model;
    }
    return *make + QLatin1Char(' ') + *model;
}

MediaMetadata metadataOf(Exiv2::Image& image)
{
    image.readMetadata();
    const Exiv2::ExifData& exif = image.exifData();
    const Exiv2::XmpData& xmp = image.xmpData();
    MediaMetadata metadata;
    metadata.taken = dateTaken(exif, xmp);
    auto make = exifText(exif, "Exif.Image.Make");
    auto model = exifText(exif, "Exif.Image.Model");
    if (!make && !model) {
        make = xmpText(xmp, "Xmp.tiff.Make");
        model = xmpText(xmp, "Xmp.tiff.Model");
    }
    metadata.camera = camera(make, model);
    return metadata;
}

class ImageMetadataReader : public MetadataReader
{
public:
    ImageMetadataReader()
    {
        // The library reports what it skips in a file on standard error; a
        // damaged photo among thousands must not print a line each.
        static std::once_flag once;
        std::call_once(once, [] {
            Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
            Exiv2::XmpParser::initialize();
        });
    }

    MediaMetadata readMetadata(const QString& path) override
    {
        const QByteArray encoded = encodeFileName(path);
        if (encoded.isEmpty() || encoded.contains('\0')) {
            return {};
        }
        try {
            // Not through the factory's path overload: it would take an URL
            // ("http://…") to the network.
            Exiv2::BasicIo::AutoPtr io(new Exiv2::FileIo(encoded.toStdString()));
            Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(io);
            if (!image.get()) {
                return {};
            }
            // The library's video parsers can run without end on one damaged
            // box (a "ftyp" in a file named .png was met by the fuzz
            // target); a video's recorded date is the audio tag library's
            // to read.
            if (image->mimeType().rfind("video/", 0) == 0) {
                return {};
            }
            return metadataOf(*image);
        } catch (...) {
            // Whatever the library throws on a damaged file, the file has no value.
            return {};
        }
    }
};

} // namespace

std::unique_ptr<MetadataReader> makeImageMetadataReader()
{
    return std::make_unique<ImageMetadataReader>();
}

} // namespace velno
