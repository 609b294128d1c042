#pragma once

#include "SimVoyage.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <optional>

// What the interface board knows: the live status it reports in MES DATA, its
// call log and alarm pack, the self test result, the unit versions and every
// setting it keeps. The board's records are encoded from this model
// (SimBoardRecords), and the set commands change it through the mutators
// below, so the next record read returns the new values.
//
// Addresses are 32-bit numbers with the first octet most significant; angles
// and other tenths are kept as the integers the board sends.
//
// A default-constructed model is the board as it leaves the factory: no users,
// no profiles, empty logs. defaultScenario() is the terminal SatSim plays
// unless told otherwise.
class CSimBoardModel final {
  public:
    static constexpr int kServices = 7;   // VOICE, FAX, STANDARD, STREAMING, SMS, UDI, RDI
    static constexpr int kDirections = 3; // RECV, SEND, BOTH
    static constexpr int kCallLogSize = 100;
    static constexpr int kLoggedAlarms = 10;
    static constexpr int kUsers = 50;
    static constexpr int kProfiles = 5;
    static constexpr int kAlaEntries = 3;
    static constexpr int kAcaEntries = 6;
    static constexpr int kContexts = 11;
    static constexpr int kSatellites = 8;
    static constexpr int kApnLength = 60;

    enum Service { Voice = 0, Fax, Standard, Streaming, Sms, Udi, Rdi };
    enum Direction { Received = 0, Sent = 1, Both = 2 };

    struct DateTime {
        int year = 2024;
        int month = 1;
        int day = 1;
        int hour = 0;
        int minute = 0;
        int second = 0;
        QDateTime toQDateTime() const;
        static DateTime from(const QDateTime& time);
        bool operator==(const DateTime&) const = default;
    };

    // ---- live status (MES DATA) ---------------------------------------------
    struct CsCall {
        int service = 0; // 0 VOICE, 1 FAX, 4 SMS, 5 UDI, 6 RDI
        int port = 3;    // 0 OIU, 1 TEL1, 2 TEL2, 3 Handset, 4 ISDN, 5 USB, 6 Ethernet, 7..10 TEL3..TEL6
        int cause = 0;
        int seconds = 0; // duration so far
        QByteArray number;
        int direction = Sent;
        int userCode = 0;       // numeric value of the caller's user code, 0 for none
        int plannedSeconds = 0; // advanceStatus() ends the call at this duration
    };

    struct Status {
        DateTime time{2024, 5, 17, 9, 42, 10};
        bool ready = true;
        QByteArray text = "CS PS READY"; // at most 16 characters
        bool satelliteAuto = true;
        int satellite = 1435;  // tenths of a degree, east positive
        QList<int> satellites; // the known satellites, tenths, at most 8
        int eirp = 0;          // tenths of a dBW, 0..255
        int txAlarm = 0;
        int heading = -1;                              // tenths of a degree, -1 unavailable
        int bearing = -1;                              // tenths of a degree, -1 unavailable
        std::array<bool, kContexts> uplinkSaturated{}; // index 0 is context 1
        std::array<bool, kContexts> downlinkSaturated{};
        std::optional<CsCall> csCall;
        bool positionFix = false;
        int latitude = 0;  // seconds of arc, north positive
        int longitude = 0; // seconds of arc, east positive
        // How the status moves with advanceStatus().
        int course = 0; // tenths of a degree, the heading the ship steers
        int speed = 0;  // tenths of a knot
        // Tenths of a degree: the satellite's true bearing from the ship. The
        // status reports the bearing relative to the bow (azimuth - heading),
        // except on a voyage, which reports this true bearing.
        int satelliteAzimuth = 0;
    };

