#include "SettingsRecords.h"

#include "core/EventLog.h"
#include "core/LauncherShell.h"
#include "core/Messages.h"
#include "core/Notices.h"
#include "data/IbStore.h"
#include "ibproto/RecordReader.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int kMaxMinutes = 240;
constexpr int kUserDefinedApn = 2;

using Octets = CIbStore::Ipv4Octets;

bool readOctets(CRecordReader& r, Octets& out)
{
    Octets octets{};
    for (quint8& octet : octets) {
        int value = 0;
        if (!r.byte(value))
            return false;
        octet = static_cast<quint8>(value);
    }
    out = octets;
    return true;
}

// Text fields of the board end at their first NUL, as the board's own
// fixed-size strings do.
QString untilNul(const QString& text)
{
    const qsizetype end = text.indexOf(QChar(0));
    return end < 0 ? text : text.left(end);
}

bool readText(CRecordReader& r, int bytes, QString& out)
{
    QString text;
    if (!r.byteChars(bytes, text))
        return false;
    out = untilNul(text);
    return true;
}

Octets maskOfPrefix(int prefix)
{
    const quint32 bits = prefix <= 0 ? 0u : 0xFFFFFFFFu << (32 - prefix);
    return {static_cast<quint8>(bits >> 24), static_cast<quint8>(bits >> 16), static_cast<quint8>(bits >> 8),
            static_cast<quint8>(bits)};
}

void note(RecordNotes& notes, int type, const char* text)
{
    notes.push_back({type, QString::fromLatin1(text), std::nullopt});
}

void note(RecordNotes& notes, int type, const char* text, int value)
{
    notes.push_back({type, QString::fromLatin1(text), value});
}

template <typename Fields> Decoded<Fields> fault(Decoded<Fields>& decoded, const char* text)
{
    note(decoded.notes, LOG_HIGH, text);
    return std::move(decoded);
}

// The two header words of a single-part record; false, with the fault
// noted, unless they say part 1 of 1.
bool singlePart(CRecordReader& r, RecordNotes& notes, const char* missing, const char* wrong)
{
    int part = 0;
    int total = 0;
    if (!r.word(part) || !r.word(total)) {
        note(notes, LOG_HIGH, missing);
        return false;
    }
    if (part != 1 || total != 1) {
        note(notes, LOG_HIGH, wrong);
        return false;
    }
    return true;
}

} // namespace

// ---- Decoders ----

