#include "IbChannel.h"

#include "app/LauncherShell.h"
#include "data/TerminalData.h"
#include "ibproto/IBCtrl.h"

CIbChannel::CIbChannel(CoreContext& context, CIBCtrl& controller)
    : CLinkChannel(context.settings.programDir, context.settings.ibPort), m_context(context),
      m_controller(controller)
{
    ReadTerminalAddress();
}

void CIbChannel::ConnectIb()
{
    connectSocket();
}

void CIbChannel::OnConnected(int error)
{
    if (error != 0) {
        m_controller.OnLinkDown();
        return;
    }
    m_context.data.pcAddress = socket().localAddress();
    m_controller.OnLinkUp();
}

void CIbChannel::OnClosed(int /*error*/)
{
    recreateSocket();
    m_controller.OnLinkDown();
}

void CIbChannel::OnReceived(int error)
{
    if (error != 0) {
        m_context.shell.PostNotice(kNoticeSocketError);
        return;
    }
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
