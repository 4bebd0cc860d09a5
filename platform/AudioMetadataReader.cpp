// The tag library's reader. Its headers stay in this file: nothing else of
// the core sees them.
#include "platform/FileNameCodec.h"
#include "platform/MetadataReader.h"

#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/tpropertymap.h>

#include <limits>

namespace velno {

namespace {

std::optional<QString> textOf(const TagLib::String& text)
{
    const QString value = QString::fromStdWString(text.toWString()).trimmed();
    if (value.isEmpty()) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> numberOf(unsigned int number)
{
    if (number == 0 || number > unsigned(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    return int(number);
}

class AudioMetadataReader : public MetadataReader
{
public:
    MediaMetadata readMetadata(const QString& path) override
    {
        const QByteArray encoded = encodeFileName(path);
        if (encoded.isEmpty() || encoded.contains('\0')) {
            return {};
        }
        // Tags only: the audio properties would have the library walk the stream.
        const TagLib::FileRef file(encoded.constData(), false);
        const TagLib::Tag* tag = file.isNull() ? nullptr : file.tag();
        if (!tag) {
            return {};
        }
        MediaMetadata metadata;
        metadata.artist = textOf(tag->artist());
        metadata.album = textOf(tag->album());
        metadata.title = textOf(tag->title());
        metadata.genre = textOf(tag->genre());
        metadata.track = numberOf(tag->track());
        metadata.year = numberOf(tag->year());
        // The generic tag keeps only the year of a recording date.
        const TagLib::PropertyMap properties = file.file()->properties();
        const auto date = properties.find("DATE");
        if (date != properties.end() && !date->second.isEmpty()) {
            if (const auto text = textOf(date->second.front())) {
                metadata.taken = recordedDateFromText(*text);
            }
        }
        return metadata;
    }
};

} // namespace

std::unique_ptr<MetadataReader> makeAudioMetadataReader()
{
    return std::make_unique<AudioMetadataReader>();
}

} // namespace velno