    // ---- call log (CALLOG) ----------------------------------------------------
    struct CallLogEntry {
        int service = Voice;
        int direction = Sent; // Received or Sent
        DateTime start;
        int terminal = 3;  // 1 TEL1, 2 TEL2, 3 HS, 4 ISDN, 5 USB, 6 ETH, 7..10 TEL3..TEL6
        int satellite = 0; // tenths of a degree
        int cause = 0;
        quint32 size = 0;          // seconds, or bytes for STANDARD
        quint32 userOrAddress = 0; // user code value, or the PC's address for data calls
        int qos = 0;               // STREAMING: 1 32k, 2 64k, 3 128k, 4 256k, 5 8k, 6 16k
        QByteArray text;           // called number, or the access point name of a data call
        bool operator==(const CallLogEntry&) const = default;
    };

    // ---- alarm pack (ALARM PACK) ----------------------------------------------
    struct AlarmEntry {
        DateTime time;
        int latitudeDegrees = 0; // negative south
        int latitudeMinutes = 0;
        int latitudeSeconds = 0;
        bool east = true;
        int longitudeDegrees = 0;
        int longitudeMinutes = 0;
        int longitudeSeconds = 0;
        std::array<int, 3> updateError{};
        int satellite = 0; // tenths of a degree
        int spotBeam = 0;
        int searchCount = 0; // 0..7
        int bdeStatus = 0;   // 1..22, see the BDE status texts
        int gpsStatus = 0;   // 0 UNFIX .. 4 MANUAL
        int bearerClass = 0; // 0 T025Q, 1 T1Q, 2 T1X, 3 T45X
        int satAzimuth = 0;  // tenths
        int satElevation = 0;
        int bearing = 0;
        int elevation = 0;      // signed tenths
        int crossElevation = 0; // signed tenths
        int rec = 0;
        QByteArray gyroVersion = "0000"; // four characters
        int attenuator = 0;              // ATT on MERA-L1, ADE temperature (signed) on MERA-S1
        int heading = 0;                 // tenths
        int eirp = 0;                    // tenths
        int hpa = 0;                     // signed
        int rssi1 = 0;
        int rssi2 = 0;
        int adj = 0;
        int cableLoss = 0; // tenths
        int deliveryYear = 2024;
        int deliveryMonth = 1;
        int deliveryDay = 1;
        int extGpsOutput = 3;    // 0 NMEA(4.8k), 1 NMEA(38.4k), 2 LAN, 3 OFF
        int extGpsSentences = 0; // bit 2 GGA, bit 1 ZDA, bit 0 GSA
        int gyroData = 0;        // 1 THS, 2 HDT, 3 VHW
        int ueClass = 0;
        QByteArray imsi;
        std::array<QByteArray, 3> msisdn;
        quint32 bdeAlarms = 0;
        int adeAlarms = 0;
        int antennaSettings = 0;
        int switches = 0;
        int buzzersAndButtons = 0;
    };

    struct SelfTest {
        bool adeCommOk = true;
        bool handsetCommOk = true;
    };

    struct Versions {
        QByteArray imei, serial, adeBoot, adeMain, ibBoot, ibMain, cm, hs;
        QByteArray oiuBoot, oiuKernel, oiuRfs, oiuMain;
    };

    // ---- settings ---------------------------------------------------------------
    struct SmsSettings {
        int validity = 0;     // 0..5
        int messageClass = 0; // 0..5
        bool statusReport = false;
    };

    struct Setup {
        int deliveryYear = 2000;
        int deliveryMonth = 1;
        int deliveryDay = 1;
        int timeOffset = 0; // quarter hours, -64..64
        bool panelLed = true;
        bool trackingAuto = true;
        int gyroInterface = 0; // 0 SYNC/STEP, 1 NMEA(4.8K), 2 NMEA(38.4K), 3 LAN
    };

    // One telephone port's options (handset, TEL1..TEL6).
    struct PortOptions {
        int type = 0; // 0 VOICE, 1 FAX, 2 BOTH; the handset has none
        bool secretCode = false;
        bool volumeHigh = false;
        bool callRequest = false;
        int callReception = 0; // 0 ON, 1 after 5 s, 2 after 10 s, 3 after 20 s, 4 OFF
        bool operator==(const PortOptions&) const = default;
    };

