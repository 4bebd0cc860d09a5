#pragma once

#include "platform/MetadataReader.h"
#include "platform/PathString.h"

#include <QHash>

namespace velno::test {

// While it lives, the process-wide metadata reader: it answers from a table
// by file name and counts the files it was asked about.
class MetadataReaderOverride : public MetadataReader
{
public:
    explicit MetadataReaderOverride(QHash<QString, MediaMetadata> byName)
        : myByName(std::move(byName))
    {
        setDefaultReader(this);
    }
    ~MetadataReaderOverride() override { setDefaultReader(nullptr); }
    MetadataReaderOverride(const MetadataReaderOverride&) = delete;
    MetadataReaderOverride& operator=(const MetadataReaderOverride&) = delete;

    MediaMetadata readMetadata(const QString& path) override
    {
        ++reads;
        return myByName.value(lastPathComponent(path));
    }

    int reads = 0;

private:
    QHash<QString, MediaMetadata> myByName;
};

} // namespace velno::test
