#include "IbStore.h"

void CIbStore::ResetAll()
{
    smsSettings = {};
    status = {};
    selfTest = {};
    versions = {};
    ResetIbRecords();
    ResetSettingsRecords();
}

// ---- Interface board: call log, alarm pack, profiles, ALA and ACA ----

void CIbStore::ClearCallLogEntries()
{
    for (CallLogList& list : callLog)
        for (CallLogEntry& entry : list.entries)
            entry = CallLogEntry{};
}

void CIbStore::ClearAlarmPackLogged()
{
    for (AlarmPackEntry& entry : alarmPackLogged)
        entry = AlarmPackEntry{};
}

void CIbStore::ResetIbRecords()
{
    ClearCallLogEntries();
    for (CallLogList& list : callLog)
        list.state = 0;
    alarmPackCurrent = AlarmPackEntry{};
    ClearAlarmPackLogged();
    alarmPackState = 0;
    for (Profile& profile : profiles)
        profile = Profile{};
    for (AlaEntry& entry : alaEntries)
        entry = AlaEntry{};
    for (AcaEntry& entry : acaEntries)
        entry = AcaEntry{};
}

// ---- Interface board: settings records ----

void CIbStore::ResetSettingsRecords()
{
    setup = {};
    portControl = {};
    port = {};
    for (UserSlot& slot : users)
        slot = UserSlot{};
    userRegState = 0;
    autoDisconnect = {};
    option = {};
    testConfig = {};
    // Every page rebuilds its profile list after a reset.
    ++profilesGeneration;
}

void CIbStore::MarkRecordStale(int recordType)
{
    constexpr int kPartly = 1;
    const auto stale = [](int& state) {
        if (state == kCommitted)
            state = kPartly;
    };
    switch (recordType) {
    case 5:
        stale(smsSettings.state);
        break;
    case 6:
        stale(setup.state);
        break;
    case 7:
        stale(portControl.state);
        break;
    case 8:
        stale(port.state);
        break;
    case 9:
        stale(userRegState);
        break;
    case 10:
        stale(autoDisconnect.state);
        break;
    case 11:
        stale(option.state);
        break;
    case 12:
        stale(testConfig.state);
        break;
    case kAlaRecord:
        for (int n = 1; n <= kAlaEntries; ++n)
            stale(alaEntries[n].state);
        break;
    default:
        break;
    }
}
