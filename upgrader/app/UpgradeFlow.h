#pragma once

#include "app/PreflightPlan.h"
#include "app/UpgradeHistory.h"
#include "app/WatchedShell.h"
#include "core/OiuShell.h"
#include "core/UpgraderShell.h"
#include "core/UpgraderState.h"
#include "ftp/FtpAccount.h"
#include "ftp/FtpFlow.h"
#include "ftp/InetFtp.h"
#include "link/ZingLink.h"
#include "package/ComponentVersions.h"
#include "package/PackageReader.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class CVersionCheck;
class IOneShotTimers;
struct UploadDecision;
struct WrittenFile;

// The pause after the reset command before the upgrade is declared done.
constexpr int TMR_RESET_WAIT = 6;
constexpr int kResetWaitMs = 5000;

// What the flow needs from outside beyond the window: where it works and whom
// it talks to. Every address and port can be set, so tests run on loopback.
struct UpgradeFlowSettings {
    QString workingDirectory;
    ZingLinkSettings zing;
    quint16 ftpPort = 21;
    int ftpRequestTimeoutSec = 60;
    FtpAccount ftpAccount;
    FtpTransferMode ftpMode = FtpTransferMode::Active;
    bool manualReset = false;
    // Where the upgrade history is kept (beside the log); empty: the working
    // directory.
    QString historyDirectory;
};

// The pre-flight screen: the plan, confirmed (true) or cancelled.
class IPlanScreen {
  public:
    virtual ~IPlanScreen() = default;
    virtual bool ConfirmUpgradePlan(const QStringList& planLines) = 0;
};

// Where the flow keeps the terminal address that answered ("IP").
class IAddressSetting {
  public:
    virtual ~IAddressSetting() = default;
    virtual void WriteTerminalAddress(const QString& address) = 0;
};

// The upgrade, as a chain of events: version retrieval, the operator's
// go-ahead, check disk, the FTP chain, the uploads, the pause, the reset and
// the end. Each step starts the next when its event comes in. The exceptions
// are the blocking routines (core/BlockingRoutine.h): the uploads and
// deletions, the reading of the plan and the OIU's download return only when
// their transfer has ended, running the event loop nested meanwhile; and a
// box is modal.
//
// The parts below (command link, FTP, package, OIU) talk to the window
// through shell(), which passes every call on; the flow watches a few of them:
// the pointer going back to normal ends a retrieval the upgrade is waiting
// for, the lamp is the last result, the version boxes are the current
// versions, and no step goes on while a box is open.
class CUpgradeFlow final : public QObject, public IZingFlow, public IFtpFlow, private IShellWatcher {
    Q_OBJECT
  public:
    CUpgradeFlow(IUpgraderShell& window, IOiuShell& windowOiu, IAddressSetting& addressSetting, IOneShotTimers& timers,
                 const UpgradeFlowSettings& settings, QObject* parent = nullptr);
    ~CUpgradeFlow() override;

    // The OIU, once there is one; the flow works without it (no OIU contact).
    void setOiuUnit(IOiuUnit* oiu) { m_oiu = oiu; }
    // The pre-flight screen; without one the plan is only logged.
    void setPlanScreen(IPlanScreen* screen) { m_planScreen = screen; }

    UpgraderState& state() { return m_state; }
    const UpgraderState& state() const { return m_state; }
    ComponentVersions& versions() { return m_versions; }
    const ComponentVersions& versions() const { return m_versions; }
    CPackageReader& packageReader() { return m_reader; }
    CInetFtp& ftp() { return m_ftp; }
    CZingLink& zing() { return m_zing; }
    const UpgradeFlowSettings& settings() const { return m_settings; }
    // The window as the parts below the flow talk to it.
    CWatchedShell& shell() { return m_shell; }

    // An operation runs (the pointer is the hourglass) or the upgrade sequence
    // is between its steps.
    bool IsOperationRunning() const { return m_busy || m_wait != Wait::None; }