namespace SettingsDecoders {

Decoded<CIbStore::SmsSettings> Sms(QStringView data)
{
    Decoded<CIbStore::SmsSettings> d;
    CRecordReader r(data);
    if (!singlePart(r, d.notes, "[SMS] header is not exist", "[SMS] illegal header"))
        return d;
    int validity = 0, smsClass = 0, report = 0;
    if (!(r.byte(validity) && r.byte(smsClass) && r.byte(report)))
        return fault(d, "[SMS] illegal data");
    if (validity > 5) {
        validity = 0;
        note(d.notes, LOG_NORMAL, "'validity' was corrected.");
    }
    if (smsClass > 5) {
        smsClass = 0;
        note(d.notes, LOG_NORMAL, "'class' was corrected.");
    }
    CIbStore::SmsSettings s;
    s.validityIndex = validity;
    s.classIndex = smsClass;
    s.statusReport = report != 0;
    d.fields = s;
    return d;
}

Decoded<CIbStore::Setup> Setup(QStringView data)
{
    Decoded<CIbStore::Setup> d;
    CRecordReader r(data);
    if (!singlePart(r, d.notes, "[SETUP] header is not exist", "[SETUP] illegal header"))
        return d;
    int year = 0, month = 0, day = 0, offset = 0, led = 0, tracking = 0;
    if (!(r.word(year) && r.byte(month) && r.byte(day) && r.signedByte(offset) && r.byte(led) && r.byte(tracking)))
        return fault(d, "[SETUP] illegal data");
    if (year < 2000 || year > 2255) {
        year = 2000;
        note(d.notes, LOG_NORMAL, "'year' was corrected.");
    }
    if (month < 1 || month > 12) {
        month = 1;
        note(d.notes, LOG_NORMAL, "'mon' was corrected.");
    }
    if (day < 1 || day > 31)
        day = 1;
    if (offset < -64 || offset > 64) {
        offset = 0;
        note(d.notes, LOG_NORMAL, "'df' was corrected.");
    }
    if (tracking > 0x13) {
        tracking = 0x11;
        note(d.notes, LOG_NORMAL, "'trk' was corrected.");
    }
    CIbStore::Setup s;
    s.deliveryYear = year;
    s.deliveryMonth = month;
    s.deliveryDay = day;
    s.timeOffset = offset;
    s.panelLed = led != 0;
    s.trackingAuto = (tracking >> 4) == 0;
    s.gyroInterface = tracking & 0x0F;
    d.fields = s;
    return d;
}

Decoded<CIbStore::PortControl> PortControl(QStringView data)
{
    Decoded<CIbStore::PortControl> d;
    CRecordReader r(data);
    if (!singlePart(r, d.notes, "[PCTRL] header is not exist", "[PCTRL] illegal header"))
        return d;
    static const char* const kTraces[] = {"[PCTRL] Recv HS Byte", "[PCTRL] Recv T1 Byte", "[PCTRL] Recv T2 Byte"};
    int bytes[3] = {};
    for (int i = 0; i < 3; ++i) {
        if (!r.byte(bytes[i]))
            return fault(d, "[PCTRL] data==NULL");
        note(d.notes, LOG_INFO, kTraces[i], bytes[i]);
    }
    CIbStore::PortControl p;
    // The handset has no type, and its call reception is the whole high nibble.
    p.handset = CPortOptionGroup::FromPortByte(static_cast<quint8>(bytes[0]));
    p.handset.type = CPortOptionGroup::Voice;
    p.handset.callReception = bytes[0] >> 4;
    p.tel1 = CPortOptionGroup::FromPortByte(static_cast<quint8>(bytes[1]));
    p.tel2 = CPortOptionGroup::FromPortByte(static_cast<quint8>(bytes[2]));
    d.fields = p;
    return d;
}

Decoded<CIbStore::Port> Port(QStringView data)
{
    Decoded<CIbStore::Port> d;
    CRecordReader r(data);
    if (!singlePart(r, d.notes, "[PORT] header is not exist", "[PORT] illegal header"))
        return d;
    QString msn[4];
    int a = 0, b = 0, c = 0, prefix = 0, dhcp = 0, count = 0;
    Octets address{}, base{};
    const bool complete = r.digits(16, msn[0]) && r.digits(16, msn[1]) && r.digits(16, msn[2]) &&
                          r.digits(16, msn[3]) && r.byte(a) && r.byte(b) && r.byte(c) && readOctets(r, address) &&
                          r.byte(prefix) && r.byte(dhcp) && readOctets(r, base) && r.byte(count);
    if (!complete)
        return fault(d, "[PORT] illegal data");

    int backlight = a >> 4;
    if (backlight > 4) {
        note(d.notes, LOG_HIGH, "illegal backlight value", backlight);
        backlight = 0;
    }
    int dimmer = a & 0x0F;
    if (dimmer > 4) {
        note(d.notes, LOG_HIGH, "illegal dimmer value", dimmer);
        dimmer = 0;
    }
    int ringVolume = b >> 4;
    if (ringVolume < 1 || ringVolume > 3) {
        note(d.notes, LOG_HIGH, "illegal ringvol value", ringVolume);
        ringVolume = 3;
    }
    int voiceVolume = b & 0x0F;
    if (voiceVolume < 1 || voiceVolume > 3) {
        note(d.notes, LOG_HIGH, "illegal voicevol value", voiceVolume);
        voiceVolume = 3;
    }
    int ringTone = c & 0x07;
    if (ringTone < 1 || ringTone > 6) {
        note(d.notes, LOG_HIGH, "illegal ring tone", ringTone);
        ringTone = 1;
    }

    CIbStore::Port p;
    p.voiceMsn = msn[0];
    p.audioMsn = msn[1];
    p.udiMsn = msn[2];
    p.rdiMsn = msn[3];
    p.backlight = backlight;
    p.dimmer = dimmer;
    p.ringVolume = ringVolume;
    p.voiceVolume = voiceVolume;
    p.ringTone = ringTone;
    p.clickTone = (c >> 4) & 1;
    p.terminalAddress = address;
    p.prefixLength = prefix;
    p.dhcp = dhcp != 0;
    p.dhcpBase = base[3];
    p.dhcpCount = count;
    d.fields = p;
    return d;
}

std::optional<UserRegPart> UserReg(QStringView data)
{
    CRecordReader r(data);
    UserRegPart u;
    if (!r.word(u.part) || !r.word(u.total))
        return std::nullopt;
    int standard = 0, streaming = 0, multi = 0;
    QString name;
    int code[4] = {};
    const bool complete = r.byte(u.number) && readText(r, 11, name) && r.byte(code[0]) && r.byte(code[1]) &&
                          r.byte(code[2]) && r.byte(code[3]) && r.byte(standard) && r.byte(streaming) && r.byte(multi);
    if (!complete) {
        u.entry = UserRegPart::Entry::CutShort;
    } else if (u.number == 0) {
        u.entry = UserRegPart::Entry::ClearAll;
    } else if (u.number > CIbStore::kUserSlots) {
        u.entry = UserRegPart::Entry::BadIndex;
    } else {
        u.entry = UserRegPart::Entry::Slot;
        if (std::all_of(std::begin(code), std::end(code), [](int digit) { return digit < 10; })) {
            CIbStore::UserSlot& slot = u.slot;
            slot.level = u.number == 1 ? 2 : 1;
            slot.name = name;
            slot.code.clear();
            for (int digit : code)
                slot.code += QChar(u'0' + digit);
            slot.standardRight = standard;
            slot.streamingRight = streaming;
            slot.multiRight = multi != 0;
        }
    }
    return u;
}

Decoded<CIbStore::AutoDisconnect> AutoDisconnect(QStringView data)
{
    Decoded<CIbStore::AutoDisconnect> d;
    CRecordReader r(data);
    if (!singlePart(r, d.notes, "[AD] header is not exist", "[AD] illegal header"))
        return d;
    // hs, t1, t2, is, st: minutes; ty: standard mode; sd: standard minutes.
    static const struct {
        const char* illegal;
        int max;
    } kFields[] = {{"[AD] illegal hs", kMaxMinutes}, {"[AD] illegal t1", kMaxMinutes}, {"[AD] illegal t2", kMaxMinutes},
                   {"[AD] illegal is", kMaxMinutes}, {"[AD] illegal st", kMaxMinutes}, {"[AD] illegal ty", 4},
                   {"[AD] illegal sd", kMaxMinutes}};
    int values[7] = {};
    for (int& value : values)
        if (!r.byte(value))
            return fault(d, "[AD] data==NULL");
    for (int i = 0; i < 7; ++i) {
        if (values[i] > kFields[i].max) {
            note(d.notes, LOG_HIGH, kFields[i].illegal, values[i]);
            values[i] = 0;
        }
    }
    CIbStore::AutoDisconnect ad;
    for (int i = 0; i < 5; ++i)
        ad.minutes[i] = values[i];
    ad.standardMode = values[5];
    ad.standardMinutes = values[6];
    d.fields = ad;
    return d;
}

Decoded<OptionPart> Option(QStringView data)
{
    Decoded<OptionPart> d;
    CRecordReader r(data);
    int part = 0;
    int total = 0;
    if (!r.word(part) || !r.word(total))
        return fault(d, "[OPTION] header is not exist");
    if (part != 1)
        return fault(d, "[OPTION] illegal header");

    int ports[4] = {}, minutes[4] = {};
    int buzzer12 = 0, buzzer34 = 0, gps = 0, diagnostic = 0, prefix = 0;
    Octets ip{};
    int buttonBytes[2] = {};
    QString numbers[2];
    bool complete = true;
    for (int& value : ports)
        complete = complete && r.byte(value);
    for (int& value : minutes)
        complete = complete && r.byte(value);
    complete = complete && r.byte(buzzer12) && r.byte(buzzer34) && r.byte(gps) && r.byte(diagnostic) &&
               readOctets(r, ip) && r.byte(prefix);
    for (int i = 0; i < 2; ++i)
        complete = complete && r.byte(buttonBytes[i]) && r.digits(22, numbers[i]);
    if (!complete)
        return fault(d, "[OPTION] illegal data");

    OptionPart result;
    result.lastPart = part == total;
    auto& o = result.option;
    for (int i = 0; i < 4; ++i) {
        // A call reception beyond "OFF" is not a setting the port has.
        o.telPortBytes[i] = static_cast<quint8>(((ports[i] >> 4) & 0x07) >= 5 ? 0 : ports[i]);
        o.telMinutes[i] = minutes[i] > kMaxMinutes ? 0 : minutes[i];
    }
    o.buzzerRows = {static_cast<quint8>(buzzer12 & 0x0F), static_cast<quint8>(buzzer12 >> 4),
                    static_cast<quint8>(buzzer34 & 0x0F), static_cast<quint8>(buzzer34 >> 4)};
    o.gpsOutput = gps;
    o.diagnosticOutput = diagnostic;
    o.ipAddress = ip;
    o.netmask = maskOfPrefix(prefix >= 8 && prefix <= 30 ? prefix : 24);
    for (int i = 0; i < 2; ++i) {
        int length = buttonBytes[i] & 0x1F;
        if (length > 22)
            length = 0;
        auto& button = o.buttons[i];
        button.terminal = buttonBytes[i] >> 5;
        button.dialNumber = button.terminal != 0 ? numbers[i].left(length) : QString();
    }
    d.fields = result;
    return d;
}

Decoded<CIbStore::TestConfig> TestConfig(QStringView data)
{
    Decoded<CIbStore::TestConfig> d;
    CRecordReader r(data);
    int part = 0;
    int total = 0;
    if (!r.word(part) || !r.word(total) || total != 1)
        return d;
    int flags = 0;
    CIbStore::TestConfig t;
    const bool complete = r.byte(flags) && r.byte(t.elevation) && r.word(t.azimuth) && r.word(t.heading) &&
                          r.word(t.year) && r.byte(t.month) && r.byte(t.day) && r.byte(t.hour) && r.byte(t.minute) &&
                          r.byte(t.second) && r.signedByte(t.latitudeDegrees) && r.byte(t.latitudeMinutes) &&
                          r.byte(t.latitudeSeconds) && r.signedWord(t.longitudeDegrees) && r.byte(t.longitudeMinutes) &&
                          r.byte(t.longitudeSeconds);
    if (!complete)
        return fault(d, "[TEST CONFIG] illegal data");
    t.hpaOutput = (flags >> 6) & 1;
    t.aduMode = std::min((flags >> 4) & 0x03, 2);
    t.function = (flags >> 3) & 1;
    t.stepTrack = (flags >> 2) & 1;
    t.servoSwitch = (flags >> 1) & 1;
    t.rateSense = flags & 1;
    d.fields = t;
    return d;
}

Decoded<ProfilePart> Profile(QStringView data)
{
    Decoded<ProfilePart> d;
    CRecordReader r(data);
    int part = 0, total = 0;
    ProfilePart result;
    if (!r.word(part) || !r.word(total))
        return fault(d, "[PROFILE] illegal data");
    if (!r.byte(result.number) || result.number < 1 || result.number > CIbStore::kProfiles)
        return fault(d, "[PROFILE] illegal index");

    if (part == 1) {
        CIbStore::Profile profile;
        int apnType = 0, isStatic = 0;
        if (!(r.byte(apnType) && readText(r, 11, profile.name) && readText(r, 21, profile.userName) &&
              readText(r, 21, profile.password) && r.byte(isStatic)) ||
            (isStatic != 0 && !readOctets(r, profile.address)))
            return fault(d, "[PROFILE] illegal data");
        profile.apnType = apnType;
        profile.staticAddress = isStatic != 0;
        // A user-defined APN follows in the later parts; until it has arrived
        // the profile is not usable.
        profile.valid = apnType != kUserDefinedApn;
        result.first = profile;
    } else {
        int length = 0, ignored = 0;
        // A piece must stay within the APN's size.
        if (!(r.byte(result.apnOffset) && r.byte(length) && r.byte(ignored) && r.byteChars(length, result.apnPiece)) ||
            result.apnOffset + length > CIbStore::kApnLength)
            return fault(d, "[PROFILE] illegal data");
    }
    d.fields = result;
    return d;
}

Decoded<AlaPart> Ala(QStringView data)
{
    Decoded<AlaPart> d;
    CRecordReader r(data);
    int part = 0, total = 0;
    AlaPart result;
    if (!r.word(part) || !r.word(total) || !r.byte(result.number))
        return fault(d, "[ALA] illegal data");
    if (result.number < 1 || result.number > CIbStore::kAlaEntries)
        return fault(d, "[ALA] illegal index");
    result.lastPart = part == total;

    int enabled = 0;
    if (!r.byte(enabled))
        return fault(d, "[ALA] illegal data");
    CIbStore::AlaEntry& entry = result.entry;
    if (enabled == 0) {
        result.standardCode = 0;
        result.streamingCode = 0;
    } else {
        int profile = 0, standardCode = 0, streamingCode = 0;
        if (!(r.byte(profile) && r.byte(standardCode) && r.byte(streamingCode) && readOctets(r, entry.firstAddress) &&
              readOctets(r, entry.secondAddress)))
            return fault(d, "[ALA] illegal data");
        entry.profile = profile >= 1 && profile <= CIbStore::kProfiles ? profile : 0;
        // A standard code of 6 or more makes the streaming code byte a
        // filler: the entry is a standard one.
        if (standardCode < 6) {
            result.standardCode = standardCode;
            if (streamingCode < 6) {
                result.streamingCode = streamingCode;
                entry.streaming = true;
                note(d.notes, LOG_HIGH, "[ALA] Streaming!!!");
            }
        }
    }
    d.fields = result;
    return d;
}

Decoded<AcaPart> Aca(QStringView data)
{
    Decoded<AcaPart> d;
    CRecordReader r(data);
    int part = 0, total = 0;
    AcaPart result;
    if (!r.word(part) || !r.word(total) || !r.byte(result.number))
        return fault(d, "[ACA] illegal data");
    if (result.number < 1 || result.number > CIbStore::kAcaEntries)
        return d;
    result.lastPart = part == total;
    int enabled = 0, count = 0, profile = 0, service = 0;
    Octets start{};
    if (!(r.byte(enabled) && readOctets(r, start) && r.byte(count) && r.byte(profile) && r.word(service)))
        return fault(d, "[ACA] illegal data");

    if (count == 0) {
        count = 1;
        result.error = 1;
    }
    if (profile < 1 || profile > CIbStore::kProfiles) {
        // A profile number beyond the list makes the service code suspect too.
        if (profile > CIbStore::kProfiles) {
            service = 1;
            result.error = 3;
        } else {
            result.error = 2;
        }
        profile = 1;
    }
    auto& entry = result.entry;
    entry.valid = true;
    entry.enabled = enabled != 0;
    entry.startAddress = start;
    entry.addressCount = count;
    entry.profile = profile;
    entry.serviceCode = static_cast<quint16>(service);
    d.fields = result;
    return d;
}

} // namespace SettingsDecoders

