/*
 * Names rows from a text pattern whose fields are filled from a row's file name, running number,
 * metadata and file dates. nameFromTemplate stores the step and starts the run; for one row,
 * templatedName gathers the values and expands the pattern that startStep parsed. The stored step
 * outlives the run, so templateFieldValuesAtIndex can list what the fields of the latest pattern
 * hold for a row. Both paths go through templateValues and share one metadata cache.
 */
#include "engine/FilesRenamer.h"

#include "model/RenamedPathPair.h"
#include "platform/FileManager.h"
#include "platform/PathString.h"

namespace velno {

namespace {

QDateTime localDate(std::int64_t nanoseconds)
{
    // Integer division drops what is below a millisecond: 1999999 nanoseconds become 1.
    return QDateTime::fromMSecsSinceEpoch(nanoseconds / 1000000);
}

RenameStep templateStep(const QString& pattern, int firstNumber, int stepValue, bool preservingExtension)
{
    RenameStep step(StepMethod::Template);
    step.arguments.pattern = pattern;
    step.arguments.firstNumber = firstNumber;
    step.arguments.stepValue = stepValue;
    step.preservingExtension = preservingExtension;
    return step;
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

TemplateValues FilesRenamer::templateValues(
    const NameTemplate& pattern, const RenameStep& step, const QString& name, int index)
{
    const RenamedPathPair* pair = myRppcContainer.pathPairAtViewIndex(index);
    TemplateValues values;
    values.name = step.preservingExtension ? stringByDeletingPathExtension(name) : name;
    values.extension = pathExtension(name);
    // Widened before multiplying, so a large index times a large step cannot overflow an int.
    // First number 10 and step 5 give index 3 the number 25.
    values.number = step.arguments.firstNumber + std::int64_t(index) * step.arguments.stepValue;
    const QString path = pair->absoluteSourcePath();
    // Metadata and file attributes are fetched only when the pattern has a field that needs them.
    if (pattern.usesMetadata()) {
        values.metadata = metadataAtPath(path);
    }
    if (pattern.usesFileDates()) {
        // The false asks for a link's own dates, not its target's. Without attributes both dates
        // keep their defaults.
        if (const auto attributes = FileManager::defaultManager().fileAttributesAtPath(path, false)) {
            values.modified = localDate(attributes->modificationDate);
            values.created = localDate(attributes->creationDate);
        }
    }
    return values;
}

QString FilesRenamer::templatedName(const StepRun& run, const QString& name, int index)
{
    const TemplateExpansion expansion
        = run.pattern->expand(templateValues(*run.pattern, run.step, name, index));
    if (!expansion.text) {
        throw MissingTemplateValueException(expansion.missingField);
    }
    // With the extension preserved, templateValues has cut it from the name, so it goes back on
    // here; otherwise the pattern's text is the whole name.
    return stringAppendedExtension(
        run.step.preservingExtension ? pathExtension(name) : QString(), *expansion.text);
}

int FilesRenamer::nameFromTemplate(
    const QString& pattern, int firstNumber, int stepValue, bool preservingExtension)
{
    myTemplateStep = templateStep(pattern, firstNumber, stepValue, preservingExtension);
    if (myTemplateStep.argumentError()) {
        // No run follows bad arguments, so the results of an earlier one are cleared here, or rows
        // would still show its names.
        myMissingFields.clear();
        for (int index = 0; index < myRppcContainer.count(); ++index) {
            myRppcContainer.pathPairAtViewIndex(index)->clearDestinationPath();
        }
        return PPS_NO_NAME;
    }
    return makeRenamedFilenamesWithStep(myTemplateStep);
}

QString FilesRenamer::missingTemplateFieldAtIndex(int index) const
{
    const RenamedPathPair* pair = myRppcContainer.pathPairAtViewIndex(index);
    if (!pair || pair->pathPairState() != PPS_MISSING_VALUE) {
        return QString();
    }
    return myMissingFields.value(pair);
}

std::vector<std::pair<QString, std::optional<QString>>> FilesRenamer::templateFieldValuesAtIndex(int index)
{
    std::vector<std::pair<QString, std::optional<QString>>> fields;
    const NameTemplate pattern = NameTemplate::parse(myTemplateStep.arguments.pattern);
    // templateValues dereferences the row's pair, so a row without one must end here.
    if (!myRppcContainer.pathPairAtViewIndex(index) || !pattern.isValid()) {
        return fields;
    }
    const TemplateValues values = templateValues(
        pattern, myTemplateStep, myRppcContainer.sourceLastPathComponentAtViewIndex(index), index);
    for (const QString& name : pattern.fieldNames()) {
        fields.emplace_back(name, NameTemplate::rawValue(*NameTemplate::fieldNamed(name), values));
    }
    return fields;
}

} // namespace velno
