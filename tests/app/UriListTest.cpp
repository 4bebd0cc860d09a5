/*
 * Hands URI lists to localPathsFromUriList() and compares the paths in order; comments, blank
 * lines, other schemes, other hosts and a path with a null byte give none.
 */
#include "app/UriList.h"

#include <gtest/gtest.h>

namespace velno::test {
namespace {

TEST(UriListTest, GivesTheLocalPathsByteForByte)
{
    struct Case
    {
        const char* uriList;
        QStringList paths;
    };
    // A byte that is not valid UTF-8 is kept as a lone surrogate, 0xDC00 plus the byte: %E9 gives
    // 0xDCE9, while %C3%A9 decodes normally.
    const QString latin1Byte = QStringLiteral("/t/caf") + QChar(0xDCE9);
    const Case cases[] = {
        { "file:///t/a.txt\r\nfile:///t/b%20c.txt\r\n",
            { QStringLiteral("/t/a.txt"), QStringLiteral("/t/b c.txt") } },
        { "file:///t/caf%C3%A9", { QStringLiteral("/t/caf\u00e9") } },
        { "file:///t/caf%E9\n", { latin1Byte } },
        { "# comment\r\n\r\nfile://localhost/t/x\r\n", { QStringLiteral("/t/x") } },
        { "FILE:///t/%23hash%3F", { QStringLiteral("/t/#hash?") } },
        { "file:///t/folder/\r\n", { QStringLiteral("/t/folder") } },
        { "file:///", { QStringLiteral("/") } },
        { "https://example.org/a\r\nfile://otherhost.invalid/t/a\r\nfile:///t/n%00ul\r\nfile:", {} },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.uriList);
        EXPECT_EQ(localPathsFromUriList(testCase.uriList), testCase.paths);
    }
}

} // namespace
} // namespace velno::test
