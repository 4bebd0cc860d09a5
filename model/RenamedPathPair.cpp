#include "model/RenamedPathPair.h"

#include "model/StringComparators.h"
#include "platform/FileManager.h"
#include "platform/FileNameCodec.h"
#include "platform/PathString.h"

#include <algorithm>

namespace velno {

namespace {

// Linux refuses a longer name (NAME_MAX), counted in bytes of the encoded name.
constexpr qsizetype maximumNameBytes = 255;
// The whole relative destination, counted in UTF-16 code units.
constexpr qsizetype maximumRelativePathLength = 255;

bool holdsInvalidCharacter(const QString& component)
{
    // NUL is forbidden in a Linux name just as "/" is.
    return component.contains(QLatin1Char('/')) || component.contains(QChar(u'\0'));
}

bool isTooLong(const QString& relativeDestination)
{
    return relativeDestination.size() > maximumRelativePathLength
        || encodeFileName(lastPathComponent(relativeDestination)).size() > maximumNameBytes;
}

// The name the disk will hold. Two stray bytes that a transform brought side
// by side can form valid UTF-8 together; the proposal must show and be
// checked as what they will become.
QString asStoredOnDisk(const QString& component)
{
    const bool holdsStrayByte = std::any_of(component.cbegin(), component.cend(),
        [](QChar unit) { return unit.unicode() >= 0xdc80 && unit.unicode() <= 0xdcff; });
    return holdsStrayByte ? decodeFileName(encodeFileName(component)) : component;
}

} // namespace

RenamedPathPair::RenamedPathPair(const QString& relativeSourcePath, const QString& directory)
    : myStrCurrentDirectoryPath(directory)
    , myStrRelativeSourcePath(relativeSourcePath)
{ }

QString RenamedPathPair::absoluteSourcePath() const
{
    return stringByAppendingPathComponent(myStrCurrentDirectoryPath, myStrRelativeSourcePath);
}

QString RenamedPathPair::sourceLastPathComponent() const
{
    return lastPathComponent(myStrRelativeSourcePath);
}

PathPairState RenamedPathPair::setDestinationLastPathComponent(const QString& proposed)
{
    const QString component = asStoredOnDisk(proposed);
    if (holdsInvalidCharacter(component)) {
        myStrRelativeDestinationPath.clear();
        myPpsState = PPS_INVALID_CHARACTER;
        myBActualRenaming = false;
        return myPpsState;
    }
    // An empty component proposes no name. Joined, it would give the parent
    // folder's own path, a destination outside the source's folder.
    myStrRelativeDestinationPath = component.isEmpty()
        ? QString()
        : stringByAppendingPathComponent(
            stringByDeletingLastPathComponent(myStrRelativeSourcePath), component);
    checkAndSetPathPairState();
    return myPpsState;
}

QString RenamedPathPair::absoluteDestinationPath() const
{
    if (myStrRelativeDestinationPath.isEmpty()) {
        return QString();
    }
    return stringByAppendingPathComponent(myStrCurrentDirectoryPath, myStrRelativeDestinationPath);
}

void RenamedPathPair::clearDestinationPath()
{
    myStrRelativeDestinationPath.clear();
    myPpsState = PPS_NO_NAME;
    myBActualRenaming = false;
}

bool RenamedPathPair::setActualRenaming(bool on)
{
    myBActualRenaming = (myPpsState == PPS_VALID || myPpsState == PPS_CASE_ONLY) && on;
    return myBActualRenaming;
}

void RenamedPathPair::setPathPairStateToInvalidRegrep()
{
    myPpsState = PPS_INVALID_REGEXP;
    myBRegexTimedOut = false;
    myBActualRenaming = false;
}

void RenamedPathPair::setPathPairStateToRegexTimedOut(bool tried)
{
    setPathPairStateToInvalidRegrep();
    myBRegexTimedOut = true;
    myBRegexNotTried = !tried;
}

void RenamedPathPair::checkAndSetPathPairState()
{
    const QString& destination = myStrRelativeDestinationPath;
    FileManager& manager = FileManager::defaultManager();
    if (destination.isEmpty()) {
        myPpsState = PPS_NO_NAME;
    } else if (isTooLong(destination)) {
        myPpsState = PPS_LONG;
    } else if (destination == myStrRelativeSourcePath) {
        myPpsState = PPS_UNCHANGED;
    } else if (destination.compare(myStrRelativeSourcePath, Qt::CaseInsensitive) == 0) {
        // Letter case only: exactly when caseInsensitiveCompare answers same,
        // without the folded copies it makes to order strings. On a
        // case-sensitive file system the other spelling may name another
        // item; on a case-insensitive one it names the source itself.
        const std::optional<FileIdentity> atDestination = manager.identityAtPath(absoluteDestinationPath());
        const bool anotherItem
            = atDestination && atDestination != manager.identityAtPath(absoluteSourcePath());
        myPpsState = anotherItem ? PPS_EXIST : PPS_CASE_ONLY;
    } else if (manager.fileExistsAtPath(absoluteDestinationPath())) {
        myPpsState = PPS_EXIST;
    } else if (lastPathComponent(destination).startsWith(QLatin1Char('.'))) {
        myPpsState = PPS_DOT_BEGINNING;
    } else {
        myPpsState = PPS_VALID;
    }
    myBActualRenaming = myPpsState == PPS_VALID || myPpsState == PPS_CASE_ONLY;
}

QString RenamedPathPair::temporaryPathCandidate(const QString& source, int n)
{
    const QString digits = QString::number(n);
    const QString name = lastPathComponent(source);
    if (encodeFileName(name).size() + digits.size() <= maximumNameBytes) {
        return source + digits;
    }
    QString shortened = name;
    while (!shortened.isEmpty() && encodeFileName(shortened).size() + digits.size() > maximumNameBytes) {
        shortened.chop(shortened.size() > 1 && shortened.back().isLowSurrogate()
                    && shortened.at(shortened.size() - 2).isHighSurrogate()
                ? 2
                : 1);
    }
    return stringByAppendingPathComponent(stringByDeletingLastPathComponent(source), shortened + digits);
}

bool RenamedPathPair::isFolder() const
{
    bool isDirectory = false;
    return FileManager::defaultManager().fileExistsAtPath(absoluteSourcePath(), &isDirectory) && isDirectory;
}

bool RenamedPathPair::renameOldPathToNew()
{
    return renameOldPathToNewWithOutcome().kind == RenameOutcome::Renamed;
}

RenameOutcome RenamedPathPair::renameOldPathToNewWithOutcome()
{
    const QString source = absoluteSourcePath();
    const QString destination = absoluteDestinationPath();
    FileManager& manager = FileManager::defaultManager();
    if (!myBActualRenaming) {
        return { RenameOutcome::NotTicked, QString() };
    }
    if (myPpsState == PPS_VALID) {
        return { manager.movePath(source, destination) ? RenameOutcome::Renamed : RenameOutcome::Failed,
            QString() };
    }

    // Letter case only: through a free name beside the source, so that a
    // case-insensitive file system sees two real moves.
    int n = 0;
    QString temporary = temporaryPathCandidate(source, n);
    while (temporary == destination || manager.fileExistsAtPath(temporary)) {
        temporary = temporaryPathCandidate(source, ++n);
    }
    if (!manager.movePath(source, temporary)) {
        return { RenameOutcome::Failed, QString() };
    }
    if (manager.movePath(temporary, destination)) {
        return { RenameOutcome::Renamed, QString() };
    }
    // Give the item its old name back rather than leave it under a name the
    // user never chose.
    if (manager.movePath(temporary, source)) {
        return { RenameOutcome::Failed, QString() };
    }
    return { RenameOutcome::FailedAtTemporaryName, temporary };
}

ComparisonResult RenamedPathPair::compare(const RenamedPathPair& other) const
{
    return velno::compare(myStrRelativeSourcePath, other.myStrRelativeSourcePath);
}

ComparisonResult RenamedPathPair::caseInsensitiveCompare(const RenamedPathPair& other) const
{
    return velno::caseInsensitiveCompare(myStrRelativeSourcePath, other.myStrRelativeSourcePath);
}

ComparisonResult RenamedPathPair::reverseCompare(const RenamedPathPair& other) const
{
    return velno::reverseCompare(myStrRelativeSourcePath, other.myStrRelativeSourcePath);
}

ComparisonResult RenamedPathPair::caseInsensitiveReverseCompare(const RenamedPathPair& other) const
{
    return velno::caseInsensitiveReverseCompare(myStrRelativeSourcePath, other.myStrRelativeSourcePath);
}

ComparisonResult RenamedPathPair::compareSize(const RenamedPathPair& other) const
{
    return velno::compareSize(absoluteSourcePath(), other.absoluteSourcePath());
}

ComparisonResult RenamedPathPair::reverseCompareSize(const RenamedPathPair& other) const
{
    return velno::reverseCompareSize(absoluteSourcePath(), other.absoluteSourcePath());
}

ComparisonResult RenamedPathPair::compareDateModified(const RenamedPathPair& other) const
{
    return velno::compareDateModified(absoluteSourcePath(), other.absoluteSourcePath());
}

ComparisonResult RenamedPathPair::reverseCompareDateModified(const RenamedPathPair& other) const
{
    return velno::reverseCompareDateModified(absoluteSourcePath(), other.absoluteSourcePath());
}

ComparisonResult RenamedPathPair::compareDateCreated(const RenamedPathPair& other) const
{
    return velno::compareDateCreated(absoluteSourcePath(), other.absoluteSourcePath());
}

ComparisonResult RenamedPathPair::reverseCompareDateCreated(const RenamedPathPair& other) const
{
    return velno::reverseCompareDateCreated(absoluteSourcePath(), other.absoluteSourcePath());
}

QString RenamedPathPair::description() const
{
    return QStringLiteral("RenamedPathPair { directory: \"%1\", source: \"%2\", destination: \"%3\", "
                          "actualRenaming: %4, state: %5 }")
        .arg(myStrCurrentDirectoryPath, myStrRelativeSourcePath, myStrRelativeDestinationPath,
            myBActualRenaming ? QStringLiteral("true") : QStringLiteral("false"),
            QString::number(myPpsState));
}

} // namespace velno
