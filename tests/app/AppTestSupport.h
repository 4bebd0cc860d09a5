#pragma once

#include "app/VelnoController.h"
#include "tests/support/TestDir.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace velno::test {

// Gives each test a home and a settings folder of its own, so the settings
// store starts out missing (first start) unless the test writes one.
class AppEnvironment
{
public:
    AppEnvironment();
    ~AppEnvironment();
    AppEnvironment(const AppEnvironment&) = delete;
    AppEnvironment& operator=(const AppEnvironment&) = delete;

    QString configHome() const { return myConfig.path(); }
    QString storePath() const;
    // Writes the settings file by hand, as a later start will find it.
    void writeStore(const QByteArray& iniText) const;
    QByteArray readStore() const;

    // A controller as main() makes it: constructed, hooks set (no quit, a
    // fixed launch time), started.
    std::unique_ptr<VelnoController> startController(std::time_t launchTime = 1);

    // Starts a second process of the test binary in this environment and
    // returns what its controller restored.
    QJsonObject restoredInNewProcess() const;

    int quitRequests() const { return myQuitRequests; }

private:
    TestDir myConfig;
    TestDir myHome;
    QByteArray mySavedConfig;
    QByteArray mySavedHome;
    int myQuitRequests = 0;
};

// A launch time whose draw (srand(t), then rand() % 20) gives 0, or not.
std::time_t launchTimeDrawing(bool zero);

} // namespace velno::test
