#pragma once

#include "platform/FileManager.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace velno {

class AppendFile;
class FolderLock;

// One ticked pair of a run, as planned before the first move.
struct JournalPlanEntry
{
    QString source;
    QString destination;
    // std::nullopt when nothing was at the source: undo then never touches it.
    std::optional<FileIdentity> identity;
};

// Where the journal last saw an item of the plan.
enum class JournalPosition : std::uint8_t
{
    Unrecorded,
    AtTemporaryName,
    AtDestination,
    BackAtSource,
};

// A journal as read back.
struct JournalContents
{
    QString run;
    std::int64_t startTime = 0;
    std::vector<JournalPlanEntry> plan;
    // False when the plan never reached the disk whole: nothing was moved.
    bool planComplete = false;
    std::vector<JournalPosition> positions;
    // Temporary names recorded for an entry, by the run or by an undo.
    QHash<int, QStringList> temporaryNames;
    bool complete = false;
    bool undone = false;

    // Items the run left away from their old names, as far as recorded.
    int movedCount() const;
};

// The rename journal: one file per run in journalFolderPath(), named by a
// sequence number taken under the folder's lock (twelve digits), the start
// time in nanoseconds (twenty) and the process id. The sequence orders the
// runs, the time is only shown. The file is text, one record
// a line; paths are the codec's bytes with %XX for control bytes, space, "%"
// and DEL, so every name survives byte for byte.
//
//   velno-journal 1
//   P DEV INODE BIRTH SOURCE DESTINATION    one per planned pair ("- - -" without identity)
//   plan COUNT                              the plan is whole (and made durable)
//   T INDEX NAME                            before a case-only pair's first move
//   t INDEX | d INDEX | b INDEX             moved to the temporary name / destination / back
//   complete
//   U INDEX NAME                            undo: before a move to a temporary name
//   undone RESTORED SKIPPED
namespace journal {

// How many journals are kept after a run.
constexpr int keptRuns = 20;
// Temporary-name records between two syncs. Only they are synced: where an
// item of the plan went otherwise, undo finds by its identity among the
// names the durable plan gives (its source and destination), so a move's
// own record only saves a look-up and need not reach the disk before the
// next move; a temporary name cannot be derived from the plan.
constexpr int temporaryRecordsPerSync = 1000;

QByteArray escapePath(const QString& path);
// The same appended to OUT.
void appendEscapedPath(QByteArray& out, const QString& path);
std::optional<QString> unescapePath(const QByteArray& field);

// Journal file names in the folder, oldest first.
QStringList runFiles(const QString& folder);
QString runOfFile(const QString& fileName);
// withPaths false leaves the plan's entries empty (their count stays), for
// a summary of the run. A line that makes no sense (torn by a crash or a
// full disk, an undo's records may follow it) is passed over; a last line
// without its newline is not read.
std::optional<JournalContents> read(const QString& path, bool withPaths = true);

} // namespace journal

// Writes the journal of one run and holds the folder's lock while it lives.
class RenameJournalWriter
{
public:
    // Makes the folder, takes its lock, creates the file and writes the plan
    // durably. nullptr with *error set when any of it fails.
    static std::unique_ptr<RenameJournalWriter> begin(
        const std::vector<JournalPlanEntry>& plan, QString* error);
    ~RenameJournalWriter();
    RenameJournalWriter(const RenameJournalWriter&) = delete;
    RenameJournalWriter& operator=(const RenameJournalWriter&) = delete;

    bool recordTemporaryName(int index, const QString& temporaryPath);
    bool recordPosition(int index, JournalPosition position);
    // The complete marker; then a journal of a run that moved nothing is
    // removed and all but the newest keptRuns.
    bool finish();

    QString path() const { return myStrPath; }
    QString errorString() const;

private:
    RenameJournalWriter() = default;
    // SYNCED records count towards the next sync.
    bool write(const QByteArray& record, bool synced);

    std::unique_ptr<FolderLock> myLock;
    std::unique_ptr<AppendFile> myFile;
    QString myStrFolder;
    QString myStrPath;
    int myUnsyncedRecords = 0;
    int myMovedRecords = 0;
};

} // namespace velno
