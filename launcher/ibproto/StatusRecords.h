#pragma once

#include "data/IbStore.h"
#include "ibproto/RecordReader.h"
#include "link/LinkContext.h"

#include <QStringView>
#include <array>
#include <bitset>
#include <functional>
#include <optional>

// Pure readers of the status records' bodies: each takes the reader past the
// two header words and gives the fields it found. None touches the terminal
// data; the reception state is left to the store step.

struct MesPart1 {
    struct Date {
        int year, month, day, hour, minute, second;
    };
    std::optional<Date> date; // none when a field is out of range
    bool ready = false;
    double satelliteLongitude = 0;
    std::array<double, 4> satellites{}; // satellite list entries 1-4
    int satelliteCount = 0;             // of them, those within -180..180
    QString text;
    double eirp = 0;
    int txAlarm = 0;
    double heading = -1.0; // -1 where the board does not know it
    double bearing = -1.0;
    std::array<bool, 12> uplinkSaturated{}; // by PDP context 1..11; all clear without the mask words
    std::array<bool, 12> downlinkSaturated{};
};
// Nothing unless every field up to the bearing is there.
std::optional<MesPart1> ReadMesPart1(CRecordReader& r);

struct MesPosition {
    double latitude = 0;
    double longitude = 0;
};
struct MesPart2 {
    CsCall csCall;
    std::array<int, 4> satellites{}; // satellite list entries 5-8, raw tenths
    int satelliteWords = 0;          // how many of them the record carries
    std::optional<MesPosition> position;
};
// Nothing unless the CS call is whole; the satellite words and the position
// that follow may be cut short.
std::optional<MesPart2> ReadMesPart2(CRecordReader& r);

// A call log entry after its type byte; nothing unless every field up to the
// QoS byte is there. The direction comes from the type byte.
std::optional<CIbStore::CallLogEntry> ReadCallLogEntry(CRecordReader& r, int type);

std::optional<SelfTestResult> ReadSelfTest(CRecordReader& r);

using AlarmTextArray = std::array<QString, CIbStore::kAlarmPackParameters>;

// The texts one part of an alarm-pack entry carries: a part cut short
// carries those of the fields read before the cut.
struct AlarmTexts {
    AlarmTextArray texts{}; // empty where nothing was read
    std::bitset<CIbStore::kAlarmPackParameters> read;

    void set(int index, QString text)
    {
        texts[index] = std::move(text);
        read.set(index);
    }
    void copyReadInto(AlarmTextArray& target) const
    {
        for (int i = 0; i < CIbStore::kAlarmPackParameters; ++i)
            if (read[i])
                target[i] = texts[i];
    }
};

struct AlarmPartA {
    bool current = false; // the current entry, else a logged one
    AlarmTexts texts;
    std::optional<int> rec; // feeds the signal computation
    int satelliteType = 0;  // of the bearer class, for the signal computation
};
// Nothing without the year and month bytes, which say which entry the pair
// fills.
std::optional<AlarmPartA> ReadAlarmPartA(CRecordReader& r, int model);
AlarmTexts ReadAlarmPartB(CRecordReader& r, int model);

using VersionTexts = std::array<std::optional<QString>, Versions::Count>;
// Each field read is kept; the first missing one ends the part.
VersionTexts ReadVersions(CRecordReader& r, int part);

// The records that carry live status and logs: MES DATA, CALLOG, SELF TEST,
// ALARM PACK and VERSIONS, and the reboot and call-log-cleared events. Each
// handler reads its record, writes the terminal data and asks for the page
// refresh.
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
