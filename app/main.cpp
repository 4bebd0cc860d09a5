#include "app/CommandLine.h"
#include "app/VelnoController.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velno"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velno"));
    QApplication::setDesktopFileName(QStringLiteral("velno"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/velno.png")));
    // The application ends through the main window (which saves the
    // settings), not when some other window happens to be the last one.
    QApplication::setQuitOnLastWindowClosed(false);

    velno::VelnoController controller;
    controller.awakeFromNib();
    // QApplication has taken its own options out of argv.
    for (const QString& path : velno::commandLinePaths(argc, argv)) {
        controller.openFile(path);
    }
    controller.applicationDidFinishLaunching();
    return QApplication::exec();
}
