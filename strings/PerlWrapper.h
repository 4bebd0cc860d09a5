#pragma once

#include <QString>

#include <chrono>
#include <stdexcept>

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

// The interpreter could not be started, or the script is missing or cannot
// be read. Never to be mistaken for a rejected expression.
class PerlLaunchException : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One regular-expression find and replace on one string, by running
// "/usr/bin/perl regex.pl ORIGIN FOUND REPLACEMENT OPTIONS" (no shell).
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

    // The script's whole output. Throws InvalidRegularExpressionException or
    // PerlLaunchException.
    QString replace() const;

private:
    void rebuildOptions();

    QString myStrOrigin;
    QString myStrFound;
    QString myStrReplacedWith;
    QString myMstrOptions;
    bool myBOptionG = false;
    bool myBOptionI = false;
    QString myMstrScriptPath;
    QString myStrInterpreterPath;
    std::chrono::milliseconds myTimeLimit = kDefaultTimeLimit;
};

} // namespace velno