// ---- Dispatch ----

bool CSettingsRecords::OnRecord(int type, QStringView data)
{
    static const struct {
        int type;
        void (CSettingsRecords::*decode)(QStringView);
    } kDecoders[] = {
        {5, &CSettingsRecords::OnSms},         {6, &CSettingsRecords::OnSetup},
        {7, &CSettingsRecords::OnPortControl}, {8, &CSettingsRecords::OnPort},
        {9, &CSettingsRecords::OnUserReg},     {10, &CSettingsRecords::OnAutoDisconnect},
        {11, &CSettingsRecords::OnOption},     {12, &CSettingsRecords::OnTestConfig},
        {14, &CSettingsRecords::OnProfile},    {15, &CSettingsRecords::OnAla},
        {16, &CSettingsRecords::OnAca},
    };
    for (const auto& d : kDecoders) {
        if (d.type == type) {
            (this->*d.decode)(data);
            return true;
        }
    }
    return false;
}

// ---- Helpers ----

void CSettingsRecords::high(const char* text)
{
    m_context.log.Write(LOG_HIGH, QString::fromLatin1(text));
}

void CSettingsRecords::write(const RecordNotes& notes)
{
    for (const RecordNote& n : notes) {
        if (n.value)
            m_context.log.Write(n.type, n.text, *n.value);
        else
            m_context.log.Write(n.type, n.text);
    }
}

