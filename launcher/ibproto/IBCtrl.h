#pragma once

#include "core/TimerIds.h"
#include "data/IbStore.h"
#include "ibproto/PortOptionGroup.h"
#include "ibproto/SettingsRecords.h"
#include "ibproto/StatusRecords.h"
#include "link/IbChannel.h"
#include "link/LinkContext.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

// The interface-board controller: owns the IB channel, keeps it connected,
// builds every numbered maintenance command and handles the board's answers
// to them. Commands are fire-and-forget: an operation returns once the text
// is handed to the tunnel, which queues it behind an outstanding command.
class CIBCtrl final : public IIbReportSink {
  public:
    static constexpr int kRetryMs = 1000;
    static constexpr int kEchoMs = 3000;

    // Notices raised when the board refuses a command.

    // Which page asked for a profile record; read by the profile record handler.
    enum ProfilePurpose : quint16 { PurposeNetworkPage = 0, PurposeStandard = 1, PurposeStreaming = 2 };

    using Ipv4Octets = CIbStore::Ipv4Octets;

    // Arguments of command 31.
    struct TestDateTimePosition {
        bool function = false;
        int year = 2000;
        int month = 1;
        int day = 1;
        int hour = 0;
        int minute = 0;
        int second = 0;
        int latitudeSeconds = 0;  // seconds of arc, negative south
        int longitudeSeconds = 0; // seconds of arc, negative west
    };

    // Starts the first connection attempt.
    explicit CIBCtrl(CoreContext& context);
    CIBCtrl(const CIBCtrl&) = delete;
    CIBCtrl& operator=(const CIBCtrl&) = delete;

    void OnLinkUp() override;
    void OnLinkDown() override;
    // Timer ids 20 to 29 of the main window.
    void OnTimer(int id);

    void OnCommandReply(int number, QStringView result, QStringView extra) override;
    void OnRecord(int type, QStringView data) override;
    void OnCallLogRecord(int service, int direction, QStringView data) override;
    void OnRebootEvent() override;
    void OnCallLogCleared() override;

    // ---- Requests: the board answers with a data record ----
    void SendEcho();
    void RequestMesData();
    void RequestCallLog(int service, int direction);
    // Mode 0 first empties the ten logged alarm-pack entries.
    void RequestAlarmPack(int mode);
    void RequestSelfTest();
    void RequestSmsSetting();
    void RequestSetup();
    void RequestPortControl();
    void RequestPort();
    void RequestUserReg();
    void RequestAutoDisconnect();
    void RequestOption();
    void RequestTestConfig();
    void RequestVersions();
    // Profile 1..5 for the standard (1) or streaming (2) connection page; a
    // profile already held only refreshes that page.
    void RequestProfile(int profile, int purpose);
    void RequestMissingProfiles();
    void RequestMissingAla();
    void RequestMissingAca();

