/*
 * Drives an upgrade from reading versions to verifying the restarted terminal, one event at a
 * time. Each stage starts a connection, transfer or timer and returns; m_wait says which ending
 * the upgrade is waiting for. The flow also watches its own calls to the window: the busy pointer,
 * the lamp and the boxes tell it when a retrieval is over and whether it succeeded. Plan, history
 * record and verification note carry one attempt's data across the stages, and m_state is shared
 * with the link and FTP parts.
 */
#include "app/UpgradeFlow.h"

#include "app/PlanReader.h"
#include "app/VersionCheck.h"
#include "core/OneShotTimers.h"
#include "core/TimerIds.h"
#include "package/PackageCheck.h"
#include "package/TerminalVersionFiles.h"
#include "package/UploadPlan.h"
#include "package/VersionText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QString kModelL1 = QStringLiteral("MERA-L1");
} // namespace

// The shell wrapper, the link and the FTP part are given this object to report back to, so they
// live as its members. History goes into the working directory when no directory of its own is
// set.
CUpgradeFlow::CUpgradeFlow(IUpgraderShell& window, IOiuShell& windowOiu, IAddressSetting& addressSetting,
                           IOneShotTimers& timers, const UpgradeFlowSettings& settings, QObject* parent)
    : QObject(parent), m_addressSetting(addressSetting), m_timers(timers), m_settings(settings),
      m_shell(window, windowOiu, *this), m_reader(m_shell, m_versions, settings.workingDirectory),
      m_zing(timers, m_shell, m_state, *this, settings.zing), m_ftp(m_shell, m_state, timers, *this),
      m_history(settings.historyDirectory.isEmpty() ? settings.workingDirectory : settings.historyDirectory)
{
    m_state.oiuExpected = true;
    m_state.manualReset = settings.manualReset;
    m_ftp.setAccount(settings.ftpAccount);
    m_ftp.setPort(settings.ftpPort);
    m_ftp.setTransferMode(settings.ftpMode);
    m_ftp.setLocalDirectory(settings.workingDirectory);
    m_ftp.setRequestTimeoutSec(settings.ftpRequestTimeoutSec);
    // The timers have one sink for the whole flow; OnTimer passes each id on to the part that owns
    // it.
    m_timers.setSink([this](int id) { OnTimer(id); });
    VersionCheckSettings check;
    check.zingPort = settings.zing.port;
    check.ftpPort = settings.ftpPort;
    check.account = settings.ftpAccount;
    check.ftpTimeoutSec = settings.ftpRequestTimeoutSec;
    // Shares the FTP driver of m_ftp instead of having its own.
    m_versionCheck = std::make_unique<CVersionCheck>(timers, m_ftp.driver(), check);
}

CUpgradeFlow::~CUpgradeFlow()
{
    // The sink holds a pointer to this object, and the timers belong to the caller and may still
    // fire later.
    m_timers.setSink({});
}

QString CUpgradeFlow::SuccessText()
{
    // MessageOpening recognises the success box by comparing its text with this one and
    // SwUpdateText(), so boxes must be built from these functions and not from a copied text.
    return QStringLiteral("Upload Successful, exiting Skylan Darudiza. ") + QStringLiteral("\r\n");
}

QString CUpgradeFlow::SwUpdateText()
{
    return QStringLiteral("\r\nHandset indicates \"SW UPDATE\" during updating.\r\nPlease wait and not power-off "
                          "terminal during indicating \"SW UPDATE\".\r\nWhen upgrading is completed, terminal is "
                          "rebooted automatically.\r\nThe new versions can be checked from Handset menu \r\n<1>Status-"
                          "<5>Unit Info-<2>Mainte No.");
}

void CUpgradeFlow::Trace(const QString& procedure)
{
    m_shell.LogMsg(kLogTrace, QStringLiteral("[ function call ] : Calling ") + procedure + QStringLiteral("()"));
}

QString CUpgradeFlow::LocalPath(const QString& name) const
{
    return QDir(m_settings.workingDirectory).filePath(name);
}

