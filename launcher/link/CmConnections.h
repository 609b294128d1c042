#pragma once

#include "link/CmConnectionSequence.h"
#include "link/CmService.h"

#include <optional>

// The data connections: open a context for this PC or for another LAN
// address, close this PC's or a selected one, read their list, and the link
// poll that notices this PC's context has gone.
class CCmConnections final : public CCmService {
  public:
    static constexpr int kDisconnectWaitMs = 10000;
    static constexpr int kStandardRate = CmConnectParams::kStandardRate;

    using CCmService::CCmService;

    void InstallHandlers();
    bool ConnectStandard(const std::optional<QString>& apn, const QString& user, const QString& password,
                         quint32 staticAddress);
    bool ConnectStreaming(const CmConnectParams& params);
    bool ConnectForAddress(quint32 lanAddress, const CmConnectParams& params);
    bool DisconnectOwn();
    bool DisconnectContext(int cid);
    bool RefreshContexts();
    bool HasOwnContext(int* cid) const;
    void OnResult(bool ok);
    void OnPollResult();
    // Timer LinkPoll: the activations and the list in turn.
    void Poll();
    // Timer DisconnectOwn or DisconnectSelected: the wait for a deactivation
    // of that kind is over.
    void OnDisconnectWaitOver(CmConnectionSequence::Kind kind);
    // A "+CGEV" report: the activation a connect waits for.
    void OnContextEvent(bool activated);
    void Reset() { m_connection.sequence.Reset(); }

    CmConnectionSequence::Kind kind() const { return m_connection.sequence.GetType(); }
    bool ownContextActive() const { return m_connection.ownContextActive; }
    const QString& simDefaultApn() const { return m_simDefaultApn; }

  private:
    bool startConnect(CmConnectionSequence::Kind kind, const CmConnectParams& params, quint32 lanAddress = 0);
    void onConnectResult(bool ok);
    void onDisconnectResult(bool ok);
    void onRefreshResult();
    void onCgactLine(const CTokens& t);
    void onCgdcontLine(const CTokens& t);
    void onCgeqminLine(const CTokens& t);
    void onCrsmLine(const CTokens& t);

    CmConnectionSequence m_connection;
    QString m_simDefaultApn;
    bool m_pollToggle = false;
};
