#pragma once

#include "core/UpgraderState.h"
#include "ftp/CurlMultiDriver.h"
#include "ftp/FtpAccount.h"
#include "ftp/FtpRoutines.h"

#include <QObject>
#include <QStringList>
#include <memory>

class CFtpEasy;
class IFtpFlow;
class IOneShotTimers;
class IUpgraderShell;
struct UpgraderState;

// The asynchronous FTP control of the upgrade: a chain of steps
// (UpgraderState::ftpStep) run one request at a time on the event loop.
// 1 fetches the terminal's version file; 2 its image file, then 3 changes to
// the firmware directory, 4 lists and cleans it up and hands over to the
// uploads; 5 closes after a failure. Each state it passes through goes to the
// hidden list. It also owns the blocking routines and the driver they share.
class CInetFtp final : public QObject, public IFtpFailureSink {
    Q_OBJECT
  public:
    CInetFtp(IUpgraderShell& shell, UpgraderState& state, IOneShotTimers& timers, IFtpFlow& flow,
             QObject* parent = nullptr);
    ~CInetFtp() override;

    // The box when the FTP server cannot be reached.
    static QString FtpCannotConnectText();

    void setAccount(const FtpAccount& account) { m_account = account; }
    const FtpAccount& account() const { return m_account; }
    // The terminal's FTP port (21); tests use their own.
    void setPort(quint16 port);
    // The folder of the local copies (version_current.txt, image.txt).
    void setLocalDirectory(const QString& directory) { m_localDirectory = directory; }
    QString localPath(const QString& name) const;
    // Who opens the data connections, for the chain and the routines alike;
    // a refused one is tried once in the other mode.
    void setTransferMode(FtpTransferMode mode) { m_routines.setTransferMode(mode); }
    // The request time-out of each step.
    void setRequestTimeoutSec(int seconds);

    CFtpRoutines& routines() { return m_routines; }
    CCurlMultiDriver& driver() { return m_driver; }
    // The firmware directory as listed by step 4 (see PlanFlashCleanup).
    const QStringList& flashFileList() const { return m_flashFileList; }

    // Step 1: fetch the terminal's version file.
    void GetCurrentVersions();
    // Step 2: fetch the terminal's image file; 3 and 4 follow by themselves.
    void StartImageStep();
    // Runs the command of a step.
    void Execute(FtpStep step);
    // Drops the request in progress; no event follows.
    void Cancel();
    // The watchdog (TMR_FTP_REQ) expired.
    void OnFtpRequestTimer();
    // A blocking transfer failed: red lamp, the box, then CLOSE.
    void OccureError(const QString& text) override;

  private:
    // The chain moves on only here: the step is recorded, then run.
    void goToStep(FtpStep step);
    bool startRequest(FtpStep step, FtpTransferMode mode, bool firstTry = true);
    void onRequestDone(FtpStep step, FtpTransferMode mode, bool firstTry, CURLcode result);
    void addState(int state);
    void onCompleted();
    void onError(int code, const QString& text);
    void onDisconnected();
    void listAndCleanUp(const QByteArray& listing);
    void resetVersionTag();

    IUpgraderShell& m_shell;
    UpgraderState& m_state;
    IOneShotTimers& m_timers;
    IFtpFlow& m_flow;
    CCurlMultiDriver m_driver;
    CFtpRoutines m_routines;
    FtpAccount m_account;
    quint16 m_port = 21;
    int m_requestTimeoutSec = 60;
    QString m_localDirectory;
    QString m_directory; // the directory step 3 changed to
    std::unique_ptr<CFtpEasy> m_request;
    QByteArray m_received;
    QByteArray m_lastListing;
    QString m_imageName;
    QStringList m_flashFileList;
};