void CUpgradeFlow::OnTimer(int id)
{
    // The link and the version check get the first look and report whether the id was theirs; an
    // id that nobody here knows goes to the OIU part, if there is one.
    if (m_zing.OnTimer(id) || m_versionCheck->OnTimer(id))
        return;
    switch (id) {
    case TMR_FTP_REQ:
        m_ftp.OnFtpRequestTimer();
        return;
    case TMR_FIVE_SEC_DELAY:
        tmrFiveSecDelay_Timer();
        return;
    case TMR_RESET_WAIT:
        ResetWaitOver();
        return;
    default:
        if (m_oiu)
            m_oiu->OnTimer(id);
        return;
    }
}

// ---- start-up and version retrieval

void CUpgradeFlow::StartUp()
{
    // Gives SYS a defined value before the package is read.
    m_versions.newVersion[kComponentSys] = UnknownVersion();
    ReadFileVersions();
    GetCurrentSoftwareVersion();
}

void CUpgradeFlow::ReadFileVersions()
{
    m_reader.ReadFileVersions();
    emit newVersionsChanged();
}

// Sets no wait, unlike StartUploading, so the end of this retrieval does not lead into an upload.
void CUpgradeFlow::RunVersionRetrieval()
{
    GetCurrentSoftwareVersion();
}

// Only starts the retrieval. It goes on in OnVersionReplyHandled, then in VersionFileFetched or
// VersionFileMissing, and both of these end in ContinueVersionRetrieval.
void CUpgradeFlow::GetCurrentSoftwareVersion()
{
    Trace(QStringLiteral("GetCurrentSoftwareVersion"));
    // A contact left over from an earlier run would make Wake hold back the upgrade.
    m_oiuContact = OiuContact::None;
    m_zing.Close();
    m_shell.SetBusy(true);
    m_shell.EnableControls(false);
    m_shell.SetStatus(QStringLiteral("Trying to retrieve system version..."));
    // Read from the window once and kept: the later stages use this stored address, even if the
    // field is edited meanwhile.
    m_state.terminalAddress = m_shell.TerminalAddressText().trimmed();
    // Set before Connect, which is only given the address; the check disk and reset stages do the
    // same.
    m_state.zingCommand = ZingCommand::Version;
    m_zing.Connect(m_state.terminalAddress);
}

void CUpgradeFlow::WriteAddressSetting(const QString& address)
{
    m_addressSetting.WriteTerminalAddress(address);
}

void CUpgradeFlow::OnVersionReplyHandled()
{
    if (m_state.ftpTimedOut) {
        // Cleared at once so that the next attempt does not stop on an old timeout.
        m_state.ftpTimedOut = false;
        m_shell.ShowMessage(
            QStringLiteral("FTP timeout.") + QStringLiteral("\r\n") + QStringLiteral("\r\n") +
                QStringLiteral("Retry Darudiza. If error repeats, close\r\nand restart Darudiza or restart "
                               "terminal"),
            MessageIcon::Warning);
        // The wake this may post is queued, so the lamp is already off when AfterVersionRetrieval
        // looks at the result.
        m_shell.SetBusy(false);
        m_shell.SetStatusLed(false);
        m_shell.EnableControls(true);
        return;
    }
    m_ftp.GetCurrentVersions();
}

void CUpgradeFlow::VersionFileFetched(const QString& localPath)
{
    ReadCurrentVersionFile(localPath, m_state.bootromMode, m_versions, m_shell);
    m_shell.SetStatus(QStringLiteral("System version was retrieved!"));
    ContinueVersionRetrieval();
}

// A terminal without a version file is no failure; the retrieval goes on with the versions as they
// stand.
void CUpgradeFlow::VersionFileMissing()
{
    m_shell.SetStatus(QStringLiteral("Version file does not exists on terminal"));
    ContinueVersionRetrieval();
}

QString CUpgradeFlow::ReadImageFile(const QString& localPath)
{
    // The leading :: picks the free function; without it the method would call itself.
    return ::ReadImageFile(localPath);
}

