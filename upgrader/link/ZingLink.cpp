#include "link/ZingLink.h"

#include "core/OneShotTimers.h"
#include "core/TimerIds.h"
#include "core/UpgraderShell.h"
#include "core/UpgraderState.h"

#include <QTcpSocket>

namespace {
const QString kUnknown = QStringLiteral("Unknown");
const QString kNoResponseForChkdsk = QStringLiteral("Noresponse for chkdsk");

QString CannotConnectText()
{
    return QStringLiteral("Cannot connect to terminal.") + QStringLiteral("\r\n") + QStringLiteral("\r\n") +
           CZingLink::CheckNetworkText();
}
} // namespace

QString CZingLink::CheckNetworkText()
{
    return QStringLiteral("Check the network connection on your PC or\r\nIP address of terminal. If IP address is "
                          "incorrect,\r\nset correct IP address to the text box and then\r\nretry [Tool]-[Get System "
                          "Version] in Darudiza menu.\r\nIf error repeats, close and restart Darudiza\r\nor restart "
                          "terminal.");
}

CZingLink::CZingLink(IOneShotTimers& timers, IUpgraderShell& shell, UpgraderState& state, IZingFlow& flow,
                     ZingLinkSettings settings, QObject* parent)
    : QObject(parent), m_timers(timers), m_shell(shell), m_state(state), m_flow(flow), m_settings(std::move(settings)),
      m_socket(new QTcpSocket(this))
{
    // A terminal that floods the link fills this much before reading pauses;
    // every read event drains it.
    m_socket->setReadBufferSize(4 * ZingFrames::kMaxReplyBytes);
    connect(m_socket, &QTcpSocket::connected, this, &CZingLink::sckZING_Connect);
    connect(m_socket, &QTcpSocket::readyRead, this, &CZingLink::sckZING_DataArrival);
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        if (!m_closingOurselves)
            sckZING_Close();
    });
    connect(m_socket, &QTcpSocket::errorOccurred, this, &CZingLink::sckZING_Error);
}

CZingLink::~CZingLink()
{
    m_socket->disconnect(this);
    m_socket->abort();
}

void CZingLink::Trace(const QString& text)
{
    m_shell.LogMsg(kLogTrace, text);
}

void CZingLink::CloseSocket()
{
    m_closingOurselves = true;
    m_socket->abort();
    m_closingOurselves = false;
    m_pending.clear();
}

void CZingLink::Close()
{
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        CloseSocket();
}

bool CZingLink::IsConnected() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

void CZingLink::Connect(const QString& host)
{
    Close();
    m_pending.clear();
    m_resetSent = false;
    m_remoteHost = host;
    m_timers.Start(TMR_CONNECT, kConnectMs);
    m_socket->connectToHost(host, m_settings.port);
}

void CZingLink::SendZINGCommand(int command)
{
    Trace(QStringLiteral("[ function call ] : Calling SendZINGCommand() command = %1").arg(command));
    m_socket->write(ZingFrames::CommandFrame(command));
    m_socket->flush();
    m_timers.Start(TMR_RESPONSE, kResponseMs);
}

bool CZingLink::OnTimer(int id)
{
    if (id == TMR_CONNECT)
        tmrConnect_Timer();
    else if (id == TMR_RESPONSE)
        tmrResponse_Timer();
    else
        return false;
    return true;
}

void CZingLink::sckZING_Connect()
{
    Trace(QStringLiteral("[ function call ] : Calling sckZING_Connect()"));
    m_timers.Stop(TMR_CONNECT);
    const ZingCommand command = m_state.zingCommand;
    SendZINGCommand(ZingCommandNumber(command));
    if (command == ZingCommand::Reset) {
        // The terminal restarts on this command: no reply comes.
        m_timers.Stop(TMR_RESPONSE);
        m_resetSent = true;
        m_flow.OnResetCommandSent();
    }
}

void CZingLink::sckZING_DataArrival()
{
    Trace(QStringLiteral("[ function call ] : Calling sckZING_DataArrival()"));
    const QByteArray bytes = m_socket->read(ZingFrames::kMaxReplyBytes);
    // What a reply brings beyond its sane size is dropped.
    m_socket->skip(m_socket->bytesAvailable());
    FeedReceived(bytes);
}

void CZingLink::FeedReceived(QByteArrayView bytes)
{
    const qsizetype room = ZingFrames::kMaxReplyBytes - m_pending.size();
    m_pending.append(bytes.first(qMin(room, bytes.size())));
    // Without its whole reply code a piece says nothing yet: it waits for the
    // next one, and the reply timer keeps running.
    if (m_pending.size() < ZingFrames::kReplyCodeSize)
        return;
    m_timers.Stop(TMR_RESPONSE);
    const ZingFrames::ZingReply reply = ZingFrames::ParseZingReply(m_pending);
    m_pending.clear();
    HandleReply(reply);
}

