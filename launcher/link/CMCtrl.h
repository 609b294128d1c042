#pragma once

#include "data/CmData.h"
#include "link/AtCommands.h"
#include "link/CmChannel.h"
#include "link/LinkContext.h"
#include "link/Sequence.h"

#include <array>
#include <memory>

// The CM controller: owns the CM channel, keeps it connected, and turns the
// one-command-at-a-time AT dialogue into the operations the pages ask for,
// each a small sequence driven by the final results of its commands.
class CCMCtrl final : public ICmChannelClient {
public:
    static constexpr int kTimerReconnect = 11;
    static constexpr int kTimerDisconnectOwn = 12;
    static constexpr int kTimerDisconnectSelected = 13;
    static constexpr int kTimerLinkPoll = 14;
    // The pause inside a PIN change, on a timer so the window stays alive.
    static constexpr int kTimerPinPause = 15;
    static constexpr int kReconnectAfterFailureMs = 1000;
    static constexpr int kReconnectAfterCloseMs = 100;
    static constexpr int kDisconnectWaitMs = 10000;
    static constexpr int kPinPauseMs = 500;
    static constexpr int kStandardRate = 512;
    static constexpr int kNoticeNotConnected = 3;

    // Connection sequence types.
    enum ConnectionType { ConnectOwn = 1, DisconnectOwnType = 2, DisconnectSelected = 3, Refresh = 4, ConnectAddress = 5 };

    struct ConnectParams {
        QString apn; // empty: the SIM's default APN
        QString user;
        QString password;
        quint32 staticAddress = 0; // 0: none
        int desiredRate = kStandardRate;
        int minimumRate = kStandardRate;
    };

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
    bool ConnectStandard(const QString& apn, const QString& user, const QString& password, quint32 staticAddress);
    bool ConnectStreaming(const ConnectParams& params);
    bool ConnectForAddress(quint32 lanAddress, const ConnectParams& params);
    bool DisconnectOwn();
    bool DisconnectContext(int cid);
    bool RefreshContexts();
    // True when a context 1..11 was opened for this PC's address (as this PC
    // or the terminal sees it); cid receives it.
    bool HasOwnContext(int* cid = nullptr) const;
    int SequenceKind() const { return m_connection.GetType(); }
    bool ownContextActive() const { return m_ownContextActive; }
    const QString& simDefaultApn() const { return m_simDefaultApn; }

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
    // The import's series: entries 1..20 (absent ones are deleted).
    bool StartFilterSeries(const std::array<PacketFilter, 21>& filters);

    // ICmChannelClient
    void OnCmConnected() override;
    void OnCmConnectFailed() override;
    void OnCmClosed() override;
    void OnResultOk(int tag) override;
    void OnResultError(int tag, int code) override;
    void HandleUnsolicited(const CTokens& tokens) override;

    // The signal meter from a level and a satellite type (1..4, 0 unknown).
    void OnSignalReport(int level, int satelliteType);
    int signalPercent() const { return m_signalPercent; }
    int signalClass() const { return m_signalClass; }

private:
    enum class WhenDown { Refuse, Notice };
    // Whether an operation of this sequence may start now: never while the CM
    // channel is down (its commands would wait behind a socket that is not
    // connected), never while the same sequence runs. With WhenDown::Notice a
    // refusal for the channel shows notice 3.
    bool mayStart(const CSequence& sequence, WhenDown whenDown);
    void linkDown(int reconnectAfterMs);
    void resetSequences();
    void send(AtId id, SeqTag tag, const QString& text) { m_channel->SendAt(id, tag, text); }
    void send(AtId id, SeqTag tag, const AtText& text) { m_channel->SendAt(id, tag, text.text, text.logText); }
    void send(AtId id, SeqTag tag) { m_channel->SendAt(id, tag, AtCommands::Plain(id)); }
    void notice(int code);

    // Response handlers of the commands that have response lines.
    void installResponseHandlers();
    void OnCgactLine(const CTokens& t);
    void OnCgdcontLine(const CTokens& t);
    void OnCgeqminLine(const CTokens& t);
    void OnModelLine(const CTokens& t);
    void OnCgregLine(const CTokens& t);
    void OnCregLine(const CTokens& t);
    void OnCpbrLine(const CTokens& t);
    void OnCpbsLine(const CTokens& t);
    void OnCscaLine(const CTokens& t);
    void OnCmglLine(const CTokens& t);
    void OnCrsmLine(const CTokens& t);
    void OnIhreadLine(const CTokens& t);
    void OnPinLine(const CTokens& t);
    void OnClckLine(const CTokens& t);
    void OnIhfilterLine(const CTokens& t);
    void OnIhipaddrLine(const CTokens& t);
    void storeSimState(int state);

    // Sequences, by tag.
    void routeResult(int tag, bool ok);
    void OnInitialResult();
    void OnConnectionResult(bool ok);
    void OnConnectResult(bool ok);
    void OnContextPollResult();
    void OnPhonebookResult(bool ok);
    void OnSmsResult(bool ok);
    void OnSaveSmsResult(int step, bool ok);
    void OnSendSmsResult(int step, bool ok);
    void OnSimResult(bool ok);
    void OnFilterResult(bool ok);
    bool startConnect(int type, const ConnectParams& params);
    void finishDisconnectOwn();
    void startSms(int type);
    void smsReread();
    void sendWithPlaceholder(AtId id, const QString& text);
    void smsFinish();
    void commitSms();
    bool buildSmsPdu(const SmsMessage& text, const QString& number);
    void simShow();
    void simRecheck();
    void sendPinLockOff();
    void startSeriesEntry(int entry);
    void storeAndReread(int stage);


    CoreContext& m_context;
    std::unique_ptr<CCmChannel> m_channel;
    bool m_cmConnected = false;
    bool m_pollToggle = false;

    CSequence m_initial;
    CSequence m_connection;
    CSequence m_phonebookSeq;
    CSequence m_smsSeq;
    CSequence m_simSeq;
    CSequence m_filterSeq;

    int m_ownCid = 0;
    int m_selectedCid = 0;
    int m_addressCid = 0;
    std::array<int, 12> m_contextListed{};
    std::array<int, 12> m_contextState{};
    bool m_ownContextActive = false;
    ConnectParams m_connect;
    quint32 m_lanAddress = 0;
    QString m_simDefaultApn;

    QString m_pin1;
    QString m_pin2;
    QString m_lockPin;
    int m_lockWanted = 0;

    int m_phonebookIndex = 0;
    QString m_phonebookName;
    QString m_phonebookNumber;

    QString m_smsPdu;
    int m_smsPduLength = 0;
    int m_smsStoreStatus = 2;
    bool m_smsFailed = false;
    // The "+CMGL" header waiting for its PDU line: index 0 = none.
    int m_pendingSmsIndex = 0;
    int m_pendingSmsStatus = -1;

    int m_filterNumber = 0;
    PacketFilter m_filterFields;
    std::array<PacketFilter, 21> m_filterSeries{};
    int m_filterSeriesCounter = 0;

    int m_signalPercent = 0;
    int m_signalClass = 0;
};
