#pragma once

#include "link/CmChannel.h"
#include "link/LinkContext.h"

#include <memory>

// The CM controller: owns the CM channel, supervises its connection and runs
// the AT sequences.
class CCMCtrl final : public ICmChannelClient {
public:
    static constexpr int kTimerReconnect = 11;
    static constexpr int kReconnectAfterFailureMs = 1000;
    static constexpr int kReconnectAfterCloseMs = 100;

    explicit CCMCtrl(CoreContext& context);
    ~CCMCtrl() override;
    CCMCtrl(const CCMCtrl&) = delete;
    CCMCtrl& operator=(const CCMCtrl&) = delete;

    void Start();
    void OnCmConnected() override;
    void OnCmConnectFailed() override;
    void OnCmClosed() override;
    void OnResultOk(int tag) override;
    void OnResultError(int tag, int code) override;
    void HandleUnsolicited(const CTokens& tokens) override;
    void OnTimer(int id);

    void GetTerminalAddress(QString& out);
    bool IsConnected() const { return m_cmConnected; }
    // True when one of this PC's data contexts is open.
    bool HasOwnContext() const;

    CCmChannel& channel() { return *m_channel; }

private:
    void linkDown(int reconnectAfterMs);

    CoreContext& m_context;
    std::unique_ptr<CCmChannel> m_channel;
    bool m_cmConnected = false;
    bool m_pollToggle = false;
};
