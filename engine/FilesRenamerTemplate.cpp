#include "engine/FilesRenamer.h"

#include "model/RenamedPathPair.h"
#include "platform/FileManager.h"
#include "platform/PathString.h"

namespace velno {

namespace {

QDateTime localDate(std::int64_t nanoseconds)
{
    return QDateTime::fromMSecsSinceEpoch(nanoseconds / 1000000);
}

} // namespace

const MediaMetadata& FilesRenamer::metadataAtPath(const QString& absolutePath)
{
    auto found = myMetadataCache.find(absolutePath);
    if (found == myMetadataCache.end()) {
        found = myMetadataCache.insert(
            absolutePath, MetadataReader::defaultReader()->readMetadata(absolutePath));
    }
    return *found;
}

TemplateValues FilesRenamer::templateValuesAtIndex(int index, bool preservingExtension)
{
    const NameTemplate& pattern = myTemplateRun.pattern;
    const RenamedPathPair* pair = myRppcContainer.pathPairAtViewIndex(index);
    TemplateValues values;
    QString extension;
    sourceFilename(&values.name, &extension, preservingExtension, index);
    values.extension = pathExtension(pair->sourceLastPathComponent());
    values.number = myTemplateRun.firstNumber + std::int64_t(index) * myTemplateRun.stepValue;
    const QString path = pair->absoluteSourcePath();
    if (pattern.usesMetadata()) {
        values.metadata = metadataAtPath(path);
    }
    if (pattern.usesFileDates()) {
        if (const auto attributes = FileManager::defaultManager().fileAttributesAtPath(path, false)) {
            values.modified = localDate(attributes->modificationDate);
            values.created = localDate(attributes->creationDate);
        }
    }
    return values;
}

int FilesRenamer::nameFromTemplate(
    const QString& pattern, int firstNumber, int stepValue, bool preservingExtension)
{
    myTemplateRun = { NameTemplate::parse(pattern), firstNumber, stepValue, preservingExtension, {} };
    const int count = myRppcContainer.count();
    if (!myTemplateRun.pattern.isValid()) {
        for (int index = 0; index < count; ++index) {
            myRppcContainer.pathPairAtViewIndex(index)->clearDestinationPath();
        }
        return PPS_NO_NAME;
    }
    for (int index = 0; index < count; ++index) {
        const TemplateExpansion expansion
            = myTemplateRun.pattern.expand(templateValuesAtIndex(index, preservingExtension));
        RenamedPathPair* pair = myRppcContainer.pathPairAtViewIndex(index);
        if (!expansion.text) {
            pair->setPathPairStateToMissingValue();
            myTemplateRun.missingFields.insert(pair, expansion.missingField);
            continue;
        }
        const QString extension
            = preservingExtension ? pathExtension(pair->sourceLastPathComponent()) : QString();
        myRppcContainer.setDestinationLastPathComponent(
            stringAppendedExtension(extension, *expansion.text), index);
    }
    return reviewedRunResult();
}

QString FilesRenamer::missingTemplateFieldAtIndex(int index) const
{
    const RenamedPathPair* pair = myRppcContainer.pathPairAtViewIndex(index);
    if (!pair || pair->pathPairState() != PPS_MISSING_VALUE) {
        return QString();
    }
    return myTemplateRun.missingFields.value(pair);
}

std::vector<std::pair<QString, std::optional<QString>>> FilesRenamer::templateFieldValuesAtIndex(int index)
{
    std::vector<std::pair<QString, std::optional<QString>>> fields;
    if (!myRppcContainer.pathPairAtViewIndex(index) || !myTemplateRun.pattern.isValid()) {
        return fields;
    }
    const TemplateValues values = templateValuesAtIndex(index, myTemplateRun.preservingExtension);
    for (const QString& name : myTemplateRun.pattern.fieldNames()) {
        fields.emplace_back(name, NameTemplate::rawValue(*NameTemplate::fieldNamed(name), values));
    }
    return fields;
}

} // namespace velno
