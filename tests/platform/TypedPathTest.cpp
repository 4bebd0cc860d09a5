#include "platform/TypedPath.h"

#include "tests/support/TestDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

namespace velno {
namespace {

using namespace Qt::StringLiterals;

// w/real/sub and w/real/x, w/x, and the links w/l -> real/sub and
// w/dangling -> nowhere.
TEST(TypedPathTest, DotDotIsResolvedAsTheKernelDoesAndTheLastComponentIsKept)
{
    test::TestDir dir;
    dir.createFiles({ u"real/sub/s"_s, u"real/x"_s, u"x"_s });
    const QString w = QDir(dir.path()).canonicalPath();
    ASSERT_EQ(::symlink("real/sub", QFile::encodeName(w + u"/l"_s).constData()), 0);
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(w + u"/dangling"_s).constData()), 0);
    struct Case
    {
        QString path;
        QString workingDirectory;
        std::optional<QString> absolute;
    };
    const Case cases[] = {
        // The kernel goes up from where the link leads, not from the link.
        { u"l/../x"_s, w, w + u"/real/x"_s },
        { w + u"/l/../x"_s, u"/elsewhere"_s, w + u"/real/x"_s },
        { u"./real/./sub/../x"_s, w, w + u"/real/x"_s },
        // A link named last is the link; through a link the folders keep their spelling.
        { u"l"_s, w, w + u"/l"_s },
        { u"l/"_s, w, w + u"/l"_s },
        { u"l/s"_s, w, w + u"/l/s"_s },
        { u"dangling"_s, w, w + u"/dangling"_s },
        // "." or ".." last names the folder itself.
        { u"l/."_s, w, w + u"/real/sub"_s },
        { u"l/.."_s, w, w + u"/real"_s },
        { u"."_s, w + u"/real"_s, w + u"/real"_s },
        { u"../../../../../../../../../../.."_s, w, u"/"_s },
        // Without "..", text alone: what is not there is still a path.
        { u"/abs//p/./q/"_s, w, u"/abs/p/q"_s },
        { u"/"_s, w, u"/"_s },
        { u"...//.a"_s, w, w + u"/.../.a"_s },
        { u"-"_s, w, w + u"/-"_s },
        // Where ".." cannot be followed, there is no such path.
        { u"dangling/../x"_s, w, std::nullopt },
        { u"dangling/.."_s, w, std::nullopt },
        { u"missing/../x"_s, w, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(absolutePathAsTheKernelReadsIt(c.path, c.workingDirectory), c.absolute);
    }
}

} // namespace
} // namespace velno
