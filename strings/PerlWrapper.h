#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

namespace velno {

// The script rejected the expression (it ended with a non-zero status, or
// ran past the time limit).
class InvalidRegularExpressionException : public std::runtime_error
{
public:
    InvalidRegularExpressionException()
        : std::runtime_error("Invalid Regular Expression")
    { }
};

// The script ran past the time limit. Still a rejected expression to every
// caller that knows only that; the ones that show it say "timed out".
class RegularExpressionTimedOutException : public InvalidRegularExpressionException
{
};

// What became of one text of a list handed to PerlWrapper::replaceEach.
struct RegexRowResult
{
    enum Kind : std::uint8_t
    {
        Replaced, // text holds the new text
        Rejected, // the expression was rejected for this text
        TimedOut, // the text ran past the time limit
        NotTried, // given up: too many texts of the list ran past the limit
    };
    Kind kind = Rejected;
    QString text;
};

// The interpreter could not be started, or the script is missing or cannot
// be read. Never to be mistaken for a rejected expression.
class PerlLaunchException : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One regular-expression find and replace on one string, by running
// "/usr/bin/perl regex.pl ORIGIN FOUND REPLACEMENT OPTIONS" (no shell); or
// the same on every text of a list, through one "regex.pl --batch".
class PerlWrapper
{
public:
    // The script of the program's resources folder.
    PerlWrapper();
    // A script of the caller's choice (tests).
    explicit PerlWrapper(const QString& scriptPath);
    // A script and an interpreter of the caller's choice (tests).
    PerlWrapper(const QString& scriptPath, const QString& interpreterPath);

    static constexpr const char* kInterpreterPath = "/usr/bin/perl";
    static constexpr std::chrono::milliseconds kDefaultTimeLimit { 10'000 };

    void setOriginalString(const QString& text) { myStrOrigin = text; }
    void setStringToBeFound(const QString& text) { myStrFound = text; }
    void setStringToBeReplacedWith(const QString& text) { myStrReplacedWith = text; }
    void setOptionG(bool on);
    void setOptionI(bool on);

    const QString& options() const { return myMstrOptions; }
    const QString& scriptPath() const { return myMstrScriptPath; }

    // A child still running after this long is killed and its row counts as
    // a rejected expression (a pattern that backtracks without end, say).
    void setTimeLimit(std::chrono::milliseconds limit) { myTimeLimit = limit; }
    std::chrono::milliseconds timeLimit() const { return myTimeLimit; }

    // The script's whole output. Throws InvalidRegularExpressionException
    // (RegularExpressionTimedOutException past the time limit) or
    // PerlLaunchException.
    QString replace() const;

    // Once this many texts of one list ran past the time limit, the rest of
    // the list is not tried: a pattern that backtracks without end would
    // otherwise keep the user waiting the limit once for every text.
    static constexpr int kTimedOutTextsBeforeGivingUp = 3;

    // Ours: what replace() would give for each of the texts as the original
    // string, with the settings as they are, from one interpreter for the
    // whole list. A script that does not answer "--batch" (an older or
    // user-written one) is run once per text instead, as is every text when
    // batching is off. Each result goes to `take` in order as soon as it is
    // there, so the caller can work on it while the interpreter goes on;
    // `goOn` is asked now and then, also while a text takes long. Either
    // returning false stops the work. Throws PerlLaunchException.
    using Take = std::function<bool(qsizetype index, RegexRowResult&& result)>;
    using GoOn = std::function<bool(qsizetype done)>;
    void replaceEach(const QStringList& origins, const Take& take, const GoOn& goOn = {}) const;
    // The same, every result at once.
    std::vector<RegexRowResult> replaceEach(const QStringList& origins) const;

    // Ours: on by default; off only to measure one process per text.
    void setBatching(bool on) { myBBatching = on; }
    bool batching() const { return myBBatching; }

private:
    void rebuildOptions();
    QString runOnce(const QString& origin) const;
    RegexRowResult resultOfOnce(const QString& origin) const;

    QString myStrOrigin;
    QString myStrFound;
    QString myStrReplacedWith;
    QString myMstrOptions;
    bool myBOptionG = false;
    bool myBOptionI = false;
    QString myMstrScriptPath;
    QString myStrInterpreterPath;
    std::chrono::milliseconds myTimeLimit = kDefaultTimeLimit;
    bool myBBatching = true;
};

} // namespace velno
