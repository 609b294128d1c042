#pragma once

#include "data/CmData.h"
#include "data/IbStore.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The checks the NETWORK page's sub-pages run on what the operator typed
// before anything goes to the terminal, and the values they send.
namespace NetworkSettings {
using Octets = CIbStore::Ipv4Octets;
using OctetTexts = std::array<QString, 4>;

constexpr int kProfiles = CIbStore::kProfiles;

// A profile as the sub-pages list it: its name, or "Profile n" when it has none.
QString ProfileListName(const CIbStore& ibStore, int number);
bool AllProfilesValid(const CIbStore& ibStore);

// A text read the way the terminal's own tools read a number: leading
// blanks, an optional sign, then the digits up to the first other
// character; 0 when there are none ("", "x1" and "0" all give 0).
int LeadingNumber(const QString& text);

// ---- Connection profiles ----

constexpr int kNameChars = 10;
constexpr int kApnChars = 60;
constexpr int kCredentialChars = 19;
enum ApnMode { ApnSimDefault = 0, ApnNetwork = 1, ApnUser = 2 };
enum IpMode { IpDynamic = 0, IpStatic = 1 };

// One row of the profile sub-page: texts as typed, modes as list indexes.
struct ProfileForm {
    QString name;
    int apnMode = ApnSimDefault;
    QString apn;
    QString user;
    QString password;
    int ipMode = IpDynamic;
    OctetTexts octets;
};

// Empty, or not starting with a space and made only of letters, digits,
// space, ",", "-" and ".".
bool ProfileNameAllowed(const QString& name);
// The profile to send, or nothing when the row holds an illegal input. The
// APN goes out only for a user-defined APN; a static address octet counts
// by its leading number.
std::optional<CIbStore::Profile> ProfileFromForm(const ProfileForm& form);

// ---- Always activate ----

// The LAN address of an always-activate setting: four decimal octets, each
// its whole text, neither 0.0.0.0 nor 255.255.255.255.
std::optional<Octets> AlaAddress(const OctetTexts& octets);

// ---- Packet detection activate ----

constexpr int kPdaRows = CIbStore::kAcaEntries;
constexpr int kMaxCount = 255;
// The last address of a range may end in .254 at most.
constexpr int kLastHostOctet = 254;

struct PdaRow {
    bool ticked = false;
    OctetTexts octets;
    QString count;
    int serviceIndex = 0; // as the list shows it
    int profileIndex = 0; // 0 = profile 1
};

// The values of one packet-detection setting command.
struct AcaSetting {
    int entry = 0;
    bool enabled = false;
    Octets base{};
    int count = 1;
    int serviceIndex = 0;
    int profile = 1;

    bool operator==(const AcaSetting&) const = default;
};
using AcaSettings = std::array<AcaSetting, kPdaRows>;

// A LAN address the terminal may serve: 10/8, 172.16/12 or 192.168/16, with
// the host part of its /8 (10) or /16 (the others) neither all zeros nor all
// ones.
bool IsPrivateAddress(quint32 address);
quint32 AddressValue(const Octets& octets);

// The six commands, rows 1 to 6, or nothing when a ticked row is illegal or
// two ticked ranges overlap. An unticked row goes out switched off, as
// 0.0.0.0 with one address and profile 1.
std::optional<AcaSettings> AcaSettingsFrom(const std::array<PdaRow, kPdaRows>& rows);
// ---- Packet filter ----

constexpr int kFilters = kPacketFilterCount;
constexpr int kTcp = 6;
constexpr int kUdp = 17;
constexpr int kIcmp = 1;
// The entries of the page's protocol list, in order.
enum FilterProtocolChoice { ProtocolAll = 0, ProtocolTcp, ProtocolUdp, ProtocolIcmp, ProtocolSpecific };
using FilterTable = std::array<PacketFilter, kFilters + 1>; // by number 1..20

// One side of a rule as typed: its address and its port range.
struct FilterEndpointForm {
    bool anyAddress = false;
    OctetTexts octets;
    QString portLow;
    QString portHigh;
};

// The rule being edited: texts as typed, choices as list indexes.
struct FilterForm {
    int number = 1;
    QString priority;
    int action = 0;    // 0 pass, 1 ignore
    int direction = 0; // 0 outgoing, 1 incoming
    int protocolChoice = ProtocolAll;
    QString protocolNumber; // for ProtocolSpecific
    FilterEndpointForm destination;
    FilterEndpointForm source;
};

// What the form asks to write: the rule in the link's terms (priority,
// parameter 3 = direction, stored = ignore, address and ports 1 = the
// destination, 2 = the source) and its four "any" flags.
struct FilterRule {
    PacketFilter filter;
    bool destinationAny = false;
    bool sourceAny = false;
    bool destinationPortsAny = false;
    bool sourcePortsAny = false;
};

enum class FilterRefusal { None, IllegalInput, SamePriority };
struct FilterCheck {
    FilterRefusal refusal = FilterRefusal::None;
    FilterRule rule; // meaningful only without a refusal
};

// Checks a typed rule against the rules the terminal holds. A priority that
// another present rule already has wins over every other refusal.
FilterCheck FilterFromForm(const FilterForm& form, const FilterTable& table);

// The nine cells of rule `number`'s row in the filter list.
QStringList FilterRowTexts(int number, const PacketFilter& filter, const FilterWildcards& wildcards);
} // namespace NetworkSettings
