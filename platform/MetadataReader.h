#pragma once

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace velno {

// What a file says about itself inside: the date a photo was taken and its
// camera, a song's tags. Each value is absent when the file does not hold it
// or cannot be read.
struct MediaMetadata
{
    // Wall-clock time as the file records it, held as UTC so that no time
    // zone rule moves it (a photo's clock has no zone; a time in a
    // daylight-saving gap must stay as written).
    std::optional<QDateTime> taken {};
    std::optional<QString> camera {};
    std::optional<QString> artist {};
    std::optional<QString> album {};
    std::optional<QString> title {};
    std::optional<QString> genre {};
    std::optional<int> track {};
    std::optional<int> year {};

    friend bool operator==(const MediaMetadata&, const MediaMetadata&) = default;
};

// Reads the headers of one file, never its whole body. A file a reader cannot
// parse (truncated, misnamed, no media at all) gives an empty result; nothing
// is thrown, printed or shown. Paths are encoded with the file-name codec.
//
// The process-wide instance is replaceable, as FileManager is, so that tests
// of the engine and the front ends need no media files.
class MetadataReader
{
public:
    virtual ~MetadataReader();
    virtual MediaMetadata readMetadata(const QString& path) = 0;

    // Reads photos through the image library and sound through the tag
    // library, choosing by the name's extension.
    static MetadataReader* defaultReader();
    // The caller keeps ownership; nullptr restores the library readers.
    static void setDefaultReader(MetadataReader* reader);
};

// The readers behind the default: images (EXIF, XMP; the raw formats) and
// sound and video files (ID3, Vorbis comments, MP4 and ASF tags). Either
// takes any file and tells its format by its content.
std::unique_ptr<MetadataReader> makeImageMetadataReader();
std::unique_ptr<MetadataReader> makeAudioMetadataReader();

// Which reader the default hands a path to, by its extension (case ignored).
enum class MetadataKind
{
    None,
    Image,
    Audio,
};
MetadataKind metadataKindOfPath(const QString& path);

// A date as the media formats write it: "2026:07:14 09:31:07" (EXIF),
// "2026-07-14T09:31:07+02:00" (XMP, ID3v2, MP4), the time optional. The zone
// is dropped: the wall-clock time is what a name shows. No value for a date
// without a day ("2026", "2026-07") or one that cannot be (a camera without a
// clock writes "0000:00:00 00:00:00").
std::optional<QDateTime> recordedDateFromText(const QString& text);

} // namespace velno
