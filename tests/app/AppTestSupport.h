#pragma once

#include "app/MethodRequest.h"
#include "app/VelnoController.h"
#include "tests/support/TestDir.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

class QAbstractButton;
class QComboBox;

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
    // fixed launch time, no wait after a run, previews and intakes waited
    // for), started.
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

// The extension list of a first start.
QStringList defaultExtensions();

// The table's column, as shown.
QStringList column(const VelnoController& c, int columnIndex);
QStringList newNames(const VelnoController& c);
QStringList itemsOf(const QComboBox* comboBox);
QWidget* shownPanel(const VelnoController& c);

// Chooses the popup's item of TAG as a user does (the item, then its signal).
void chooseFromPopup(QComboBox* popup, int tag);
void choose(VelnoController& c, StepMethod method);
void setChecked(QAbstractButton* button, bool on);
void clickShowNewNames(VelnoController& c);
// The error sheet's OK button.
void clickOkay(VelnoController& c);
// Adds the files of DIR, in the order given.
void addFiles(VelnoController& c, const TestDir& dir, const QStringList& names);
// The localized text of KEY, which must have one.
QString text(const char* key);

// Prepares a run: the files in a folder of their own, added to the list and
// previewed with "x" added at the beginning; the preferences clear the list
// or quit afterwards.
struct PreviewedRun
{
    TestDir files;
    std::unique_ptr<VelnoController> c;

    PreviewedRun(AppEnvironment& env, const QStringList& names, bool clearAfterwards);
};

} // namespace velno::test
