/*
 * Turns the raw words of the command line into a decision for the window: open with some paths,
 * print a text, or fail with one. Words are decoded from argv, read by a Qt parser that knows two
 * options and a list of paths, and the paths left over are made absolute. Printing and exiting are
 * left to the caller.
 */
#include "app/CommandLine.h"

#include "platform/FileNameCodec.h"
#include "platform/TypedPath.h"

#include <QByteArray>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace velno {

namespace {

using namespace Qt::StringLiterals;

QString currentFolder()
{
    // getcwd, not QDir::currentPath(), which loses bytes that are not UTF-8.
    QByteArray buffer(4096, '\0');
    // getcwd reports a buffer that is too small as ERANGE, so 4096 bytes grow to 8192, 16384 and
    // so on until the path fits. Another error, such as a current folder that was deleted, falls
    // back to the root.
    while (!::getcwd(buffer.data(), size_t(buffer.size()))) {
        if (errno != ERANGE) {
            return QStringLiteral("/");
        }
        buffer.resize(buffer.size() * 2);
    }
    return decodeFileName(buffer.constData());
}

QStringList absolutePaths(const QStringList& words)
{
    QStringList paths;
    QString folder;
    for (const QString& path : words) {
        if (path.isEmpty()) {
            continue;
        }
        // The folder is looked up only when the first relative path turns up, then kept for the
        // rest.
        if (!path.startsWith(u'/') && folder.isEmpty()) {
            folder = currentFolder();
        }
        // One that does not resolve is taken in as typed: the intake passes
        // over what is not there.
        paths.append(absolutePathAsTheKernelReadsIt(path, folder).value_or(path));
    }
    return paths;
}

struct Parser
{
    QCommandLineParser parser;
    QCommandLineOption help { { u"h"_s, u"help"_s }, u"Print this help and exit."_s };
    QCommandLineOption version { { u"v"_s, u"version"_s }, u"Print the version and exit."_s };
    // False after an unknown or malformed option. parse() only records the error, where process()
    // would print it and exit by itself.
    bool parsed;

    explicit Parser(const QStringList& words)
    {
        parser.setApplicationDescription(
            u"Renames many files and folders at once, with a preview of every new name."_s);
        parser.addOption(help);
        parser.addOption(version);
        parser.addPositionalArgument(u"PATH"_s,
            u"A file or folder to add to the list; one that begins with \"-\" goes after \"--\"."_s,
            u"[--] [PATH...]"_s);
        // QCommandLineParser takes the first word as the program's name.
        parsed = parser.parse(words.isEmpty() ? QStringList { u"velno"_s } : words);
    }
};

} // namespace

QStringList commandLineWords(char** argv, int from, int to)
{
    QStringList words;
    for (int i = from; i < to; ++i) {
        words << decodeFileName(argv[i]);
    }
    return words;
}

int endOfQtOptions(int argc, char** argv)
{
    // argv[0] is the program and is passed over. For "velno -style x -- -reverse" the answer is 3,
    // the number of words before the "--".
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            return i;
        }
    }
    return argc;
}

bool asksForHelpOrVersion(const QStringList& words)
{
    // Unknown words are expected here: Qt's own options are still there.
    const Parser p(words);
    return p.parser.isSet(p.help) || p.parser.isSet(p.version);
}

WindowCommandLine parseWindowCommandLine(const QStringList& words)
{
    const Parser p(words);
    WindowCommandLine result;
    // Help wins over version, and both win over a parse error: --help beside an unknown option
    // still prints the help.
    if (p.parser.isSet(p.help)) {
        result.action = WindowCommandLine::Action::Print;
        result.text = p.parser.helpText()
            + u"\nQt's own options, such as -platform NAME and -style NAME, are taken too.\n"_s;
    } else if (p.parser.isSet(p.version)) {
        result.action = WindowCommandLine::Action::Print;
        result.text
            = QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion() + u'\n';
    } else if (!p.parsed) {
        result.action = WindowCommandLine::Action::Fail;
        result.text = QCoreApplication::applicationName() + u": "_s + p.parser.errorText()
            + u"\nA path that begins with \"-\" goes after \"--\". Try --help.\n"_s;
    } else {
        result.paths = absolutePaths(p.parser.positionalArguments());
    }
    return result;
}

} // namespace velno
