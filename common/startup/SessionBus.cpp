/*
 * Settles the D-Bus session address by reading the environment, letting a pure function choose,
 * and writing the choice back, so a second call finds it as given and keeps it.
 */
#include "startup/SessionBus.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

QString SessionBusAddress(const QString& given, const QString& runtimeDir, bool runtimeBusExists)
{
    if (!given.isEmpty())
        return given;
    if (!runtimeDir.isEmpty() && runtimeBusExists)
        return QStringLiteral("unix:path=") + QDir(runtimeDir).filePath(QStringLiteral("bus"));
    return QLatin1String(kNoSessionBus);
}

void SettleSessionBusAddress()
{
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // An empty path would make QDir mean the current directory, where a file named bus could
    // match.
    const bool busExists =
        !runtimeDir.isEmpty() && QFileInfo(QDir(runtimeDir).filePath(QStringLiteral("bus"))).exists();
    const QString address = SessionBusAddress(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), runtimeDir, busExists);
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toLocal8Bit());
}
