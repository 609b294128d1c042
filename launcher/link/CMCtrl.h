#pragma once

#include "core/Notices.h"
#include "core/TimerIds.h"
#include "data/CmData.h"
#include "link/AtCommands.h"
#include "link/CmChannel.h"
#include "link/CmConnectionSequence.h"
#include "link/CmConnections.h"
#include "link/CmEditCut.h"
#include "link/CmEditMarks.h"
#include "link/CmFilters.h"
#include "link/CmInitialSequence.h"
#include "link/CmMessaging.h"
#include "link/CmPhonebookSequence.h"
#include "link/CmReports.h"
#include "link/CmSim.h"
#include "link/CmSmsSequence.h"
#include "link/LinkContext.h"
#include "link/TcpPepCtrl.h"

#include <array>
#include <memory>

// The CM controller: owns the CM channel, keeps it connected, runs the initial
// sequence, and hands the operations the pages ask for to its services
// (connections, phonebook and SMS, SIM, packet filters, the module's reports),
// each owning its sequence, driven by the final results of its commands.
class CCMCtrl final : public ICmChannelClient {
  public:
    static constexpr int kReconnectAfterFailureMs = 1000;
    static constexpr int kReconnectAfterCloseMs = 100;
    static constexpr int kDisconnectWaitMs = CCmConnections::kDisconnectWaitMs;
    static constexpr int kPinPauseMs = CCmSim::kPinPauseMs;
    static constexpr int kStandardRate = CmConnectParams::kStandardRate;

    // The connection sequence's kinds as SequenceKind() reports them (0 idle).
    enum ConnectionType {
        ConnectOwn = int(CmConnectionSequence::Kind::ConnectOwn),
        DisconnectOwnType = int(CmConnectionSequence::Kind::DisconnectOwn),
        DisconnectSelected = int(CmConnectionSequence::Kind::DisconnectSelected),
        Refresh = int(CmConnectionSequence::Kind::Refresh),
        ConnectAddress = int(CmConnectionSequence::Kind::ConnectAddress),
    };

    using ConnectParams = CmConnectParams;

    explicit CCMCtrl(CoreContext& context);
    ~CCMCtrl() override;
    CCMCtrl(const CCMCtrl&) = delete;
    CCMCtrl& operator=(const CCMCtrl&) = delete;

    void Start();
    void OnTimer(int id);
    void GetTerminalAddress(QString& out);
    bool IsConnected() const { return m_cmConnected; }
    CCmChannel& channel() { return *m_channel; }

    // ---- Data connections ----
    bool ConnectStandard(const std::optional<QString>& apn, const QString& user, const QString& password,
                         quint32 staticAddress);
    bool ConnectStreaming(const ConnectParams& params);
    bool ConnectForAddress(quint32 lanAddress, const ConnectParams& params);
    bool DisconnectOwn();
    bool DisconnectContext(int cid);
    bool RefreshContexts();
    // True when a context 1..11 was opened for this PC's address (as this PC
    // or the terminal sees it); cid receives it.
    bool HasOwnContext(int* cid = nullptr) const;
    int SequenceKind() const { return static_cast<int>(m_connections.kind()); }
    // Whether a sequence is still at work: callers without a window (scripts)
    // wait for these to end before they read what the sequence stored.
    bool InitialSequenceRunning() const { return !m_initial.sequence.IsIdle(); }
    bool PhonebookBusy() const { return m_messaging.PhonebookBusy(); }
    bool SmsBusy() const { return m_messaging.SmsBusy(); }
    bool ownContextActive() const { return m_connections.ownContextActive(); }
    const QString& simDefaultApn() const { return m_connections.simDefaultApn(); }

