#pragma once

#include "link/LinkChannel.h"
#include "link/LinkContext.h"

class CCMCtrl;

// The CM channel: AT commands to the communication module on TCP 1829.
class CCmChannel final : public CLinkChannel {
public:
    static constexpr int kNoticeSocketError = 9001;
    static constexpr int kReceiveBufferSize = 2048;

    CCmChannel(CoreContext& context, CCMCtrl& controller);

    void ConnectCm();

    void OnClosed(int error) override;
    void OnReceived(int error) override;
    void OnConnected(int error) override;

private:
    void clearCommandState();

    CoreContext& m_context;
    CCMCtrl& m_controller;
    char m_receiveBuffer[kReceiveBufferSize] = {};
    int m_received = 0;
};
