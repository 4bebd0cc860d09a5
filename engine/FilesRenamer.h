#pragma once

#include "engine/RenamingMethod.h"
#include "model/PathPairState.h"
#include "model/RenameOutcome.h"
#include "model/RenamedPathPairContainer.h"
#include "strings/PerlWrapper.h"
#include "strings/StringsManager.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace velno {

class RenamedPathPair;
class RenamedPathPairContainerDelegate;

// The renaming engine: owns the rename list, takes in absolute paths, and
// computes new names by method. Split over files by concern:
// FilesRenamer.cpp (construction, pass-through), FilesRenamerIntake.cpp,
// FilesRenamerGeneration.cpp (driver and transforms),
// FilesRenamerNumbering.cpp.
class FilesRenamer
{
public:
    // The delegate is handed on to the list, which does not own it.
    explicit FilesRenamer(RenamedPathPairContainerDelegate* delegate);
    // For tests: a regex bridge running a script of the caller's choice.
    FilesRenamer(RenamedPathPairContainerDelegate* delegate, const QString& regexScriptPath);
    ~FilesRenamer();
    FilesRenamer(const FilesRenamer&) = delete;
    FilesRenamer& operator=(const FilesRenamer&) = delete;

    // Intake switches.
    void setAddingFiles(bool on) { myBAddingFiles = on; }
    bool addingFiles() const { return myBAddingFiles; }
    void setAddingFolders(bool on) { myBAddingFolders = on; }
    bool addingFolders() const { return myBAddingFolders; }
    void setRecursingFolder(bool on) { myBRecursingFolder = on; }
    bool recursingFolder() const { return myBRecursingFolder; }

    // Intake.
    void addAbsoluteSourcePaths(const QStringList& paths);
    void addAbsoluteSourceFilePath(const QString& path);
    void addAbsoluteSourceFolderPath(const QString& path);

    // Pass-through to the list; indexes are view indexes.
    int countOfAddedPaths() const;
    QString relativeSourcePathAtIndex(int index) const;
    QString relativeDestinationPathAtIndex(int index) const;
    bool actualRenamingAtIndex(int index) const;
    int pathPairStateAtIndex(int index) const;
    bool setActualRenaming(bool on, int index);
    void sortPathPairsOrderBy(int sortOrder);
    // Journaled so that undo can reverse it (see RenameJournal). When the
    // journal cannot be written the run does not start, nothing moves and
    // the result is false; lastRunError() says why.
    bool renameOldPathsToNew();
    // Ours: why the last run did not start or stopped early; empty when it
    // ran as far as the moves allowed.
    QString lastRunError() const { return myStrLastRunError; }
    // Ours: on by default; off only to measure what the journal costs.
    void setJournaling(bool on) { myBJournaling = on; }
    bool journaling() const { return myBJournaling; }
    void clearRenamedPathPairs();
    QString description() const;
    // Ours: what the last run did with a row, and the row's pair (nullptr
    // outside the list).
    RenameOutcome renameOutcomeAtIndex(int index) const;
    const RenamedPathPair* pathPairAtIndex(int index) const;

    // Name generation; each returns the run result (a PathPairState).
    int findString(const QString& find, const QString& replacement, bool caseInsensitive,
        bool replacingAllFound, bool preservingExtension);
    int regularExpressionFindString(const QString& find, const QString& replacement, bool caseInsensitive,
        bool replacingAllFound, bool preservingExtension);
    int changeCharactersToLowercasesWithExtensionPreserved(bool preserved);
    int changeCharactersToUppercasesWithExtensionPreserved(bool preserved);
    int changeCharactersCapitalizedWithExtensionPreserved(bool preserved);
    int addStringAtBegging(const QString& text);
    int addStringAtEnd(const QString& text);
    int addStringBeforeExtension(const QString& text);
    int removeCharacters(int count, int fromIndex, bool preservingExtension);
    int addExtension(const QString& extension);
    int changeExtension(const QString& extension);
    int removeExtension();

    // Sequential numbering; std::nullopt as extension keeps each row's own.
    int sequentialNumberWithPrefix(const QString& prefix, const QString& suffix,
        const std::optional<QString>& extension, int firstNumber, int stepValue, int minimumFigures,
        bool sameFigures);
    static QString makeStringOfNumber(std::int64_t number, int minNumOfFigures);

    using Argument = std::variant<QString, bool, int>;
    using ArgumentList = std::vector<Argument>;

    // Ours: the regular-expression transform of every name part, through one
    // interpreter (the arguments as the driver's, without the name); each
    // result goes to `take` in order as it comes. Throws PerlLaunchException.
    void regularExpressionTransform(
        const QStringList& nameParts, const ArgumentList& arguments, const PerlWrapper::Take& take);
    // Ours: on by default; off only to measure one interpreter per row.
    void setRegexBatching(bool on) { pwRegexp->setBatching(on); }
    // Ours: for tests, which cannot wait the default limit out.
    void setRegexTimeLimit(std::chrono::milliseconds limit) { pwRegexp->setTimeLimit(limit); }

    // The driver; public so that tests can pass any method code.
    int makeRenamedFilenamesWithMethod(int method, const ArgumentList& arguments, bool extensionPreserved);
    static QString stringAppendedExtension(const QString& extension, const std::optional<QString>& filename);

private:
    void sourceFilename(QString* filename, QString* extension, bool extensionPreserved, int index) const;
    std::optional<QString> transform(int method, const ArgumentList& arguments);
    int regularExpressionOverList(const ArgumentList& arguments, bool extensionPreserved);

    RenamedPathPairContainer myRppcContainer;
    bool myBAddingFiles = true;
    bool myBAddingFolders = false;
    bool myBRecursingFolder = true;
    bool myBJournaling = true;
    QString myStrLastRunError;
    StringsManager smManager;
    std::unique_ptr<PerlWrapper> pwRegexp;
};

} // namespace velno