void CUpgradeFlow::ContinueVersionRetrieval()
{
    if (!CheckCompatibility(m_versions, m_shell)) {
        // A package for the other model must not be uploaded at all.
        m_wait = Wait::None;
        // The wait had to be cleared first, or the end of the busy state would schedule the
        // upgrade to go on.
        m_shell.SetBusy(false);
        m_shell.EndProgram();
        return;
    }
    // The OIU is asked only for an MERA-L1 package that brings an OIU file. The busy state stays
    // on when this branch returns, so the retrieval is not over yet.
    const bool packageForL1 = ModelOfSysVersion(m_versions.newVersion[kComponentSys]) == kModelL1;
    if (packageForL1 && m_state.oiuExpected && !m_reader.files().oiuFile.isEmpty() && m_oiu) {
        m_oiuContact = OiuContact::ReadingVersion;
        m_oiu->ConnectOiu(OiuMode::ReadVersion);
        return;
    }
    // With an upgrade waiting, this posts the wake; the lamp two lines down is set before the
    // queued call runs.
    m_shell.SetBusy(false);
    m_shell.EnableControls(true);
    m_shell.SetStatusLed(true);
}

// ---- the upgrade sequence

void CUpgradeFlow::StartUploading()
{
    Trace(QStringLiteral("StartUploading"));
    // The package is looked at only when nothing is running, since a refusal opens a box.
    if (IsOperationRunning() || RefusePackage())
        return;
    // Set before the retrieval starts, so that even an immediate end is noticed.
    m_wait = Wait::VersionRetrieval;
    GetCurrentSoftwareVersion();
}

// A package that cannot be uploaded as it is stops the upgrade before the
// terminal is asked anything.
bool CUpgradeFlow::RefusePackage()
{
    const auto refusal = PackageRefusal(m_reader.files(), m_versions.newVersion[kComponentSys]);
    if (!refusal)
        return false;
    // The log gets the first line of the refusal, the box the whole text.
    m_shell.LogMsg(kLogError, QStringLiteral("[ ERROR ] : Error occurred in StartUploading() : ") +
                                  refusal->section(QStringLiteral("\r\n"), 0, 0));
    m_shell.SetStatusLed(false);
    m_shell.SetStatus(QStringLiteral("Package refused."));
    m_shell.ShowMessage(*refusal, MessageIcon::Warning);
    return true;
}

// The retrieval the upgrade waits for is over once the pointer is normal
// again, the handler that said so has finished (it may still set the lamp)
// and no box is open.
void CUpgradeFlow::ScheduleWake()
{
    // Several events may report the same ending; one queued call serves them together.
    if (m_wakePosted)
        return;
    m_wakePosted = true;
    QMetaObject::invokeMethod(this, &CUpgradeFlow::Wake, Qt::QueuedConnection);
}

void CUpgradeFlow::Wake()
{
    m_wakePosted = false;
    // Checked again because the state may have changed since the call was posted. Giving up here
    // loses nothing: the end of the busy state or of the OIU contact schedules a new wake.
    if (m_wait != Wait::VersionRetrieval || m_busy || m_oiuContact != OiuContact::None)
        return;
    // An open box runs its own event loop, in which this queued call can arrive; BoxClosed then
    // posts it again.
    if (m_modalDepth > 0) {
        m_wakeAfterModal = true;
        return;
    }
    // Cleared before going on, or the SetBusy(false) in RunPreflight would wake the same upgrade a
    // second time.
    m_wait = Wait::None;
    AfterVersionRetrieval();
}

void CUpgradeFlow::AfterVersionRetrieval()
{
    // An FTP failure that keeps the lamp (a refused login) ended the
    // retrieval too: the terminal's versions were not read.
    if (!m_state.lastResultOk || m_state.ftpEnded)
        return;
    if (!m_shell.AskYesNo(QStringLiteral("Do you want to proceed with the upload?"))) {
        ReadFileVersions();
        return;
    }
    const QStringList images =
        QDir(m_settings.workingDirectory).entryList({QStringLiteral("image*.txt")}, QDir::Files, QDir::Name);
    if (!images.isEmpty())
        QFile::remove(LocalPath(images.first()));
    if (!RunPreflight())
        return;
    CheckDisk();
}

