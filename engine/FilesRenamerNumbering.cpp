#include "engine/FilesRenamer.h"

#include "platform/FileSystemRulesCache.h"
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
    const int count = myRppcContainer.count();
    myRppcContainer.fileSystemRules().clear();
    // In 64 bits: neither the width's number nor the running number can
    // overflow for any 32-bit first number, step and row count.
    const std::int64_t lastNumberForWidth = std::int64_t(count) + firstNumber - 1;
    const qsizetype commonWidth = QString::number(lastNumberForWidth).size();
    const int figures = sameFigures && commonWidth >= minimumFigures ? int(commonWidth) : minimumFigures;
    std::int64_t number = firstNumber;
    for (int index = 0; index < count; ++index) {
        const QString numberText = makeStringOfNumber(number, figures);
        const QString rowExtension = extension
            ? *extension
            : pathExtension(myRppcContainer.sourceLastPathComponentAtViewIndex(index));
        const QString joined = stringAppendedExtension(rowExtension, prefix + numberText + suffix);
        myRppcContainer.setDestinationLastPathComponent(joined, index);
        number += stepValue;
    }
    return reviewedRunResult();
}

} // namespace velno