    struct PortControl {
        PortOptions handset, tel1, tel2;
    };

    struct Port {
        std::array<QByteArray, 4> msn; // VOICE, AUDIO, UDI, RDI
        int backlight = 4;             // 0..4, 0 OFF
        int dimmer = 2;                // 0..4
        int ringVolume = 2;            // 1..3
        int voiceVolume = 2;           // 1..3
        int ringTone = 1;              // 1..6
        bool clickTone = true;
        quint32 terminalAddress = 0xC0A88064; // 192.168.128.100
        int prefix = 24;
        bool dhcp = true;
        int dhcpBase = 101; // last octet of the first address handed out
        int dhcpCount = 20;
    };

    struct User {
        bool used = false;
        QByteArray name;          // at most 10 characters
        QByteArray code;          // four digits
        int standardProfile = 0;  // 0 OFF, 1..5, 6 Manual
        int streamingProfile = 0; // 0 OFF, 1..5, 6 Manual
        bool multi = false;
    };

    struct AutoDisconnect {
        int handset = 0, tel1 = 0, tel2 = 0, isdn = 0, stream = 0; // minutes 0..240
        int standardMode = 0;    // 0 OFF, 1 AnyTime, 2 Send Idle, 3 Recv Idle, 4 Both Idle
        int standardMinutes = 0; // 1..240 when the mode is not 0
    };

    struct OptionTel {
        PortOptions options;
        int autoDisconnect = 0; // minutes 0..240
    };

    struct Button {
        int terminal = 0; // 0 OFF, 1..6 TEL1..TEL6
        QByteArray dial;  // at most 22 digits
    };

    struct Option {
        std::array<OptionTel, 4> tel;                // TEL3..TEL6
        std::array<std::array<bool, 4>, 4> buzzer{}; // MSN row 1..4 × VOICE, AUDIO, UDI, RDI
        int gpsOutput = 3;                           // 0 NMEA(4.8k), 1 NMEA(38.4k), 2 LAN, 3 OFF
        int diagnosticOutput = 3;
        quint32 ipAddress = 0;
        int prefix = 24;
        std::array<Button, 2> buttons;
    };

    struct TestConfig {
        bool hpaOutput = true;
        bool function = false;
        bool stepTrack = true;
        bool servoSwitch = true;
        bool rateSense = true;
        int aduMode = 0; // 0 DEFAULT, 1 GYRO, 2 Test
        int elevation = 0;
        int azimuth = 0;
        int heading = 0;
        DateTime time{2000, 1, 1, 0, 0, 0};
        int latitude = 0;  // seconds of arc, negative south
        int longitude = 0; // seconds of arc, negative west
    };

    struct Profile {
        QByteArray name; // at most 10 characters
        int apnType = 0; // 0 SIM default, 1 Network assigned, 2 User defined
        QByteArray apn;  // at most 60 characters
        QByteArray user; // at most 20 characters
        QByteArray password;
        bool staticAddress = false;
        quint32 address = 0;
    };

    struct AlaEntry {
        int profile = 0; // 0 disabled, 1..5
        quint32 first = 0;
        quint32 second = 0;
        bool streaming = false;
        int standardCode = 0;  // rate list index 0..5 (8K..256K), streaming entries only
        int streamingCode = 0; // likewise
    };

    struct AcaEntry {
        bool enabled = false;
        quint32 base = 0;
        int count = 1;
        int service = 0; // 0 OFF, 1 Standard, 2 32K, 3 64K, 4 128K, 5 256K
        int profile = 1;
    };

    // ---- the model ----------------------------------------------------------------
    QByteArray modelName = "MERA-L1"; // "MERA-S1" or "MERA-L1"
    bool isL1() const { return modelName == "MERA-L1"; }

    Status status;
    // The voyage the ship sails (see SimVoyage); none: it keeps its course.
    std::optional<SimVoyage::Plan> voyage;
    SelfTest selfTest;
    Versions versions;
    std::optional<AlarmEntry> currentAlarm;
    QList<AlarmEntry> loggedAlarms; // newest first, at most 10

