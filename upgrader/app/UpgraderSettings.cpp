#include "app/UpgraderSettings.h"

#include "app/IniText.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSettings>

namespace {
// Values are read into a buffer of this size: longer ones are cut.
constexpr int kValueCapacity = 255;
} // namespace

CUpgraderSettings::CUpgraderSettings(const QString& workingDirectory)
    : m_path(QDir(workingDirectory).filePath(QString::fromLatin1(kFileName)))
{
}

QString CUpgraderSettings::Read(const QString& key, const QString& fallback) const
{
    const QSettings settings(m_path, QSettings::IniFormat);
    QString value = settings.value(key, fallback).toString();
    const qsizetype nul = value.indexOf(QChar(0));
    if (nul >= 0)
        value.truncate(nul);
    return value.left(kValueCapacity);
}

// The file is the operator's as much as ours: only the one value changes,
// the rest (comments, order, CR LF) stays as it is.
void CUpgraderSettings::Write(const QString& key, const QString& value)
{
    QByteArray text;
    QFile current(m_path);
    if (current.open(QIODevice::ReadOnly))
        text = current.readAll();
    current.close();
    const QByteArray updated = SetIniValue(text, key.section(u'/', 0, 0), key.section(u'/', 1), value);
    if (updated == text)
        return;
    QSaveFile file(m_path);
    file.setDirectWriteFallback(true);
    if (file.open(QIODevice::WriteOnly))
        file.write(updated);
    file.commit();
}

QString CUpgraderSettings::ReadAddress() const
{
    return Read(QStringLiteral("NETWORK/IP"), QString::fromLatin1(kDefaultAddress));
}

void CUpgraderSettings::WriteAddress(const QString& address)
{
    Write(QStringLiteral("NETWORK/IP"), address);
}

QString CUpgraderSettings::ReadOiuAddress() const
{
    return Read(QStringLiteral("NETWORK/OIU_IP"), QString::fromLatin1(kDefaultOiuAddress));
}

void CUpgraderSettings::WriteOiuAddress(const QString& address)
{
    Write(QStringLiteral("NETWORK/OIU_IP"), address);
}

FtpAccount CUpgraderSettings::ReadFtpAccount() const
{
    const FtpAccount factory;
    return {Read(QStringLiteral("ACCOUNT/FTP_USER"), factory.user),
            Read(QStringLiteral("ACCOUNT/FTP_PASSWORD"), factory.password)};
}

FtpTransferMode CUpgraderSettings::ReadFtpMode() const
{
    return ParseTransferMode(Read(QStringLiteral("NETWORK/FTP_MODE"), QString())).value_or(FtpTransferMode::Active);
}

OiuAccount CUpgraderSettings::ReadOiuAccount() const
{
    const OiuAccount factory;
    return {Read(QStringLiteral("ACCOUNT/OIU_USER"), factory.user),
            Read(QStringLiteral("ACCOUNT/OIU_PASSWORD"), factory.password)};
}
