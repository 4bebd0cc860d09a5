#include "model/RenamedPathPair.h"

#include "model/FolderListings.h"
#include "model/StringComparators.h"
#include "platform/FileManager.h"
#include "platform/FileNameCodec.h"
#include "platform/FileSystemRulesCache.h"
#include "platform/NameLimits.h"
#include "platform/PathString.h"

#include <algorithm>

namespace velno {

namespace {

bool holdsInvalidCharacter(const QString& component)
{
    // NUL is forbidden in a Linux name just as "/" is.
    return component.contains(QLatin1Char('/')) || component.contains(QChar(u'\0'));
}

// The folders above the name may be as deep as the kernel takes a path; only
// the name itself meets its file system's limit, as that file system counts
// it. The refusal says which rule, where the name broke one.
bool isTooLong(
    const QString& absoluteDestination, const FileSystemRules& rules, std::optional<NameRefusal>* refusal)
{
    *refusal = rules.lengthRefusalOfName(lastPathComponentView(absoluteDestination));
    if (refusal->has_value()) {
        return true;
    }
    // No UTF-16 code unit takes more than three bytes: most paths need no encoding.
    return absoluteDestination.size() * 3 > maximumPathBytes
        && encodeFileName(absoluteDestination).size() > maximumPathBytes;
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

// True where the two texts are sure to differ in more than letter case:
// up to a pair of ASCII units that differ even in lower case, each unit is
// the same or both are ASCII letters of one kind, so code points line up
// and a case-insensitive comparison stops there too. False where that
// cannot be told this quickly (non-ASCII, a difference in length): the
// full comparison decides. Nearly every new name differs from its old one
// near its start.
bool differBeyondLetterCase(const QString& a, const QString& b)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(a.constData());
    const char16_t* q = reinterpret_cast<const char16_t*>(b.constData());
    const qsizetype size = std::min(a.size(), b.size());
    const auto lower
        = [](char16_t unit) { return unit >= u'A' && unit <= u'Z' ? char16_t(unit + 32) : unit; };
    for (qsizetype i = 0; i < size; ++i) {
        if (p[i] == q[i]) {
            continue;
        }
        if (p[i] >= 0x80 || q[i] >= 0x80) {
            return false;
        }
        if (lower(p[i]) != lower(q[i])) {
            return true;
        }
    }
    return false;
}

} // namespace

RenamedPathPair::RenamedPathPair(const QString& relativeSourcePath, const QString& directory)
    : mySourceNameHash(nameHash(QStringView(relativeSourcePath).sliced(afterLastSlash(relativeSourcePath))))
    , mySourceNameAt(std::int32_t(afterLastSlash(relativeSourcePath)))
    , mySourceNameSize(std::int32_t(relativeSourcePath.size()) - mySourceNameAt)
    , myStrRelativeSourcePath(relativeSourcePath)
    , myStrCurrentDirectoryPath(directory)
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
    FileSystemRulesCache fileSystems;
    return setDestinationLastPathComponent(proposed, fileSystems);
}

PathPairState RenamedPathPair::setDestinationLastPathComponent(
    const QString& proposed, FileSystemRulesCache& fileSystems, FolderListings* listings)
{
    const QString component = asStoredOnDisk(proposed);
    if (holdsInvalidCharacter(component)) {
        dropDestination();
        myPpsState = PPS_INVALID_CHARACTER;
        myRefusal.reset();
        myBActualRenaming = false;
        return myPpsState;
    }
    // An empty component proposes no name. Joined, it would give the parent
    // folder's own path, a destination outside the source's folder.
    myStrRelativeDestinationPath = component.isEmpty()
        ? QString()
        : stringByReplacingLastPathComponent(myStrRelativeSourcePath, component);
    // The replaced component is the name, which holds no "/"; the folder
    // part is the source's unless the source has a slash before its name's
    // slash, or after its name.
    myDestinationNameAt = std::int32_t(myStrRelativeDestinationPath.size() - component.size());
    myDestinationNameSize = std::int32_t(component.size());
    Q_ASSERT(myDestinationNameAt == afterLastSlash(myStrRelativeDestinationPath));
    // Hashed from the component, whose units are still in the cache.
    myDestinationNameHash = nameHash(component);
    myBDestinationDotName = !component.isEmpty() && component.front() == u'.';
    myBDestinationInSourceFolder = !myStrRelativeDestinationPath.isEmpty()
        && (mySourceNameAt == 0
            || (mySourceNameAt >= 2 && mySourceNameAt < myStrRelativeSourcePath.size()
                && myStrRelativeSourcePath.at(mySourceNameAt - 2) != u'/'));
    Q_ASSERT(!myBDestinationInSourceFolder
        || QStringView(myStrRelativeDestinationPath).first(std::max<qsizetype>(myDestinationNameAt - 1, 0))
            == QStringView(myStrRelativeSourcePath).first(std::max<qsizetype>(mySourceNameAt - 1, 0)));
    checkAndSetPathPairState(fileSystems, listings);
    return myPpsState;
}

