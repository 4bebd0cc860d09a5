#include "model/RenamedPathPairContainer.h"

#include "model/AttributeComparison.h"
#include "model/FolderListings.h"
#include "model/MergeSort.h"
#include "model/RenamedPathPairContainerDelegate.h"
#include "platform/FileSystemRulesCache.h"
#include "platform/PathString.h"

#include <QSet>

#include <algorithm>

namespace velno {

namespace {

// Grown by doubling: items added one by one (a PATH each) must not copy the
// whole list each time, nor rehash a set as it grows.
template <class Container>
void reserveByDoubling(Container& container, std::size_t needed)
{
    const std::size_t capacity = std::size_t(container.capacity());
    if (needed > capacity) {
        container.reserve(decltype(container.capacity())(std::max(needed, 2 * capacity)));
    }
}

constexpr std::size_t initialCapacity = 10;

struct Entry
{
    Entry(const QString& relativeSourcePath, const QString& directory)
        : pair(relativeSourcePath, directory)
    { }

    RenamedPathPair pair;
    RenameOutcome outcome;
    // Its index in the renaming order, which never changes.
    int order = -1;
};

// One element of a sort: the entry and, for the size and date sorts, what
// the disk said of its item when the sort began.
struct SortItem
{
    Entry* entry;
    AttributeSample sample;
};

using PairComparator = ComparisonResult (RenamedPathPair::*)(const RenamedPathPair&) const;

PairComparator nameComparator(int sortOrder)
{
    switch (sortOrder) {
    case SORT_BY_NAME:
        return &RenamedPathPair::compare;
    case SORT_BY_NAME_CASE_INSENSITIVE:
        return &RenamedPathPair::caseInsensitiveCompare;
    case SORT_BY_NAME_REVERSE:
        return &RenamedPathPair::reverseCompare;
    case SORT_BY_NAME_CASE_INSENSITIVE_REVERSE:
        return &RenamedPathPair::caseInsensitiveReverseCompare;
    default:
        return nullptr;
    }
}

struct AttributeSort
{
    AttributeKey key;
    bool reverse;
};

std::optional<AttributeSort> attributeSort(int sortOrder)
{
    switch (sortOrder) {
    case SORT_BY_SIZE:
        return AttributeSort { AttributeKey::Size, false };
    case SORT_BY_SIZE_REVERSE:
        return AttributeSort { AttributeKey::Size, true };
    case SORT_BY_DATE_MODIFIED:
        return AttributeSort { AttributeKey::DateModified, false };
    case SORT_BY_DATE_MODIFIED_REVERSE:
        return AttributeSort { AttributeKey::DateModified, true };
    case SORT_BY_DATE_CREATED:
        return AttributeSort { AttributeKey::DateCreated, false };
    case SORT_BY_DATE_CREATED_REVERSE:
        return AttributeSort { AttributeKey::DateCreated, true };
    default:
        return std::nullopt;
    }
}

} // namespace

struct RenamedPathPairContainer::Data
{
    Data() { reserve(); }

    void reserve()
    {
        renamingOrder.reserve(initialCapacity);
        viewOrder.reserve(initialCapacity);
    }

    Entry* entryAtViewIndex(int viewIndex) const
    {
        if (viewIndex < 0 || std::size_t(viewIndex) >= viewOrder.size()) {
            return nullptr;
        }
        return viewOrder[std::size_t(viewIndex)];
    }

    // Gives ENTRY, about to be appended, its place in the renaming order,
    // and its run: the rows of one folder spelt alike (one directory string,
    // one folder part) that came one after another share one, so that the
    // review compares folders only where a run changes.
    void place(Entry& entry)
    {
        entry.order = int(renamingOrder.size());
        RenamedPathPair& pair = entry.pair;
        if (!renamingOrder.empty()) {
            const RenamedPathPair& last = renamingOrder.back()->pair;
            const qsizetype parent = std::max<qsizetype>(pair.sourceNameAt() - 1, 0);
            if (last.sourceNameAt() == pair.sourceNameAt() && last.currentDirectoryPath() == pair.currentDirectoryPath()
                && QStringView(last.relativeSourcePath()).first(parent)
                    == QStringView(pair.relativeSourcePath()).first(parent)) {
                pair.setFolderRun(last.folderRun());
                ++rowsInRun[std::size_t(last.folderRun())];
                return;
            }
        }
        pair.setFolderRun(int(rowsInRun.size()));
        rowsInRun.push_back(1);
    }

