#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

class QSettings;

namespace velno {

// The per-user settings store: an ini file under $XDG_CONFIG_HOME (or
// ~/.config), velno/velno.ini. No defaults are registered: a missing key, or
// a value that cannot be read as the asked type, reads as 0, 0.0 or no list.
//
// The file's path is taken when the store is made, so a test that points
// XDG_CONFIG_HOME elsewhere gets a store of its own. QSettings caches a file
// within one process and hands back the types it was given, not the ones the
// file will hold; only a new process sees what a later start will see.
class UserDefaults
{
public:
    UserDefaults();
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // The file the store reads and writes; it need not exist yet.
    QString storeFilePath() const;

    int integerForKey(const QString& key) const;
    float floatForKey(const QString& key) const;
    // The ini format cannot tell a one-entry list from a string, nor keep an
    // empty list as a list: a string reads as a one-entry list, a stored empty
    // list as an empty one. Anything else is no list.
    std::optional<QStringList> arrayForKey(const QString& key) const;
    QByteArray dataForKey(const QString& key) const;
    // Ours: a text; a missing key or a value that is no text reads as empty.
    QString stringForKey(const QString& key) const;
    // Whether the store holds KEY at all, whatever its value.
    bool hasKey(const QString& key) const { return contains(key); }

    void setInteger(int value, const QString& key);
    void setFloat(float value, const QString& key);
    void setObject(const QStringList& value, const QString& key);
    void setData(const QByteArray& value, const QString& key);
    void setString(const QString& value, const QString& key);

    // Writes the store to disk; true when that worked. Nothing set before
    // reaches the file until then: QSettings on its own writes at the next
    // turn of the event loop, and a store file holding only some keys would
    // make the next start load every other key as missing.
    bool synchronize();

private:
    QVariant value(const QString& key) const;
    bool contains(const QString& key) const;

    std::unique_ptr<QSettings> mySettings;
    QVariantMap myPending;
};

} // namespace velno
