#include "CmChannel.h"

#include "app/LauncherShell.h"
#include "link/CMCtrl.h"

CCmChannel::CCmChannel(CoreContext& context, CCMCtrl& controller)
    : CLinkChannel(context.settings.programDir, context.settings.cmPort), m_context(context),
      m_controller(controller)
{
}

void CCmChannel::ConnectCm()
{
    ReadTerminalAddress();
    connectSocket();
}

void CCmChannel::OnConnected(int error)
{
    if (error == 0)
        m_controller.OnCmConnected();
    else
        m_controller.OnCmConnectFailed();
}

void CCmChannel::OnClosed(int /*error*/)
{
    clearCommandState();
    recreateSocket();
    m_controller.OnCmClosed();
}

void CCmChannel::OnReceived(int error)
{
    if (error != 0) {
        m_context.shell.PostNotice(kNoticeSocketError);
        return;
    }
    // Responses are not interpreted yet: what arrives is consumed so the
    // socket keeps reporting new data.
    for (;;) {
        const qint64 n = socket().Receive(m_receiveBuffer, kReceiveBufferSize);
        if (n < 0) {
            m_context.shell.PostNotice(kNoticeSocketError);
            return;
        }
        if (n == 0)
            return;
    }
}

void CCmChannel::clearCommandState()
{
    m_received = 0;
}