    // Start-up after the start dialog: reads the package, then the versions.
    void StartUp();
    void ReadFileVersions();
    void GetCurrentSoftwareVersion();
    void StartUploading();
    void DeleteModemSetting();
    void DeleteUpdateLog();
    // What an upgrade would do now, from the versions read last and the
    // terminal's flash (read only). None, with the reason, when the flash
    // cannot be read.
    std::optional<UpgradePlan> ReadUpgradePlan(QString* failure);
    const CUpgradeHistory& history() const { return m_history; }
    // Closing: timers stopped, FTP request cancelled, command socket closed.
    void Shutdown();

    static QString SuccessText();
    static QString SwUpdateText();

    // IZingFlow
    void OnVersionReplyHandled() override;
    void OnCheckDiskEnded() override;
    void OnResetCommandSent() override;
    void WriteAddressSetting(const QString& address) override;

    // IFtpFlow
    void VersionFileFetched(const QString& localPath) override;
    void VersionFileMissing() override;
    QString ReadImageFile(const QString& localPath) override;
    void PutNewFilesToEet() override;
    void RunVersionRetrieval() override;

  signals:
    // The package was read again: the new version boxes follow.
    void newVersionsChanged();

  private:
    // What the upgrade sequence is waiting for.
    enum class Wait { None, VersionRetrieval, CheckDisk };
    // The OIU asked for its version as the last part of a retrieval: not at
    // all, being read, or read after the operator was asked a question.
    enum class OiuContact { None, ReadingVersion, QuestionAsked };

    // IShellWatcher
    void BusyChanged(bool on) override;
    void LampChanged(bool ok) override;
    void VersionShown(int index, const QString& version) override;
    QString MessageOpening(const QString& text) override;
    void QuestionOpening() override;
    void BoxClosed() override;
    void OiuAddressShown(bool show) override;
    void ProgramEnding() override;

    void Trace(const QString& procedure);
    void OnTimer(int id);
    void ContinueVersionRetrieval();
    bool RefusePackage();
    void ScheduleWake();
    void Wake();
    void AfterVersionRetrieval();
    void CheckDisk();
    void AfterCheckDisk();
    void PutSkylanBinToEet();
    void PutGloToEet();
    void PutKroToEet();
    void RunUpload(const UploadDecision& decision);
    void createAndSendImageFile();
    void createAndSendVersionFile();
    // Writes the file here and uploads it to the flash without progress.
    void sendWrittenFile(const WrittenFile& file, const QString& procedure);
    void tmrFiveSecDelay_Timer();
    void ResetEET();
    void ResetWaitOver();
    // Pre-flight: the plan shown and confirmed before anything is written.
    bool RunPreflight();
    void OnVersionsReadBack(const VersionReadBack& readBack);
    void CloseUpgradeRecord(const QString& result, const QString& detail);
    void DeleteTerminalFiles(const QStringList& names);
    void EndOiuContact();
    QString LocalPath(const QString& name) const;

    IAddressSetting& m_addressSetting;
    IOneShotTimers& m_timers;
    UpgradeFlowSettings m_settings;
    UpgraderState m_state;
    ComponentVersions m_versions;
    CWatchedShell m_shell;
    CPackageReader m_reader;
    CZingLink m_zing;
    CInetFtp m_ftp;
    IOiuUnit* m_oiu = nullptr;
    IPlanScreen* m_planScreen = nullptr;
    std::unique_ptr<CVersionCheck> m_versionCheck;
    CUpgradeHistory m_history;
    UpgradePlan m_plan;
    // The record of the upgrade in progress, from the confirmed plan on.
    std::optional<UpgradeRecord> m_record;
    // The read-back's line, added to this upgrade's success box.
    QString m_verificationNote;

    bool m_busy = false;
    Wait m_wait = Wait::None;
    bool m_wakePosted = false;
    bool m_wakeAfterModal = false;
    int m_modalDepth = 0;
    OiuContact m_oiuContact = OiuContact::None;
};
