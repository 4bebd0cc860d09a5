// The list reader on any bytes: it never crashes, what it reads is sound,
// and what it read, written out again, reads back the same.
//
// Input: a flags byte (bit 0: tab-separated, else CSV), NUL, the list.
#include "fuzz/FuzzSupport.h"

#include "engine/NameList.h"
#include "platform/PathString.h"

namespace {

using namespace velno;

// Both reads of a run get this same folder, so it cannot cause a difference between them.
const QString folder = QStringLiteral("/lists");

void checkEntries(const std::vector<NameListEntry>& entries)
{
    int lastLine = 0;
    for (const NameListEntry& entry : entries) {
        VELNO_FUZZ_CHECK(entry.line > lastLine);
        lastLine = entry.line;
        VELNO_FUZZ_CHECK(entry.oldPath.startsWith(QLatin1Char('/')));
        VELNO_FUZZ_CHECK(!entry.newName.contains(QLatin1Char('/')));
        VELNO_FUZZ_CHECK(!entry.oldPath.contains(QChar(0)) && !entry.newName.contains(QChar(0)));
    }
}

void checkRoundTrip(const std::vector<NameListEntry>& entries)
{
    std::vector<NameListRow> rows;
    for (const NameListEntry& entry : entries) {
        // A new name is put beside its old path: "/lists/a.txt" with "b.txt" gives "/lists/b.txt".
        // An empty one stays an empty path, not the parent folder.
        const QString newPath = entry.newName.isEmpty()
            ? QString()
            : stringByAppendingPathComponent(stringByDeletingLastPathComponent(entry.oldPath), entry.newName);
        rows.push_back({ entry.oldPath, newPath, QStringLiteral("valid") });
    }
    // Read back as CSV even when the input was tab-separated.
    const NameListRead again = readNameList(writeNameList(rows), NameListDialect::Csv, folder);
    VELNO_FUZZ_CHECK(!again.error);
    // Must precede the loop, which indexes both lists by the same i.
    VELNO_FUZZ_CHECK(again.entries.size() == entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        VELNO_FUZZ_CHECK(again.entries[i].oldPath == entries[i].oldPath);
        VELNO_FUZZ_CHECK(again.entries[i].newName == entries[i].newName);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Fields fields(data, size);
    // As typed characters, '0' (0x30) selects CSV and '1' (0x31) tabs.
    const bool tabs = fields.flags() & 1;
    // Stops at the next NUL, so the reader gets none and later bytes are ignored.
    const QByteArray content = fields.bytes();
    const NameListRead read
        = readNameList(content, tabs ? NameListDialect::Tsv : NameListDialect::Csv, folder);
    if (read.error) {
        VELNO_FUZZ_CHECK(read.entries.empty());
        VELNO_FUZZ_CHECK(read.error->line >= 0);
        return 0;
    }
    // Runs first because the round trip joins paths from names without "/".
    checkEntries(read.entries);
    checkRoundTrip(read.entries);
    return 0;
}
