#include "AtResponses.h"

#include "data/CmStore.h"
#include "sms/SmsCodec.h"
#include "util/ParseUtils.h"

namespace AtResponses {
namespace {
constexpr int kMaxApn = 49;
constexpr int kMaxAddress = 15;
constexpr int kMaxPhonebookName = 10;
constexpr int kMaxPhonebookNumber = 20;
constexpr int kMaxServiceCentre = 20;
constexpr int kMaxSimApn = 255;
constexpr int kMaxSmsPduBytes = 512;
// Addresses and port ranges of a filter are checked on at most this much text.
constexpr int kMaxFilterField = 64;

bool isContextId(int cid)
{
    return cid >= 1 && cid <= CCmStore::kContextSlots;
}

// From the second character up to the next double quote or the end.
QString afterOpeningQuote(QStringView token, int maxChars)
{
    if (token.isEmpty())
        return {};
    QStringView rest = token.sliced(1);
    const qsizetype quote = rest.indexOf(u'"');
    if (quote >= 0)
        rest = rest.first(quote);
    return rest.first(qMin<qsizetype>(rest.size(), maxChars)).toString();
}

// The token without its double quotes, cut to maxChars.
QString withoutQuotes(QStringView token, int maxChars)
{
    QString out;
    for (QChar c : token) {
        if (c == u'"')
            continue;
        if (out.size() == maxChars)
            break;
        out += c;
    }
    return out;
}

// Home (1) and roaming (5) count as registered.
Registration registrationState(QStringView token)
{
    const int state = TokenToInt(token);
    return Registration{state == 1 || state == 5};
}

std::optional<Registration> registration(const CTokens& t, QStringView name)
{
    if (t[0] != name || t.count < 3)
        return std::nullopt;
    return registrationState(t[2]);
}

std::optional<Registration> registrationReport(const CTokens& t, QStringView name)
{
    if (t[0] != name || t.count != 2)
        return std::nullopt;
    return registrationState(t[1]);
}

// A token that is "0" or starts with a non-zero number.
bool isBeamNumber(QStringView token)
{
    return token == u"0" || TokenToInt(token) != 0;
}

quint32 unsignedDecimal(QStringView token)
{
    return static_cast<quint32>(ParseUtils::LeadingDecimal(token, 0xFFFFFFFF));
}
} // namespace

std::optional<ContextActivation> ParseCgact(const CTokens& t)
{
    if (t[0] != u"+CGACT" || t.count < 3)
        return std::nullopt;
    const int cid = TokenToInt(t[1]);
    if (!isContextId(cid))
        return std::nullopt;
    return ContextActivation{cid, TokenToInt(t[2])};
}

std::optional<ContextDefinition> ParseCgdcont(const CTokens& t)
{
    if (t[0] != u"+CGDCONT" || t.count < 10)
        return std::nullopt;
    const int cid = TokenToInt(t[1]);
    if (!isContextId(cid))
        return std::nullopt;
    ContextDefinition out;
    out.cid = cid;
    out.apn = afterOpeningQuote(t[3], kMaxApn);
    const QString global = t[4].startsWith(u'"') ? afterOpeningQuote(t[4], kMaxAddress) : QString();
    out.globalAddress = global.isEmpty() || global == u"0.0.0.0" ? QStringLiteral("----") : global;
    out.lanAddress = afterOpeningQuote(t[9], kMaxAddress);
    return out;
}

std::optional<ContextQos> ParseCgeqmin(const CTokens& t)
{
    if (t[0] != u"+CGEQMIN" || t.count < 3)
        return std::nullopt;
    const int cid = TokenToInt(t[1]);
    if (!isContextId(cid))
        return std::nullopt;
    return ContextQos{cid, TokenToInt(t[2]), TokenToInt(t[5])};
}

TerminalModel ParseModel(const CTokens& t)
{
    // A model name has no colon: the whole line is token 0.
    const QStringView line = t[0];
    if (line == u"MERA-S1")
        return ModelMeraS1;
    if (line == u"MERA-L1")
        return ModelMeraL1;
    return ModelOther;
}

std::optional<Registration> ParseCreg(const CTokens& t)
{
    return registration(t, u"+CREG");
}

std::optional<Registration> ParseCgreg(const CTokens& t)
{
    return registration(t, u"+CGREG");
}

std::optional<Registration> ParseCregReport(const CTokens& t)
{
    return registrationReport(t, u"+CREG");
}

std::optional<Registration> ParseCgregReport(const CTokens& t)
{
    return registrationReport(t, u"+CGREG");
}

std::optional<PhonebookLine> ParseCpbr(const CTokens& t)
{
    if (t[0] != u"+CPBR" || t.count < 5)
        return std::nullopt;
    const int index = TokenToInt(t[1]);
    if (index < 1 || index > CCmStore::kPhonebookSlots)
        return std::nullopt;
    return PhonebookLine{index, withoutQuotes(t[4], kMaxPhonebookName), withoutQuotes(t[2], kMaxPhonebookNumber)};
}

std::optional<PhonebookStorage> ParseCpbs(const CTokens& t)
{
    if (t[0] != u"+CPBS" || t.count < 4)
        return std::nullopt;
    return PhonebookStorage{qBound(0, TokenToInt(t[3]), CCmStore::kPhonebookSlots)};
}

std::optional<ServiceCentre> ParseCsca(const CTokens& t)
{
    if (t[0] != u"+CSCA")
        return std::nullopt;
    return ServiceCentre{withoutQuotes(t[1], kMaxServiceCentre)};
}

std::optional<SmsCounts> ParseCpms(const CTokens& t)
{
    if (t[0] != u"+CPMS")
        return std::nullopt;
    return SmsCounts{t.count >= 2 ? TokenToInt(t[1]) : 0, t.count >= 3 ? TokenToInt(t[2]) : 0};
}

std::optional<SmsListHeader> ParseCmglHeader(const CTokens& t)
{
    if (t[0] != u"+CMGL")
        return std::nullopt;
    int index = t.count >= 2 ? TokenToInt(t[1]) : 0;
    if (index < 1 || index > CCmStore::kSmsSlots)
        index = 0;
    int status = -1;
    if (t.count >= 3) {
        status = t[2] == u"00" ? SmsMessage::ReceivedUnread : TokenToInt(t[2]);
        if ((status == 0 && t[2] != u"00") || status > 4)
            status = -1;
    }
    return SmsListHeader{status >= 0 ? index : 0, status};
}

std::optional<QByteArray> ParseSmsPdu(const CTokens& t)
{
    QByteArray bytes;
    if (!SmsCodec::HexToBytes(t[0].toString(), kMaxSmsPduBytes * 2 + 1, bytes))
        return std::nullopt;
    return bytes;
}

std::optional<SimApn> ParseCrsm(const CTokens& t)
{
    if (t[0] != u"+CRSM" || t.count < 4)
        return std::nullopt;
    const QStringView hex = t[3];
    QString apn;
    for (qsizetype i = 0; i + 1 < hex.size() && apn.size() < kMaxSimApn; i += 2) {
        const int high = ParseUtils::HexDigit(hex[i], ParseUtils::HexCase::UpperOnly);
        const int low = ParseUtils::HexDigit(hex[i + 1], ParseUtils::HexCase::UpperOnly);
        if (high < 0 || low < 0)
            break;
        const int value = high * 16 + low;
        if (value == 0 || value == 0xFF)
            break;
        apn += QChar(value);
    }
    return SimApn{apn};
}

std::optional<SystemVersion> ParseIhread(const CTokens& t)
{
    if (t[0] != u"_IHREAD" || t.count < 3 || t[1] != u"\"SYS\"")
        return std::nullopt;
    return SystemVersion{t[2].toString()};
}

std::optional<PinRetries> ParseIhpin(const CTokens& t)
{
    if (t[0] != u"_IHPIN")
        return std::nullopt;
    const int pin = TokenToInt(t[1]);
    const int puk = TokenToInt(t[2]);
    return PinRetries{pin >= 0 && pin <= 3 ? pin : 3, puk >= 0 && puk <= 10 ? puk : 10};
}

std::optional<SimState> ParseCpin(const CTokens& t)
{
    if (t[0] != u"+CPIN")
        return std::nullopt;
    const QStringView state = t[1];
    if (state == u"READY")
        return SimState::Ready;
    if (state == u"SIM PIN")
        return SimState::PinRequired;
    if (state == u"SIM PUK")
        return SimState::PukRequired;
    return SimState::Unusable;
}

std::optional<FinalResult> ParseFinalResult(const CTokens& t)
{
    struct Final {
        QStringView name;
        bool prefix; // the error number follows the name
        bool ok;
    };
    static constexpr Final kFinals[] = {
        {u"OK", false, true},
        {u"ERROR", false, false},
        {u"+CME ERROR", true, false},
        {u"+CMS ERROR", true, false},
    };
    for (const Final& final : kFinals) {
        if (final.prefix ? t[0].startsWith(final.name) : t[0] == final.name)
            return FinalResult{final.ok, final.prefix ? TokenToInt(t[1]) : -1};
    }
    return std::nullopt;
}

std::optional<PinLock> ParseClck(const CTokens& t)
{
    if (t[0] != u"+CLCK")
        return std::nullopt;
    const int status = TokenToInt(t[1]);
    if (status != 0 && status != 1)
        return std::nullopt;
    return PinLock{status == 1};
}

std::optional<FilterLine> ParseIhfilter(const CTokens& t)
{
    if (t[0] != u"_IHFILTER" || t.count < 10)
        return std::nullopt;
    FilterLine line;
    PacketFilter& f = line.filter;
    f.present = true;
    quint16 errors = 0;
    if (!ParseUtils::ParseInt(line.number, t[1], 1, CCmStore::kPacketFilters))
        errors |= FilterErrorNumber;
    if (!ParseUtils::ParseInt(f.priority, t[2], 0, 255))
        errors |= FilterErrorPriority;
    if (!ParseUtils::ParseInt(f.action, t[3], 0, 1))
        errors |= FilterErrorAction;
    int param9 = 0;
    if (!ParseUtils::ParseInt(param9, t[9], 0, 1))
        errors |= FilterErrorStored;
    f.stored = param9 == 0;
    if (t[6].isEmpty())
        f.protocol = -1;
    else if (!ParseUtils::ParseInt(f.protocol, t[6], 0, 255))
        errors |= FilterErrorProtocol;

    auto address = [&](QStringView token, bool& any, quint32& out, quint16 err) {
        if (token.isEmpty()) {
            any = true;
            out = 0;
            return;
        }
        const QString text = withoutQuotes(token, kMaxFilterField);
        out = ParseUtils::ParseIpv4(text);
        if (out == ParseUtils::kInvalidAddress && text != u"255.255.255.255")
            errors |= err;
    };
    auto ports = [&](QStringView token, bool& any, int& low, int& high, quint16 err) {
        if (token.isEmpty()) {
            any = true;
            low = high = 0;
            return;
        }
        if (!ParseUtils::ParsePortRange(withoutQuotes(token, kMaxFilterField), low, high) || high < low)
            errors |= err;
    };
    address(t[4], line.address1Any, f.address1, FilterErrorAddress1);
    address(t[5], line.address2Any, f.address2, FilterErrorAddress2);
    ports(t[7], line.ports1Any, f.port1Low, f.port1High, FilterErrorPorts1);
    ports(t[8], line.ports2Any, f.port2Low, f.port2High, FilterErrorPorts2);
    f.errors = errors;
    return line;
}

std::optional<PcAddressLine> ParseIhipaddr(const CTokens& t)
{
    if (t[0] != u"_IHIPADDR" || t.count != 2)
        return std::nullopt;
    if (!ParseUtils::IsDottedIpv4(t[1]))
        return PcAddressLine{};
    return PcAddressLine{true, t[1].toString()};
}

std::optional<SpotBeam> ParseIhbeam(const CTokens& t)
{
    if (t[0] != u"_IHBEAM")
        return std::nullopt;
    return SpotBeam{t.count >= 2 && isBeamNumber(t[1]) ? TokenToInt(t[1]) : -1};
}

std::optional<PositionReport> ParseIgps(const CTokens& t)
{
    if (t[0] != u"_IGPS" || t.count < 4)
        return std::nullopt;
    const QStringView fix = t[3];
    if (fix != u"3D" && fix != u"2D")
        return PositionReport{};
    return PositionReport{fix == u"3D" ? 2 : 1, ParseUtils::ToDouble(t[1]), ParseUtils::ToDouble(t[2])};
}

std::optional<SignalReport> ParseIsig(const CTokens& t)
{
    if (t[0] != u"_ISIG" || t.count < 3)
        return std::nullopt;
    const QStringView type = t[2];
    const int satelliteType = type == u"\"T025Q\""  ? 1
                              : type == u"\"T1Q\""  ? 2
                              : type == u"\"T1X\""  ? 3
                              : type == u"\"T45X\"" ? 4
                                                    : 0;
    return SignalReport{TokenToInt(t[1]), satelliteType};
}

std::optional<ContextEvent> ParseCgev(const CTokens& t)
{
    if (t[0] != u"+CGEV" || t.count < 2)
        return std::nullopt;
    const QStringView event = t[1];
    const bool activated = event == u"ME ACTIV \"IP\"";
    if (!activated && event != u"ME DEACT \"IP\"" && event != u"REJECT \"IP\"")
        return std::nullopt;
    return ContextEvent{activated};
}

std::optional<PacketCounters> ParseIhpacket(const CTokens& t)
{
    using Use = PacketCounters::Use;
    if (t[0] != u"_IHPACKET")
        return std::nullopt;
    if (t.count < 6)
        return PacketCounters{Use::Short};
    if (TokenToInt(t[3]) != 0)
        return PacketCounters{Use::NotCounters};
    const int cid = TokenToInt(t[1]);
    if (!isContextId(cid))
        return PacketCounters{Use::IllegalContext, cid};
    return PacketCounters{Use::Counters, cid, unsignedDecimal(t[5]), unsignedDecimal(t[4])};
}

} // namespace AtResponses
