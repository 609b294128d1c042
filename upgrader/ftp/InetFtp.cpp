#include "ftp/InetFtp.h"

#include "core/BlockingRoutine.h"
#include "core/OneShotTimers.h"
#include "core/TimerIds.h"
#include "core/UpgraderShell.h"
#include "core/UpgraderState.h"
#include "ftp/FlashCleanup.h"
#include "ftp/FtpEasy.h"
#include "ftp/FtpErrors.h"
#include "ftp/FtpFlow.h"
#include "ftp/FtpUrl.h"

#include <QDir>
#include <QFile>

namespace {
// States of the control, as the hidden list shows them.
enum FtpState {
    kStateRequesting = 5,
    kStateDisconnecting = 9,
    kStateDisconnected = 10,
    kStateError = 11,
    kStateComplete = 12,
};

const QString kTerminalDirectory = QStringLiteral("/tffs0");
const QString kVersionCopy = QStringLiteral("version_current.txt");
const QString kImageCopy = QStringLiteral("image.txt");

QString checkNetworkText()
{
    return QStringLiteral("Check the network connection on your PC or\r\nIP address of terminal. If IP address is "
                          "incorrect,\r\nset correct IP address to the text box and then\r\nretry [Tool]-[Get System "
                          "Version] in Darudiza menu.\r\nIf error repeats, close and restart Darudiza\r\nor restart "
                          "terminal.");
}

QString suddenlyClosedText()
{
    return QStringLiteral("Connection was suddenly closed.") + QStringLiteral("\r\n") + QStringLiteral("\r\n") +
           checkNetworkText();
}
} // namespace

QString CInetFtp::FtpCannotConnectText()
{
    return QStringLiteral("Cannot connect to the terminal's FTP server (the terminal answers on its command link).") +
           QStringLiteral("\r\n") + QStringLiteral("\r\n") + checkNetworkText();
}

CInetFtp::CInetFtp(IUpgraderShell& shell, UpgraderState& state, IOneShotTimers& timers, IFtpFlow& flow, QObject* parent)
    : QObject(parent), m_shell(shell), m_state(state), m_timers(timers), m_flow(flow),
      m_routines(shell, state, m_driver, *this), m_localDirectory(QDir::currentPath())
{
}

CInetFtp::~CInetFtp()
{
    Cancel();
}

void CInetFtp::setPort(quint16 port)
{
    m_port = port;
    m_routines.setPort(port);
}

void CInetFtp::setRequestTimeoutSec(int seconds)
{
    m_requestTimeoutSec = seconds;
    m_routines.setResponseTimeoutSec(seconds);
}

QString CInetFtp::localPath(const QString& name) const
{
    return QDir(m_localDirectory).filePath(name);
}

void CInetFtp::GetCurrentVersions()
{
    m_shell.LogMsg(kLogTrace, QStringLiteral("[ function call ] : Calling GetCurrentVersions()"));
    QFile::remove(localPath(kVersionCopy));
    m_state.ftpStep = FtpStep::GetVersionFile;
    m_state.ftpEnded = false;
    m_timers.Start(TMR_FTP_REQ, kFtpRequestMs);
    if (!startRequest(m_state.ftpStep, m_routines.transferMode()))
        m_shell.LogMsg(kLogError,
                       QStringLiteral("[ ERROR ] : Error occurred in GetCurrentVersions(): error info = invalid "
                                      "terminal address ") +
                           m_state.terminalAddress);
}

void CInetFtp::StartImageStep()
{
    m_shell.SetStatus(QStringLiteral("Downloading image ver file to PC..."));
    m_state.ftpEnded = false;
    m_timers.Start(TMR_FTP_REQ, kFtpRequestMs);
    goToStep(FtpStep::GetImageFile);
}

void CInetFtp::goToStep(FtpStep step)
{
    m_state.ftpStep = step;
    Execute(step);
}

void CInetFtp::Execute(FtpStep step)
{
    if (step == FtpStep::Close) {
        // The connection of every step closes with it; what is left to end
        // is a request still running.
        Cancel();
        QMetaObject::invokeMethod(
            this,
            [this] {
                addState(kStateDisconnecting);
                addState(kStateDisconnected);
                onDisconnected();
                addState(kStateComplete);
                onCompleted();
            },
            Qt::QueuedConnection);
        return;
    }
    startRequest(step, m_routines.transferMode());
}

