// The metadata readers, through the interface the engine uses, on any bytes
// under any media name: no input may crash them or hang them, and what they
// give is a value a name can be made of (a real date, non-empty texts,
// positive numbers).
//
// Input: one byte choosing the file's extension (modulo the list below), then
// the file's content.
#include "fuzz/FuzzSupport.h"

#include "platform/MetadataReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <array>

namespace {

using namespace velno;

const std::array extensions = { "jpg", "tif", "png", "webp", "heic", "cr2", "nef", "arw", "dng", "orf", "rw2",
    "raf", "mp3", "flac", "ogg", "opus", "m4a", "mp4", "wma", "wav", "aiff", "ape", "wv", "mpc" };

bool plausible(const std::optional<QString>& text)
{
    return !text || !text->isEmpty();
}

bool plausible(const std::optional<int>& number)
{
    return !number || *number > 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    static QTemporaryDir folder;
    const QString path
        = folder.filePath(QStringLiteral("input.") + QLatin1String(extensions[data[0] % extensions.size()]));
    {
        QFile file(path);
        VELNO_FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    }
    const MediaMetadata metadata = MetadataReader::defaultReader()->readMetadata(path);
    VELNO_FUZZ_CHECK(!metadata.taken || metadata.taken->isValid());
    VELNO_FUZZ_CHECK(plausible(metadata.camera) && plausible(metadata.artist) && plausible(metadata.album)
        && plausible(metadata.title) && plausible(metadata.genre));
    VELNO_FUZZ_CHECK(plausible(metadata.track) && plausible(metadata.year));
    QFile::remove(path);
    return 0;
}