    SmsSettings sms;
    Setup setup;
    PortControl portControl;
    Port port;
    std::array<User, kUsers> users;
    AutoDisconnect autoDisconnect;
    Option option;
    TestConfig testConfig;
    std::array<Profile, kProfiles> profiles;
    std::array<AlaEntry, kAlaEntries> ala;
    std::array<AcaEntry, kAcaEntries> aca;

    static CSimBoardModel defaultScenario();
    // Applies a scenario (JSON text) over this model: every key present
    // replaces that part of the model; "users" and "profiles" replace the
    // whole table (slots not listed become empty). On a malformed scenario the
    // model is left unchanged, false is returned and `error` says why.
    //   {"model": "MERA-S1", "ready": true, "statusText": "CS PS READY",
    //    "satellite": 143.5, "satellites": [143.5, 63.9], "heading": 215.3,
    //    "terminalAddress": "192.168.128.100",
    //    "users": [{"slot": 1, "name": "CAPTAIN", "code": "1234",
    //               "standard": 6, "streaming": 6, "multi": true}],
    //    "profiles": [{"number": 1, "name": "INTERNET", "apnType": 2,
    //                  "apn": "...", "user": "", "password": "",
    //                  "staticAddress": "10.1.2.3"}],
    //    "ala": [{"entry": 1, "profile": 1, "address": "192.168.128.20",
    //             "secondAddress": "...", "standardCode": 3, "streamingCode": 2}],
    //    "aca": [{"entry": 1, "enabled": true, "base": "192.168.128.50",
    //             "count": 10, "service": 1, "profile": 1}],
    //    "selfTest": {"ade": true, "handset": false},
    //    "voyage": {"course": 90, "turnRate": 2, "turnAfter": 30, "azimuth": 200,
    //               "shadowFrom": 150, "shadowTo": 200, "clearLevel": 70, "shadowLevel": 12}}
    // "voyage" starts a voyage (false ends it): the ship holds "course" for
    // "turnAfter" seconds, then turns "turnRate" degrees a second (negative:
    // to port); the status reports its heading and the satellite's true
    // bearing ("azimuth"), and the module's signal level is "clearLevel" (give
    // or take 2) but "shadowLevel" while the satellite stands "shadowFrom" to
    // "shadowTo" degrees clockwise from the bow. Every key may be left out;
    // the defaults are the values above.
    bool loadScenario(const QByteArray& json, QString* error = nullptr);

    // ---- call log -------------------------------------------------------------------
    // List (service, direction), newest entry first.
    const QList<CallLogEntry>& callLog(int service, int direction) const;
    // Puts a finished call first in its own list and in its service's BOTH
    // list; the oldest entry of a full list is dropped.
    void logCall(const CallLogEntry& entry);
    void clearCallLog(); // 14

    // ---- status -----------------------------------------------------------------------
    // Moves the status on by `seconds`: the clock, the ship's position along
    // its course, a heading that swings about the course, the bearing, the
    // EIRP, and the circuit-switched call, which ends at its planned duration
    // (and is then logged) and is followed by a new one after a pause. Returns
    // the call that ended, if one did.
    std::optional<CallLogEntry> advanceStatus(int seconds);
    // Starts a circuit-switched call now (replacing one in progress).
    void startCall(const CsCall& call);
    // Starts the voyage from its beginning: the ship on its first course, the
    // bearing the satellite's true azimuth. On a voyage advanceStatus() turns
    // the ship as planned and moves it along its heading, with no yaw.
    void startVoyage(const SimVoyage::Plan& plan);
    // Seconds since the voyage started.
    int voyageSeconds() const { return m_voyageSeconds; }
    // The signal level the communication module reports now; none when the
    // ship is on no voyage.
    std::optional<int> voyageSignalLevel() const;

