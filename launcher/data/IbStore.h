#pragma once

#include "data/IbStatusData.h"
#include "ibproto/PortOptionGroup.h"

#include <QString>
#include <array>

// Everything the interface board reports: status and logs, the profiles and
// address tables, the settings records and the user table. Each item starts
// at its initial value and ResetAll() returns every item there, except the
// launcher's own maintenance accounts and the user-table-received mark.
class CIbStore final {
  public:
    static constexpr int kCommitted = 2;

    CIbStore() { ResetAll(); }
    void ResetAll();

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

    // ---- Interface board: settings records ----
    // Each record group keeps its reception state (0, 1, 2 as above).

    static constexpr int kApnLength = 60; // characters a profile's APN holds
    static constexpr int kUserSlots = 50;
    static constexpr int kMaintenanceSlots = 4;

    struct Setup {
        int deliveryYear = 2000;
        int deliveryMonth = 1;
        int deliveryDay = 1;
        int timeOffset = 0;       // quarter hours, signed
        bool panelLed = false;    // true = ON
        bool trackingAuto = true; // false = GYRO
        int gyroInterface = 0;    // 0 SYNC/STEP, 1 NMEA(4.8K), 2 NMEA(38.4K), 3 LAN
        int state = 0;
    } setup;

    // The handset has no type (always VOICE) and takes its call reception
    // from the whole high nibble of its port byte (0..15).
    struct PortControl {
        CPortOptionGroup handset;
        CPortOptionGroup tel1;
        CPortOptionGroup tel2;
        int state = 0;
    } portControl;

    struct Port {
        QString voiceMsn; // the four ISDN MSNs, at most 16 characters each
        QString audioMsn;
        QString udiMsn;
        QString rdiMsn;
        int backlight = 0; // 0 OFF, 1..4
        int dimmer = 0;    // 0 OFF, 1..4
        int ringVolume = 3;
        int voiceVolume = 3;
        int ringTone = 1; // 1..6
        bool clickTone = false;
        Ipv4Octets terminalAddress{};
        int prefixLength = 0;
        bool dhcp = false;
        int dhcpBase = 0; // last octet of the first DHCP address
        int dhcpCount = 0;
        int state = 0;
    } port;

    // A login account: a slot of the terminal's user table or one of the
    // launcher's maintenance slots.
    struct UserSlot {
        int level = 0;                         // 0 empty, 1 user, 2 the user in slot 1, 3 maintenance
        QString code = QStringLiteral("0000"); // the password
        QString name = QStringLiteral("USER");
        int standardRight = 0; // 0 none, 1..5 that profile, 6 manual
        int streamingRight = 0;
        bool multiRight = false;
    };
    std::array<UserSlot, kUserSlots + 1> users{}; // by number 1..50
    int userRegState = 0;
    // The launcher's own accounts: ResetAll leaves them as they are.
    std::array<UserSlot, kMaintenanceSlots + 1> maintenanceUsers{}; // by slot 1..4
    // A user table has been received completely. Only the start of the
    // program clears it; ResetAll does not.
    bool userTableReceived = false;

    struct AutoDisconnect {
        std::array<int, 5> minutes{}; // HANDSET, TEL1, TEL2, ISDN, STREAM: 0..240
        int standardMode = 0;         // 0 OFF, 1 AnyTime, 2 Send Idle, 3 Recv Idle, 4 Both Idle
        int standardMinutes = 0;
        int state = 0;
    } autoDisconnect;

    struct OptionButton {
        int terminal = 0; // 0 OFF, 1..6 TEL1..TEL6
        QString dialNumber;
    };
    struct Option {
        std::array<quint8, 4> telPortBytes{}; // TEL3..TEL6: the port byte as the record holds it
        std::array<int, 4> telMinutes{};      // TEL3..TEL6 auto disconnect
        std::array<quint8, 4> buzzerRows{};   // rows 1..4: bit 0 VOICE, 1 AUDIO, 2 UDI, 3 RDI
        int gpsOutput = 0;                    // 0 NMEA(4.8k), 1 NMEA(38.4k), 2 LAN, 3 OFF
        int diagnosticOutput = 1;             // same codes, 1..3 used
        Ipv4Octets ipAddress{};
        Ipv4Octets netmask{};
        std::array<OptionButton, 2> buttons{};
        int state = 0;
    } option;

    struct TestConfig {
        bool hpaOutput = false;
        int aduMode = 0; // 0 DEFAULT, 1 GYRO, 2 Test
        bool function = false;
        bool stepTrack = false;
        bool servoSwitch = false;
        bool rateSense = false;
        int elevation = 0;
        int azimuth = 0;
        int heading = 0;
        int year = 2000;
        int month = 1;
        int day = 1;
        int hour = 0;
        int minute = 0;
        int second = 0;
        int latitudeDegrees = 0; // negative south
        int latitudeMinutes = 0;
        int latitudeSeconds = 0;
        int longitudeDegrees = 0; // negative west
        int longitudeMinutes = 0;
        int longitudeSeconds = 0;
        int state = 0;
    } testConfig;

    // Moves on whenever a profile record arrives and at each reset; each page
    // that lists the profiles remembers the value it last drew.
    int profilesGeneration = 0;

    void ResetSettingsRecords();

    // A settings record (type 5..12, or kAlaRecord for the three ALA
    // entries) the terminal has changed since it was received: a complete
    // copy counts as partly received until it is read again. Nothing else
    // about it changes, so a login still finds the user table it had.
    static constexpr int kAlaRecord = 15;
    void MarkRecordStale(int recordType);
};