bool CInetFtp::startRequest(FtpStep step, FtpTransferMode mode, bool firstTry)
{
    Cancel();
    QString path;
    switch (step) {
    case FtpStep::GetVersionFile:
        path = kTerminalDirectory + QStringLiteral("/version.txt");
        break;
    case FtpStep::GetImageFile:
        path = QStringLiteral("image.txt"); // in the account's start directory
        break;
    case FtpStep::ChangeDirectory:
        // One CWD to the whole path, never by way of "/".
        path = QString();
        break;
    case FtpStep::List:
        path = m_directory;
        break;
    default:
        return false;
    }
    const auto url = FtpUrl(m_state.terminalAddress, m_port, path);
    if (!url)
        return false;
    m_request = std::make_unique<CFtpEasy>(*url, m_account, m_requestTimeoutSec);
    if (!m_request->valid())
        return false;
    m_received.clear();
    auto collect = [this](const char* data, size_t size) {
        m_received.append(data, static_cast<qsizetype>(size));
        return true;
    };
    m_request->setTransferMode(mode);
    if (step == FtpStep::ChangeDirectory) {
        m_request->setNoTransfer();
        m_request->setCommands({QByteArrayLiteral("CWD ") + (kTerminalDirectory + QStringLiteral("/bin")).toUtf8()});
    } else if (step == FtpStep::List)
        m_request->setNameListing(collect);
    else
        m_request->setDownload(collect);

    addState(kStateRequesting);
    return m_driver.Start(m_request->handle(), [this, step, mode, firstTry](CURLcode result) {
        onRequestDone(step, mode, firstTry, result);
    });
}

void CInetFtp::Cancel()
{
    if (m_request)
        m_driver.Cancel(m_request->handle());
}

void CInetFtp::onRequestDone(FtpStep step, FtpTransferMode mode, bool firstTry, CURLcode result)
{
    // Kept alive until the handlers below have run (they may start the next).
    const std::unique_ptr<CFtpEasy> request = std::move(m_request);
    if (firstTry && IsRefusedDataConnection(result, request->loggedIn(), request->refusalCode()) &&
        startRequest(step, m_routines.FallBackFrom(mode), false))
        return;
    if (result == CURLE_OK) {
        m_routines.KeepWorkingMode(mode);
        if (step == FtpStep::GetVersionFile || step == FtpStep::GetImageFile) {
            const QString name = step == FtpStep::GetVersionFile ? kVersionCopy : kImageCopy;
            QFile local(localPath(name));
            if (!local.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                local.write(m_received) != m_received.size()) {
                addState(kStateError);
                onError(CURLE_WRITE_ERROR, QStringLiteral("cannot write ") + local.fileName());
                return;
            }
        }
        if (step == FtpStep::ChangeDirectory)
            m_directory = kTerminalDirectory + QStringLiteral("/bin/");
        if (step == FtpStep::List)
            m_lastListing = m_received;
        addState(kStateComplete);
        onCompleted();
        return;
    }
    const long osErrno = [&] {
        long value = 0;
        curl_easy_getinfo(request->handle(), CURLINFO_OS_ERRNO, &value);
        return value;
    }();
    const FtpControlFailure failure = ClassifyControlFailure(result, osErrno);
    if (failure.disconnected) {
        addState(kStateDisconnected);
        onDisconnected();
        return;
    }
    // A refused command is best told by the server's own reply.
    const QString text = failure.code == kFtpRefused && request->refusalCode() != 0 ? request->refusalText()
                                                                                    : request->errorText(result);
    addState(kStateError);
    onError(failure.code, text);
}

void CInetFtp::addState(int state)
{
    switch (state) {
    case 0:
        m_shell.AddLogBox(QStringLiteral("No state"));
        break;
    case 1:
        m_shell.AddLogBox(QStringLiteral("Resolving Host..."));
        break;
    case 2:
        m_shell.AddLogBox(QStringLiteral("Host Resolved"));
        break;
    case 3:
        m_shell.AddLogBox(QStringLiteral("Connecting..."));
        break;
    case 4:
        m_shell.AddLogBox(QStringLiteral("Connected"));
        break;
    case kStateRequesting:
        m_shell.AddLogBox(QStringLiteral("Requesting command= ") + QString::number(FtpStepNumber(m_state.ftpStep)) +
                          QStringLiteral("..."));
        break;
    case 6:
        m_shell.AddLogBox(QStringLiteral("Sent request"));
        break;
    case 7:
        m_shell.AddLogBox(QStringLiteral("ReceivingResponse from command= ") +
                          QString::number(FtpStepNumber(m_state.ftpStep)));
        break;
    case 8:
        m_shell.AddLogBox(QStringLiteral("Received response"));
        break;
    case kStateDisconnecting:
        m_shell.AddLogBox(QStringLiteral("Disconnecting..."));
        break;
    case kStateDisconnected:
        m_shell.AddLogBox(QStringLiteral("Disconneced"));
        break;
    case kStateError:
        m_shell.AddLogBox(QStringLiteral("Error"));
        break;
    case kStateComplete:
        m_shell.AddLogBox(QStringLiteral("Command Complete"));
        break;
    default:
        break;
    }
}