    // Owns the entries, in the order of addition.
    std::vector<std::unique_ptr<Entry>> renamingOrder;
    // The same entries in the order shown.
    std::vector<Entry*> viewOrder;
    // By renaming index (-1, or past its end, for none): set by the review
    // as a whole, so kept apart from the entries (a big list's review need
    // not touch every entry again).
    std::vector<int> related;
    // Absolute source paths of the pairs, for the duplicate test: of the
    // first indexedPairs pairs in renamingOrder. The pairs of a first intake
    // have nothing to be tested against, so their paths wait until a test
    // asks for them (for a preview of one folder, never).
    QSet<QString> absoluteSourcePaths;
    std::size_t indexedPairs = 0;
    // By folder run: how many rows it has.
    std::vector<int> rowsInRun;
    // While a FolderListingScope lives.
    std::unique_ptr<FolderListings> listings;

    // The paths of every pair held.
    const QSet<QString>& indexedSourcePaths()
    {
        if (indexedPairs < renamingOrder.size()) {
            absoluteSourcePaths.reserve(qsizetype(renamingOrder.size()));
            for (; indexedPairs < renamingOrder.size(); ++indexedPairs) {
                const RenamedPathPair& pair = renamingOrder[indexedPairs]->pair;
                absoluteSourcePaths.insert(
                    stringByAppendingPathComponent(pair.currentDirectoryPath(), pair.relativeSourcePath()));
            }
        }
        return absoluteSourcePaths;
    }
    // The naming rules of the folders of the current preview.
    FileSystemRulesCache fileSystems;
};

RenamedPathPairContainer::RenamedPathPairContainer()
    : d(std::make_unique<Data>())
{ }

RenamedPathPairContainer::~RenamedPathPairContainer() = default;

void RenamedPathPairContainer::setDelegate(RenamedPathPairContainerDelegate* delegate)
{
    myDelegate = delegate;
}

int RenamedPathPairContainer::count() const
{
    return int(d->viewOrder.size());
}

void RenamedPathPairContainer::clearRenamedPathPairs()
{
    d = std::make_unique<Data>();
}

void RenamedPathPairContainer::copyPairsFrom(const RenamedPathPairContainer& other)
{
    auto copy = std::make_unique<Data>();
    copy->renamingOrder.reserve(other.d->renamingOrder.size());
    for (const std::unique_ptr<Entry>& entry : other.d->renamingOrder) {
        copy->renamingOrder.push_back(std::make_unique<Entry>(*entry));
    }
    copy->viewOrder.reserve(other.d->viewOrder.size());
    for (const Entry* entry : other.d->viewOrder) {
        copy->viewOrder.push_back(copy->renamingOrder[std::size_t(entry->order)].get());
    }
    copy->absoluteSourcePaths = other.d->absoluteSourcePaths;
    copy->indexedPairs = other.d->indexedPairs;
    copy->rowsInRun = other.d->rowsInRun;
    copy->related = other.d->related;
    copy->fileSystems = other.d->fileSystems;
    d = std::move(copy);
}

void RenamedPathPairContainer::swapPairs(RenamedPathPairContainer& other) noexcept
{
    std::swap(d, other.d);
}

void RenamedPathPairContainer::addRelativeSourcePaths(
    const QStringList& relativePaths, const QString& directory)
{
    // Paths are tested against the pairs held before this call only, so a
    // path listed twice here gives two pairs.
    std::vector<std::unique_ptr<Entry>> batch;
    QStringList batchPaths;
    batch.reserve(std::size_t(relativePaths.size()));
    const bool noneHeld = d->renamingOrder.empty();
    const QSet<QString>* held = noneHeld ? nullptr : &d->indexedSourcePaths();
    for (const QString& relativePath : relativePaths) {
        if (noneHeld) {
            batch.push_back(std::make_unique<Entry>(relativePath, directory));
            continue;
        }
        QString absolutePath = stringByAppendingPathComponent(directory, relativePath);
        if (!held->contains(absolutePath)) {
            batch.push_back(std::make_unique<Entry>(relativePath, directory));
            batchPaths.append(std::move(absolutePath));
        }
    }
    reserveByDoubling(d->renamingOrder, d->renamingOrder.size() + batch.size());
    reserveByDoubling(d->viewOrder, d->viewOrder.size() + batch.size());
    for (std::unique_ptr<Entry>& entry : batch) {
        d->place(*entry);
        d->viewOrder.push_back(entry.get());
        d->renamingOrder.push_back(std::move(entry));
    }
    if (noneHeld) {
        return;
    }
    // Every earlier pair was indexed for the tests above; this batch's paths
    // are at hand.
    reserveByDoubling(d->absoluteSourcePaths, std::size_t(d->absoluteSourcePaths.size() + batchPaths.size()));
    for (const QString& absolutePath : std::as_const(batchPaths)) {
        d->absoluteSourcePaths.insert(absolutePath);
    }
    d->indexedPairs = d->renamingOrder.size();
}

void RenamedPathPairContainer::addEachRelativeSourcePath(
    const QStringList& relativePaths, const QString& directory)
{
    d->indexedSourcePaths();
    QSet<QString>& held = d->absoluteSourcePaths;
    reserveByDoubling(held, std::size_t(held.size() + relativePaths.size()));
    reserveByDoubling(d->renamingOrder, d->renamingOrder.size() + std::size_t(relativePaths.size()));
    reserveByDoubling(d->viewOrder, d->viewOrder.size() + std::size_t(relativePaths.size()));
    for (const QString& relativePath : relativePaths) {
        // One hash of the path: a new path makes the set grow.
        const qsizetype before = held.size();
        held.insert(stringByAppendingPathComponent(directory, relativePath));
        if (held.size() == before) {
            continue;
        }
        auto entry = std::make_unique<Entry>(relativePath, directory);
        d->place(*entry);
        d->viewOrder.push_back(entry.get());
        d->renamingOrder.push_back(std::move(entry));
    }
    d->indexedPairs = d->renamingOrder.size();
}

bool RenamedPathPairContainer::havingSameSourceInContainer(
    const QString& relativePath, const QString& directory) const
{
    // Exact text equality: no case folding, no resolving of links.
    return d->indexedSourcePaths().contains(stringByAppendingPathComponent(directory, relativePath));
}

RenamedPathPair* RenamedPathPairContainer::pathPairAtViewIndex(int viewIndex) const
{
    Entry* entry = d->entryAtViewIndex(viewIndex);
    return entry ? &entry->pair : nullptr;
}

RenamedPathPair* RenamedPathPairContainer::pathPairAtRenamingIndex(int renamingIndex) const
{
    if (renamingIndex < 0 || std::size_t(renamingIndex) >= d->renamingOrder.size()) {
        return nullptr;
    }
    return &d->renamingOrder[std::size_t(renamingIndex)]->pair;
}

std::vector<RenamedPathPair*> RenamedPathPairContainer::pathPairsInRenamingOrder() const
{
    std::vector<RenamedPathPair*> pairs(d->renamingOrder.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        pairs[i] = &d->renamingOrder[i]->pair;
    }
    return pairs;
}

const std::vector<int>& RenamedPathPairContainer::rowsInFolderRuns() const
{
    return d->rowsInRun;
}

void RenamedPathPairContainer::setRelatedRows(std::vector<int> relatedRenamingIndexes)
{
    d->related = std::move(relatedRenamingIndexes);
    d->related.resize(d->renamingOrder.size(), -1);
}

void RenamedPathPairContainer::setRelatedRow(int renamingIndex, int relatedRenamingIndex)
{
    if (renamingIndex >= 0 && std::size_t(renamingIndex) < d->renamingOrder.size()) {
        if (d->related.size() <= std::size_t(renamingIndex)) {
            d->related.resize(d->renamingOrder.size(), -1);
        }
        d->related[std::size_t(renamingIndex)] = relatedRenamingIndex;
    }
}

int RenamedPathPairContainer::relatedRenamingIndex(int renamingIndex) const
{
    if (renamingIndex < 0 || std::size_t(renamingIndex) >= d->related.size()) {
        return -1;
    }
    return d->related[std::size_t(renamingIndex)];
}

int RenamedPathPairContainer::relatedViewIndex(int viewIndex) const
{
    const Entry* entry = d->entryAtViewIndex(viewIndex);
    const int relatedIndex = entry ? relatedRenamingIndex(entry->order) : -1;
    if (relatedIndex < 0 || std::size_t(relatedIndex) >= d->renamingOrder.size()) {
        return -1;
    }
    // Asked for one row at a time (a tooltip), so a walk is cheap enough.
    const Entry* related = d->renamingOrder[std::size_t(relatedIndex)].get();
    const auto found = std::find(d->viewOrder.begin(), d->viewOrder.end(), related);
    return found == d->viewOrder.end() ? -1 : int(found - d->viewOrder.begin());
}

QString RenamedPathPairContainer::sourceLastPathComponentAtViewIndex(int viewIndex) const
{
    const Entry* entry = d->entryAtViewIndex(viewIndex);
    return entry ? entry->pair.sourceLastPathComponent() : QString();
}

PathPairState RenamedPathPairContainer::setDestinationLastPathComponent(
    const QString& component, int viewIndex)
{
    Entry* entry = d->entryAtViewIndex(viewIndex);
    return entry ? entry->pair.setDestinationLastPathComponent(component, d->fileSystems, d->listings.get())
                 : PPS_NO_NAME;
}

RenamedPathPairContainer::FolderListingScope::FolderListingScope(RenamedPathPairContainer& list)
    : myList(list)
{
    myList.d->listings = std::make_unique<FolderListings>(myList.d->rowsInRun);
}

RenamedPathPairContainer::FolderListingScope::~FolderListingScope()
{
    // The list may have been cleared (a new Data) meanwhile: its own is dropped.
    myList.d->listings.reset();
}

FileSystemRulesCache& RenamedPathPairContainer::fileSystemRules()
{
    return d->fileSystems;
}

bool RenamedPathPairContainer::setActualRenaming(bool on, int viewIndex)
{
    Entry* entry = d->entryAtViewIndex(viewIndex);
    return entry ? entry->pair.setActualRenaming(on) : false;
}

bool RenamedPathPairContainer::renameOldPathsToNew()
{
    bool renamedAny = false;
    // Last added first: items inside a folder were added after it.
    for (std::size_t i = d->renamingOrder.size(); i-- > 0;) {
        // The delegate runs code of the caller; should it have shortened the
        // list, stop rather than step past its end.
        if (i >= d->renamingOrder.size()) {
            break;
        }
        Entry& entry = *d->renamingOrder[i];
        entry.outcome = entry.pair.renameOldPathToNewWithOutcome();
        if (entry.outcome.kind == RenameOutcome::Renamed) {
            renamedAny = true;
        }
        if (myDelegate) {
            myDelegate->endOneRenaming();
        }
    }
    return renamedAny;
}

std::vector<const RenamedPathPair*> RenamedPathPairContainer::tickedPathPairsInRunOrder() const
{
    std::vector<const RenamedPathPair*> pairs;
    for (std::size_t i = d->renamingOrder.size(); i-- > 0;) {
        if (d->renamingOrder[i]->pair.actualRenaming()) {
            pairs.push_back(&d->renamingOrder[i]->pair);
        }
    }
    return pairs;
}

RenameOutcome RenamedPathPairContainer::renameOutcomeAtViewIndex(int viewIndex) const
{
    const Entry* entry = d->entryAtViewIndex(viewIndex);
    return entry ? entry->outcome : RenameOutcome();
}

void RenamedPathPairContainer::setRenameOutcome(int renamingIndex, const RenameOutcome& outcome)
{
    if (renamingIndex >= 0 && std::size_t(renamingIndex) < d->renamingOrder.size()) {
        d->renamingOrder[std::size_t(renamingIndex)]->outcome = outcome;
    }
}

void RenamedPathPairContainer::sortViewOrderBy(int sortOrder)
{
    if (const PairComparator comparator = nameComparator(sortOrder)) {
        mergeSort(d->viewOrder,
            [comparator](const Entry* a, const Entry* b) { return (a->pair.*comparator)(b->pair); });
        return;
    }
    const std::optional<AttributeSort> sort = attributeSort(sortOrder);
    if (!sort) {
        return;
    }
    // One read of each item per sort instead of two at every comparison.
    std::vector<SortItem> items;
    items.reserve(d->viewOrder.size());
    for (Entry* entry : d->viewOrder) {
        items.push_back({ entry, readAttributeSample(entry->pair.absoluteSourcePath()) });
    }
    mergeSort(items, [sort](const SortItem& a, const SortItem& b) {
        return compareAttributes(a.sample, b.sample, sort->key, sort->reverse);
    });
    for (std::size_t i = 0; i < items.size(); ++i) {
        d->viewOrder[i] = items[i].entry;
    }
}

void RenamedPathPairContainer::sortViewOrderByDate(
    const std::function<std::optional<QDateTime>(const RenamedPathPair&)>& dateOf, bool reverse)
{
    struct DatedItem
    {
        Entry* entry;
        std::optional<QDateTime> date;
    };
    std::vector<DatedItem> items;
    items.reserve(d->viewOrder.size());
    for (Entry* entry : d->viewOrder) {
        items.push_back({ entry, dateOf(entry->pair) });
    }
    mergeSort(items, [reverse](const DatedItem& a, const DatedItem& b) {
        if (a.date.has_value() != b.date.has_value()) {
            return a.date ? OrderedAscending : OrderedDescending;
        }
        if (a.date && *a.date != *b.date) {
            return (*a.date < *b.date) != reverse ? OrderedAscending : OrderedDescending;
        }
        return a.entry->pair.compare(b.entry->pair);
    });
    for (std::size_t i = 0; i < items.size(); ++i) {
        d->viewOrder[i] = items[i].entry;
    }
}

QString RenamedPathPairContainer::description() const
{
    QStringList lines;
    lines.reserve(count());
    for (const Entry* entry : d->viewOrder) {
        lines.append(entry->pair.description());
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace velno