QString RenamedPathPair::absoluteDestinationPath() const
{
    if (myStrRelativeDestinationPath.isEmpty()) {
        return QString();
    }
    return stringByAppendingPathComponent(myStrCurrentDirectoryPath, myStrRelativeDestinationPath);
}

void RenamedPathPair::dropDestination()
{
    myStrRelativeDestinationPath.clear();
    myDestinationNameAt = 0;
    myDestinationNameSize = 0;
    myDestinationNameHash = 0;
    myBDestinationDotName = false;
    myBDestinationInSourceFolder = false;
}

void RenamedPathPair::clearDestinationPath()
{
    dropDestination();
    myRefusal.reset();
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
    myRefusal.reset();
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

void RenamedPathPair::setPathPairStateToMissingValue()
{
    dropDestination();
    myPpsState = PPS_MISSING_VALUE;
    myBActualRenaming = false;
}

void RenamedPathPair::setPathPairStateToDuplicate()
{
    myPpsState = PPS_DUPLICATE;
    myBActualRenaming = false;
}

void RenamedPathPair::checkAndSetPathPairState()
{
    FileSystemRulesCache fileSystems;
    checkAndSetPathPairState(fileSystems);
}

void RenamedPathPair::checkAndSetPathPairState(FileSystemRulesCache& fileSystems, FolderListings* listings)
{
    const QString& destination = myStrRelativeDestinationPath;
    FileManager& manager = FileManager::defaultManager();
    myRefusal.reset();
    const QStringView destinationName = lastPathComponentView(destination);
    // "." and ".." name the folder and its parent, never an item of its own.
    if (destination.isEmpty() || destinationName == QLatin1StringView(".")
        || destinationName == QLatin1StringView("..")) {
        myPpsState = PPS_NO_NAME;
        myBActualRenaming = false;
        return;
    }
    const QString absoluteDestination = absoluteDestinationPath();
    // The destination lies in the source's folder.
    const FileSystemRules& rules = fileSystems.rulesForFolderOf(absoluteDestination);
    if (isTooLong(absoluteDestination, rules, &myRefusal)) {
        myPpsState = PPS_LONG;
    } else if (destination == myStrRelativeSourcePath) {
        myPpsState = PPS_UNCHANGED;
    } else if ((myRefusal = rules.refusalOfName(destinationName))) {
        myPpsState = PPS_INVALID_CHARACTER;
    } else if (rules.isCaseInsensitive()
        && rules.isSameName(destinationName.toString(), sourceLastPathComponent())) {
        // One name to this file system: the row's own item, whatever the
        // identity test says (FUSE gives each spelling its own inode number).
        myPpsState = PPS_CASE_ONLY;
    } else if (!differBeyondLetterCase(destination, myStrRelativeSourcePath)
        && destination.compare(myStrRelativeSourcePath, Qt::CaseInsensitive) == 0) {
        // Letter case only: exactly when caseInsensitiveCompare answers same,
        // without the folded copies it makes to order strings. On a
        // case-sensitive file system the other spelling may name another
        // item; on a case-insensitive one it names the source itself.
        const std::optional<FileIdentity> atDestination = manager.identityAtPath(absoluteDestination);
        const bool anotherItem
            = atDestination && atDestination != manager.identityAtPath(absoluteSourcePath());
        myPpsState = anotherItem ? PPS_EXIST : PPS_CASE_ONLY;
    } else if (destinationTaken(manager, absoluteDestination, destinationName, rules, listings)) {
        myPpsState = PPS_EXIST;
    } else if (destinationName.startsWith(QLatin1Char('.'))) {
        myPpsState = PPS_DOT_BEGINNING;
    } else {
        myPpsState = PPS_VALID;
    }
    myBActualRenaming = myPpsState == PPS_VALID || myPpsState == PPS_CASE_ONLY;
}

bool RenamedPathPair::destinationTaken(FileManager& manager, const QString& absoluteDestination,
    QStringView destinationName, const FileSystemRules& rules, FolderListings* listings) const
{
    // A listing compares names as bytes: only where the file system does.
    if (listings && myBDestinationInSourceFolder && !rules.isCaseInsensitive()) {
        if (const std::optional<bool> listed = listings->holds(myFolderRun, absoluteDestination, destinationName)) {
            return *listed;
        }
    }
    return manager.fileExistsAtPath(absoluteDestination);
}

QString RenamedPathPair::temporaryPathCandidate(const QString& source, int n)
{
    const QString digits = QString::number(n);
    const QString name = lastPathComponent(source);
    const QString folder = stringByDeletingLastPathComponent(source);
    const qsizetype limit = maximumNameBytes(folder);
    if (encodeFileName(name).size() + digits.size() <= limit) {
        return source + digits;
    }
    QString shortened = name;
    while (!shortened.isEmpty() && encodeFileName(shortened).size() + digits.size() > limit) {
        shortened.chop(shortened.size() > 1 && shortened.back().isLowSurrogate()
                    && shortened.at(shortened.size() - 2).isHighSurrogate()
                ? 2
                : 1);
    }
    return stringByAppendingPathComponent(folder, shortened + digits);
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
    if (!myBActualRenaming) {
        return { RenameOutcome::NotTicked, QString() };
    }
    return renameOldPathToNewWithOutcome(absoluteSourcePath(), absoluteDestinationPath());
}

RenameOutcome RenamedPathPair::renameOldPathToNewWithOutcome(
    const QString& source, const QString& destination)
{
    FileManager& manager = FileManager::defaultManager();
    if (!myBActualRenaming) {
        return { RenameOutcome::NotTicked, QString() };
    }
    if (myPpsState == PPS_VALID) {
        const MoveResult move = manager.movePathTellingWhy(source, destination);
        return { move.moved ? RenameOutcome::Renamed : RenameOutcome::Failed, QString(), move.error };
    }

    // Letter case only: through a free name beside the source, so that a
    // case-insensitive file system sees two real moves.
    int n = 0;
    QString temporary = temporaryPathCandidate(source, n);
    while (temporary == destination || manager.fileExistsAtPath(temporary)) {
        temporary = temporaryPathCandidate(source, ++n);
    }
    if (const MoveResult away = manager.movePathTellingWhy(source, temporary); !away.moved) {
        return { RenameOutcome::Failed, QString(), away.error };
    }
    const MoveResult on = manager.movePathTellingWhy(temporary, destination);
    if (on.moved) {
        return { RenameOutcome::Renamed, QString() };
    }
    // Give the item its old name back rather than leave it under a name the
    // user never chose; the reason told is the refused move's.
    if (manager.movePath(temporary, source)) {
        return { RenameOutcome::Failed, QString(), on.error };
    }
    return { RenameOutcome::FailedAtTemporaryName, temporary, on.error };
}

RenameOutcome RenamedPathPair::renameOldPathToNewInFolder(const QString& folder)
{
    const QStringView name = QStringView(myStrRelativeSourcePath).sliced(mySourceNameAt);
    const QStringView newName = QStringView(myStrRelativeDestinationPath).sliced(myDestinationNameAt);
    // A nameless source, a path with no folder before its name, or a
    // case-only rename takes the whole paths.
    if (!myBActualRenaming || myPpsState != PPS_VALID || !myBDestinationInSourceFolder || name.isEmpty()
        || newName.isEmpty() || folder.isEmpty()) {
        return renameOldPathToNewWithOutcome();
    }
    Q_ASSERT(folder + u'/' + name.toString() == absoluteSourcePath());
    Q_ASSERT(folder + u'/' + newName.toString() == absoluteDestinationPath());
    const MoveResult move = FileManager::defaultManager().moveInFolder(folder, name, newName);
    return { move.moved ? RenameOutcome::Renamed : RenameOutcome::Failed, QString(), move.error };
}

QString RenamedPathPair::sourceFolderPath() const
{
    const QString source = absoluteSourcePath();
    return source.first(std::max<qsizetype>(source.lastIndexOf(u'/'), 0));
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
