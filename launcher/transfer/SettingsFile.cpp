/*
 * Builds the text of a settings file from the two stores. Write begins with the data-version
 * block, carrying the model digit, and then calls the section writers in code order through a
 * table; they append to one byte array by way of CSectionWriter. Whether the records are complete
 * is not checked here, so the caller has to see to that first. The name lists are indexed by
 * selection code, and the order of their entries ties headers, version names and writers together.
 */
#include "transfer/SettingsFile.h"
#include "data/CmStore.h"
#include "data/IbStore.h"

namespace SettingsFile {

namespace {

// One byte per character. A character the file cannot hold (above code 255)
// becomes '?'; so does a control character, which would otherwise end the
// line early and let a text from the terminal start a key line of its own.
QByteArray FileText(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        const char16_t code = c.unicode();
        // The file keeps one byte for each UTF-16 unit: code 0xE9 is stored as it is, 0x20AC
        // becomes one '?', and a character made of a surrogate pair becomes two.
        bytes += (code < 0x20 || code > 0xFF) ? '?' : static_cast<char>(code);
    }
    return bytes;
}

// Appends lines to a byte array it does not own, which must outlive it. Values given to Text pass
// through FileText; keys and Raw lines go out as they are, so they must not hold text from the
// terminal.
class CSectionWriter {
  public:
    explicit CSectionWriter(QByteArray& out) : m_out(out) {}

    // The key is made a QByteArray first, because adding '=' to a plain char pointer would move
    // the pointer instead of joining text.
    void Line(const char* key, int value) { m_out += QByteArray(key) + '=' + QByteArray::number(value) + '\n'; }
    void Line(const QByteArray& key, int value) { m_out += key + '=' + QByteArray::number(value) + '\n'; }
    void Text(const QByteArray& key, const QString& value) { m_out += key + '=' + FileText(value) + '\n'; }
    void Raw(const char* line) { m_out += QByteArray(line) + '\n'; }

