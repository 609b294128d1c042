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

} // namespace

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

void CSettingsRecords::high(const char* text, int value)
{
    m_context.log.Write(LOG_HIGH, QString::fromLatin1(text), value);
}

void CSettingsRecords::corrected(const char* text)
{
    m_context.log.Write(LOG_NORMAL, QString::fromLatin1(text));
}

void CSettingsRecords::exportStep()
{
    m_context.shell.PostMessage(UM_EXPORT_STEP, 0, 0);
}

CSettingsRecords::Header CSettingsRecords::singlePart(CRecordReader& r)
{
    int part = 0;
    int total = 0;
    if (!r.word(part) || !r.word(total))
        return Header::Missing;
    return part == 1 && total == 1 ? Header::Ok : Header::Wrong;
}

// ---- SMS ----

void CSettingsRecords::OnSms(QStringView data)
{
    CRecordReader r(data);
    switch (singlePart(r)) {
    case Header::Missing:
        return high("[SMS] header is not exist");
    case Header::Wrong:
        return high("[SMS] illegal header");
    case Header::Ok:
        break;
    }
    int validity = 0, smsClass = 0, report = 0;
    if (!(r.byte(validity) && r.byte(smsClass) && r.byte(report)))
        return high("[SMS] illegal data");
    if (validity > 5) {
        validity = 0;
        corrected("'validity' was corrected.");
    }
    if (smsClass > 5) {
        smsClass = 0;
        corrected("'class' was corrected.");
    }
    auto& s = m_context.ibStore.smsSettings;
    s.validityIndex = validity;
    s.classIndex = smsClass;
    s.statusReport = report != 0;
    s.state = Complete;
    m_context.shell.UpdateSms(true);
}

// ---- SETUP ----

void CSettingsRecords::OnSetup(QStringView data)
{
    CRecordReader r(data);
    switch (singlePart(r)) {
    case Header::Missing:
        return high("[SETUP] header is not exist");
    case Header::Wrong:
        return high("[SETUP] illegal header");
    case Header::Ok:
        break;
    }
    int year = 0, month = 0, day = 0, offset = 0, led = 0, tracking = 0;
    if (!(r.word(year) && r.byte(month) && r.byte(day) && r.signedByte(offset) && r.byte(led) && r.byte(tracking)))
        return high("[SETUP] illegal data");
    if (year < 2000 || year > 2255) {
        year = 2000;
        corrected("'year' was corrected.");
    }
    if (month < 1 || month > 12) {
        month = 1;
        corrected("'mon' was corrected.");
    }
    if (day < 1 || day > 31)
        day = 1;
    if (offset < -64 || offset > 64) {
        offset = 0;
        corrected("'df' was corrected.");
    }
    if (tracking > 0x13) {
        tracking = 0x11;
        corrected("'trk' was corrected.");
    }
    auto& s = m_context.ibStore.setup;
    s.deliveryYear = year;
    s.deliveryMonth = month;
    s.deliveryDay = day;
    s.timeOffset = offset;
    s.panelLed = led != 0;
    s.trackingAuto = (tracking >> 4) == 0;
    s.gyroInterface = tracking & 0x0F;
    s.state = Complete;
    m_context.shell.UpdateSetup(true);
    exportStep();
}

// ---- PCTRL ----

void CSettingsRecords::OnPortControl(QStringView data)
{
    CRecordReader r(data);
    switch (singlePart(r)) {
    case Header::Missing:
        return high("[PCTRL] header is not exist");
    case Header::Wrong:
        return high("[PCTRL] illegal header");
    case Header::Ok:
        break;
    }
    static const char* const kTraces[] = {"[PCTRL] Recv HS Byte", "[PCTRL] Recv T1 Byte", "[PCTRL] Recv T2 Byte"};
    int bytes[3] = {};
    for (int i = 0; i < 3; ++i) {
        if (!r.byte(bytes[i]))
            return high("[PCTRL] data==NULL");
        m_context.log.Write(LOG_INFO, QString::fromLatin1(kTraces[i]), bytes[i]);
    }
    auto& p = m_context.ibStore.portControl;
    // The handset has no type, and its call reception is the whole high nibble.
    p.handset = CPortOptionGroup::FromPortByte(static_cast<quint8>(bytes[0]));
    p.handset.type = CPortOptionGroup::Voice;
    p.handset.callReception = bytes[0] >> 4;
    p.tel1 = CPortOptionGroup::FromPortByte(static_cast<quint8>(bytes[1]));
    p.tel2 = CPortOptionGroup::FromPortByte(static_cast<quint8>(bytes[2]));
    p.state = Complete;
    m_context.shell.UpdatePortControl(true);
    exportStep();
}

