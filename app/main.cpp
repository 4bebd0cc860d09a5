#include "app/CommandLine.h"
#include "app/TerminationSignals.h"
#include "app/VelnoController.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>

namespace {

int printAndEnd(const velno::WindowCommandLine& commandLine)
{
    const QByteArray text = commandLine.text.toLocal8Bit();
    const bool failed = commandLine.action == velno::WindowCommandLine::Action::Fail;
    std::fputs(text.constData(), failed ? stderr : stdout);
    return failed ? 2 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("velno"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELNO_VERSION));
    // Help and the version are answered without a display.
    if (velno::asksForHelpOrVersion(velno::commandLineWords(argv, 0, argc))) {
        QCoreApplication core(argc, argv);
        return printAndEnd(velno::parseWindowCommandLine(velno::commandLineWords(argv, 0, argc)));
    }

    const int qtOptionsEnd = velno::endOfQtOptions(argc, argv);
    const QStringList afterQtOptions = velno::commandLineWords(argv, qtOptionsEnd, argc);
    // QApplication keeps a reference to this count for its whole life.
    int qtArgc = qtOptionsEnd;
    QApplication application(qtArgc, argv);
    // No display name: Qt would append it to every window title
    // ("Velno Preferences — Velno"); the titles name the program themselves.
    QApplication::setDesktopFileName(QStringLiteral("velno"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/velno.png")));
    // QApplication has taken its own options out of argv.
    const velno::WindowCommandLine commandLine
        = velno::parseWindowCommandLine(velno::commandLineWords(argv, 0, qtArgc) + afterQtOptions);
    if (commandLine.action != velno::WindowCommandLine::Action::Open) {
        return printAndEnd(commandLine);
    }
    // The application ends through the main window (which saves the
    // settings), not when some other window happens to be the last one.
    QApplication::setQuitOnLastWindowClosed(false);

    velno::VelnoController controller;
    // A logout or kill ends the program as a quit does, settings saved.
    const velno::TerminationSignals terminationSignals([&controller](int) { controller.terminate(); });
    controller.awakeFromNib();
    // In one go, so that the status line tells what the whole command line
    // brought that was passed over.
    if (!commandLine.paths.isEmpty()) {
        controller.addSourcePaths(commandLine.paths);
    }
    controller.applicationDidFinishLaunching();
    return QApplication::exec();
}
