#include "core/LoginKeyStore.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {
constexpr const char* kKeyFile = "krol.key";
constexpr qint64 kLongestKey = 64;
} // namespace

QString CKeyFileStore::filePath() const
{
    return QDir(m_directory).filePath(QLatin1String(kKeyFile));
}

bool CKeyFileStore::Read(QByteArray& key)
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    key = file.read(kLongestKey + 1);
    return !key.isEmpty() && key.size() <= kLongestKey;
}

bool CKeyFileStore::Write(const QByteArray& key)
{
    if (!QDir().mkpath(m_directory))
        return false;
    // The key's folder is the user's alone, whoever made it first.
    QFile::setPermissions(m_directory, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QSaveFile writer(filePath());
    if (!writer.open(QIODevice::WriteOnly))
        return false;
    writer.setPermissions(ownerOnly);
    writer.write(key);
    if (!writer.commit())
        return false;
    return QFile::setPermissions(filePath(), ownerOnly);
}