// Needs a finished retrieval, since address, versions and boot mode come from it. It returns when
// the requests are done, and failure may be null.
std::optional<UpgradePlan> CUpgradeFlow::ReadUpgradePlan(QString* failure)
{
    const FtpAccount& account = m_settings.ftpAccount;
    CPlanReader reader(m_ftp.driver(), account, m_settings.ftpPort, m_settings.ftpRequestTimeoutSec);
    const FlashSurvey survey = reader.Read(m_state.terminalAddress);
    if (!survey.ok) {
        if (failure)
            *failure = survey.failure;
        return std::nullopt;
    }
    PreflightInput input;
    input.terminalAddress = m_state.terminalAddress;
    input.versions = m_versions;
    input.files = m_reader.files();
    // A component without a package file gets no entry; BuildUpgradePlan then takes its size as
    // -1.
    for (const QString& file : {input.files.cmFile, input.files.ibFile, input.files.adeFile, input.files.oiuFile}) {
        if (!file.isEmpty())
            input.packageSizes.insert(file, QFileInfo(input.files.LocalPath(file)).size());
    }
    input.imageFileFound = survey.imageFileFound;
    input.imageName = survey.imageText;
    input.bootromMode = m_state.bootromMode;
    // The same condition as in PutNewFilesToEet, so the plan names the OIU only if that step will
    // run.
    input.oiuUpdatePending = m_state.oiuUpdatePending && m_oiu;
    input.nameListing = survey.nameListing;
    input.longListing = survey.longListing;
    return BuildUpgradePlan(input);
}

bool CUpgradeFlow::RunPreflight()
{
    Trace(QStringLiteral("RunPreflight"));
    m_shell.SetBusy(true);
    m_shell.EnableControls(false);
    m_shell.SetStatus(QStringLiteral("Reading the upgrade plan..."));
    QString failure;
    const std::optional<UpgradePlan> plan = ReadUpgradePlan(&failure);
    // Done for success and failure alike. The wait is None by now, so no wake follows.
    m_shell.SetBusy(false);
    if (!plan) {
        m_shell.LogMsg(kLogError, QStringLiteral("[ ERROR ] : Upgrade plan not read: ") + failure);
        m_shell.SetStatusLed(false);
        m_shell.EnableControls(true);
        m_shell.ShowMessage(QStringLiteral("The upgrade plan could not be read from the terminal:\r\n") + failure +
                                QStringLiteral("\r\n\r\nNothing was written to the terminal."),
                            MessageIcon::Warning);
        m_shell.SetStatus(QStringLiteral("Upgrade plan not read."));
        return false;
    }
    const QStringList lines = UpgradePlanLines(*plan);
    for (const QString& line : lines)
        m_shell.LogMsg(kLogTrace, QStringLiteral("[ plan ] : ") + line);
    // The plan screen is not opened through m_shell, so its modal depth is counted by hand.
    // Without a plan screen the plan counts as confirmed.
    ++m_modalDepth;
    const bool confirmed = !m_planScreen || m_planScreen->ConfirmUpgradePlan(lines);
    --m_modalDepth;
    if (!confirmed) {
        m_shell.LogMsg(kLogTrace, QStringLiteral("[ plan ] : Cancelled; nothing was written to the terminal."));
        m_shell.SetStatus(QStringLiteral("Upgrade cancelled."));
        m_shell.EnableControls(true);
        ReadFileVersions();
        return false;
    }
    m_shell.LogMsg(kLogTrace, QStringLiteral("[ plan ] : Confirmed."));
    // Kept for OnVersionsReadBack, which compares the restarted terminal with exactly the plan
    // that was confirmed.
    m_plan = *plan;
    // An earlier attempt's result must not appear in this one's success box.
    m_verificationNote.clear();
    // The record opens only after the confirmation, so an unread or cancelled plan adds no entry
    // to the history.
    UpgradeRecord record;
    record.time = QDateTime::currentDateTimeUtc();
    record.address = m_state.terminalAddress;
    record.oldVersions = m_versions.current;
    record.newVersions = m_versions.newVersion;
    m_record = record;
    return true;
}

