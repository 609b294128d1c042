#pragma once

#include "link/LinkContext.h"

#include <QStringView>
#include <functional>

class CRecordReader;

// Decoders of the records that carry live status and logs: MES DATA, CALLOG,
// SELF TEST, ALARM PACK and VERSIONS, and the reboot and call-log-cleared
// events. Each writes the terminal data and asks for the page refresh.
class CStatusRecords final {
  public:
    // The signal computation of the CM link, run from the alarm pack's REC
    // value while no signal report has been received.
    using SignalComputation = std::function<void(int level, int satelliteType)>;

    explicit CStatusRecords(CoreContext& context) : m_context(context) {}
    void setSignalComputation(SignalComputation computation) { m_signal = std::move(computation); }

    void OnMesData(QStringView data);
    void OnCallLog(int service, int direction, QStringView data);
    void OnSelfTest(QStringView data);
    void OnAlarmPack(QStringView data);
    void OnVersions(QStringView data);
    void OnRebootEvent();
    void OnCallLogCleared();

    // Part counters of the multi-part transfers; 1 means "from the start".
    int callLogNextPart = 1;
    // A call log transfer lost a part; its notice has been raised.
    bool callLogBroken = false;
    int alarmPackNextPart = 1;
    // Which alarm-pack entry the current pair of parts fills.
    bool alarmPackCurrent = false;
    int alarmPackFillIndex = 0;

  private:
    void mesDataPart1(CRecordReader& r);
    void mesDataPart2(CRecordReader& r);
    void alarmPartA(CRecordReader& r, int part);
    void alarmPartB(CRecordReader& r);
    void high(const char* text);
    void callLogTransferBroken(const char* text);

    CoreContext& m_context;
    SignalComputation m_signal;
};