void CSettingsRecords::exportStep()
{
    m_context.shell.PostMessage(UM_EXPORT_STEP, 0, 0);
}

// ---- Store steps ----

template <typename Record> bool CSettingsRecords::storeWhole(const Decoded<Record>& read, Record& stored)
{
    write(read.notes);
    if (!read.fields)
        return false;
    stored = *read.fields;
    stored.state = Complete;
    return true;
}

void CSettingsRecords::OnSms(QStringView data)
{
    if (!storeWhole(SettingsDecoders::Sms(data), m_context.ibStore.smsSettings))
        return;
    m_context.shell.UpdateSms(true);
}

void CSettingsRecords::OnSetup(QStringView data)
{
    if (!storeWhole(SettingsDecoders::Setup(data), m_context.ibStore.setup))
        return;
    m_context.shell.UpdateSetup(true);
    exportStep();
}

void CSettingsRecords::OnPortControl(QStringView data)
{
    if (!storeWhole(SettingsDecoders::PortControl(data), m_context.ibStore.portControl))
        return;
    m_context.shell.UpdatePortControl(true);
    exportStep();
}

void CSettingsRecords::OnPort(QStringView data)
{
    const auto read = SettingsDecoders::Port(data);
    write(read.notes);
    if (!read.fields)
        return;
    auto& p = m_context.ibStore.port;
    p = *read.fields;
    const Octets& address = p.terminalAddress;
    if (m_controller.saveTerminalAddress)
        m_controller.saveTerminalAddress(address[0], address[1], address[2], address[3]);
    p.state = Complete;
    m_context.shell.UpdatePort(true);
    exportStep();
}