    // ---- set commands, one per command family ----------------------------------------
    // Each returns false, changing nothing, when an argument is out of the
    // range the command allows.
    // A heading set on a voyage starts the voyage again from that course.
    bool setHeading(int degrees);                                                 // 11: 0..359
    bool setSatellite(double longitude);                                          // 12: -180..180; 0 selects AUTO
    void resetTxAlarm();                                                          // 13
    bool setSmsSettings(int validity, int messageClass, bool statusReport);       // 15
    bool applySetup(int year, int month, int day, int timeOffset, bool panelLed); // 16
    bool setTracking(int tracking); // 17: 0 AUTO, 1..4 GYRO with interface 0..3
    bool setPortControl(const PortOptions& handset, const PortOptions& tel1, const PortOptions& tel2);         // 18
    bool setIsdnMsn(const std::array<QByteArray, 4>& msn);                                                     // 19
    bool setHandset(int backlight, int dimmer, int voiceVolume, int ringVolume, int ringTone, bool clickTone); // 20
    bool setEthernet(quint32 address, int prefix, bool dhcp, int dhcpBase, int dhcpCount);                     // 21
    bool setUser(int slot, const QByteArray& name, const QByteArray& code, int standardProfile, int streamingProfile,
                 bool multi);                                                                       // 22,n,...
    bool deleteUser(int slot);                                                                      // 22,n
    void clearUsers();                                                                              // 22,0
    bool setAutoDisconnect(const AutoDisconnect& settings);                                         // 23
    bool setOptionTel(const std::array<OptionTel, 4>& tel);                                         // 24
    void setOptionBuzzer(const std::array<std::array<bool, 4>, 4>& rows);                           // 25
    bool setOptionButtons(const Button& button1, const Button& button2);                            // 26
    bool setGpsOutput(int output);                                                                  // 27: 0..3
    bool setDiagnosticOutput(int output);                                                           // 28: 0..3
    bool setOptionIp(quint32 address, int prefix);                                                  // 29
    void setHpaOutput(bool on);                                                                     // 30
    bool setTestDateTimePosition(bool function, const DateTime& time, int latitude, int longitude); // 31
    bool setAduMode(int mode);                                                                      // 32: 0..2
    void setStepTrack(bool on);                                                                     // 33
    bool setTestHeading(int degrees);                                                               // 34: 0..359
    bool setTestAzimuth(int degrees);                                                               // 35: 0..359
    bool setTestElevation(int degrees);                                                             // 36: 0..90
    void setServoSwitch(bool on);                                                                   // 37
    void setRateSense(bool on);                                                                     // 38
    void clearAlarmPack();                                                                          // 39
    // 40: the logs are erased and every setting returns to its factory value,
    // except the terminal's LAN address, so the PC can still reach it.
    void clearAllRom();
    bool setProfileApn(int number, const QByteArray& apn);   // 43
    bool setProfileName(int number, const QByteArray& name); // 44, first text
    bool setProfileAccess(int number, int apnType, const QByteArray& user, const QByteArray& password,
                          std::optional<quint32> staticAddress); // 44, second text
    bool setAla(int entry, int profile, quint32 first, std::optional<quint32> second,
                std::optional<std::pair<int, int>> streamingCodes);                          // 45,n,...
    bool disableAla(int entry);                                                              // 45,n
    bool setAca(int entry, bool enabled, quint32 base, int count, int service, int profile); // 48

    static quint32 ipv4(int a, int b, int c, int d)
    {
        return quint32(a & 0xFF) << 24 | quint32(b & 0xFF) << 16 | quint32(c & 0xFF) << 8 | quint32(d & 0xFF);
    }

  private:
    // The ship sails `seconds` in this direction (tenths of a degree).
    void moveShip(int direction, int seconds);

    std::array<QList<CallLogEntry>, kServices * kDirections> m_callLog;
    int m_callPause = 0; // seconds until advanceStatus() starts the next call
    int m_ticks = 0;
    int m_voyageSeconds = 0;
    int m_nextCall = 0; // the next of the scripted calls
};