void CUpgradeFlow::CloseUpgradeRecord(const QString& result, const QString& detail)
{
    // The first result wins: later calls find no record and do nothing, so Shutdown after a
    // verified upgrade does not add "interrupted".
    if (!m_record)
        return;
    UpgradeRecord record = *m_record;
    m_record.reset();
    record.result = result;
    record.detail = detail;
    // Both times are UTC, so a change of time zone or summer time does not distort the duration.
    record.durationSec = record.time.secsTo(QDateTime::currentDateTimeUtc());
    if (!m_history.Append(record))
        m_shell.LogMsg(kLogError, QStringLiteral("[ ERROR ] : Upgrade history not written: ") + m_history.filePath());
}

void CUpgradeFlow::CheckDisk()
{
    Trace(QStringLiteral("CheckDisk"));
    m_zing.Close();
    m_shell.SetBusy(true);
    m_shell.EnableControls(false);
    m_wait = Wait::CheckDisk;
    // Must not carry over from an earlier attempt, as the state also feeds the check disk note in
    // the closing box.
    m_state.checkDiskUnconfirmed = false;
    m_state.zingCommand = ZingCommand::CheckDisk;
    m_zing.Connect(m_state.terminalAddress);
}

void CUpgradeFlow::OnCheckDiskEnded()
{
    if (m_wait != Wait::CheckDisk)
        return;
    // Goes on once the link has finished with its event.
    QMetaObject::invokeMethod(this, &CUpgradeFlow::AfterCheckDisk, Qt::QueuedConnection);
}

void CUpgradeFlow::AfterCheckDisk()
{
    // Tested a second time because Shutdown or ProgramEnding may have cleared the wait while the
    // call was queued.
    if (m_wait != Wait::CheckDisk)
        return;
    m_wait = Wait::None;
    // The lamp that set this to false has already closed the history record as failed, so a log
    // line is enough.
    if (!m_state.lastResultOk) {
        m_shell.LogMsg(kLogError, QStringLiteral("[ ERROR ] : Error occurred in StartUploading() : Failed check disk"));
        return;
    }
    // A failed upload of an earlier attempt must not stop this one.
    m_state.uploadFailed = false;
    m_ftp.StartImageStep();
}

// Each step must be over before the next one begins, and a failure stops the rest. The image and
// version files come after the firmware, so they are not sent once a firmware upload has failed.
void CUpgradeFlow::PutNewFilesToEet()
{
    Trace(QStringLiteral("PutNewFilesToEet"));
    if (m_state.uploadFailed)
        return;
    PutSkylanBinToEet();
    if (m_state.uploadFailed)
        return;
    PutGloToEet();
    if (m_state.uploadFailed)
        return;
    PutKroToEet();
    if (m_state.uploadFailed)
        return;
    createAndSendImageFile();
    if (m_state.uploadFailed)
        return;
    createAndSendVersionFile();
    if (m_state.uploadFailed)
        return;
    // The OIU comes after the terminal's own files; a failure here also keeps the timer, and with
    // it the reset, from starting.
    if (m_state.oiuUpdatePending && m_oiu) {
        m_oiu->UpdateOIUSoftware();
        if (m_state.uploadFailed)
            return;
    }
    m_shell.SetStatus(QStringLiteral("Successfully uploaded! Wait..."));
    m_timers.Start(TMR_FIVE_SEC_DELAY, kFiveSecDelayMs);
}

void CUpgradeFlow::PutSkylanBinToEet()
{
    Trace(QStringLiteral("PutSkylanBinToEet"));
    // This step and the next two use the planning functions that BuildUpgradePlan uses; changing
    // the arguments in only one place would make the displayed plan differ from the upload.
    RunUpload(PlanSkylanBinUpload(m_reader.files(), m_versions, m_state.imageFileFound, m_state.bootromMode));
}

