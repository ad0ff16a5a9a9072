#include "platform/foundation/DeviceId.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QSysInfo>
#include <QUuid>

namespace platform {

namespace {

QByteArray readMachineId(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(256).trimmed();
}

QByteArray machineId()
{
    QByteArray id = readMachineId(QStringLiteral("/etc/machine-id"));
    if (id.isEmpty())
        id = readMachineId(QStringLiteral("/var/lib/dbus/machine-id"));
    if (id.isEmpty())
        id = QSysInfo::machineUniqueId();
    if (id.isEmpty())
        id = QSysInfo::machineHostName().toUtf8();
    return id;
}

QString computeIdentifier()
{
    // Keyed by the machine id over a fixed label of this app, so the result
    // is the same on every launch, differs from other apps' ids and does not
    // give the machine id away.
    static const QByteArray appLabel = QByteArrayLiteral("campus-companion/device-identifier/v1");
    QByteArray digest = QMessageAuthenticationCode::hash(appLabel, machineId(),
                                                         QCryptographicHash::Sha256);
    digest.truncate(16);
    // Shape it as a random (version 4) UUID, like a phone's vendor identifier.
    digest[6] = char((quint8(digest[6]) & 0x0F) | 0x40);
    digest[8] = char((quint8(digest[8]) & 0x3F) | 0x80);
    return QUuid::fromRfc4122(digest).toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

QString deviceIdentifier()
{
    static const QString id = computeIdentifier();
    return id;
}

} // namespace platform