void CSettingsRecords::OnUserReg(QStringView data)
{
    CIbStore& td = m_context.ibStore;
    const std::optional<SettingsDecoders::UserRegPart> read = SettingsDecoders::UserReg(data);
    if (!read || (read->part != 1 && read->part != userRegNextPart)) {
        userRegNextPart = 1;
        if (read)
            m_context.shell.PostNotice(Notice::ReadingFailure);
        return high("[USERREG] header is not exist");
    }
    userRegNextPart = static_cast<quint16>(read->part + 1);

    using Entry = SettingsDecoders::UserRegPart::Entry;
    if (read->part > read->total) {
        high("[USERREG] illegal header");
    } else {
        switch (read->entry) {
        case Entry::CutShort:
            high("[USERREG] illegal data");
            break;
        case Entry::ClearAll:
            for (auto& slot : td.users)
                slot = CIbStore::UserSlot{};
            high("[USERREG] All clear");
            break;
        case Entry::BadIndex:
            high("[USERREG] illegal index");
            break;
        case Entry::Slot:
            td.users[read->number] = read->slot;
            break;
        }
    }

    if (read->part != read->total)
        return;
    td.userTableReceived = true;
    m_context.shell.OnIbLinkState(m_controller.isConnected && m_controller.isConnected());
    td.userRegState = Complete;
    m_context.shell.UpdateUserReg(true);
    exportStep();
}

