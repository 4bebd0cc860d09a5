/*
 * Checks where the settings store keeps its file, when that file is written, and how raw INI text
 * reads back as numbers and lists. A test creates its ConfigHome before its UserDefaults, because
 * the store's path follows XDG_CONFIG_HOME. Locals are destroyed in reverse, so the store is gone
 * before the variable is put back.
 */
#include "platform/UserDefaults.h"

#include "tests/support/TestDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <optional>

namespace velno::test {
namespace {

// Points XDG_CONFIG_HOME at a fresh folder while it lives. Each store file
// is read here for the first time in this process, as a later start would
// read it: QSettings would otherwise answer from its cache.
class ConfigHome
{
public:
    ConfigHome()
        : mySaved(qgetenv("XDG_CONFIG_HOME"))
    {
        // The old value was already read in the initializer list; reading it after this line would
        // save the test's own folder.
        qputenv("XDG_CONFIG_HOME", myDir.path().toUtf8());
    }
    ~ConfigHome() { qputenv("XDG_CONFIG_HOME", mySaved); }
    QString storePath() const { return myDir.path() + QStringLiteral("/velno/velno.ini"); }
    // Call this before creating the store. A failed assertion leaves only this function, so the
    // calling test would run on without the file.
    void write(const QByteArray& text) const
    {
        QDir().mkpath(myDir.path() + QStringLiteral("/velno"));
        QFile file(storePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

private:
    TestDir myDir;
    QByteArray mySaved;
};

TEST(UserDefaultsTest, TheStoreIsItsOwnFileUnderTheConfigHome)
{
    ConfigHome home;
    UserDefaults store;
    EXPECT_EQ(store.storeFilePath(), home.storePath());
    // Creating a store and asking for its path must not create the file.
    EXPECT_FALSE(QFile::exists(home.storePath()));
    store.setInteger(3, QStringLiteral("AddFiles"));
    EXPECT_TRUE(store.synchronize());
    EXPECT_TRUE(QFile::exists(home.storePath()));
}

TEST(UserDefaultsTest, NothingReachesTheFileBeforeSynchronize)
{
    ConfigHome home;
    {
        UserDefaults store;
        store.setInteger(210, QStringLiteral("PreferencesVersion"));
        EXPECT_EQ(store.integerForKey(QStringLiteral("PreferencesVersion")), 210);
        // QSettings can write pending changes from the event loop, so one round is given here; the
        // closing brace then tests the destructor too.
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(QFile::exists(home.storePath()));
}

TEST(UserDefaultsTest, ValuesReadAsTheirKeysTypeOrCountAsMissing)
{
    ConfigHome home;
    home.write("[General]\n"
               "int=42\nnegative=-7\nword=abc\nreal=0.5\n"
               "none=@Invalid()\none=alpha\ncomma=\"a,b\"\ntwo=alpha, beta\nbytes=@ByteArray(xyz)\n");
    UserDefaults store;
    struct IntCase
    {
        const char* key;
        int value;
    };
    // 0 stands for a missing key as well as for text that is no integer, so callers cannot tell
    // these apart.
    const IntCase ints[]
        = { { "int", 42 }, { "negative", -7 }, { "word", 0 }, { "real", 0 }, { "missing", 0 } };
    for (const IntCase& testCase : ints) {
        SCOPED_TRACE(testCase.key);
        EXPECT_EQ(store.integerForKey(QLatin1String(testCase.key)), testCase.value);
    }
    EXPECT_EQ(store.floatForKey(QStringLiteral("real")), 0.5f);
    EXPECT_EQ(store.floatForKey(QStringLiteral("word")), 0.0f);
    EXPECT_EQ(store.floatForKey(QStringLiteral("missing")), 0.0f);

    struct ListCase
    {
        const char* key;
        std::optional<QStringList> list;
    };
    // An empty list differs from a missing one: "none" gives a list without items, "missing" gives
    // nullopt. Quotes keep "a,b" as one item, while the bare comma in "two" separates items. A
    // byte array counts as missing.
    const ListCase lists[] = {
        { "none", QStringList() },
        { "one", QStringList { QStringLiteral("alpha") } },
        { "comma", QStringList { QStringLiteral("a,b") } },
        { "two", QStringList { QStringLiteral("alpha"), QStringLiteral("beta") } },
        { "bytes", std::nullopt },
        { "missing", std::nullopt },
    };
    for (const ListCase& testCase : lists) {
        SCOPED_TRACE(testCase.key);
        EXPECT_EQ(store.arrayForKey(QLatin1String(testCase.key)), testCase.list);
    }
}

} // namespace
} // namespace velno::test
