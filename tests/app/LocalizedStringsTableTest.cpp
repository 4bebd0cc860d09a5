/*
 * Checks that the installed table has a text for each key listed here, and that a key it does not
 * know comes back as itself.
 */
#include "app/LocalizedStringsTable.h"

#include "platform/LocalizedStrings.h"

#include <gtest/gtest.h>

namespace velno::test {
namespace {

TEST(LocalizedStringsTableTest, HoldsATextForEveryKeyAndGivesMissingKeysBack)
{
    // The lookup reads what is installed, so this comes before the first question.
    installLocalizedStringsTable();
    const char* keys[] = { "ErrMessageExist", "ErrMessageLong", "ErrMessageDotBeginning",
        "ErrMessageInvalidRegexp", "ErrMessageInvalidCharacter", "MessageDone", "CheckWebURL",
        "UNICEFDonationURL", "UNICEFWebURL", "AuthorsMailAddressForUNICEFDonation", "UndoConfirmOne",
        "UndoConfirmMany", "UndoConfirmButton", "MessageUndone", "MessageNothingToUndo",
        "ErrMessageUndoSkipped", "ErrMessageUndoFailed", "ErrMessageDuplicate", "RowTipDuplicate",
        "RowTipFreedBy", "MessageIntakeSkipped", "ErrMessageUndoJournal" };
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        const QString text = localizedStringForKey(QLatin1String(key));
        EXPECT_FALSE(text.isEmpty());
        // Since an unknown key is its own answer, a text equal to its key means that the entry is
        // missing.
        EXPECT_NE(text, QLatin1String(key));
    }
    EXPECT_EQ(localizedStringForKey(QStringLiteral("NoSuchKey")), QStringLiteral("NoSuchKey"));
}

} // namespace
} // namespace velno::test