void CUpgradeFlow::PutGloToEet()
{
    Trace(QStringLiteral("PutGloToEet"));
    RunUpload(PlanGloUpload(m_reader.files(), m_versions, m_state.bootromMode, m_ftp.flashFileList()));
}

void CUpgradeFlow::PutKroToEet()
{
    Trace(QStringLiteral("PutKroToEet"));
    RunUpload(PlanKroUpload(m_reader.files(), m_versions, m_state.bootromMode, m_ftp.flashFileList()));
}

// Carries out one decision: show its status, delete the old files, then send the new one. A
// decision against the upload only leaves its reason in the log.
void CUpgradeFlow::RunUpload(const UploadDecision& decision)
{
    m_shell.SetStatus(decision.status);
    m_shell.SetProgressValue(0);
    if (!decision.upload) {
        m_shell.LogMsg(kLogTrace, decision.logText);
        return;
    }
    const FtpAccount& account = m_settings.ftpAccount;
    CFtpRoutines& routines = m_ftp.routines();
    bool lastDeletionFailed = false;
    for (const QString& entry : decision.deleteFirst) {
        routines.DeleteFtpFile(m_state.terminalAddress, account.user, account.password, FlashDirectory(), entry);
        lastDeletionFailed = m_state.deleteFailed;
    }
    // The old file is still there: the new one is not put beside it.
    if (lastDeletionFailed)
        return;
    m_shell.LogMsg(kLogTrace, decision.logText);
    routines.FtpUploadFile(m_state.terminalAddress, account.user, account.password, FlashDirectory(),
                           decision.remoteName, decision.localPath, true);
}

void CUpgradeFlow::createAndSendImageFile()
{
    Trace(QStringLiteral("createAndSendImageFile"));
    sendWrittenFile(PlanImageFile(m_reader.files()), QStringLiteral("createAndSendImageFile"));
}

void CUpgradeFlow::createAndSendVersionFile()
{
    Trace(QStringLiteral("createAndSendVersionFile"));
    sendWrittenFile(PlanVersionFile(m_versions), QStringLiteral("createAndSendVersionFile"));
}

// The file is written to the working directory first and uploaded from there under its remote
// name. When there is nothing to send, only the status changes.
void CUpgradeFlow::sendWrittenFile(const WrittenFile& file, const QString& procedure)
{
    m_shell.SetStatus(file.status);
    if (!file.send)
        return;
    if (!WriteLocalFile(file, m_settings.workingDirectory)) {
        m_shell.LogMsg(kLogError, QStringLiteral("[ ERROR ] : Error occurred in ") + procedure +
                                      QStringLiteral("() : cannot write ") + file.localName);
        // A file that never reached the terminal fails the upload like a
        // transfer does: the operator is told, and nothing claims success.
        m_state.uploadFailed = true;
        m_ftp.OccureError(QStringLiteral("Upload file failed."));
        return;
    }
    const FtpAccount& account = m_settings.ftpAccount;
    m_ftp.routines().FtpUploadFile(m_state.terminalAddress, account.user, account.password, FlashDirectory(),
                                   file.remoteName, LocalPath(file.localName), false);
}

void CUpgradeFlow::tmrFiveSecDelay_Timer()
{
    Trace(QStringLiteral("tmrFiveSecDelay_Timer"));
    m_timers.Stop(TMR_FIVE_SEC_DELAY);
    if (m_state.manualReset) {
        // Closed before the box opens, so quitting from there cannot turn the entry into
        // "interrupted".
        CloseUpgradeRecord(QStringLiteral("not verified"),
                           QStringLiteral("The terminal is power-cycled by the operator; its versions are not read "
                                          "back."));
        m_shell.ShowMessage(SuccessText() + QStringLiteral("Please turn OFF/ON the terminal.") +
                                QStringLiteral("\r\n") + SwUpdateText() + CheckDiskNote(m_state),
                            MessageIcon::Information);
        m_shell.EndProgram();
        return;
    }
    // The reset goes on in OnResetCommandSent, then ResetWaitOver, then OnVersionsReadBack.
    ResetEET();
}