  private:
    QByteArray& m_out;
};

// The pattern must take exactly one int: "Filter%02d" with 7 gives "Filter07".
QByteArray Numbered(const char* pattern, int n)
{
    return QString::asprintf(pattern, n).toLatin1();
}

// The same for two ints, entry first and then octet: "Profile%d Global IP%d" with 2 and 4 gives
// "Profile2 Global IP4".
QByteArray Numbered(const char* pattern, int n, int m)
{
    return QString::asprintf(pattern, n, m).toLatin1();
}

void WriteSetupSection(CSectionWriter& w, const CCmStore& /*cmStore*/, const CIbStore& ibStore)
{
    const CIbStore::Setup& s = ibStore.setup;
    w.Raw("[SETUP]");
    w.Line("year", s.deliveryYear);
    w.Line("mon", s.deliveryMonth);
    w.Line("day", s.deliveryDay);
    w.Line("df", s.timeOffset);
    w.Line("led", s.panelLed ? 1 : 0);
    // 0 stands for automatic tracking, so the interfaces move up by one: interface 0 is written as
    // 1 and interface 2 as 3. TrackingShown in the comparison takes the one off again.
    w.Line("tracking", s.trackingAuto ? 0 : 1 + s.gyroInterface);
    w.Raw("[END]");
}

// The port name and a space go in front of each key, and PortControlShown tells the settings apart
// by what follows. The handset is written without a type line.
void WritePortGroup(CSectionWriter& w, const QByteArray& port, const CPortOptionGroup& g, bool withType)
{
    if (withType)
        w.Line(port + " type", g.type);
    w.Line(port + " scode", g.secretCode);
    w.Line(port + " volume", g.volume);
    w.Line(port + " call request", g.callRequest);
    w.Line(port + " call reception", g.callReception);
}

void WritePortControlSection(CSectionWriter& w, const CCmStore& /*cmStore*/, const CIbStore& ibStore)
{
    w.Raw("[PORT CONTROL]");
    WritePortGroup(w, "handset", ibStore.portControl.handset, false);
    WritePortGroup(w, "TEL1", ibStore.portControl.tel1, true);
    WritePortGroup(w, "TEL2", ibStore.portControl.tel2, true);
    w.Raw("[END]");
}

void WritePortSection(CSectionWriter& w, const CCmStore& /*cmStore*/, const CIbStore& ibStore)
{
    const CIbStore::Port& p = ibStore.port;
    w.Raw("[PORT]");
    w.Text("vmsn", p.voiceMsn);
    w.Text("amsn", p.audioMsn);
    w.Text("umsn", p.udiMsn);
    w.Text("rmsn", p.rdiMsn);
    w.Line("backlight", p.backlight);
    w.Line("dimmer", p.dimmer);
    w.Line("ringvol", p.ringVolume);
    w.Line("voicevol", p.voiceVolume);
    w.Line("ringtype", p.ringTone);
    w.Line("click", p.clickTone ? 1 : 0);
    // The keys count from 1 and the array from 0: cmip1 is terminalAddress[0].
    for (int i = 0; i < 4; ++i)
        w.Line(Numbered("cmip%d", i + 1), p.terminalAddress[i]);
    w.Line("maskpfx", p.prefixLength);
    w.Line("dhcp", p.dhcp ? 1 : 0);
    w.Line("dhcpbase", p.dhcpBase);
    w.Line("dhcpcnt", p.dhcpCount);
    w.Raw("[END]");
}

void WriteUserRegSection(CSectionWriter& w, const CCmStore& /*cmStore*/, const CIbStore& ibStore)
{
    w.Raw("[USER REGISTRATION]");
    for (int n = 1; n <= CIbStore::kUserSlots; ++n) {
        const CIbStore::UserSlot& user = ibStore.users[n];
        // Empty slots leave no lines. The slot number is written with each user, so users 1 and 3
        // come out as "User=1" and "User=3" and the gap survives.
        if (user.level <= 0)
            continue;
        // Has to come before the user's other lines, since a reader assigns the keys that follow
        // to the slot named last.
        w.Line("User", n);
        w.Text("name", user.name);
        w.Text("scode", user.code);
        w.Line("stdprf", user.standardRight);
        w.Line("strprf", user.streamingRight);
        w.Line("multi", user.multiRight ? 1 : 0);
    }
    w.Raw("[END]");
}

void WriteAutoDisconnectSection(CSectionWriter& w, const CCmStore& /*cmStore*/, const CIbStore& ibStore)
{
    const CIbStore::AutoDisconnect& ad = ibStore.autoDisconnect;
    w.Raw("[AUTO DISCONNECT]");
    // The place in minutes decides which line a value belongs to, so these indexes must follow the
    // order in which the store fills the array.
    w.Line("Handset", ad.minutes[0]);
    w.Line("TEL1", ad.minutes[1]);
    w.Line("TEL2", ad.minutes[2]);
    w.Line("ISDN", ad.minutes[3]);
    w.Line("Streaming", ad.minutes[4]);
    w.Line("StandardType", ad.standardMode);
    w.Line("Standard", ad.standardMinutes);
    w.Raw("[END]");
}

// Writes four lines for one address. The pattern takes the entry number and then the octet,
// counted from 1.
void WriteOctets(CSectionWriter& w, const char* pattern, int n, const CIbStore::Ipv4Octets& octets)
{
    for (int i = 0; i < 4; ++i)
        w.Line(Numbered(pattern, n, i + 1), octets[i]);
}

// The highest byte comes first: 0xC0A80001 gives 192, 168, 0, 1, the order in which WriteOctets
// numbers them.
CIbStore::Ipv4Octets OctetsOf(quint32 address)
{
    return {static_cast<quint8>(address >> 24), static_cast<quint8>(address >> 16), static_cast<quint8>(address >> 8),
            static_cast<quint8>(address)};
}

void WriteProfiles(CSectionWriter& w, const CIbStore& ibStore)
{
    for (int n = 1; n <= CIbStore::kProfiles; ++n) {
        const CIbStore::Profile& p = ibStore.profiles[n];
        w.Text(Numbered("Profile%d", n), p.name);
        w.Line(Numbered("Profile%d APN sel", n), p.apnType);
        // The APN text is written only for type 2; with another type a name still held in the
        // store stays out of the file.
        if (p.apnType == 2)
            w.Text(Numbered("Profile%d APN", n), p.apn);
        // An empty user name or password leaves out its line altogether, so a comparison sees a
        // missing key rather than an empty value.
        if (!p.userName.isEmpty())
            w.Text(Numbered("Profile%d User", n), p.userName);
        if (!p.password.isEmpty())
            w.Text(Numbered("Profile%d Pass", n), p.password);
        if (p.staticAddress)
            WriteOctets(w, "Profile%d Global IP%d", n, p.address);
    }
}

void WritePdaEntries(CSectionWriter& w, const CIbStore& ibStore)
{
    for (int n = 1; n <= CIbStore::kAcaEntries; ++n) {
        const CIbStore::AcaEntry& a = ibStore.acaEntries[n];
        // A disabled entry is a single line; the address and counts still held for it are not
        // written.
        if (!a.enabled) {
            w.Raw(Numbered("PDA%d=disable", n).constData());
            continue;
        }
        w.Raw(Numbered("PDA%d=enable", n).constData());
        WriteOctets(w, "PDA%d IP%d", n, a.startAddress);
        w.Line(Numbered("PDA%d Count", n), a.addressCount);
        w.Line(Numbered("PDA%d Service", n), a.serviceCode);
        w.Line(Numbered("PDA%d Profile", n), a.profile);
    }
}

// Entry n has bit n - 1: with the word 5, entries 1 and 3 give true and entry 2 false. n must lie
// in 1 to 32, or the shift is undefined.
bool Bit(quint32 word, int n)
{
    return (word >> (n - 1)) & 1U;
}

void WriteFilters(CSectionWriter& w, const CCmStore& cmStore)
{
    // The wildcard flags are not part of each rule: one word for each kind holds a bit for every
    // filter number, picked out with Bit below.
    const FilterWildcards& any = cmStore.filterWildcards;
    for (int n = 1; n <= CCmStore::kPacketFilters; ++n) {
        const PacketFilter& f = cmStore.filters[n];
        if (!f.present) {
            w.Raw(Numbered("Filter%02d=disable", n).constData());
            continue;
        }
        w.Raw(Numbered("Filter%02d=enable", n).constData());
        // The rule's action is held as the negation of the module's parameter
        // 9 and its direction as parameter 3.
        w.Line(Numbered("Filter%02d Act", n), f.stored ? 1 : 0);
        w.Line(Numbered("Filter%02d Pri", n), f.priority);
        w.Line(Numbered("Filter%02d Dir", n), f.action);
        // The protocol is written signed and the ports unsigned, so the same 16 bits 0xFFFF read
        // -1 here and 65535 in the port lines.
        w.Line(Numbered("Filter%02d PNo", n), static_cast<qint16>(f.protocol));
        w.Line(Numbered("Filter%02d Lo", n), static_cast<quint16>(f.port1Low));
        w.Line(Numbered("Filter%02d Hi", n), static_cast<quint16>(f.port1High));
        w.Line(Numbered("Filter%02d Los", n), static_cast<quint16>(f.port2Low));
        w.Line(Numbered("Filter%02d His", n), static_cast<quint16>(f.port2High));
        w.Line(Numbered("Filter%02d PAll", n), Bit(any.ports1, n));
        w.Line(Numbered("Filter%02d PAlls", n), Bit(any.ports2, n));
        w.Line(Numbered("Filter%02d DipAll", n), Bit(any.address1, n));
        WriteOctets(w, "Filter%02d Dip%d", n, OctetsOf(f.address1));
        w.Line(Numbered("Filter%02d SipAll", n), Bit(any.address2, n));
        WriteOctets(w, "Filter%02d Sip%d", n, OctetsOf(f.address2));
    }
}

// A rate code 0..5 names 8K to 256K.
int RateOf(int code)
{
    // Each code doubles the rate: 0 gives 8, 3 gives 64 and 5 gives 256. The clamp keeps the shift
    // valid for a negative or very large code.
    return 8 << qBound(0, code, 16);
}

void WriteAlaEntries(CSectionWriter& w, const CIbStore& ibStore)
{
    for (int n = 1; n <= CIbStore::kAlaEntries; ++n) {
        const CIbStore::AlaEntry& a = ibStore.alaEntries[n];
        // There is no separate flag for an entry in use: a profile number outside 1 to kProfiles
        // marks it as disabled, which also keeps a bad number out of the file.
        if (a.profile < 1 || a.profile > CIbStore::kProfiles) {
            w.Raw(Numbered("ALA%d=disable", n).constData());
            continue;
        }
        w.Raw(Numbered("ALA%d=enable", n).constData());
        w.Line(Numbered("ALA%d Profile", n), a.profile);
        WriteOctets(w, "ALA%d IP%d", n, a.firstAddress);
        // Rates belong to streaming entries only. For these, standardCode supplies the desired
        // rate and streamingCode the minimum one.
        if (a.streaming) {
            w.Raw(Numbered("ALA%d Service=streaming", n).constData());
            w.Line(Numbered("ALA%d Desired rate", n), RateOf(a.standardCode));
            w.Line(Numbered("ALA%d Minimum rate", n), RateOf(a.streamingCode));
        } else {
            w.Raw(Numbered("ALA%d Service=standard", n).constData());
        }
    }
}

void WriteNetworkSection(CSectionWriter& w, const CCmStore& cmStore, const CIbStore& ibStore)
{
    w.Raw("[NETWORK]");
    WriteProfiles(w, ibStore);
    WritePdaEntries(w, ibStore);
    WriteFilters(w, cmStore);
    WriteAlaEntries(w, ibStore);
    w.Raw("[END]");
}

void WriteOptionSection(CSectionWriter& w, const CCmStore& /*cmStore*/, const CIbStore& ibStore)
{
    const CIbStore::Option& o = ibStore.option;
    w.Raw("[OPTION]");
    // The option ports follow on from TEL1 and TEL2, so index 0 is written as TEL3 and index 3 as
    // TEL6. Each value is the whole port byte, not split into its settings as under port control.
    for (int i = 0; i < 4; ++i)
        w.Line(Numbered("TEL%d", i + 3), o.telPortBytes[i]);
    for (int i = 0; i < 4; ++i)
        w.Line(Numbered("AD%d", i + 3), o.telMinutes[i]);
    for (int i = 0; i < 4; ++i)
        w.Line(Numbered("BUZZER%d", i + 1), o.buzzerRows[i]);
    w.Line("GPS", o.gpsOutput);
    w.Line("VDR", o.diagnosticOutput);
    for (int i = 0; i < 4; ++i)
        w.Line(Numbered("IP%d", i + 1), o.ipAddress[i]);
    for (int i = 0; i < 4; ++i)
        w.Line(Numbered("MASK%d", i + 1), o.netmask[i]);
    w.Line("BUTTON1", o.buttons[0].terminal);
    w.Text("NO1", o.buttons[0].dialNumber);
    w.Line("BUTTON2", o.buttons[1].terminal);
    w.Text("NO2", o.buttons[1].dialNumber);
    w.Raw("[END]");
}

using SectionWriter = void (*)(CSectionWriter&, const CCmStore&, const CIbStore&);
// Indexed by section code, so the order must match the Selection values. The first entry is null
// because ALL has no section of its own; Write starts at Setup and does not reach it.
constexpr SectionWriter kSectionWriters[kSelections] = {
    nullptr,
    WriteSetupSection,
    WritePortControlSection,
    WritePortSection,
    WriteUserRegSection,
    WriteAutoDisconnectSection,
    WriteNetworkSection,
    WriteOptionSection,
};

std::optional<QByteArray> DataVersionBlock(int selection, int model)
{
    // Checked before the name list is indexed; the empty result travels through Write to the
    // export, which then writes no file.
    if (selection < 0 || selection >= kSelections)
        return std::nullopt;
    QByteArray text = "[DATA VER]\n" + DataVersionNames()[selection].toLatin1() + '=' + kVersionTemplate + '\n';
    // The '#' marks the place of the model digit. Searching from the end finds the one in the
    // version, which stands after the name.
    const qsizetype hash = text.lastIndexOf('#');
    if (hash < 0)
        return std::nullopt;
    text[hash] = ModelDigit(model);
    return text;
}

} // namespace

