/*
 * Picks a metadata reader for a file by its extension and parses the date texts that media files
 * hold. MetadataReader::defaultReader returns the replacement if one is set, otherwise a single
 * shared LibraryMetadataReader. That one asks metadataKindOfPath and passes the path to the image
 * or audio reader, each made on first use. recordedDateFromText keeps no state of its own between
 * calls beyond its compiled pattern.
 */
#include "platform/MetadataReader.h"

#include "platform/PathString.h"

#include <QRegularExpression>
#include <QSet>

#include <mutex>

namespace velno {

namespace {

// Photos, and the raw formats of the common cameras.
const QSet<QString>& imageExtensions()
{
    static const QSet<QString> extensions = {
        QStringLiteral("jpg"),
        QStringLiteral("jpeg"),
        QStringLiteral("jpe"),
        QStringLiteral("tif"),
        QStringLiteral("tiff"),
        QStringLiteral("png"),
        QStringLiteral("webp"),
        QStringLiteral("heic"),
        QStringLiteral("heif"),
        QStringLiteral("avif"),
        QStringLiteral("cr2"),
        QStringLiteral("cr3"),
        QStringLiteral("crw"),
        QStringLiteral("nef"),
        QStringLiteral("nrw"),
        QStringLiteral("arw"),
        QStringLiteral("sr2"),
        QStringLiteral("dng"),
        QStringLiteral("orf"),
        QStringLiteral("rw2"),
        QStringLiteral("raf"),
        QStringLiteral("pef"),
        QStringLiteral("srw"),
        QStringLiteral("mrw"),
    };
    return extensions;
}

const QSet<QString>& audioExtensions()
{
    // Video containers such as mp4 and mov belong here because the audio reader handles their
    // tags. Entries must be lower case, since metadataKindOfPath lowers the extension before
    // looking it up.
    static const QSet<QString> extensions = {
        QStringLiteral("mp3"),
        QStringLiteral("flac"),
        QStringLiteral("ogg"),
        QStringLiteral("oga"),
        QStringLiteral("opus"),
        QStringLiteral("spx"),
        QStringLiteral("m4a"),
        QStringLiteral("m4b"),
        QStringLiteral("aac"),
        QStringLiteral("wma"),
        QStringLiteral("asf"),
        QStringLiteral("wav"),
        QStringLiteral("aif"),
        QStringLiteral("aiff"),
        QStringLiteral("ape"),
        QStringLiteral("wv"),
        QStringLiteral("mpc"),
        QStringLiteral("mp4"),
        QStringLiteral("m4v"),
        QStringLiteral("mov"),
    };
    return extensions;
}

class LibraryMetadataReader : public MetadataReader
{
public:
    MediaMetadata readMetadata(const QString& path) override
    {
        switch (metadataKindOfPath(path)) {
        case MetadataKind::Image:
            return imageReader().readMetadata(path);
        case MetadataKind::Audio:
            return audioReader().readMetadata(path);
        case MetadataKind::None:
            break;
        }
        // An extension in neither set ends here, without the file being opened.
        return {};
    }

private:
    // Made on first use, from whichever thread reads first: the window
    // previews on a thread of its own.
    MetadataReader& imageReader()
    {
        // A second thread arriving during construction waits in call_once, so the pointer is set
        // before it is used. If the factory throws, the flag stays unset and the next call tries
        // again.
        std::call_once(myImageOnce, [this] { myImageReader = makeImageMetadataReader(); });
        return *myImageReader;
    }
    MetadataReader& audioReader()
    {
        std::call_once(myAudioOnce, [this] { myAudioReader = makeAudioMetadataReader(); });
        return *myAudioReader;
    }

    std::once_flag myImageOnce;
    std::once_flag myAudioOnce;
    std::unique_ptr<MetadataReader> myImageReader;
    std::unique_ptr<MetadataReader> myAudioReader;
};

// A plain pointer without a lock: change it only while no other thread may be calling
// defaultReader.
MetadataReader* replacementReader = nullptr;

} // namespace

MetadataReader::~MetadataReader() = default;

MetadataReader* MetadataReader::defaultReader()
{
    if (replacementReader) {
        return replacementReader;
    }
    // Built on the first call that finds no replacement; the language guarantees one construction
    // even with several threads.
    static LibraryMetadataReader reader;
    return &reader;
}

void MetadataReader::setDefaultReader(MetadataReader* reader)
{
    replacementReader = reader;
}

MetadataKind metadataKindOfPath(const QString& path)
{
    const QString extension = pathExtension(path).toLower();
    if (imageExtensions().contains(extension)) {
        return MetadataKind::Image;
    }
    if (audioExtensions().contains(extension)) {
        return MetadataKind::Audio;
    }
    return MetadataKind::None;
}

std::optional<QDateTime> recordedDateFromText(const QString& text)
{
    // Anchored only at the start, so fractions of a second and a zone after the time are ignored.
    // An incomplete time such as "2026:07:14 09" still matches, as a date alone.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{4})[:-](\\d{2})[:-](\\d{2})(?:[T ](\\d{2}):(\\d{2})(?::(\\d{2}))?)?"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    // A date alone becomes midnight. Missing seconds are captured as empty text, which toInt turns
    // into 0: "2026:07:14 09:31" gives 09:31:00.
    QTime time(0, 0);
    if (match.hasCaptured(4)) {
        time = QTime(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    }
    // The pattern checks only digits, so month 13 or hour 25 gets this far. A bad time rejects the
    // whole value instead of falling back to midnight.
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    return QDateTime(date, time, Qt::UTC);
}

} // namespace velno