void CUpgradeFlow::ResetEET()
{
    Trace(QStringLiteral("ResetEET"));
    m_zing.Close();
    m_shell.SetBusy(true);
    m_shell.EnableControls(false);
    m_state.zingCommand = ZingCommand::Reset;
    m_zing.Connect(m_state.terminalAddress);
}

void CUpgradeFlow::OnResetCommandSent()
{
    m_shell.SetStatus(QStringLiteral("Resetting terminal..."));
    // The terminal needs a moment before it starts over.
    m_timers.Start(TMR_RESET_WAIT, kResetWaitMs);
}

void CUpgradeFlow::ResetWaitOver()
{
    m_timers.Stop(TMR_RESET_WAIT);
    m_shell.SetStatus(QStringLiteral("Reset done."));
    m_shell.LogMsg(kLogTrace, QStringLiteral("[ RESET ] : Reset done."));
    // The terminal is asked again once it is back: the box tells whether it
    // runs what was uploaded.
    m_shell.SetStatus(QStringLiteral("Reset done. Reading the versions again..."));
    // The callback uses this object; the check is a member, and Shutdown stops it.
    m_versionCheck->Start(m_state.terminalAddress,
                          [this](const VersionReadBack& readBack) { OnVersionsReadBack(readBack); });
}

void CUpgradeFlow::OnVersionsReadBack(const VersionReadBack& readBack)
{
    const VerificationResult result = VerifyAgainstPlan(m_plan, readBack);
    // Versions that differ or could not be read are logged as an error, although the upload itself
    // went through.
    m_shell.LogMsg(result.verified ? kLogTrace : kLogError, QStringLiteral("[ VERIFY ] : ") + result.text);
    // Without an answer the reported versions are just the unknown defaults and would wipe out the
    // ones on display.
    if (readBack.answered) {
        for (int index : {kComponentSys, kComponentCm, kComponentIb, kComponentAde})
            m_shell.SetCurrentVersion(index, readBack.reported[index]);
    }
    m_shell.SetStatus(result.verified ? QStringLiteral("Reset done. Versions verified.")
                                      : QStringLiteral("Reset done. Versions not verified."));
    // Set before the OIU branch, so a success box shown after the OIU's restart can carry it
    // through MessageOpening.
    m_verificationNote = QStringLiteral("\r\n\r\n") + result.text;
    // Closed before the OIU restarts: a failure there no longer changes what was recorded for the
    // terminal.
    CloseUpgradeRecord(result.verified ? QStringLiteral("verified") : QStringLiteral("not verified"), result.text);
    if (m_state.oiuUpdatePending && m_oiu) {
        m_oiu->ConnectOiu(OiuMode::Restart);
        return;
    }
    m_shell.ShowMessage(SuccessText() + SwUpdateText() + CheckDiskNote(m_state), MessageIcon::Information);
    m_shell.EndProgram();
}

// ---- Tools menu

void CUpgradeFlow::DeleteModemSetting()
{
    Trace(QStringLiteral("cmdDeleteModemSetting_Click"));
    DeleteTerminalFiles({QStringLiteral("config.chk"), QStringLiteral("config_bk.txt"), QStringLiteral("config_bk.chk"),
                         QStringLiteral("config.txt")});
}

void CUpgradeFlow::DeleteUpdateLog()
{
    Trace(QStringLiteral("cmdDeleteUpdateLog_Click"));
    DeleteTerminalFiles({QStringLiteral("sw_rel.txt")});
}

// Does nothing while another operation runs. The address is the one stored by the last version
// retrieval, not the current text of the field.
void CUpgradeFlow::DeleteTerminalFiles(const QStringList& names)
{
    if (IsOperationRunning() || names.isEmpty())
        return;
    const FtpAccount& account = m_settings.ftpAccount;
    // The files lie in the flash directory itself.
    const QString directory = FlashDirectory() + QStringLiteral("/");
    for (const QString& name : names)
        m_ftp.routines().DeleteFtpFile(m_state.terminalAddress, account.user, account.password, directory, name);
    if (!m_state.deleteFailed)
        m_shell.ShowMessage(QStringLiteral("Delete Successful. "), MessageIcon::Information);
}

