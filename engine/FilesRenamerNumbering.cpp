#include "engine/FilesRenamer.h"

#include "platform/PathString.h"

#include <algorithm>
#include <cstdint>

namespace velno {

namespace {

// A name of 256 code units is too long whatever it holds, so zeros
// beyond that could never change a row's state; they would only cost memory
// (a least-figures value of two billion would build gigabytes per row).
constexpr int kMaximumPaddedLength = 256;

} // namespace

QString FilesRenamer::makeStringOfNumber(std::int64_t number, int minNumOfFigures)
{
    const QString digits = QString::number(number);
    const qsizetype width = std::min(minNumOfFigures, kMaximumPaddedLength);
    if (digits.size() >= width) {
        return digits;
    }
    // The zeros go in front of the whole text, minus sign included.
    return QString(width - digits.size(), QLatin1Char('0')) + digits;
}

int FilesRenamer::sequentialNumberWithPrefix(const QString& prefix, const QString& suffix,
    const std::optional<QString>& extension, int firstNumber, int stepValue, int minimumFigures,
    bool sameFigures)
{
    RenameStep step(StepMethod::Number);
    step.arguments.prefix = prefix;
    step.arguments.suffix = suffix;
    step.arguments.extension = extension;
    step.arguments.firstNumber = firstNumber;
    step.arguments.stepValue = stepValue;
    step.arguments.minimumFigures = minimumFigures;
    step.arguments.sameFigures = sameFigures;
    return makeRenamedFilenamesWithStep(step);
}

FilesRenamer::StepRun FilesRenamer::startStep(const RenameStep& step, int count) const
{
    StepRun run { step };
    if (step.method == StepMethod::Number) {
        const StepArguments& a = step.arguments;
        // The common width is that of the widest number the run writes:
        // the first or the last, whatever the step (the numbers between
        // are nearer zero on their side of it). In 64 bits: no row's number
        // can overflow for any 32-bit first number, step and row count.
        const std::int64_t lastNumber = a.firstNumber + std::int64_t(a.stepValue) * std::max(count - 1, 0);
        const qsizetype commonWidth
            = std::max(QString::number(a.firstNumber).size(), QString::number(lastNumber).size());
        run.figures = a.sameFigures && commonWidth >= a.minimumFigures ? int(commonWidth) : a.minimumFigures;
    }
    if (step.method == StepMethod::Template) {
        run.pattern = NameTemplate::parse(step.arguments.pattern);
    }
    return run;
}

QString FilesRenamer::numberedName(const StepRun& run, const QString& name, int index) const
{
    const StepArguments& a = run.step.arguments;
    const std::int64_t number = a.firstNumber + std::int64_t(a.stepValue) * index;
    const QString rowExtension = a.extension ? *a.extension : pathExtension(name);
    return stringAppendedExtension(
        rowExtension, a.prefix + makeStringOfNumber(number, run.figures) + a.suffix);
}

} // namespace velno
