#include "oiu/OiuUnit.h"

#include "core/BlockingRoutine.h"
#include "core/OneShotTimers.h"
#include "core/TimerIds.h"
#include "core/UpgraderShell.h"
#include "core/UpgraderState.h"
#include "oiu/OiuImageFile.h"
#include "package/ComponentVersions.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>

namespace {
const QString kOiuImageFile = QStringLiteral("/home/image.txt");
const QString kLocalOiuImageCopy = QStringLiteral("image_oiu.txt");
const QString kLocalImageFile = QStringLiteral("image.txt");
const QString kOiuHome = QStringLiteral("/home/");
const QString kVersionRetrieved = QStringLiteral("System version was retrieved!");
const QString kImageFileMissing = QStringLiteral("Image ver file of OIU does not exists on terminal");

QString SuccessText()
{
    return QStringLiteral("Upload Successful, exiting Skylan Darudiza. ") + QStringLiteral("\r\n");
}

QString SwUpdateText()
{
    return QStringLiteral("\r\nHandset indicates \"SW UPDATE\" during updating.\r\nPlease wait and not power-off "
                          "terminal during indicating \"SW UPDATE\".\r\nWhen upgrading is completed, terminal is "
                          "rebooted automatically.\r\nThe new versions can be checked from Handset menu "
                          "\r\n<1>Status-<5>Unit Info-<2>Mainte No.");
}

QString CannotConnectToOiuText()
{
    return QStringLiteral("Cannot connect to OIU.") + QStringLiteral("\r\n") + QStringLiteral("\r\n") +
           QStringLiteral("Check the network connection on your PC or\r\nOIU IP address of terminal. If OIU IP address "
                          "is incorrect,\r\nset correct OIU IP address to the text box and then\r\nretry "
                          "[Tool]-[Get System Version] in Darudiza menu.\r\nIf error repeats, close and restart "
                          "Darudiza\r\nor restart terminal.");
}
} // namespace

COiuUnit::COiuUnit(IOneShotTimers& timers, IUpgraderShell& shell, IOiuShell& oiuShell, UpgraderState& state,
                   CCurlMultiDriver& driver, IFtpFailureSink& failures, OiuUnitSettings settings, QObject* parent)
    : QObject(parent), m_timers(timers), m_shell(shell), m_oiuShell(oiuShell), m_state(state),
      m_settings(std::move(settings)), m_failures(failures), m_ftp(shell, state, driver, failures),
      m_socket(new QTcpSocket(this)), m_dialogue(m_account.user.toLatin1(), m_account.password.toLatin1()),
      m_currentVersion(UnknownVersion())
{
    m_ftp.setPort(m_settings.ftpPort);
    connect(m_socket, &QTcpSocket::connected, this, &COiuUnit::sckOIU_Connect);
    connect(m_socket, &QTcpSocket::readyRead, this, &COiuUnit::sckOIU_DataArrival);
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        if (!m_closingOurselves)
            sckOIU_Close();
    });
    connect(m_socket, &QTcpSocket::errorOccurred, this, &COiuUnit::sckOIU_Error);
}

COiuUnit::~COiuUnit()
{
    m_socket->disconnect(this);
    m_socket->abort();
}

void COiuUnit::setAccount(const OiuAccount& account)
{
    m_account = account;
    m_dialogue = COiuTelnetDialogue(account.user.toLatin1(), account.password.toLatin1());
}

QString COiuUnit::localPath(const QString& name) const
{
    return m_settings.localDirectory.isEmpty() ? name : QDir(m_settings.localDirectory).filePath(name);
}

void COiuUnit::Trace(const QString& text)
{
    m_shell.LogMsg(kLogTrace, text);
}

void COiuUnit::CloseSocket()
{
    m_closingOurselves = true;
    m_socket->abort();
    m_closingOurselves = false;
}

QString COiuUnit::OiuHost() const
{
    return m_oiuShell.OiuAddressText().trimmed();
}

void COiuUnit::SetCurrentVersion(const QString& version)
{
    m_currentVersion = version;
    m_shell.SetCurrentVersion(kComponentOiu, version);
}

