#pragma once

#include "link/LinkChannel.h"
#include "link/LinkContext.h"

class CIBCtrl;

// The IB channel: the interface-board tunnel on TCP 1840.
class CIbChannel final : public CLinkChannel {
public:
    static constexpr int kNoticeSocketError = 9002;
    static constexpr int kReceiveBufferSize = 2048;

    CIbChannel(CoreContext& context, CIBCtrl& controller);

    void ConnectIb();

    void OnClosed(int error) override;
    void OnReceived(int error) override;
    void OnConnected(int error) override;

private:
    CoreContext& m_context;
    CIBCtrl& m_controller;
    char m_receiveBuffer[kReceiveBufferSize] = {};
};