// ---- PORT ----

void CSettingsRecords::OnPort(QStringView data)
{
    CRecordReader r(data);
    switch (singlePart(r)) {
    case Header::Missing:
        return high("[PORT] header is not exist");
    case Header::Wrong:
        return high("[PORT] illegal header");
    case Header::Ok:
        break;
    }
    QString msn[4];
    int a = 0, b = 0, c = 0, prefix = 0, dhcp = 0, count = 0;
    Octets address{}, base{};
    const bool complete = r.digits(16, msn[0]) && r.digits(16, msn[1]) && r.digits(16, msn[2]) &&
                          r.digits(16, msn[3]) && r.byte(a) && r.byte(b) && r.byte(c) && readOctets(r, address) &&
                          r.byte(prefix) && r.byte(dhcp) && readOctets(r, base) && r.byte(count);
    if (!complete)
        return high("[PORT] illegal data");

    int backlight = a >> 4;
    if (backlight > 4) {
        high("illegal backlight value", backlight);
        backlight = 0;
    }
    int dimmer = a & 0x0F;
    if (dimmer > 4) {
        high("illegal dimmer value", dimmer);
        dimmer = 0;
    }
    int ringVolume = b >> 4;
    if (ringVolume < 1 || ringVolume > 3) {
        high("illegal ringvol value", ringVolume);
        ringVolume = 3;
    }
    int voiceVolume = b & 0x0F;
    if (voiceVolume < 1 || voiceVolume > 3) {
        high("illegal voicevol value", voiceVolume);
        voiceVolume = 3;
    }
    int ringTone = c & 0x07;
    if (ringTone < 1 || ringTone > 6) {
        high("illegal ring tone", ringTone);
        ringTone = 1;
    }

    auto& p = m_context.ibStore.port;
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
    if (m_controller.saveTerminalAddress)
        m_controller.saveTerminalAddress(address[0], address[1], address[2], address[3]);
    p.state = Complete;
    m_context.shell.UpdatePort(true);
    exportStep();
}

// ---- USERREG ----

void CSettingsRecords::OnUserReg(QStringView data)
{
    CIbStore& ibStore = m_context.ibStore;
    CRecordReader r(data);
    int part = 0;
    int total = 0;
    const bool haveHeader = r.word(part) && r.word(total);
    if (!haveHeader || (part != 1 && part != userRegNextPart)) {
        userRegNextPart = 1;
        if (haveHeader)
            m_context.shell.PostNotice(Notice::ReadingFailure);
        return high("[USERREG] header is not exist");
    }
    userRegNextPart = static_cast<quint16>(part + 1);

    if (part > total) {
        high("[USERREG] illegal header");
    } else {
        int number = 0, standard = 0, streaming = 0, multi = 0;
        QString name;
        int code[4] = {};
        const bool complete = r.byte(number) && readText(r, 11, name) && r.byte(code[0]) && r.byte(code[1]) &&
                              r.byte(code[2]) && r.byte(code[3]) && r.byte(standard) && r.byte(streaming) &&
                              r.byte(multi);
        if (!complete) {
            high("[USERREG] illegal data");
        } else if (number == 0) {
            for (auto& slot : ibStore.users)
                slot = CIbStore::UserSlot{};
            high("[USERREG] All clear");
        } else if (number > CIbStore::kUserSlots) {
            high("[USERREG] illegal index");
        } else {
            CIbStore::UserSlot slot;
            if (std::all_of(std::begin(code), std::end(code), [](int digit) { return digit < 10; })) {
                slot.level = number == 1 ? 2 : 1;
                slot.name = name;
                slot.code.clear();
                for (int digit : code)
                    slot.code += QChar(u'0' + digit);
                slot.standardRight = standard;
                slot.streamingRight = streaming;
                slot.multiRight = multi != 0;
            }
            ibStore.users[number] = slot;
        }
    }

    if (part != total)
        return;
    ibStore.userTableReceived = true;
    m_context.shell.OnIbLinkState(m_controller.isConnected && m_controller.isConnected());
    ibStore.userRegState = Complete;
    m_context.shell.UpdateUserReg(true);
    exportStep();
}

// ---- AD ----