void COiuUnit::ConnectOiu(OiuMode mode)
{
    Trace(QStringLiteral("[ function call ] : Calling ConnectOiu()"));
    m_oiuMode = mode;
    m_oiuShell.ShowOiuAddress(true);
    m_shell.SetStatus(QStringLiteral("Connecting to OIU..."));
    BlockingRoutine::LetQueuedEventsRun();

    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        CloseSocket();
    m_host = OiuHost();
    m_timers.Stop(TMR_OIU_LOGIN);
    m_timers.Start(TMR_CONNECT_OIU, kConnectOiuMs);
    m_dialogue.Reset();
    m_socket->connectToHost(m_host, m_settings.telnetPort);
}

bool COiuUnit::OnTimer(int id)
{
    if (id == TMR_OIU_LOGIN) {
        EndFailedLogin(QStringLiteral("[ ERROR ] : OIU remote login did not end within %1 s (step %2)")
                           .arg(kOiuLoginMs / 1000)
                           .arg(m_dialogue.step()));
        return true;
    }
    if (id != TMR_CONNECT_OIU)
        return false;
    tmrConnectOIU_Timer();
    return true;
}

void COiuUnit::EndFailedLogin(const QString& error)
{
    m_timers.Stop(TMR_OIU_LOGIN);
    m_shell.LogMsg(kLogError, error);
    m_shell.LogMsg(kLogTrace, QStringLiteral("[ status ] : Terminal upgraded and reset; the OIU was not restarted"));
    CloseSocket();
    m_dialogue.Reset();
    m_shell.SetBusy(false);
    m_shell.SetStatusLed(false);
    m_shell.EnableControls(true);
    m_shell.ShowMessage(CannotConnectToOiuText(), MessageIcon::Warning);
    m_shell.SetStatus(QStringLiteral("OIU not restarted: terminal upgraded and reset."));
}

void COiuUnit::sckOIU_Connect()
{
    Trace(QStringLiteral("[ function call ] : Calling sckOIU_Connect()"));
    m_oiuShell.WriteOiuAddressSetting(m_host);
    Trace(QStringLiteral("[ status ] : OIU IP address = ") + m_host);
    m_timers.Stop(TMR_CONNECT_OIU);

    if (m_oiuMode == OiuMode::Restart) {
        m_timers.Start(TMR_OIU_LOGIN, kOiuLoginMs);
        m_shell.SetStatus(QStringLiteral("Resetting OIU..."));
        return; // the dialogue runs on data arrival
    }
    CloseSocket();
    m_shell.SetStatus(QStringLiteral("Downloading image ver file of OIU to PC..."));
    ReadOiuVersion();
    if (m_state.downloadConnectFailed)
        return;
    m_shell.SetBusy(false);
    m_shell.EnableControls(true);
    m_shell.SetStatusLed(true);
    m_state.oiuUpdatePending = true;
    m_oiuShell.ShowOiuAddress(false);
}

void COiuUnit::ReadOiuVersion()
{
    const QString local = localPath(kLocalOiuImageCopy);
    QFile::remove(local);
    m_oiuImageFound = false;
    m_imageName.clear();
    SetCurrentVersion(UnknownVersion());
    // The results of an earlier download must not decide this one.
    m_state.downloadFailed = false;
    m_state.downloadConnectFailed = false;

    m_ftp.FtpDownloadFile(m_host, m_account.user, m_account.password, kOiuImageFile, local);
    BlockingRoutine::LetQueuedEventsRun();
    if (m_state.downloadFailed) {
        m_shell.SetStatus(kImageFileMissing);
        return;
    }

    QFile file(local);
    const QString name = file.open(QIODevice::ReadOnly) ? OiuImageNameFromFile(file.readAll()) : QString();
    if (!IsUsableOiuImageName(name)) {
        // The name goes into a path on the OIU: one that could leave /home is
        // not taken, and the OIU counts as having no image file.
        m_shell.LogMsg(kLogError, QStringLiteral("[ ERROR ] : OIU image file names no usable package, ignored"));
        m_shell.SetStatus(kImageFileMissing);
        return;
    }
    m_oiuImageFound = true;
    m_imageName = name;
    SetCurrentVersion(OiuVersionOfImageName(name));
    m_shell.SetStatus(kVersionRetrieved);
}

