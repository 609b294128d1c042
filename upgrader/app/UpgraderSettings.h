#pragma once

#include "ftp/FtpAccount.h"
#include "ftp/FtpTransferMode.h"
#include "oiu/OiuAccount.h"

#include <QString>

// "SatUpgrader.ini" in the working directory. Section "NETWORK": the terminal
// address "IP" and the OIU address "OIU_IP". Section "ACCOUNT": the FTP
// account of the terminal and the OIU's administrator account. The accounts
// are only read, never written: the program keeps no secret in a file of its
// own making; an operator who changes them puts them there.
class CUpgraderSettings final {
  public:
    static constexpr auto kFileName = "SatUpgrader.ini";
    static constexpr auto kDefaultAddress = "192.168.128.100";
    static constexpr auto kDefaultOiuAddress = "192.168.128.1";

    explicit CUpgraderSettings(const QString& workingDirectory);

    QString filePath() const { return m_path; }

    QString ReadAddress() const;
    void WriteAddress(const QString& address);
    QString ReadOiuAddress() const;
    void WriteOiuAddress(const QString& address);

    FtpAccount ReadFtpAccount() const;
    // "FTP_MODE" in "NETWORK": "active" (also when missing or unreadable) or
    // "passive", the way the terminal's FTP data connections are opened.
    FtpTransferMode ReadFtpMode() const;
    OiuAccount ReadOiuAccount() const;

  private:
    QString Read(const QString& key, const QString& fallback) const;
    void Write(const QString& key, const QString& value);

    QString m_path;
};
