#pragma once

#include "core/OiuShell.h"
#include "ftp/FtpRoutines.h"
#include "oiu/OiuAccount.h"
#include "oiu/OiuTelnetDialogue.h"

#include <QAbstractSocket>
#include <QObject>
#include <QString>

class CCurlMultiDriver;
class IFtpFailureSink;
class IOneShotTimers;
class IUpgraderShell;
class QTcpSocket;
struct UpgraderState;

struct OiuUnitSettings {
    quint16 telnetPort = 23; // the OIU's remote login
    quint16 ftpPort = 21;    // the OIU's FTP service
    // Where the local copies "image_oiu.txt" and "image.txt" are written;
    // empty: the working directory.
    QString localDirectory;
};

// The OIU file of the package, as the package reader found it.
struct OiuPackage {
    QString fileName;   // RE500_OIU_app-01.03.tar.gz
    QString localPath;  // the package folder + fileName
    QString newVersion; // the package's OIU version (01.03)
};

// The operator interface unit: reads its installed version (mode 0), replaces
// its package by FTP, and restarts it over its remote login (mode 1).
class COiuUnit final : public QObject, public IOiuUnit {
    Q_OBJECT
  public:
    COiuUnit(IOneShotTimers& timers, IUpgraderShell& shell, IOiuShell& oiuShell, UpgraderState& state,
             CCurlMultiDriver& driver, IFtpFailureSink& failures, OiuUnitSettings settings = {},
             QObject* parent = nullptr);
    ~COiuUnit() override;

    void setAccount(const OiuAccount& account);
    const OiuAccount& account() const { return m_account; }
    void setPackage(const OiuPackage& package) { m_package = package; }
    const OiuPackage& package() const { return m_package; }

    void ConnectOiu(OiuMode mode) override;
    void UpdateOIUSoftware() override;
    bool OnTimer(int id) override;

    OiuMode oiuMode() const { return m_oiuMode; }
    int telnetStep() const { return m_dialogue.step(); }
    bool oiuImageFound() const { return m_oiuImageFound; }
    QString imageName() const { return m_imageName; }
    // The OIU's installed version (index 4 of the current versions).
    QString currentVersion() const { return m_currentVersion; }
    QString localPath(const QString& name) const;

  private:
    void sckOIU_Connect();
    void sckOIU_DataArrival();
    void sckOIU_Close();
    void sckOIU_Error(QAbstractSocket::SocketError error);
    void tmrConnectOIU_Timer();
    // The remote login ended without the restart: the operator is told, the
    // window is usable again.
    void EndFailedLogin(const QString& error);

    void ReadOiuVersion();
    void SetCurrentVersion(const QString& version);
    void Trace(const QString& text);
    void CloseSocket();
    QString OiuHost() const;

    IOneShotTimers& m_timers;
    IUpgraderShell& m_shell;
    IOiuShell& m_oiuShell;
    UpgraderState& m_state;
    OiuUnitSettings m_settings;
    IFtpFailureSink& m_failures;
    CFtpRoutines m_ftp;
    OiuAccount m_account;
    OiuPackage m_package;
    QTcpSocket* m_socket;
    QString m_host;
    COiuTelnetDialogue m_dialogue;
    OiuMode m_oiuMode = OiuMode::ReadVersion;
    bool m_oiuImageFound = false;
    QString m_imageName;
    QString m_currentVersion;
    bool m_closingOurselves = false;
};