    // ---- Phonebook, SMS, SIM, packet filters ----
    bool ReadPhonebook();
    bool WritePhonebookEntry(int index, const QString& name, const QString& number);
    bool DeletePhonebookEntry(int index);
    bool ReadSms();
    // replacesIndex: the stored message this one replaces (1..254), else none.
    bool SaveSms(int replacesIndex, int status, const SmsMessage& text, const QString& number);
    bool SendSms(int replacesIndex, const SmsMessage& text, const QString& number);
    bool DeleteSms(int index, int deleteAll);
    bool SetSca(const QString& number);
    bool ReadSimState();
    bool ChangePin(const QString& oldPin, const QString& newPin);
    bool SetPinLock(bool wanted, const QString& pin);
    bool ReadFilters();
    bool WriteFilter(int number, const PacketFilter& filter, bool deleteFirst);
    bool DeleteFilter(int number);
    // The import's series: entries 1..20 (absent ones are deleted). Refused
    // while the CM channel is down or another filter operation runs. Its end
    // (stored, or cut by the link) posts UM_IMPORT_STEP.
    bool StartFilterSeries(const std::array<PacketFilter, 21>& filters);
    // A read of the filter table is on its way: its end sets the read flag.
    bool FilterReadRunning() const { return m_filters.ReadRunning(); }
    bool FilterSeriesRunning() const { return m_filters.SeriesRunning(); }
    const FilterSeriesResult& filterSeriesResult() const { return m_filters.seriesResult(); }

    // ---- Edits the link cut in the middle ----
    using Edit = CmEdit;
    // True from the loss of the link in the middle of an edit of that kind
    // until its page has shown the terminal's state read again: while it is
    // true the page puts back what the operator typed (a retry is one click).
    // Taking it once the terminal has been read again ends it.
    bool TakeInterruptedEdit(Edit edit) { return m_edits.Take(edit); }
    bool EditInterrupted(Edit edit) const { return m_edits.Interrupted(edit); }
    // What the last edit of each kind sent, as the operator typed it.
    const CmPhonebookSequence& phonebookEdit() const { return m_messaging.phonebookEdit(); }
    const CmSimSequence& simEdit() const { return m_sim.edit(); }
    const CmFilterSequence& filterEdit() const { return m_filters.edit(); }
    // A message the module may have sent while no copy of it is stored: the
    // Draft list shows it as such until the operator removes it or sends it.
    using UnconfirmedSms = CmUnconfirmedSms;
    const UnconfirmedSms& unconfirmedSms() const { return m_messaging.unconfirmedSms(); }
    void DiscardUnconfirmedSms() { m_messaging.DiscardUnconfirmedSms(); }

    // ICmChannelClient
    void OnCmConnected() override;
    void OnCmConnectFailed() override;
    void OnCmClosed() override;
    void OnResultOk(int tag) override;
    void OnResultError(int tag, int code) override;
    void HandleUnsolicited(const CTokens& tokens) override;

    // Asks the module again for what it reports only when asked (its model,
    // this PC's address as it sees it, the CS and PS registration, the spot
    // beam and the position): the board's loss clears all the terminal
    // reported, while this channel stayed up.
    void RequeryAfterReset();

    // The signal meter from a level and a satellite type (1..4, 0 unknown).
    void OnSignalReport(int level, int satelliteType) { m_reports.OnSignalReport(level, satelliteType); }
    // No report counts any more (the channel that brought them is gone): the
    // meter shows no bars until the next one.
    void ForgetSignal() { m_reports.ForgetSignal(); }
    int signalPercent() const { return m_reports.signalPercent(); }
    int signalClass() const { return m_reports.signalClass(); }
    quint64 reportsHandled() const { return m_reports.reportsHandled(); }

    // The TCP PEP driver, opened by Start; the connection pages read and set
    // its spoofing.
    CTcpPepCtrl pep;

  private:
    void linkDown(int reconnectAfterMs);
    // The link went in the middle of the running edits: tells the operator
    // what each may have left and marks the terminal to be read again.
    void reportInterruptedEdits();
    // On a new connection: reads what the cut edits may have changed.
    void rereadInterruptedEdits();
    void resetSequences();
    void send(AtId id, SeqTag tag, const QString& text) { m_channel->SendAt(id, tag, text); }
    void send(AtId id, SeqTag tag) { m_channel->SendAt(id, tag, AtCommands::Plain(id)); }

    // Response handlers of the commands that have response lines.
    void installResponseHandlers();
    void OnModelLine(const CTokens& t);
    void OnIhreadLine(const CTokens& t);
    void OnIhipaddrLine(const CTokens& t);

    // Sequences, by tag; each handler acts on the step it reads.
    void routeResult(int tag, bool ok);
    void OnInitialResult();

    CoreContext& m_context;
    std::unique_ptr<CCmChannel> m_channel;
    bool m_cmConnected = false;
    CCmEditMarks m_edits;

    CmInitialSequence m_initial;
    CCmConnections m_connections;
    CCmMessaging m_messaging;
    CCmSim m_sim;
    CCmFilters m_filters;
    CCmReports m_reports;
};
