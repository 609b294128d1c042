#pragma once

#include "data/CmData.h"
#include "data/IbStatusData.h"

#include <QString>
#include <array>

// Everything received from the terminal. Each item starts at its initial value
// and ResetAll() returns every item there (used when the operator is logged out
// because the interface board went away).
class CTerminalData final {
public:
    static constexpr int kContextSlots = 11;
    static constexpr int kPhonebookSlots = 256;
    static constexpr int kSmsSlots = 254;
    static constexpr int kPacketFilters = 20;
    static constexpr int kCommitted = 2;

    CTerminalData() { ResetAll(); }
    void ResetAll();

    // ---- Fed by the CM channel ----

    // This PC's own address on the interface-board connection, and the
    // address the terminal sees this PC at ("_IHIPADDR").
    QString pcAddress;
    QString pcAddressSeenByTerminal;

    bool csRegistered = false;
    bool psRegistered = false;

    // Data context table by context id 1 to 11 (index 0 unused).
    std::array<ContextEntry, kContextSlots + 1> contexts{};
    bool standardListChanged = false;

    // Phonebook: capacity is reported as -1 until the phonebook is committed.
    int phonebookCapacity = 0;
    std::array<PhonebookEntry, kPhonebookSlots + 1> phonebook{}; // by index 1..256
    int phonebookState = 0;

    // SMS storage: counts are reported as (-1, -1) until committed.
    int smsUsed = 0;
    int smsTotal = 0;
    std::array<SmsMessage, kSmsSlots + 1> sms{}; // by storage index 1..254
    int smsState = 0;
    QString serviceCentre; // at most 20 characters

    SimStatus sim;

    std::array<PacketFilter, kPacketFilters + 1> filters{}; // by number 1..20
    FilterWildcards filterWildcards;
    bool filtersRead = false;

    int model = 0; // TerminalModel once recognised

    int signalLevel = 0;
    bool signalReceived = false;
    int spotBeam = -1;
    int gpsFix = 0; // 0 none, 1 2D, 2 3D
    double latitude = 0;
    double longitude = 0;

    int PhonebookCapacityForReaders() const { return phonebookState == kCommitted ? phonebookCapacity : -1; }
    int SmsUsedForReaders() const { return smsState == kCommitted ? smsUsed : -1; }
    int SmsTotalForReaders() const { return smsState == kCommitted ? smsTotal : -1; }
    bool AnyContextOccupied() const;
    void ClearPhonebook();
    void ClearSms();
    void ClearFilters();

    // ---- Fed by the interface board ----

    // SMS settings record: how outgoing messages are submitted.
    struct SmsSettings {
        int validityIndex = 2; // 0..5
        int classIndex = 0;    // 0..5
        bool statusReport = false;
        int state = 0; // reception state
    } smsSettings;

    // Status, self test and version records.
    MesStatus status;
    SelfTestResult selfTest;
    Versions versions;

    // ---- Interface board: call log, alarm pack, profiles, ALA and ACA ----
    // Reception states: 0 not received, 1 partly received, 2 complete.

    static constexpr int kCallLogServices = 7;   // VOICE, FAX, STANDARD, STREAMING, SMS, UDI, RDI
    static constexpr int kCallLogDirections = 3; // RECV, SEND, BOTH
    static constexpr int kCallLogLists = kCallLogServices * kCallLogDirections;
    static constexpr int kCallLogEntries = 100;
    static constexpr int kAlarmPackLogged = 10;
    static constexpr int kAlarmPackParameters = 57;
    static constexpr int kProfiles = 5;
    static constexpr int kAlaEntries = 3;
    static constexpr int kAcaEntries = 6;

    using Ipv4Octets = std::array<quint8, 4>;

    struct CallLogEntry {
        bool valid = false;
        int direction = 0; // 0 received, otherwise sent
        int year = 0;
        int month = 0;
        int day = 0;
        int hour = 0;
        int minute = 0;
        int second = 0;
        int terminalCode = 0;
        qint16 satelliteTenths = 0; // satellite longitude in 0.1 degree
        quint16 cause = 0;
        quint32 durationOrSize = 0;    // seconds, or bytes for data calls
        quint32 userCodeOrAddress = 0; // most significant octet first
        quint8 qos = 0;
        QString text; // called number or access point name, at most 24 characters
    };
    struct CallLogList {
        std::array<CallLogEntry, kCallLogEntries> entries{};
        int state = 0;
    };
    // List (service, direction) is service * 3 + direction.
    std::array<CallLogList, kCallLogLists> callLog{};
    static constexpr int CallLogIndex(int service, int direction) { return service * kCallLogDirections + direction; }
    // Every entry of every list empty; the list states are left as they are.
    void ClearCallLogEntries();

    struct AlarmPackEntry {
        bool valid = false;
        std::array<QString, kAlarmPackParameters> texts{}; // in the alarm pack page's order
    };
    AlarmPackEntry alarmPackCurrent;
    std::array<AlarmPackEntry, kAlarmPackLogged> alarmPackLogged{};
    int alarmPackState = 0;
    void ClearAlarmPackLogged();

    struct Profile {
        bool valid = false;
        QString name;    // at most 11 characters
        int apnType = 0; // 0 SIM default, 1 Network assigned, 2 User defined
        QString apn;
        QString userName; // at most 21 characters
        QString password; // at most 21 characters
        bool staticAddress = false;
        Ipv4Octets address{};
    };
    std::array<Profile, kProfiles + 1> profiles{}; // by number 1..5

    struct AlaEntry {
        int profile = 0; // 0 disabled, 1..5
        Ipv4Octets firstAddress{};
        Ipv4Octets secondAddress{};
        bool streaming = false;
        int standardCode = 0;  // 0..5
        int streamingCode = 0; // 0..5
        int state = 0;
    };
    std::array<AlaEntry, kAlaEntries + 1> alaEntries{}; // by number 1..3

    struct AcaEntry {
        bool valid = false;
        bool enabled = false;
        Ipv4Octets startAddress{};
        int addressCount = 0;
        quint16 serviceCode = 0;
        int profile = 0; // 1..5
    };
    std::array<AcaEntry, kAcaEntries + 1> acaEntries{}; // by number 1..6

    void ResetIbRecords();
};
