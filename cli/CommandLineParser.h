#pragma once

#include "cli/CommandLineRequest.h"

#include <QString>
#include <QStringList>

#include <variant>

namespace velno {

// Why a command line cannot be run; the message names the fault.
struct UsageError
{
    QString message;
};

using ParseResult = std::variant<CommandLineRequest, UsageError>;

// Reads "METHOD [METHOD ARGUMENTS] [OPTIONS] [--] PATH..." into a request.
// A pure function of the words: it touches no disk and no process state, and
// any list of words, however odd, gives a request or a usage error.
class CommandLineParser
{
public:
    // The words after the program name.
    static ParseResult parse(const QStringList& arguments);
    // The step a single-method request asks for.
    static RenameStep stepOf(const CommandLineRequest& request);

    static QString helpText();
};

} // namespace velno