void CZingLink::HandleReply(const ZingFrames::ZingReply& reply)
{
    if (reply.code == ZingFrames::kReplyVersion) {
        HandleVersionReply(reply.payloadText);
    } else if (reply.code == ZingFrames::kReplyCheckDisk) {
        m_shell.SetBusy(false);
        if (m_state.zingCommand == ZingCommand::CheckDisk)
            m_flow.OnCheckDiskEnded();
    }
    // Any other code is not ours to answer.
}

void CZingLink::HandleVersionReply(const QByteArray& payloadText)
{
    const QString text = QString::fromLatin1(payloadText);
    m_state.bootromMode = ZingFrames::IsBootromText(text);
    const QString cmVersion = ZingFrames::CmVersionOf(text);
    m_shell.SetCurrentVersion(1, cmVersion);
    m_state.cmVersionTag = ZingFrames::VersionTag(cmVersion);

    // The address that answered (after a fallback, the factory address).
    const QString host = m_remoteHost;
    CloseSocket();
    m_state.terminalAddress = host;
    m_shell.SetTerminalAddressText(host);
    if (!m_state.bootromMode)
        m_flow.WriteAddressSetting(host);
    Trace(QStringLiteral("[ status ] : IP address = ") + host);
    m_flow.OnVersionReplyHandled();
}

void CZingLink::sckZING_Close()
{
    Trace(QStringLiteral("[ function call ] : Calling sckZING_Close()"));
    // After the reset command the terminal restarts and drops the connection:
    // that is the command working, not a lost connection.
    if (m_resetSent && m_state.zingCommand == ZingCommand::Reset)
        return;
    m_shell.ShowMessage(QStringLiteral("Terminal closed the connection. Connection lost."), MessageIcon::Critical,
                        QStringLiteral("Error"));
}

void CZingLink::sckZING_Error(QAbstractSocket::SocketError error)
{
    // The terminal's close has its own event.
    if (error == QAbstractSocket::RemoteHostClosedError)
        return;
    Trace(QStringLiteral("[ function call ] : Calling sckZING_Error() ") + m_socket->errorString());
}

void CZingLink::tmrConnect_Timer()
{
    Trace(QStringLiteral("[ function call ] : Calling tmrConnect_Timer()"));
    CloseSocket();
    m_timers.Stop(TMR_CONNECT);
    m_timers.Stop(TMR_RESPONSE);
    switch (m_state.zingCommand) {
    case ZingCommand::Version:
        if (m_remoteHost != m_settings.fallbackAddress)
            Connect(m_settings.fallbackAddress); // once, to the factory address
        else
            ConnectionFailed();
        break;
    case ZingCommand::Reset:
        m_shell.SetBusy(false);
        m_shell.SetStatusLed(false);
        m_shell.EnableControls(false);
        m_shell.ShowMessage(QStringLiteral("Unable to reset terminal.") + QStringLiteral("\r\n") +
                                QStringLiteral("\r\n") + QStringLiteral("Please power down and power up terminal."),
                            MessageIcon::Warning);
        m_shell.SetStatus(QString());
        m_shell.EndProgram();
        break;
    case ZingCommand::CheckDisk:
        m_shell.SetStatus(kNoResponseForChkdsk);
        m_shell.AddLogBox(kNoResponseForChkdsk);
        m_shell.ShowMessage(QStringLiteral("Connection was suddenly closed.") + QStringLiteral("\r\n") +
                                QStringLiteral("\r\n") + CheckNetworkText(),
                            MessageIcon::Warning);
        m_shell.SetBusy(false);
        m_shell.SetStatusLed(false);
        m_shell.EnableControls(true);
        m_flow.OnCheckDiskEnded();
        break;
    default:
        break;
    }
}

void CZingLink::ConnectionFailed()
{
    m_state.cmVersionTag = QStringLiteral("0_0_0_0");
    for (int index : {1, 0, 2, 3})
        m_shell.SetCurrentVersion(index, kUnknown);
    m_shell.SetBusy(false);
    m_shell.SetStatusLed(false);
    m_shell.EnableControls(true);
    m_shell.ShowMessage(CannotConnectText(), MessageIcon::Warning);
    m_shell.SetStatus(QStringLiteral("Connection failed."));
}

void CZingLink::tmrResponse_Timer()
{
    Trace(QStringLiteral("[ function call ] : Calling tmrResponse_Timer()"));
    CloseSocket();
    m_timers.Stop(TMR_RESPONSE);
    const ZingCommand command = m_state.zingCommand;
    if (command == ZingCommand::Version) {
        m_shell.ShowMessage(CannotConnectText(), MessageIcon::Warning);
        m_shell.SetStatusLed(false);
        m_shell.EnableControls(true);
    }
    m_shell.SetBusy(false);
    // The check disk goes on as after a reply, but is not taken for a pass.
    if (command == ZingCommand::CheckDisk) {
        m_state.checkDiskUnconfirmed = true;
        m_shell.LogMsg(kLogTrace, QStringLiteral("[ status ] : Check disk not confirmed: no reply within 5 s, the "
                                                 "upgrade goes on"));
        m_flow.OnCheckDiskEnded();
    }
}