void CUpgradeFlow::Shutdown()
{
    Trace(QStringLiteral("Form_Unload"));
    // Comes first so that a queued Wake or AfterCheckDisk finds nothing to continue.
    m_wait = Wait::None;
    m_versionCheck->Stop();
    // Takes effect only while a record is still open, that is, between the confirmed plan and its
    // first result.
    CloseUpgradeRecord(QStringLiteral("interrupted"), QStringLiteral("The upgrader was closed during the upgrade."));
    m_zing.Close();
    for (int id : std::initializer_list<int>{TMR_CONNECT, TMR_RESPONSE, TMR_FIVE_SEC_DELAY, TMR_FTP_REQ, TMR_RESET_WAIT,
                                             TMR_OIU_LOGIN})
        m_timers.Stop(id);
    m_ftp.Cancel();
}

// ---- the window's calls, watched on the way

void CUpgradeFlow::BusyChanged(bool on)
{
    // Stored before the wake is scheduled, because Wake reads it.
    m_busy = on;
    if (!on && m_wait == Wait::VersionRetrieval)
        ScheduleWake();
}

void CUpgradeFlow::LampChanged(bool ok)
{
    m_state.lastResultOk = ok;
    if (ok)
        return;
    // The lamp going off is the common sign of failure for the stages, so the record is closed
    // here and not in each of them.
    CloseUpgradeRecord(QStringLiteral("failed"), QStringLiteral("The upgrade stopped on a failure; see the log."));
    // The OIU could not be asked: unreachable (and the operator says it is
    // there) or its FTP service did not answer.
    if (m_oiuContact == OiuContact::QuestionAsked ||
        (m_oiuContact == OiuContact::ReadingVersion && m_state.downloadConnectFailed))
        EndOiuContact();
}

void CUpgradeFlow::VersionShown(int index, const QString& version)
{
    // An index out of range is ignored. Versions sent to the window are stored here too, which
    // keeps m_versions.current in step with the display.
    if (index >= 0 && index < kComponentCount)
        m_versions.current[index] = version;
}

QString CUpgradeFlow::MessageOpening(const QString& text)
{
    // Each opening is matched by one BoxClosed; a missing pair would leave the depth above 0 and
    // hold back the wake.
    ++m_modalDepth;
    // This upgrade's success box, wherever it is shown from, says what the
    // read-back found.
    if (!m_verificationNote.isEmpty() && text == SuccessText() + SwUpdateText())
        return text + m_verificationNote;
    return text;
}

void CUpgradeFlow::QuestionOpening()
{
    // Remembers that the question came up during the OIU's version reading: if the lamp then goes
    // off, LampChanged ends the contact.
    if (m_oiuContact == OiuContact::ReadingVersion)
        m_oiuContact = OiuContact::QuestionAsked;
    ++m_modalDepth;
}

void CUpgradeFlow::BoxClosed()
{
    --m_modalDepth;
    // Only the closing of the outermost box posts the postponed wake.
    if (m_modalDepth == 0 && m_wakeAfterModal) {
        m_wakeAfterModal = false;
        ScheduleWake();
    }
}

void CUpgradeFlow::ProgramEnding()
{
    // A Wake or AfterCheckDisk still in the queue then returns without doing anything.
    m_wait = Wait::None;
}

void CUpgradeFlow::OiuAddressShown(bool show)
{
    // Hiding the OIU address is taken as the end of the contact, whatever its result.
    if (!show && m_oiuContact != OiuContact::None)
        EndOiuContact();
}

void CUpgradeFlow::EndOiuContact()
{
    m_oiuContact = OiuContact::None;
    // The busy state and the OIU contact can end in either order; the later of the two schedules
    // the wake.
    if (!m_busy && m_wait == Wait::VersionRetrieval)
        ScheduleWake();
}
