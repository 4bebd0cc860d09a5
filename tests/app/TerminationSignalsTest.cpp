// Ending on SIGTERM, SIGINT and SIGHUP the way a quit does.
#include "app/TerminationSignals.h"

#include "tests/app/AppTestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>

namespace velno::test {
namespace {

TEST(TerminationSignalsTest, EachSignalBecomesOneCallOnTheEventLoop)
{
    for (const int signal : { SIGTERM, SIGINT, SIGHUP }) {
        SCOPED_TRACE(signal);
        std::optional<int> received;
        const TerminationSignals handler([&](int number) { received = number; });
        ASSERT_TRUE(handler.isActive());
        std::raise(signal);
        // The handler only wrote into the pipe; the call waits for the loop.
        EXPECT_FALSE(received);
        ASSERT_TRUE(QTest::qWaitFor([&] { return received.has_value(); }));
        EXPECT_EQ(*received, signal);
    }
}

// Whether the process catches SIGTERM yet, as the kernel reports it.
bool catchesSigterm(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return false;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            bool ok = false;
            const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && (mask & (1ull << (SIGTERM - 1)));
        }
    }
    return false;
}

TEST(TerminationSignalsTest, TheProgramEndedBySigtermKeepsEverySetting)
{
    AppEnvironment env;
    QProcess velno;
    velno.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/velno"));
    velno.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    velno.start();
    ASSERT_TRUE(velno.waitForStarted(10000)) << velno.errorString().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return catchesSigterm(velno.processId()); }, 30000));
    velno.terminate();
    ASSERT_TRUE(velno.waitForFinished(30000));
    EXPECT_EQ(velno.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(velno.exitCode(), 0);

    // A whole store: the next start is no first start.
    const QByteArray saved = env.readStore();
    EXPECT_TRUE(saved.contains("PreferencesVersion=210")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("SelectedMethod=0")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("FindRepFindString=")) << saved.toStdString();
}

} // namespace
} // namespace velno::test
