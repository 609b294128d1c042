#pragma once

#include "link/IbChannel.h"
#include "link/LinkContext.h"

// DTMID_IBCTRL_RETRY reconnects the tunnel; DTMID_IBCTRL_ECHO repeats the echo.
constexpr int DTMID_IBCTRL_RETRY = 21;
constexpr int DTMID_IBCTRL_ECHO = 22;

// The interface-board controller: owns the IB channel and keeps it connected.
class CIBCtrl final : public IIbReportSink {
public:
    static constexpr int kRetryMs = 1000;

    // Starts the first connection attempt.
    explicit CIBCtrl(CoreContext& context);
    CIBCtrl(const CIBCtrl&) = delete;
    CIBCtrl& operator=(const CIBCtrl&) = delete;

    void OnLinkUp() override;
    void OnLinkDown() override;
    void OnTimer(int id);

    void OnCommandReply(int number, QStringView result, QStringView extra) override;
    void OnRecord(int type, QStringView data) override;
    void OnCallLogRecord(int service, int direction, QStringView data) override;
    void OnRebootEvent() override;
    void OnCallLogCleared() override;

    bool IsConnected() const { return m_connected; }
    CIbChannel& channel() { return m_channel; }

private:
    CoreContext& m_context;
    CIbChannel m_channel;
    bool m_connected = false;
};