// The section names as they stand between brackets in the file, also used as page names by the
// comparison. The position is the selection code, so entries must not be reordered.
const QStringList& SelectionNames()
{
    static const QStringList names = {
        QStringLiteral("ALL"),
        QStringLiteral("SETUP"),
        QStringLiteral("PORT CONTROL"),
        QStringLiteral("PORT"),
        QStringLiteral("USER REGISTRATION"),
        QStringLiteral("AUTO DISCONNECT"),
        QStringLiteral("NETWORK"),
        QStringLiteral("OPTION"),
    };
    return names;
}

// These differ from the section names in places, "PORT_CTRL" against "PORT CONTROL", so the two
// lists cannot replace each other. Parse turns a name back into its code by its position here.
const QStringList& DataVersionNames()
{
    static const QStringList names = {
        QStringLiteral("ALL"),      QStringLiteral("SETUP"),     QStringLiteral("PORT_CTRL"), QStringLiteral("PORT"),
        QStringLiteral("USER_REG"), QStringLiteral("AUTO_DISC"), QStringLiteral("NETWORK"),   QStringLiteral("OPTION"),
    };
    return names;
}

// Every model other than ModelMeraL1 gets '0', so the digit alone does not tell such models apart.
char ModelDigit(int model)
{
    return model == ModelMeraL1 ? '1' : '0';
}

std::optional<QByteArray> Write(const CCmStore& cmStore, const CIbStore& ibStore, int selection)
{
    std::optional<QByteArray> text = DataVersionBlock(selection, cmStore.model);
    if (!text)
        return std::nullopt;
    // The writer appends straight to the array inside the optional, after the version block, so
    // text must stay in place until the loop is done.
    CSectionWriter writer(*text);
    for (int section = Setup; section <= Option; ++section) {
        if (selection != All && selection != section)
            continue;
        // Only ModelMeraL1 gets an option section. On another model ALL simply ends after the
        // network section, and OPTION alone gives just the version block.
        if (section == Option && cmStore.model != ModelMeraL1)
            continue;
        kSectionWriters[section](writer, cmStore, ibStore);
    }
    return text;
}

} // namespace SettingsFile
