/*
 * Looks keys up with qtTrId, keeping their UTF-8 bytes alive meanwhile.
 */
#include "platform/LocalizedStrings.h"

#include <QByteArray>

namespace velno {

QString localizedStringForKey(const QString& key)
{
    const QByteArray id = key.toUtf8();
    return qtTrId(id.constData());
}

} // namespace velno
