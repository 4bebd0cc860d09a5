// The command-line parser takes any list of words: it gives a request or a
// usage error, the same one each time, and a request it gives is one the
// runner can carry out.
//
// Input: the words after the program name, separated by NUL, each decoded
// the way the program decodes its argv (the file-name codec).
#include "fuzz/FuzzSupport.h"

#include "cli/CommandLineParser.h"

namespace {

using namespace velno;

// Every path is a word that was given, in the order given.
bool isSubsequence(const QStringList& part, const QStringList& whole)
{
    qsizetype at = 0;
    for (const QString& word : part) {
        while (at < whole.size() && whole[at] != word) {
            ++at;
        }
        if (at == whole.size()) {
            return false;
        }
        ++at;
    }
    return true;
}

void checkRequest(const CommandLineRequest& request, const QStringList& words)
{
    if (request.action != CommandLineRequest::Action::Run) {
        return;
    }
    VELNO_FUZZ_CHECK(!request.paths.isEmpty());
    for (const QString& path : request.paths) {
        VELNO_FUZZ_CHECK(!path.isEmpty());
    }
    VELNO_FUZZ_CHECK(isSubsequence(request.paths, words));
    VELNO_FUZZ_CHECK(request.sortOrder >= 0 && request.sortOrder <= 10);
    VELNO_FUZZ_CHECK(request.digits >= 0 && request.digits <= 255);
    VELNO_FUZZ_CHECK(request.count >= 0 && request.from >= 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Fields fields(data, size);
    QStringList words;
    while (!fields.atEnd()) {
        words << fields.text();
    }

    const ParseResult result = CommandLineParser::parse(words);
    const ParseResult again = CommandLineParser::parse(words);
    if (const auto* error = std::get_if<UsageError>(&result)) {
        VELNO_FUZZ_CHECK(!error->message.isEmpty());
        const auto* errorAgain = std::get_if<UsageError>(&again);
        VELNO_FUZZ_CHECK(errorAgain && errorAgain->message == error->message);
        return 0;
    }
    VELNO_FUZZ_CHECK(std::get_if<CommandLineRequest>(&again)
        && *std::get_if<CommandLineRequest>(&again) == std::get<CommandLineRequest>(result));
    const CommandLineRequest& request = std::get<CommandLineRequest>(result);
    checkRequest(request, words);

    // One more path after "--" only adds that path.
    if (request.action == CommandLineRequest::Action::Run) {
        const QString extra = QStringLiteral("-extra");
        const ParseResult longer
            = CommandLineParser::parse(words + QStringList { QStringLiteral("--"), extra });
        const auto* more = std::get_if<CommandLineRequest>(&longer);
        VELNO_FUZZ_CHECK(more && more->paths.size() > request.paths.size() && more->paths.last() == extra);
        CommandLineRequest same = *more;
        same.paths = same.paths.mid(0, request.paths.size());
        VELNO_FUZZ_CHECK(same == request);
    }
    return 0;
}