void CInetFtp::onCompleted()
{
    m_timers.Stop(TMR_FTP_REQ);
    switch (m_state.ftpStep) {
    case FtpStep::GetVersionFile:
        m_shell.LogMsg(kLogTrace, QStringLiteral("[ FTP Command Complete ] : Get version.txt file successfully"));
        m_state.versionFileFound = true;
        m_shell.SetStatus(QStringLiteral("System version was retrieved!"));
        m_flow.VersionFileFetched(localPath(kVersionCopy));
        break;
    case FtpStep::GetImageFile:
        m_shell.LogMsg(kLogTrace, QStringLiteral("[ FTP Command Complete ] : Get image.txt file successfully"));
        m_state.imageFileFound = true;
        m_imageName = m_flow.ReadImageFile(localPath(kImageCopy));
        m_shell.SetStatus(QStringLiteral("Searching vude*.bin lists"));
        goToStep(FtpStep::ChangeDirectory);
        break;
    case FtpStep::ChangeDirectory:
        m_shell.LogMsg(kLogTrace, QStringLiteral("[ FTP Command Complete ] : Change Directory to bin folder"));
        m_shell.SetStatus(QStringLiteral("Retriving bescylan.bin lists"));
        goToStep(FtpStep::List);
        break;
    case FtpStep::List:
        m_shell.LogMsg(kLogTrace, QStringLiteral("[ FTP Command Complete ] : Lists of files retrieved"));
        listAndCleanUp(m_lastListing);
        m_flow.PutNewFilesToEet();
        break;
    default:
        m_state.ftpEnded = true;
        m_shell.SetBusy(false);
        m_shell.ShowMessage(QStringLiteral("Upgrade failed.  Click OK and close the upgrader.  ") +
                                QStringLiteral("Check connection before retrying upgrade.  Darudiza FTP state = ") +
                                QString::number(FtpStepNumber(m_state.ftpStep)),
                            MessageIcon::Warning);
        m_shell.SetStatus(QString());
        break;
    }
}

void CInetFtp::listAndCleanUp(const QByteArray& listing)
{
    if (listing.isEmpty())
        m_shell.ShowMessage(QStringLiteral("Missing bescylan.bin file on terminal!!!"), MessageIcon::Information);
    m_shell.SetStatus(QStringLiteral("Cleaning Up Flash Memory..."));
    const FlashCleanupPlan plan = PlanFlashCleanup(QString::fromLatin1(listing), m_imageName, m_state.imageFileFound);
    m_flashFileList = plan.flashFileList;
    if (plan.imageNameRefused)
        m_shell.LogMsg(kLogError, QStringLiteral("[ ERROR ] : image.txt names no usable image, no CM image deleted"));
    // A file that cannot be deleted does not stop the upgrade.
    for (const QString& entry : plan.toDelete)
        m_routines.DeleteFtpFile(m_state.terminalAddress, m_account.user, m_account.password, kTerminalDirectory,
                                 entry);
}

void CInetFtp::resetVersionTag()
{
    m_state.cmVersionTag = QStringLiteral("0_0_0_0");
}

