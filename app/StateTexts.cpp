/*
 * Turns row states and rename outcomes into localized text. One constant table maps each known
 * state to its string keys; the sheet text, the row's reason and the summary all look states up
 * there through textsOf, and a state without an entry gets a text that carries its number instead.
 * failureTipOfOutcome does not use the table and goes by the outcome's kind and error number.
 * Nothing here is cached, so each call looks its strings up again.
 */
#include "app/StateTexts.h"

#include "model/PathPairState.h"
#include "platform/LocalizedStrings.h"
#include "platform/PathString.h"

#include <QLocale>
#include <QStringList>

namespace velno {

namespace {

// A null key means there is no text of that sort: reasonOfState then returns an empty string and
// refusalSummary passes the state over.
struct StateTexts
{
    // A PathPairState or kRowsRegexTimedOut (-1). Both share this column, so the two must never
    // have a value in common.
    int state;
    const char* sheetKey;
    const char* reasonKey;
    // "%1 …" for the summary; the second for exactly one row, where the
    // grammar differs.
    const char* summaryKey;
    const char* summaryOneKey;
};

// In the order the summary lists them.
const StateTexts stateTexts[] = {
    { PPS_EXIST, "ErrMessageExist", "RowReasonExist", "SummaryExist", "SummaryExistOne" },
    { PPS_LONG, "ErrMessageLong", "RowReasonLong", "SummaryLong", nullptr },
    { PPS_INVALID_CHARACTER, "ErrMessageInvalidCharacter", "RowReasonInvalidCharacter",
        "SummaryInvalidCharacter", nullptr },
    { PPS_DOT_BEGINNING, "ErrMessageDotBeginning", "RowReasonDotBeginning", "SummaryDotBeginning", nullptr },
    { PPS_INVALID_REGEXP, "ErrMessageInvalidRegexp", "RowReasonInvalidRegexp", "SummaryInvalidRegexp",
        nullptr },
    { kRowsRegexTimedOut, "ErrMessageRegexpTimedOut", "RowReasonRegexpTimedOut", "SummaryRegexpTimedOut",
        nullptr },
    // The row's own tip names the other row (see markOfPreviewRow).
    { PPS_DUPLICATE, "ErrMessageDuplicate", "RowReasonDuplicate", "SummaryDuplicate", nullptr },
    // The row's own tip names the field (see markOfRow).
    { PPS_MISSING_VALUE, "ErrMessageMissingValue", "RowReasonMissingValue", "SummaryMissingValue", nullptr },
    { PPS_NO_NAME, "ErrMessageNoName", nullptr, nullptr, nullptr },
};

// The first match wins. The pointer leads into the constant table, so callers may keep it; null
// means the state has no entry.
const StateTexts* textsOf(int state)
{
    for (const StateTexts& texts : stateTexts) {
        if (texts.state == state) {
            return &texts;
        }
    }
    return nullptr;
}

QString text(const char* key)
{
    return localizedStringForKey(QLatin1String(key));
}

} // namespace

QString sheetTextOfState(int state)
{
    const StateTexts* texts = textsOf(state);
    return texts ? text(texts->sheetKey) : text("ErrMessageUnknownState").arg(state);
}

QString reasonOfState(int state)
{
    // Asked before the lookup: a renamable state with no table entry would otherwise get the
    // unknown-state text.
    if (allowsRenaming(state)) {
        return QString();
    }
    const StateTexts* texts = textsOf(state);
    if (!texts) {
        return text("RowReasonUnknownState").arg(state);
    }
    return texts->reasonKey ? text(texts->reasonKey) : QString();
}

// Known states come first, in table order, then unknown ones in ascending order of state. With one
// PPS_EXIST row and four PPS_LONG rows out of 10, refused becomes 5 and the phrases are
// SummaryExistOne with 1 and SummaryLong with 4.
QString refusalSummary(const std::map<int, int>& rowsByState, int rows)
{
    const QLocale locale;
    QStringList parts;
    int refused = 0;
    const auto add = [&](int count, const QString& phrase) {
        refused += count;
        parts.append(phrase.arg(locale.toString(count)));
    };
    for (const StateTexts& texts : stateTexts) {
        const auto found = rowsByState.find(texts.state);
        // A state without a summary key, such as PPS_NO_NAME, adds nothing to the refused total
        // either; the second loop skips it because it does have an entry.
        if (found == rowsByState.end() || found->second == 0 || !texts.summaryKey) {
            continue;
        }
        const int count = found->second;
        add(count, text(count == 1 && texts.summaryOneKey ? texts.summaryOneKey : texts.summaryKey));
    }
    for (const auto& [state, count] : rowsByState) {
        if (count > 0 && !allowsRenaming(state) && !textsOf(state)) {
            // Puts the state in for %2 and a literal %1 back in for %1, in one pass, so that add
            // can still fill in the count.
            add(count, text("SummaryUnknownState").arg(QStringLiteral("%1"), QString::number(state)));
        }
    }
    if (refused == 0) {
        return QString();
    }
    // One arg call with all three strings replaces in a single pass, so a percent sign and digit
    // inside a value is not taken for a placeholder.
    return text("MessageRowsRefused")
        .arg(locale.toString(refused), locale.toString(rows), parts.join(QStringLiteral(", ")));
}

QString failureTipOfOutcome(const RenameOutcome& outcome)
{
    // qt_error_string is the C library's text, in the language of the
    // user's messages.
    const bool told = outcome.error != 0;
    switch (outcome.kind) {
    case RenameOutcome::Failed:
        return told ? text("RowMarkFailedBecause").arg(qt_error_string(outcome.error))
                    : text("RowMarkFailed");
    case RenameOutcome::FailedAtTemporaryName: {
        const QString name = lastPathComponent(outcome.temporaryPath);
        return told ? text("RowMarkFailedAtTemporaryNameBecause").arg(qt_error_string(outcome.error), name)
                    : text("RowMarkFailedAtTemporaryName").arg(name);
    }
    // Named one by one rather than under a default, so a compiler can warn when a new kind is not
    // handled.
    case RenameOutcome::NotRun:
    case RenameOutcome::NotTicked:
    case RenameOutcome::Renamed:
        break;
    }
    return QString();
}

} // namespace velno
