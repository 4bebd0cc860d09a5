#include "tests/app/AppTestSupport.h"

#include "tests/app/PrefsDump.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>

#include <cstdlib>

namespace velno::test {

AppEnvironment::AppEnvironment()
    : mySavedConfig(qgetenv("XDG_CONFIG_HOME"))
    , mySavedHome(qgetenv("HOME"))
{
    qputenv("XDG_CONFIG_HOME", myConfig.path().toUtf8());
    qputenv("HOME", myHome.path().toUtf8());
}

AppEnvironment::~AppEnvironment()
{
    qputenv("XDG_CONFIG_HOME", mySavedConfig);
    qputenv("HOME", mySavedHome);
}

QString AppEnvironment::storePath() const
{
    return myConfig.path() + QStringLiteral("/velno/velno.ini");
}

void AppEnvironment::writeStore(const QByteArray& iniText) const
{
    QDir().mkpath(myConfig.path() + QStringLiteral("/velno"));
    QFile file(storePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(iniText);
}

QByteArray AppEnvironment::readStore() const
{
    QFile file(storePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::unique_ptr<VelnoController> AppEnvironment::startController(std::time_t launchTime)
{
    auto controller = std::make_unique<VelnoController>();
    controller->setQuitHandler([this] { ++myQuitRequests; });
    controller->setLaunchTimeSource([launchTime] { return launchTime; });
    controller->awakeFromNib();
    return controller;
}

QJsonObject AppEnvironment::restoredInNewProcess() const
{
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({ QString::fromLatin1(prefsDumpOption) });
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start();
    if (!child.waitForFinished(30000) || child.exitCode() != 0) {
        ADD_FAILURE() << "the second process failed: " << child.readAllStandardError().toStdString();
        return QJsonObject();
    }
    return QJsonDocument::fromJson(child.readAllStandardOutput()).object();
}

std::time_t launchTimeDrawing(bool zero)
{
    for (std::time_t t = 1;; ++t) {
        std::srand(static_cast<unsigned>(t));
        if ((std::rand() % 20 == 0) == zero) {
            return t;
        }
    }
}

} // namespace velno::test