void CSettingsRecords::OnAutoDisconnect(QStringView data)
{
    CRecordReader r(data);
    switch (singlePart(r)) {
    case Header::Missing:
        return high("[AD] header is not exist");
    case Header::Wrong:
        return high("[AD] illegal header");
    case Header::Ok:
        break;
    }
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
            return high("[AD] data==NULL");
    for (int i = 0; i < 7; ++i) {
        if (values[i] > kFields[i].max) {
            high(kFields[i].illegal, values[i]);
            values[i] = 0;
        }
    }
    auto& ad = m_context.ibStore.autoDisconnect;
    for (int i = 0; i < 5; ++i)
        ad.minutes[i] = values[i];
    ad.standardMode = values[5];
    ad.standardMinutes = values[6];
    ad.state = Complete;
    m_context.shell.UpdateAutoDisconnect(true);
    exportStep();
}

// ---- OPTION ----

void CSettingsRecords::OnOption(QStringView data)
{
    CRecordReader r(data);
    int part = 0;
    int total = 0;
    if (!r.word(part) || !r.word(total))
        return high("[OPTION] header is not exist");
    if (part != 1)
        return high("[OPTION] illegal header");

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
        return high("[OPTION] illegal data");

    auto& o = m_context.ibStore.option;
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
    if (part != total)
        return;
    o.state = Complete;
    m_context.shell.UpdateOption(true);
    exportStep();
}

// ---- TEST CONFIG ----

void CSettingsRecords::OnTestConfig(QStringView data)
{
    CRecordReader r(data);
    int part = 0;
    int total = 0;
    if (!r.word(part) || !r.word(total) || total != 1)
        return;
    int flags = 0, elevation = 0, azimuth = 0, heading = 0, year = 0, month = 0, day = 0, hour = 0, minute = 0,
        second = 0, latDeg = 0, latMin = 0, latSec = 0, lonDeg = 0, lonMin = 0, lonSec = 0;
    const bool complete = r.byte(flags) && r.byte(elevation) && r.word(azimuth) && r.word(heading) && r.word(year) &&
                          r.byte(month) && r.byte(day) && r.byte(hour) && r.byte(minute) && r.byte(second) &&
                          r.signedByte(latDeg) && r.byte(latMin) && r.byte(latSec) && r.signedWord(lonDeg) &&
                          r.byte(lonMin) && r.byte(lonSec);
    if (!complete)
        return high("[TEST CONFIG] illegal data");
    auto& t = m_context.ibStore.testConfig;
    t.hpaOutput = (flags >> 6) & 1;
    t.aduMode = std::min((flags >> 4) & 0x03, 2);
    t.function = (flags >> 3) & 1;
    t.stepTrack = (flags >> 2) & 1;
    t.servoSwitch = (flags >> 1) & 1;
    t.rateSense = flags & 1;
    t.elevation = elevation;
    t.azimuth = azimuth;
    t.heading = heading;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    t.latitudeDegrees = latDeg;
    t.latitudeMinutes = latMin;
    t.latitudeSeconds = latSec;
    t.longitudeDegrees = lonDeg;
    t.longitudeMinutes = lonMin;
    t.longitudeSeconds = lonSec;
    t.state = Complete;
    m_context.shell.UpdateTestConfig(true);
}

// ---- PROFILE ----