void COiuUnit::tmrConnectOIU_Timer()
{
    Trace(QStringLiteral("[ function call ] : Calling tmrConnectOIU_Timer()"));
    CloseSocket();
    m_timers.Stop(TMR_CONNECT_OIU);
    if (m_oiuShell.AskYesNo(QStringLiteral("Is your terminal connected with MERA-L1 OIU?"))) {
        m_shell.SetBusy(false);
        m_shell.SetStatusLed(false);
        m_shell.EnableControls(true);
        m_shell.ShowMessage(CannotConnectToOiuText(), MessageIcon::Warning);
        m_shell.SetStatus(QStringLiteral("Connection of OIU failed."));
        return; // the OIU address stays shown for the operator to correct
    }
    m_state.oiuExpected = false;
    m_shell.SetStatus(kVersionRetrieved);
    m_shell.SetBusy(false);
    m_shell.EnableControls(true);
    m_shell.SetStatusLed(true);
    m_oiuShell.ShowOiuAddress(false);
}

void COiuUnit::sckOIU_DataArrival()
{
    Trace(QStringLiteral("[ function call ] : Calling sckOIU_DataArrival()"));
    const QByteArray received = m_socket->readAll();
    if (m_oiuMode != OiuMode::Restart)
        return;
    m_timers.Stop(TMR_RESPONSE);
    const COiuTelnetDialogue::Action action = m_dialogue.OnDataArrival(received);
    if (!action.send.isEmpty()) {
        m_socket->write(action.send);
        m_socket->flush();
    }
    if (action.loginRefused) {
        EndFailedLogin(QStringLiteral("[ ERROR ] : OIU refused the login"));
        return;
    }
    if (!action.finished)
        return;
    m_timers.Stop(TMR_OIU_LOGIN);
    m_oiuShell.ShowOiuAddress(false);
    m_shell.ShowMessage(SuccessText() + SwUpdateText() + CheckDiskNote(m_state), MessageIcon::Information);
    m_shell.EndProgram();
}

void COiuUnit::sckOIU_Close()
{
    Trace(QStringLiteral("[ function call ] : Calling sckOIU_Close()"));
}

void COiuUnit::sckOIU_Error(QAbstractSocket::SocketError error)
{
    if (m_closingOurselves)
        return;
    Q_UNUSED(error);
    Trace(QStringLiteral("[ function call ] : Calling sckOIU_Error() ") + m_socket->errorString());
}

void COiuUnit::UpdateOIUSoftware()
{
    Trace(QStringLiteral("[ function call ] : Calling UpdateOIUSoftware()"));
    m_oiuShell.ShowOiuAddress(true);
    const QString host = OiuHost();
    if (m_currentVersion != m_package.newVersion || m_state.bootromMode) {
        // The old package goes last: until the new one and the image file
        // naming it are both on the OIU, the image file names a package that
        // is there.
        const QString oldPackage = m_oiuImageFound ? m_imageName : DefaultOiuImageName();
        m_shell.SetStatus(QStringLiteral("Uploading OIU file..."));
        if (!m_ftp.FtpUploadFile(host, m_account.user, m_account.password, kOiuHome, m_package.fileName,
                                 m_package.localPath, true)) {
            m_oiuShell.ShowOiuAddress(false);
            return;
        }
        m_shell.SetStatus(QStringLiteral("Uploading image ver file..."));
        const QString local = localPath(kLocalImageFile);
        QFile file(local);
        const QByteArray contents = m_package.fileName.toLatin1();
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) != contents.size()) {
            // A stale local copy must not go up in its place.
            m_shell.LogMsg(kLogError, QStringLiteral("[ ERROR ] : Error occurred in UpdateOIUSoftware() : cannot "
                                                     "write image.txt"));
            m_state.uploadFailed = true;
            m_failures.OccureError(QStringLiteral("Upload file failed."));
            m_oiuShell.ShowOiuAddress(false);
            return;
        }
        file.close();
        if (!m_ftp.FtpUploadFile(host, m_account.user, m_account.password, QStringLiteral("/home"),
                                 QStringLiteral("/image.txt"), local, false)) {
            m_oiuShell.ShowOiuAddress(false);
            return;
        }
        // The same name was just overwritten with the new package.
        if (oldPackage != m_package.fileName) {
            m_shell.SetStatus(QStringLiteral("Deleting OIU file..."));
            m_ftp.DeleteFtpFile(host, m_account.user, m_account.password, kOiuHome, oldPackage);
        }
    }
    m_oiuShell.ShowOiuAddress(false);
}
