#pragma once

#include "data/CmData.h"
#include "data/IbStore.h"
#include "ibproto/PortOptionGroup.h"

#include <QString>
#include <array>
#include <optional>

// Where the settings-file reader sends a section's settings when it reaches
// the section's "[END]". Every method has the name and parameters of the
// CIBCtrl operation it stands for, so an adapter forwards one to one; the
// filter series goes to CCMCtrl::StartFilterSeries.
class ISettingsImportTarget {
  public:
    using Ipv4Octets = CIbStore::Ipv4Octets;

    virtual ~ISettingsImportTarget() = default;

    virtual void SetSetup(int year, int month, int day, int timeOffsetQuarterHours, bool panelLed) = 0;
    virtual void SetTracking(int tracking) = 0;
    virtual void SetPortControl(const CPortOptionGroup& handset, const CPortOptionGroup& tel1,
                                const CPortOptionGroup& tel2) = 0;
    virtual void SetHandset(int backlight, int dimmer, int voiceVolume, int ringVolume, int ringType,
                            bool clickTone) = 0;
    virtual void SetEthernet(int a, int b, int c, int d, int prefixLength, bool dhcp, int dhcpBase, int dhcpCount) = 0;
    virtual void SetIsdnMsn(const QString& voice, const QString& audio, const QString& udi, const QString& rdi) = 0;
    virtual void ClearUsers() = 0;
    virtual void SetUser(int number, const QString& name, const QString& code, int standardProfile,
                         int streamingProfile, bool multi) = 0;
    virtual void SetAutoDisconnect(const std::array<int, 5>& minutes, int standardMode, int standardMinutes) = 0;
    virtual void SetOptionTel(const std::array<CPortOptionGroup, 4>& ports, const std::array<int, 4>& minutes) = 0;
    virtual void SetOptionBuzzer(const std::array<quint8, 4>& rows) = 0;
    virtual void SetOptionButton(int terminal1, const QString& number1, int terminal2, const QString& number2) = 0;
    virtual void SetOptionGps(int output) = 0;
    virtual void SetOptionDiagnostic(int output) = 0;
    virtual void SetOptionIp(int a, int b, int c, int d, int prefixLength) = 0;
    virtual void SetProfile(int profile, const CIbStore::Profile& settings) = 0;
    virtual void SetAca(int entry, bool enabled, const Ipv4Octets& baseAddress, int addressCount, int serviceIndex,
                        int profile) = 0;
    virtual void SetAla(int entry, int profile, const Ipv4Octets& firstAddress,
                        const std::optional<Ipv4Octets>& secondAddress, bool withCodes, int standardCode,
                        int streamingCode) = 0;
    virtual void DisableAla(int entry) = 0;
    // Filters 1..20 (index 0 unused); absent ones are deleted. Forwards to
    // CCMCtrl::StartFilterSeries.
    virtual void WriteFilterSeries(const std::array<PacketFilter, kPacketFilterCount + 1>& filters) = 0;
};
