#include "platform/UserDefaults.h"

#include <QSettings>
#include <QStandardPaths>

namespace velno {

namespace {

QString defaultStorePath()
{
    // QSettings' own UserScope path is fixed at its first use in a process;
    // asking QStandardPaths each time follows XDG_CONFIG_HOME as it is now.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/velno/velno.ini");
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
    const int value = mySettings->value(key).toInt(&ok);
    return ok ? value : 0;
}

float UserDefaults::floatForKey(const QString& key) const
{
    bool ok = false;
    const float value = mySettings->value(key).toFloat(&ok);
    return ok ? value : 0.0f;
}

std::optional<QStringList> UserDefaults::arrayForKey(const QString& key) const
{
    if (!mySettings->contains(key)) {
        return std::nullopt;
    }
    const QVariant value = mySettings->value(key);
    if (!value.isValid()) {
        // How the ini format keeps an empty list: "@Invalid()".
        return QStringList();
    }
    switch (value.typeId()) {
    case QMetaType::QString:
        return QStringList { value.toString() };
    case QMetaType::QStringList:
        return value.toStringList();
    default:
        return std::nullopt;
    }
}

QByteArray UserDefaults::dataForKey(const QString& key) const
{
    const QVariant value = mySettings->value(key);
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

void UserDefaults::setInteger(int value, const QString& key)
{
    mySettings->setValue(key, value);
}

void UserDefaults::setFloat(float value, const QString& key)
{
    // As a double the ini file holds plain text; a float would be stored as a
    // binary variant. Read back as a float it is the same value.
    mySettings->setValue(key, static_cast<double>(value));
}

void UserDefaults::setObject(const QStringList& value, const QString& key)
{
    mySettings->setValue(key, value);
}

void UserDefaults::setData(const QByteArray& value, const QString& key)
{
    mySettings->setValue(key, value);
}

bool UserDefaults::synchronize()
{
    mySettings->sync();
    return mySettings->status() == QSettings::NoError;
}

} // namespace velno