void CSettingsRecords::OnAutoDisconnect(QStringView data)
{
    if (!storeWhole(SettingsDecoders::AutoDisconnect(data), m_context.ibStore.autoDisconnect))
        return;
    m_context.shell.UpdateAutoDisconnect(true);
    exportStep();
}

void CSettingsRecords::OnOption(QStringView data)
{
    const auto read = SettingsDecoders::Option(data);
    write(read.notes);
    if (!read.fields)
        return;
    auto& o = m_context.ibStore.option;
    const int state = o.state;
    o = read.fields->option;
    o.state = state;
    if (!read.fields->lastPart)
        return;
    o.state = Complete;
    m_context.shell.UpdateOption(true);
    exportStep();
}

void CSettingsRecords::OnTestConfig(QStringView data)
{
    if (!storeWhole(SettingsDecoders::TestConfig(data), m_context.ibStore.testConfig))
        return;
    m_context.shell.UpdateTestConfig(true);
}

void CSettingsRecords::OnProfile(QStringView data)
{
    const auto read = SettingsDecoders::Profile(data);
    write(read.notes);
    if (!read.fields)
        return;
    const int number = read.fields->number;
    CIbStore::Profile& profile = m_context.ibStore.profiles[number];
    if (read.fields->first) {
        // The APN, and the address of a profile that has none of its own,
        // stay as they were.
        CIbStore::Profile first = *read.fields->first;
        first.apn = profile.apn;
        if (!first.staticAddress)
            first.address = profile.address;
        profile = first;
    } else {
        // A piece must join the APN received so far.
        if (read.fields->apnOffset > profile.apn.size())
            return high("[PROFILE] illegal data");
        profile.apn = untilNul(profile.apn.left(read.fields->apnOffset) + read.fields->apnPiece);
        if (profile.apnType == kUserDefinedApn)
            profile.valid = true;
    }

    ++m_context.ibStore.profilesGeneration;
    exportStep();
    if (!profile.valid)
        return;
    switch (m_controller.profilePurpose ? m_controller.profilePurpose() : 0) {
    case 0:
        m_context.shell.UpdateProfiles(true);
        break;
    case 1:
        m_context.shell.UpdateStandard(true);
        break;
    case 2:
        m_context.shell.UpdateStreaming(true);
        break;
    default:
        break;
    }
}

