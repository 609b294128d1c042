#pragma once

#include "link/CmChannel.h"
#include "link/LinkContext.h"

class CCmConnections;

// What the module reports unasked (registration, connection events, signal,
// spot beam, position, packet counters, new messages) and the registration
// lines it gives when asked, stored in the terminal data.
class CCmReports final {
  public:
    CCmReports(CoreContext& context, CCmConnections& connections) : m_context(context), m_connections(connections) {}

    void InstallHandlers(CCmChannel& channel);
    void Handle(const CTokens& tokens);
    // The signal meter from a level and a satellite type (1..4, 0 unknown).
    void OnSignalReport(int level, int satelliteType);
    void ForgetSignal();
    int signalPercent() const { return m_signalPercent; }
    int signalClass() const { return m_signalClass; }
    // Lines bearing one of the reports' names (unasked or not) since the
    // start, for measuring that none is lost under a flood.
    quint64 reportsHandled() const { return m_reportsHandled; }

  private:
    void onCregLine(const CTokens& t);
    void onCgregLine(const CTokens& t);

    CoreContext& m_context;
    CCmConnections& m_connections;
    int m_signalPercent = 0;
    int m_signalClass = 0;
    quint64 m_reportsHandled = 0;
};
