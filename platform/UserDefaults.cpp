#include "platform/UserDefaults.h"

#include "platform/FileManager.h"
#include "platform/FileNameCodec.h"
#include "platform/PathString.h"

#include <QSettings>

namespace velno {

namespace {

QString defaultStorePath()
{
    // QSettings' own UserScope path is fixed at its first use in a process;
    // reading XDG_CONFIG_HOME each time follows it as it is now. Not through
    // QStandardPaths: without HOME it would give "//.config".
    QString configHome = decodeFileName(qgetenv("XDG_CONFIG_HOME"));
    if (!configHome.startsWith(u'/')) {
        configHome = stringByAppendingPathComponent(homeDirectory(), QStringLiteral(".config"));
    }
    return stringByAppendingPathComponent(configHome, QStringLiteral("velno/velno.ini"));
}

} // namespace

UserDefaults::UserDefaults()
    : mySettings(std::make_unique<QSettings>(defaultStorePath(), QSettings::IniFormat))
{ }

UserDefaults::~UserDefaults() = default;

QString UserDefaults::storeFilePath() const
{
    return mySettings->fileName();
}

int UserDefaults::integerForKey(const QString& key) const
{
    bool ok = false;
    const int read = value(key).toInt(&ok);
    return ok ? read : 0;
}

float UserDefaults::floatForKey(const QString& key) const
{
    bool ok = false;
    const float read = value(key).toFloat(&ok);
    return ok ? read : 0.0f;
}

std::optional<QStringList> UserDefaults::arrayForKey(const QString& key) const
{
    if (!contains(key)) {
        return std::nullopt;
    }
    const QVariant stored = value(key);
    if (!stored.isValid()) {
        // How the ini format keeps an empty list: "@Invalid()".
        return QStringList();
    }
    switch (stored.typeId()) {
    case QMetaType::QString:
        return QStringList { stored.toString() };
    case QMetaType::QStringList:
        return stored.toStringList();
    default:
        return std::nullopt;
    }
}

QByteArray UserDefaults::dataForKey(const QString& key) const
{
    const QVariant stored = value(key);
    return stored.typeId() == QMetaType::QByteArray ? stored.toByteArray() : QByteArray();
}

QString UserDefaults::stringForKey(const QString& key) const
{
    const QVariant stored = value(key);
    switch (stored.typeId()) {
    case QMetaType::QString:
        return stored.toString();
    case QMetaType::QStringList:
        // A hand-written value with an unquoted comma reads as a list.
        return stored.toStringList().join(QStringLiteral(", "));
    default:
        return QString();
    }
}

void UserDefaults::setInteger(int value, const QString& key)
{
    myPending.insert(key, QVariant::fromValue(value));
}

void UserDefaults::setFloat(float value, const QString& key)
{
    // As a double the ini file holds plain text; a float would be stored as a
    // binary variant. Read back as a float it is the same value.
    myPending.insert(key, QVariant::fromValue(static_cast<double>(value)));
}

void UserDefaults::setObject(const QStringList& value, const QString& key)
{
    myPending.insert(key, QVariant::fromValue(value));
}

void UserDefaults::setData(const QByteArray& value, const QString& key)
{
    myPending.insert(key, QVariant::fromValue(value));
}

void UserDefaults::setString(const QString& value, const QString& key)
{
    myPending.insert(key, QVariant::fromValue(value));
}

QVariant UserDefaults::value(const QString& key) const
{
    const auto pending = myPending.constFind(key);
    return pending != myPending.cend() ? *pending : mySettings->value(key);
}

bool UserDefaults::contains(const QString& key) const
{
    return myPending.contains(key) || mySettings->contains(key);
}

bool UserDefaults::synchronize()
{
    for (auto pending = myPending.cbegin(); pending != myPending.cend(); ++pending) {
        mySettings->setValue(pending.key(), pending.value());
    }
    myPending.clear();
    mySettings->sync();
    return mySettings->status() == QSettings::NoError;
}

} // namespace velno
