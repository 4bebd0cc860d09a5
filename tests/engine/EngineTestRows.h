/*
 * Builds a real folder of files and an engine over it, so that a test can run an operation through
 * `renamer` and compare each row's destination or state as one list.
 */
#pragma once

#include "engine/FilesRenamer.h"
#include "tests/support/TestDir.h"

#include <QStringList>

#include <memory>

namespace velno::test {

// A temporary folder with one file per name and an engine holding them as
// rows, in the order given.
class EngineTestRows
{
public:
    // An empty scriptPath, the default, picks the constructor without a script argument instead of
    // passing the empty path on.
    explicit EngineTestRows(const QStringList& names, const QString& scriptPath = QString())
        : renamer(scriptPath.isEmpty() ? std::make_unique<FilesRenamer>(nullptr)
                                       : std::make_unique<FilesRenamer>(nullptr, scriptPath))
    {
        QStringList paths;
        for (const QString& name : names) {
            dir.createFile(name);
            paths << dir.absolute(name);
        }
        renamer->addAbsoluteSourcePaths(paths);
    }

    QStringList destinations() const
    {
        QStringList result;
        for (int index = 0; index < renamer->countOfAddedPaths(); ++index) {
            result << renamer->relativeDestinationPathAtIndex(index);
        }
        return result;
    }

    QList<int> states() const
    {
        QList<int> result;
        for (int index = 0; index < renamer->countOfAddedPaths(); ++index) {
            result << renamer->pathPairStateAtIndex(index);
        }
        return result;
    }

    // Members are destroyed in reverse order, so the engine goes before the folder its rows point
    // into.
    TestDir dir;
    std::unique_ptr<FilesRenamer> renamer;
};

} // namespace velno::test
