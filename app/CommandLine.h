#pragma once

#include <QString>
#include <QStringList>

namespace velno {

// What the window's command line asks for.
struct WindowCommandLine
{
    enum class Action
    {
        Open, // start the window with paths in the list
        Print, // print text to standard output and end with status 0
        Fail, // print text to standard error and end with a usage error
    };
    Action action = Action::Open;
    QString text;
    // For Open: decoded byte for byte and made absolute against the current
    // folder.
    QStringList paths;
};

// The words argv[from] to argv[to - 1], decoded byte for byte by the
// file-name codec (QCoreApplication::arguments() loses bytes that are not
// UTF-8).
QStringList commandLineWords(char** argv, int from, int to);

// The index of the first "--" in argv, or argc. QApplication is shown only
// the words before it, so that a path after "--" named like one of Qt's own
// options ("-reverse", "-style") stays a path.
int endOfQtOptions(int argc, char** argv);

// Reads the words of the command line (the program's name first, Qt's own
// options taken out) with QCommandLineParser: -h/--help, -v/--version, and
// paths; a word after "--" is a path even when it begins with "-". The help
// text names the program as QCoreApplication does, so an application object
// must exist.
WindowCommandLine parseWindowCommandLine(const QStringList& words);

// Whether the words ask for help or the version before "--". Needs no
// application object, so main can answer without opening a display; Qt's
// own options may still be among the words.
bool asksForHelpOrVersion(const QStringList& words);

} // namespace velno
