#include "TerminalData.h"

void CTerminalData::ResetAll()
{
    pcAddress = QStringLiteral("0.0.0.0");
    pcAddressSeenByTerminal.clear();
    csRegistered = false;
    psRegistered = false;
    csReceived = false;
    psReceived = false;
    contexts = {};
    standardListChanged = true; // the pages' lists follow the emptied table
    ClearPhonebook();
    phonebookState = 0;
    ClearSms();
    smsState = 0;
    serviceCentre.clear();
    sim = {};
    ClearFilters();
    filtersRead = false;
    model = 0;
    signalLevel = -1;
    signalReceived = false;
    spotBeam = -1;
    gpsFix = 0;

    smsSettings = {};
    status = {};
    selfTest = {};
    versions = {};
    ResetIbRecords();
    ResetSettingsRecords();
}

void CTerminalData::ResetCmReports()
{
    csRegistered = false;
    psRegistered = false;
    csReceived = false;
    psReceived = false;
    contexts = {};
    standardListChanged = true;
    signalLevel = -1;
    signalReceived = false;
    spotBeam = -1;
}

bool CTerminalData::AnyContextOccupied() const
{
    for (int cid = 1; cid <= kContextSlots; ++cid)
        if (contexts[cid].cid != 0)
            return true;
    return false;
}

bool CTerminalData::IsThisPc(const QString& lanAddress) const
{
    return !lanAddress.isEmpty() && (lanAddress == pcAddress || lanAddress == pcAddressSeenByTerminal);
}

void CTerminalData::ClearPhonebook()
{
    phonebookCapacity = 0;
    phonebook = {};
}

void CTerminalData::ClearSms()
{
    smsUsed = 0;
    smsTotal = 0;
    sms = {};
}

void CTerminalData::ClearFilters()
{
    filters = {};
    filterWildcards = {};
}

// ---- Interface board: call log, alarm pack, profiles, ALA and ACA ----

void CTerminalData::ClearCallLogEntries()
{
    for (CallLogList& list : callLog)
        for (CallLogEntry& entry : list.entries)
            entry = CallLogEntry{};
}

void CTerminalData::ClearAlarmPackLogged()
{
    for (AlarmPackEntry& entry : alarmPackLogged)
        entry = AlarmPackEntry{};
}

void CTerminalData::ResetIbRecords()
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

void CTerminalData::ResetSettingsRecords()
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
    profileListChanged = {};
}

void CTerminalData::MarkRecordStale(int recordType)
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
