#include "transfer/ImportCommands.h"
#include "data/CmStore.h"
#include "data/IbStore.h"

#include "ibproto/IBCtrl.h"
#include "link/CMCtrl.h"

void CImportCommands::SetSetup(int year, int month, int day, int timeOffsetQuarterHours, bool panelLed)
{
    m_ib.SetSetup(year, month, day, timeOffsetQuarterHours, panelLed);
}

void CImportCommands::SetTracking(int tracking)
{
    m_ib.SetTracking(tracking);
}

void CImportCommands::SetPortControl(const CPortOptionGroup& handset, const CPortOptionGroup& tel1,
                                     const CPortOptionGroup& tel2)
{
    m_ib.SetPortControl(handset, tel1, tel2);
}

void CImportCommands::SetHandset(int backlight, int dimmer, int voiceVolume, int ringVolume, int ringType,
                                 bool clickTone)
{
    m_ib.SetHandset(backlight, dimmer, voiceVolume, ringVolume, ringType, clickTone);
}

void CImportCommands::SetEthernet(int a, int b, int c, int d, int prefixLength, bool dhcp, int dhcpBase, int dhcpCount)
{
    m_ib.SetEthernet(a, b, c, d, prefixLength, dhcp, dhcpBase, dhcpCount);
}

void CImportCommands::SetIsdnMsn(const QString& voice, const QString& audio, const QString& udi, const QString& rdi)
{
    m_ib.SetIsdnMsn(voice, audio, udi, rdi);
}

void CImportCommands::ClearUsers()
{
    m_ib.ClearUsers();
}

void CImportCommands::SetUser(int number, const QString& name, const QString& code, int standardProfile,
                              int streamingProfile, bool multi)
{
    m_ib.SetUser(number, name, code, standardProfile, streamingProfile, multi);
}

void CImportCommands::SetAutoDisconnect(const std::array<int, 5>& minutes, int standardMode, int standardMinutes)
{
    m_ib.SetAutoDisconnect(minutes, standardMode, standardMinutes);
}

void CImportCommands::SetOptionTel(const std::array<CPortOptionGroup, 4>& ports, const std::array<int, 4>& minutes)
{
    m_ib.SetOptionTel(ports, minutes);
}

void CImportCommands::SetOptionBuzzer(const std::array<quint8, 4>& rows)
{
    m_ib.SetOptionBuzzer(rows);
}

void CImportCommands::SetOptionButton(int terminal1, const QString& number1, int terminal2, const QString& number2)
{
    m_ib.SetOptionButton(terminal1, number1, terminal2, number2);
}

void CImportCommands::SetOptionGps(int output)
{
    m_ib.SetOptionGps(output);
}

void CImportCommands::SetOptionDiagnostic(int output)
{
    m_ib.SetOptionDiagnostic(output);
}

void CImportCommands::SetOptionIp(int a, int b, int c, int d, int prefixLength)
{
    m_ib.SetOptionIp(a, b, c, d, prefixLength);
}

void CImportCommands::SetProfile(int profile, const CIbStore::Profile& settings)
{
    m_ib.SetProfile(profile, settings);
}

void CImportCommands::SetAca(int entry, bool enabled, const Ipv4Octets& baseAddress, int addressCount, int serviceIndex,
                             int profile)
{
    m_ib.SetAca(entry, enabled, baseAddress, addressCount, serviceIndex, profile);
}

void CImportCommands::SetAla(int entry, int profile, const Ipv4Octets& firstAddress,
                             const std::optional<Ipv4Octets>& secondAddress, bool withCodes, int standardCode,
                             int streamingCode)
{
    m_ib.SetAla(entry, profile, firstAddress, secondAddress, withCodes, standardCode, streamingCode);
}

void CImportCommands::DisableAla(int entry)
{
    m_ib.DisableAla(entry);
}

void CImportCommands::WriteFilterSeries(const std::array<PacketFilter, CCmStore::kPacketFilters + 1>& filters)
{
    if (m_cm.StartFilterSeries(filters))
        m_series = Series::Started;
    else
        m_series = m_cm.IsConnected() ? Series::RefusedBusy : Series::RefusedNotConnected;
}
