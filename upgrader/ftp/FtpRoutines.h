#pragma once

#include "ftp/FtpTransferMode.h"

#include <QString>

class CCurlMultiDriver;
class IUpgraderShell;
struct UpgraderState;

// Where a failed upload or download is reported (the FTP control's
// OccureError).
class IFtpFailureSink {
  public:
    virtual ~IFtpFailureSink() = default;
    virtual void OccureError(const QString& text) = 0;
};

// The blocking FTP routines: each opens its own connection, does one thing
// and returns when it is done. The transfer runs on the event loop meanwhile,
// so the window and the progress bar stay alive. Transfers use the transfer
// mode (active unless set); a data connection refused in it is tried once in
// the other mode, which then stays in use.
class CFtpRoutines final {
  public:
    CFtpRoutines(IUpgraderShell& shell, UpgraderState& state, CCurlMultiDriver& driver, IFtpFailureSink& failures);

    // The FTP port of the terminal (21); tests use their own.
    void setPort(quint16 port) { m_port = port; }
    quint16 port() const { return m_port; }
    void setTransferMode(FtpTransferMode mode) { m_mode = mode; }
    FtpTransferMode transferMode() const { return m_mode; }
    // After a request refused its data connection in `tried`: logs the
    // fallback and returns the mode to try next.
    FtpTransferMode FallBackFrom(FtpTransferMode tried);
    // A request worked in `mode`: it is the one used from now on.
    void KeepWorkingMode(FtpTransferMode mode) { m_mode = mode; }

    // How long a silent server or a stalled transfer is waited for.
    void setResponseTimeoutSec(int seconds) { m_responseTimeoutSec = seconds; }

    // Uploads localPath to remoteDirectory + remoteName (joined as they are).
    // Sets uploadFailed on failure. True on success.
    bool FtpUploadFile(const QString& host, const QString& user, const QString& password,
                       const QString& remoteDirectory, const QString& remoteName, const QString& localPath,
                       bool showProgress);
    // Downloads remotePath into localPath, byte-exact. Sets downloadFailed
    // (and downloadConnectFailed when the server could not be reached).
    bool FtpDownloadFile(const QString& host, const QString& user, const QString& password, const QString& remotePath,
                         const QString& localPath);
    // Deletes remoteDirectory + name. Sets deleteFailed on failure; no box.
    bool DeleteFtpFile(const QString& host, const QString& user, const QString& password,
                       const QString& remoteDirectory, const QString& name);

  private:
    IUpgraderShell& m_shell;
    UpgraderState& m_state;
    CCurlMultiDriver& m_driver;
    IFtpFailureSink& m_failures;
    quint16 m_port = 21;
    int m_responseTimeoutSec = 60;
    FtpTransferMode m_mode = FtpTransferMode::Active;
};