void CSettingsRecords::OnProfile(QStringView data)
{
    CRecordReader r(data);
    int part = 0, total = 0, number = 0;
    if (!r.word(part) || !r.word(total))
        return high("[PROFILE] illegal data");
    if (!r.byte(number) || number < 1 || number > CIbStore::kProfiles)
        return high("[PROFILE] illegal index");

    const bool stored = part == 1 ? profileFirstPart(r, number) : profileApnPart(r, number);
    if (!stored)
        return;

    ++m_context.ibStore.profilesGeneration;
    exportStep();
    if (!m_context.ibStore.profiles[number].valid)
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

bool CSettingsRecords::profileFirstPart(CRecordReader& r, int number)
{
    CIbStore::Profile profile = m_context.ibStore.profiles[number];
    int apnType = 0, isStatic = 0;
    if (!(r.byte(apnType) && readText(r, 11, profile.name) && readText(r, 21, profile.userName) &&
          readText(r, 21, profile.password) && r.byte(isStatic)) ||
        (isStatic != 0 && !readOctets(r, profile.address))) {
        high("[PROFILE] illegal data");
        return false;
    }
    profile.apnType = apnType;
    profile.staticAddress = isStatic != 0;
    // A user-defined APN follows in the later parts; until it has arrived
    // the profile is not usable.
    profile.valid = apnType != kUserDefinedApn;
    m_context.ibStore.profiles[number] = profile;
    return true;
}

bool CSettingsRecords::profileApnPart(CRecordReader& r, int number)
{
    CIbStore::Profile& profile = m_context.ibStore.profiles[number];
    int offset = 0, length = 0, ignored = 0;
    QString text;
    // A piece must join the APN received so far and stay within its size.
    if (!(r.byte(offset) && r.byte(length) && r.byte(ignored) && r.byteChars(length, text)) ||
        offset > profile.apn.size() || offset + length > CIbStore::kApnLength) {
        high("[PROFILE] illegal data");
        return false;
    }
    profile.apn = untilNul(profile.apn.left(offset) + text);
    if (profile.apnType == kUserDefinedApn)
        profile.valid = true;
    return true;
}

// ---- ALA ----

void CSettingsRecords::OnAla(QStringView data)
{
    CIbStore& ibStore = m_context.ibStore;
    CRecordReader r(data);
    int part = 0, total = 0, number = 0;
    if (!r.word(part) || !r.word(total) || !r.byte(number))
        return high("[ALA] illegal data");
    if (number < 1 || number > CIbStore::kAlaEntries)
        return high("[ALA] illegal index");

    CIbStore::AlaEntry entry = ibStore.alaEntries[number];
    int enabled = 0;
    if (!r.byte(enabled))
        return high("[ALA] illegal data");
    if (enabled == 0) {
        entry = CIbStore::AlaEntry{};
    } else {
        int profile = 0, standardCode = 0, streamingCode = 0;
        if (!(r.byte(profile) && r.byte(standardCode) && r.byte(streamingCode) && readOctets(r, entry.firstAddress) &&
              readOctets(r, entry.secondAddress)))
            return high("[ALA] illegal data");
        entry.profile = profile >= 1 && profile <= CIbStore::kProfiles ? profile : 0;
        // A standard code of 6 or more makes the streaming code byte a
        // filler: the entry is a standard one.
        entry.streaming = false;
        if (standardCode < 6) {
            entry.standardCode = standardCode;
            if (streamingCode < 6) {
                entry.streamingCode = streamingCode;
                entry.streaming = true;
                high("[ALA] Streaming!!!");
            }
        }
    }
    entry.state = Complete;
    ibStore.alaEntries[number] = entry;

    if (part != total)
        return;
    for (int n = 1; n <= CIbStore::kAlaEntries; ++n)
        if (ibStore.alaEntries[n].state != Complete)
            return;
    m_context.shell.UpdateAla(true);
    exportStep();
}

// ---- ACA ----

void CSettingsRecords::OnAca(QStringView data)
{
    CIbStore& ibStore = m_context.ibStore;
    CRecordReader r(data);
    int part = 0, total = 0, number = 0;
    if (!r.word(part) || !r.word(total) || !r.byte(number))
        return high("[ACA] illegal data");
    if (number < 1 || number > CIbStore::kAcaEntries)
        return;
    int enabled = 0, count = 0, profile = 0, service = 0;
    Octets start{};
    if (!(r.byte(enabled) && readOctets(r, start) && r.byte(count) && r.byte(profile) && r.word(service)))
        return high("[ACA] illegal data");

    int error = 0;
    if (count == 0) {
        count = 1;
        error = 1;
    }
    if (profile < 1 || profile > CIbStore::kProfiles) {
        // A profile number beyond the list makes the service code suspect too.
        if (profile > CIbStore::kProfiles) {
            service = 1;
            error = 3;
        } else {
            error = 2;
        }
        profile = 1;
    }
    auto& entry = ibStore.acaEntries[number];
    entry.valid = true;
    entry.enabled = enabled != 0;
    entry.startAddress = start;
    entry.addressCount = count;
    entry.profile = profile;
    entry.serviceCode = static_cast<quint16>(service);
    if (error != 0) {
        m_context.shell.PostNotice(Notice::AcaDataError);
        m_context.log.Write(LOG_NORMAL, QStringLiteral("IB error aca response"), error);
    }

    if (part != total)
        return;
    for (int n = 1; n <= CIbStore::kAcaEntries; ++n)
        if (!ibStore.acaEntries[n].valid)
            return;
    m_context.shell.UpdatePda(true);
    exportStep();
}
