#pragma once

#include "tests/support/TestDir.h"

#include <QByteArray>
#include <QFile>
#include <QtGlobal>

namespace velno::test {

// While it lives, XDG_STATE_HOME (where every rename run keeps its undo
// journal) names a fresh temporary folder, for this process and the
// programs it starts; the previous value comes back with its end.
class TemporaryStateHome : public TestDir
{
public:
    TemporaryStateHome()
        : mySavedValue(qgetenv("XDG_STATE_HOME"))
        , myBWasSet(qEnvironmentVariableIsSet("XDG_STATE_HOME"))
    {
        qputenv("XDG_STATE_HOME", QFile::encodeName(path()));
    }
    ~TemporaryStateHome()
    {
        if (myBWasSet) {
            qputenv("XDG_STATE_HOME", mySavedValue);
        } else {
            qunsetenv("XDG_STATE_HOME");
        }
    }
    TemporaryStateHome(const TemporaryStateHome&) = delete;
    TemporaryStateHome& operator=(const TemporaryStateHome&) = delete;

private:
    QByteArray mySavedValue;
    bool myBWasSet;
};

} // namespace velno::test