void CSettingsRecords::OnAla(QStringView data)
{
    CIbStore& td = m_context.ibStore;
    const auto read = SettingsDecoders::Ala(data);
    write(read.notes);
    if (!read.fields)
        return;
    CIbStore::AlaEntry& entry = td.alaEntries[read.fields->number];
    const CIbStore::AlaEntry stored = entry;
    entry = read.fields->entry;
    entry.standardCode = read.fields->standardCode.value_or(stored.standardCode);
    entry.streamingCode = read.fields->streamingCode.value_or(stored.streamingCode);
    entry.state = Complete;

    if (!read.fields->lastPart)
        return;
    for (int n = 1; n <= CIbStore::kAlaEntries; ++n)
        if (td.alaEntries[n].state != Complete)
            return;
    m_context.shell.UpdateAla(true);
    exportStep();
}

void CSettingsRecords::OnAca(QStringView data)
{
    CIbStore& td = m_context.ibStore;
    const auto read = SettingsDecoders::Aca(data);
    write(read.notes);
    if (!read.fields)
        return;
    td.acaEntries[read.fields->number] = read.fields->entry;
    if (read.fields->error != 0) {
        m_context.shell.PostNotice(Notice::AcaDataError);
        m_context.log.Write(LOG_NORMAL, QStringLiteral("IB error aca response"), read.fields->error);
    }

    if (!read.fields->lastPart)
        return;
    for (int n = 1; n <= CIbStore::kAcaEntries; ++n)
        if (!td.acaEntries[n].valid)
            return;
    m_context.shell.UpdatePda(true);
    exportStep();
}