void CInetFtp::onError(int code, const QString& text)
{
    if (code != kFtpRefused)
        m_shell.LogMsg(kLogError, QStringLiteral("[ FTP ERROR ] : FTP error occurred. error info = ") + text +
                                      QStringLiteral(", error code = ") + QString::number(code));
    m_timers.Stop(TMR_FTP_REQ);
    if (m_state.ftpEnded)
        return;

    const QString unexpected = QStringLiteral("[ FTP ERROR ] : unexpected FTP error occurred. error info = ") + text +
                               QStringLiteral(", error code = ") + QString::number(code);
    switch (code) {
    case kFtpTimeout:
        m_state.ftpEnded = true;
        Cancel();
        m_shell.SetBusy(false);
        m_shell.SetStatus(QStringLiteral("FTP Timeout. Checking connection....."));
        resetVersionTag();
        m_state.ftpTimedOut = true;
        m_flow.RunVersionRetrieval();
        break;
    case kFtpRefused:
        switch (m_state.ftpStep) {
        case FtpStep::GetVersionFile:
            m_shell.LogMsg(kLogTrace,
                           QStringLiteral("[ FTP Command Complete ] : version.txt file not exists in flash memory."));
            m_shell.SetStatus(QStringLiteral("Version file does not exists on terminal"));
            m_state.versionFileFound = false;
            m_flow.VersionFileMissing();
            break;
        case FtpStep::GetImageFile:
            m_shell.LogMsg(kLogTrace, QStringLiteral("[ FTP Command Complete ] : image.txt file not exists in flash "
                                                     "memory, default name to skylan.bin"));
            m_shell.SetStatus(QStringLiteral("Image ver file does not exists on terminal, use default software"));
            m_state.imageFileFound = false;
            goToStep(FtpStep::ChangeDirectory);
            m_shell.SetStatus(QStringLiteral("Searching skylan.bin lists"));
            break;
        case FtpStep::List:
            m_shell.LogMsg(kLogError, unexpected);
            m_flow.PutNewFilesToEet();
            break;
        default:
            m_shell.LogMsg(kLogError, unexpected);
            m_state.ftpEnded = true;
            m_shell.SetBusy(false);
            m_shell.ShowMessage(QStringLiteral("An unexpected FTP error occurred. Operation cancelled.") +
                                    QStringLiteral("\r\n") + QStringLiteral("\r\n") + QStringLiteral("Error Code:  ") +
                                    QString::number(code) + QStringLiteral(" : ") + text,
                                MessageIcon::Warning);
            m_shell.SetStatusLed(false);
            m_shell.EnableControls(true);
            m_shell.SetStatus(QStringLiteral("Connection failed."));
            break;
        }
        break;
    case kFtpLoginRefused:
        m_state.ftpEnded = true;
        m_shell.SetBusy(false);
        m_shell.ShowMessage(QStringLiteral("Incorrect Username or Password!"), MessageIcon::Warning);
        m_shell.SetStatus(QString());
        // The lamp keeps its colour, but the operator can go on: correct the
        // account in the settings file, or try again.
        m_shell.EnableControls(true);
        break;
    case kFtpCannotConnect:
        m_state.ftpEnded = true;
        Cancel();
        m_shell.SetBusy(false);
        m_shell.SetStatusLed(false);
        m_shell.EnableControls(true);
        // The command link has just answered: it is FTP that is down.
        m_shell.ShowMessage(FtpCannotConnectText(), MessageIcon::Warning);
        m_shell.SetStatus(QStringLiteral("Connection failed."));
        resetVersionTag();
        break;
    case kFtpConnectionReset:
        m_shell.SetBusy(false);
        m_shell.SetStatusLed(false);
        m_shell.EnableControls(true);
        m_shell.ShowMessage(suddenlyClosedText(), MessageIcon::Warning);
        m_shell.SetStatus(QStringLiteral("Connection failed."));
        goToStep(FtpStep::Close);
        m_state.uploadFailed = true;
        break;
    default:
        m_shell.LogMsg(kLogError, QStringLiteral("[ FTP ERROR ] : unexpected FTP error occurred"));
        m_state.ftpEnded = true;
        m_shell.SetBusy(false);
        m_shell.ShowMessage(QStringLiteral("An unexpected FTP error occurred.") + QStringLiteral("\r\n") +
                                QStringLiteral("Operation cancelled.") + QStringLiteral("\r\n") +
                                QStringLiteral("\r\n") + QStringLiteral("Error Code:  ") + QString::number(code) +
                                QStringLiteral(" : ") + text,
                            MessageIcon::Warning);
        m_shell.SetStatus(QString());
        Cancel();
        resetVersionTag();
        break;
    }
}

void CInetFtp::onDisconnected()
{
    m_timers.Stop(TMR_FTP_REQ);
    m_state.ftpEnded = true;
    m_shell.SetBusy(false);
    m_shell.EnableControls(true);
    if (m_state.ftpStep == FtpStep::Close)
        return;
    m_shell.ShowMessage(suddenlyClosedText(), MessageIcon::Warning);
    m_shell.SetStatus(QStringLiteral("Connection failed."));
    m_shell.SetStatusLed(false);
    m_shell.LogMsg(kLogError, QStringLiteral("[ FTP ERROR ] : Connection was suddenly closed. FTP command = ") +
                                  QString::number(FtpStepNumber(m_state.ftpStep)));
}

void CInetFtp::OnFtpRequestTimer()
{
    m_state.ftpEnded = true;
    m_timers.Stop(TMR_FTP_REQ);
    Cancel();
    m_shell.SetBusy(false);
    m_shell.EnableControls(false);
    m_shell.SetStatus(QStringLiteral("Timer expired. Checking connection...."));
    m_state.ftpTimedOut = true;
    resetVersionTag();
    m_flow.RunVersionRetrieval();
}

void CInetFtp::OccureError(const QString& text)
{
    m_shell.SetStatusLed(false);
    m_shell.SetBusy(false);
    m_shell.EnableControls(true);
    m_shell.SetProgressValue(0);
    m_shell.ShowMessage(text + QStringLiteral("\r\n") + QStringLiteral("\r\n") + checkNetworkText(),
                        MessageIcon::Warning);
    m_shell.SetStatus(text);
    goToStep(FtpStep::Close);
    BlockingRoutine::LetQueuedEventsRun();
}
