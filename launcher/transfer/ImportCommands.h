#pragma once

#include "transfer/SettingsImportTarget.h"

class CIBCtrl;
class CCMCtrl;

// Sends what the settings-file reader produces: the setting commands through
// the interface-board controller, the packet-filter series through the
// communication-module controller.
class CImportCommands final : public ISettingsImportTarget {
  public:
    CImportCommands(CIBCtrl& ib, CCMCtrl& cm) : m_ib(ib), m_cm(cm) {}

    void SetSetup(int year, int month, int day, int timeOffsetQuarterHours, bool panelLed) override;
    void SetTracking(int tracking) override;
    void SetPortControl(const CPortOptionGroup& handset, const CPortOptionGroup& tel1,
                        const CPortOptionGroup& tel2) override;
    void SetHandset(int backlight, int dimmer, int voiceVolume, int ringVolume, int ringType, bool clickTone) override;
    void SetEthernet(int a, int b, int c, int d, int prefixLength, bool dhcp, int dhcpBase, int dhcpCount) override;
    void SetIsdnMsn(const QString& voice, const QString& audio, const QString& udi, const QString& rdi) override;
    void ClearUsers() override;
    void SetUser(int number, const QString& name, const QString& code, int standardProfile, int streamingProfile,
                 bool multi) override;
    void SetAutoDisconnect(const std::array<int, 5>& minutes, int standardMode, int standardMinutes) override;
    void SetOptionTel(const std::array<CPortOptionGroup, 4>& ports, const std::array<int, 4>& minutes) override;
    void SetOptionBuzzer(const std::array<quint8, 4>& rows) override;
    void SetOptionButton(int terminal1, const QString& number1, int terminal2, const QString& number2) override;
    void SetOptionGps(int output) override;
    void SetOptionDiagnostic(int output) override;
    void SetOptionIp(int a, int b, int c, int d, int prefixLength) override;
    void SetProfile(int profile, const CIbStore::Profile& settings) override;
    void SetAca(int entry, bool enabled, const Ipv4Octets& baseAddress, int addressCount, int serviceIndex,
                int profile) override;
    void SetAla(int entry, int profile, const Ipv4Octets& firstAddress, const std::optional<Ipv4Octets>& secondAddress,
                bool withCodes, int standardCode, int streamingCode) override;
    void DisableAla(int entry) override;
    void WriteFilterSeries(const std::array<PacketFilter, kPacketFilterCount + 1>& filters) override;

    // What became of the file's filter series: not asked for, refused at
    // once (the CM link down, or another filter operation running), or
    // started, and then CCMCtrl tells how it went.
    enum class Series { NotAsked, RefusedNotConnected, RefusedBusy, Started };
    Series series() const { return m_series; }
    // Before each import.
    void ResetSeries() { m_series = Series::NotAsked; }

  private:
    CIBCtrl& m_ib;
    CCMCtrl& m_cm;
    Series m_series = Series::NotAsked;
};
