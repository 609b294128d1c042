#pragma once

#include "transfer/SettingsDiff.h"
#include "transfer/SettingsImportTarget.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <set>

class CCmStore;
class CIbStore;

// Restoring part of a settings file: the chosen sections (or single users
// of the user table), each sent with exactly the commands the import of the
// whole file sends for it.
struct RestoreChoice {
    std::set<int> sections;   // 1 SETUP .. 7 OPTION
    std::set<int> users;      // single user slots, when the whole user table is not chosen
    bool someFilters = false; // some of the packet filters rather than the whole NETWORK section
};

struct RestorePlan {
    QString refusal; // why the file cannot restore this on its own; empty when it can
    int notice = 0;  // the refusal's notice number
    // The file to import: the data-version block and the chosen sections.
    QByteArray file;
    // Only these users are set and the user table is not cleared; none when
    // the whole user table (or no user) is restored.
    std::optional<std::set<int>> users;
};

// The file must read as a whole without an error and be of the connected
// terminal's model; only then are the chosen sections taken out of it.
RestorePlan PlanRestore(QByteArrayView fileBytes, const RestoreChoice& choice, const CCmStore& cmStore,
                        const CIbStore& ibStore);

// "setup", "portctrl", ... (as the export names them), "user:N" for a single
// user, "filters" for the packet filters alone. Fills choice, or says which
// word it could not place.
bool ParseRestoreWords(const QStringList& words, RestoreChoice& choice, QString& error);

// Forwards everything to the import's commands except, when only single
// users are restored, the clearing of the user table and the other users.
class CRestoreTarget final : public ISettingsImportTarget {
  public:
    explicit CRestoreTarget(ISettingsImportTarget& commands) : m_to(commands) {}
    void SetUsers(std::optional<std::set<int>> users) { m_users = std::move(users); }

    void SetSetup(int year, int month, int day, int offset, bool led) override
    {
        m_to.SetSetup(year, month, day, offset, led);
    }
    void SetTracking(int tracking) override { m_to.SetTracking(tracking); }
    void SetPortControl(const CPortOptionGroup& handset, const CPortOptionGroup& tel1,
                        const CPortOptionGroup& tel2) override
    {
        m_to.SetPortControl(handset, tel1, tel2);
    }
    void SetHandset(int backlight, int dimmer, int voiceVolume, int ringVolume, int ringType, bool click) override
    {
        m_to.SetHandset(backlight, dimmer, voiceVolume, ringVolume, ringType, click);
    }
    void SetEthernet(int a, int b, int c, int d, int prefixLength, bool dhcp, int dhcpBase, int dhcpCount) override
    {
        m_to.SetEthernet(a, b, c, d, prefixLength, dhcp, dhcpBase, dhcpCount);
    }
    void SetIsdnMsn(const QString& voice, const QString& audio, const QString& udi, const QString& rdi) override
    {
        m_to.SetIsdnMsn(voice, audio, udi, rdi);
    }
    void ClearUsers() override
    {
        if (!m_users)
            m_to.ClearUsers();
    }
    void SetUser(int number, const QString& name, const QString& code, int standardProfile, int streamingProfile,
                 bool multi) override
    {
        if (!m_users || m_users->count(number))
            m_to.SetUser(number, name, code, standardProfile, streamingProfile, multi);
    }
    void SetAutoDisconnect(const std::array<int, 5>& minutes, int standardMode, int standardMinutes) override
    {
        m_to.SetAutoDisconnect(minutes, standardMode, standardMinutes);
    }
    void SetOptionTel(const std::array<CPortOptionGroup, 4>& ports, const std::array<int, 4>& minutes) override
    {
        m_to.SetOptionTel(ports, minutes);
    }
    void SetOptionBuzzer(const std::array<quint8, 4>& rows) override { m_to.SetOptionBuzzer(rows); }
    void SetOptionButton(int terminal1, const QString& number1, int terminal2, const QString& number2) override
    {
        m_to.SetOptionButton(terminal1, number1, terminal2, number2);
    }
    void SetOptionGps(int output) override { m_to.SetOptionGps(output); }
    void SetOptionDiagnostic(int output) override { m_to.SetOptionDiagnostic(output); }
    void SetOptionIp(int a, int b, int c, int d, int prefixLength) override
    {
        m_to.SetOptionIp(a, b, c, d, prefixLength);
    }
    void SetProfile(int profile, const CIbStore::Profile& settings) override { m_to.SetProfile(profile, settings); }
    void SetAca(int entry, bool enabled, const Ipv4Octets& base, int count, int service, int profile) override
    {
        m_to.SetAca(entry, enabled, base, count, service, profile);
    }
    void SetAla(int entry, int profile, const Ipv4Octets& first, const std::optional<Ipv4Octets>& second,
                bool withCodes, int standardCode, int streamingCode) override
    {
        m_to.SetAla(entry, profile, first, second, withCodes, standardCode, streamingCode);
    }
    void DisableAla(int entry) override { m_to.DisableAla(entry); }
    void WriteFilterSeries(const std::array<PacketFilter, kPacketFilterCount + 1>& filters) override
    {
        m_to.WriteFilterSeries(filters);
    }

  private:
    ISettingsImportTarget& m_to;
    std::optional<std::set<int>> m_users;
};