    // ---- Settings and actions: the board answers with a command reply ----
    // Heading 0..359; anything else sends nothing and returns false.
    bool SetHeading(int degrees);
    // Longitude -180.0..+180.0, east positive, 0 for AUTO; anything else sends
    // nothing and returns false.
    bool SetSatellite(double longitude);
    void ResetTxAlarm();
    void ClearCallLog();
    void SetSmsSetting(int validityIndex, int classIndex, bool statusReport);
    void SetSetup(int year, int month, int day, int timeOffsetQuarterHours, bool panelLed);
    // 0 AUTO; 1..4 GYRO with SYNC/STEP, NMEA(4.8K), NMEA(38.4K), LAN.
    void SetTracking(int tracking);
    void SetPortControl(const CPortOptionGroup& handset, const CPortOptionGroup& tel1, const CPortOptionGroup& tel2);
    // On the smaller terminal UDI and RDI always go out empty.
    void SetIsdnMsn(const QString& voice, const QString& audio, const QString& udi, const QString& rdi);
    void SetHandset(int backlight, int dimmer, int voiceVolume, int ringVolume, int ringType, bool clickTone);
    // Also makes the next connection go to the new terminal address.
    void SetEthernet(int a, int b, int c, int d, int prefixLength, bool dhcp, int dhcpBase, int dhcpCount);
    void SetUser(int number, const QString& name, const QString& code, int standardProfile, int streamingProfile,
                 bool multi);
    void DeleteUser(int number);
    void ClearUsers();
    // Minutes for HANDSET, TEL1, TEL2, ISDN, STREAM; standard mode 0..4 and its minutes.
    void SetAutoDisconnect(const std::array<int, 5>& minutes, int standardMode, int standardMinutes);
    // TEL3..TEL6: the port settings and their auto-disconnect minutes.
    void SetOptionTel(const std::array<CPortOptionGroup, 4>& ports, const std::array<int, 4>& minutes);
    // One byte per MSN row 1..4: bit 0 VOICE, bit 1 AUDIO, bit 2 UDI, bit 3 RDI.
    void SetOptionBuzzer(const std::array<quint8, 4>& rows);
    void SetOptionButton(int terminal1, const QString& number1, int terminal2, const QString& number2);
    void SetOptionGps(int output);
    void SetOptionDiagnostic(int output);
    void SetOptionIp(int a, int b, int c, int d, int prefixLength);
    void SetHpaOutput(bool on);
    void SetTestDateTimePosition(const TestDateTimePosition& value);
    void SetAduMode(int mode);
    void SetStepTrack(bool on);
    void SetTestHeading(int heading);
    void SetTestAzimuth(int azimuth);
    void SetTestElevation(int elevation);
    void SetServoSwitch(bool on);
    void SetRateSense(bool on);
    void ClearAlarmPackRom();
    void ClearAllRom();
    void BeginImport();
    void EndImport();
    void SetProfileApn(int profile, const QString& apn);
    // Name, then APN type and credentials (with the static address when the
    // profile has one), then the APN for a user-defined APN.
    void SetProfile(int profile, const CIbStore::Profile& settings);
    // The second address is written only when given; the standard and
    // streaming codes only when withCodes is set.
    void SetAla(int entry, int profile, const Ipv4Octets& firstAddress, const std::optional<Ipv4Octets>& secondAddress,
                bool withCodes, int standardCode, int streamingCode);
    void DisableAla(int entry);
    void SetAca(int entry, bool enabled, const Ipv4Octets& baseAddress, int addressCount, int serviceIndex,
                int profile);

    // Where the import between "41" and the board's answer to "42" stands.
    enum class ImportState {
        Idle,       // no import since the start
        Open,       // "41" sent, "42" not answered yet
        Ended,      // "42" answered "OK"
        EndRefused, // "42" answered with anything else
        Cut,        // the link went down before "42" was answered
        Silent,     // the board stopped answering before "42" was answered
    };
    ImportState importState() const { return m_import.state; }
    // The import's commands the board has not answered, in sending order:
    // after a cut, what the terminal may not have applied.
    const std::vector<int>& importUnanswered() const { return m_import.unanswered; }

    bool IsConnected() const { return m_connected; }
    // Whether the board has acknowledged the echo of the connection that is
    // up, or had of the one that went last: a connection it never answered
    // was not a working link.
    bool LinkHadAnswered() const { return m_connected ? !m_echoPending : m_lostLinkHadAnswered; }
    CIbChannel& channel() { return m_channel; }
    quint16 profilePurpose() const { return m_profilePurpose; }
    quint16 callLogNextPart() const { return static_cast<quint16>(m_statusRecords.callLogNextPart); }
    quint16 userRegNextPart() const { return static_cast<quint16>(m_settingsRecords.userRegNextPart); }
    quint16 alarmPackNextPart() const { return static_cast<quint16>(m_statusRecords.alarmPackNextPart); }
    CStatusRecords& statusRecords() { return m_statusRecords; }
    CSettingsRecords& settingsRecords() { return m_settingsRecords; }

  private:
    void send(const QString& text, const QString& logText = {});
    void requestRecord(int type);
    void onCommandAccepted(int number);
    void onCommandRefused(int number, bool importing);
    void noteImportReply(int number, QStringView result);
    // Reads again the record that holds a setting the board answered; during
    // an import, once after "42".
    void rereadSetting(int number, bool whenImportEnds);
    void reread(int record);

    CoreContext& m_context;
    CIbChannel m_channel;
    bool m_connected = false;
    // The echo of this connection has not been acknowledged yet.
    bool m_echoPending = false;
    bool m_lostLinkHadAnswered = false;
    quint16 m_profilePurpose = PurposeNetworkPage;
    struct ImportProgress {
        ImportState state = ImportState::Idle;
        std::vector<int> unanswered;
        std::vector<int> rereads; // records to read again once "42" is answered
    } m_import;
    CStatusRecords m_statusRecords;
    CSettingsRecords m_settingsRecords;
};
