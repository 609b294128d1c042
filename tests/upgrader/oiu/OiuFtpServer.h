#pragma once

#include "upgrader/ftp/FtpServerFixture.h"

#include <QDir>
#include <QStringList>

namespace oiutest {

// A real FTP server standing for the OIU's: a temporary root with /home, one
// account, the root as the start directory.
class COiuFtpServer final : public CFtpServerProcess {
  public:
    COiuFtpServer(const QString& user, const QString& password)
        : CFtpServerProcess(0, FtpServerAccount{user, password, QStringLiteral("/")})
    {
        QDir().mkpath(path(QStringLiteral("home")));
    }

    QStringList homeFiles() const { return QDir(path(QStringLiteral("home"))).entryList(QDir::Files, QDir::Name); }
};

} // namespace oiutest
