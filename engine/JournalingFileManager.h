#pragma once

#include "engine/RenameJournal.h"
#include "platform/FileManager.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

namespace velno {

// For the length of a run, the process-wide FileManager: forwards every
// operation to the one it replaced and records each move of a planned pair
// in the journal. Once a record cannot be written it refuses to start any
// further pair, so the journal never falls behind by more than one move;
// the second half of a case-only pair or of a cycle still goes through.
class JournalingFileManager : public FileManager
{
public:
    // Installs itself; the destructor puts the previous instance back.
    JournalingFileManager(RenameJournalWriter& journal, const std::vector<JournalPlanEntry>& plan);
    ~JournalingFileManager() override;
    JournalingFileManager(const JournalingFileManager&) = delete;
    JournalingFileManager& operator=(const JournalingFileManager&) = delete;

    using FileManager::fileExistsAtPath;
    bool fileExistsAtPath(const QString& path, bool* isDirectory) override;
    bool movePath(const QString& source, const QString& destination) override;
    std::optional<QStringList> subpathsAtPath(const QString& path) override;
    std::optional<QStringList> subpathsAtPath(const QString& path, QList<bool>* isDirectory) override;
    bool isFilePackageAtPath(const QString& path) override;
    std::optional<FileAttributes> fileAttributesAtPath(const QString& path, bool traverseLink) override;
    std::optional<FileIdentity> identityAtPath(const QString& path) override;

    // Whether a record failed; the moves after it were refused.
    bool journalFailed() const { return myBFailed; }
    std::int64_t moves() const { return myMoves; }

private:
    bool record(int index, JournalPosition position);
    // The plan's entry for a move from SOURCE, or -1.
    int plannedIndex(const QString& source);
    // The entry whose move this takes back (from its destination to its
    // source), or -1.
    int movedBackIndex(const QString& source, const QString& destination);
    const QHash<QString, int>& sourceIndex();

    FileManager& myPrevious;
    RenameJournalWriter& myJournal;
    const std::vector<JournalPlanEntry>& myPlan;
    QHash<QString, int> mySourceIndex;
    bool myBSourceIndexMade = false;
    std::size_t myNextIndex = 0;
    QHash<QString, int> myTemporaryIndex;
    std::int64_t myMoves = 0;
    bool myBFailed = false;
};

namespace detail {

enum class JournalCrashPoint
{
    // The move is done and its record not yet written.
    BeforeRecord,
    AfterRecord,
};

// Called at both points of every successful move with the number of moves
// so far. Does nothing in the library; a test binary links its own
// definition to kill the process at a chosen point.
void journalCrashPoint(JournalCrashPoint point, std::int64_t moves);

} // namespace detail

} // namespace velno
