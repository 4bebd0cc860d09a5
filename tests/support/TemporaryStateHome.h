#pragma once

#include "tests/support/TestDir.h"

#include <QByteArray>
#include <QFile>
#include <QtGlobal>

namespace velno::test {

// While it lives, the environment variable VARIABLE names a fresh temporary
// folder, for this process and the programs it starts; the previous value
// comes back with its end.
class TemporaryHome : public TestDir
{
public:
    explicit TemporaryHome(const char* variable)
        : myVariable(variable)
        , mySavedValue(qgetenv(variable))
        , myBWasSet(qEnvironmentVariableIsSet(variable))
    {
        qputenv(variable, QFile::encodeName(path()));
    }
    ~TemporaryHome()
    {
        if (myBWasSet) {
            qputenv(myVariable, mySavedValue);
        } else {
            qunsetenv(myVariable);
        }
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

private:
    const char* myVariable;
    QByteArray mySavedValue;
    bool myBWasSet;
};

// Where every rename run keeps its undo journal.
class TemporaryStateHome : public TemporaryHome
{
public:
    TemporaryStateHome()
        : TemporaryHome("XDG_STATE_HOME")
    { }
};

// Where the settings and the presets live.
class TemporaryConfigHome : public TemporaryHome
{
public:
    TemporaryConfigHome()
        : TemporaryHome("XDG_CONFIG_HOME")
    { }
};

} // namespace velno::test
