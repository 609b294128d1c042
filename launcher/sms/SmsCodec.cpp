#include "SmsCodec.h"

#include "core/EventLog.h"

#include <QStringView>
#include <algorithm>
#include <array>

namespace SmsCodec {

namespace {

// The GSM 7-bit default alphabet, with code 27 standing for U+001B instead of
// the escape to the extension table.
constexpr std::array<char16_t, 128> kGsm7Table = {
    u'@',      u'\u00A3', u'$',      u'\u00A5', u'\u00E8', u'\u00E9', u'\u00F9', u'\u00EC', // 0x00
    u'\u00F2', u'\u00C7', u'\n',     u'\u00D8', u'\u00F8', u'\r',     u'\u00C5', u'\u00E5', // 0x08
    u'\u0394', u'_',      u'\u03A6', u'\u0393', u'\u039B', u'\u03A9', u'\u03A0', u'\u03A8', // 0x10
    u'\u03A3', u'\u0398', u'\u039E', u'\u001B', u'\u00C6', u'\u00E6', u'\u00DF', u'\u00C9', // 0x18
    u' ',      u'!',      u'"',      u'#',      u'\u00A4', u'%',      u'&',      u'\'',     // 0x20
    u'(',      u')',      u'*',      u'+',      u',',      u'-',      u'.',      u'/',      // 0x28
    u'0',      u'1',      u'2',      u'3',      u'4',      u'5',      u'6',      u'7',      // 0x30
    u'8',      u'9',      u':',      u';',      u'<',      u'=',      u'>',      u'?',      // 0x38
    u'\u00A1', u'A',      u'B',      u'C',      u'D',      u'E',      u'F',      u'G',      // 0x40
    u'H',      u'I',      u'J',      u'K',      u'L',      u'M',      u'N',      u'O',      // 0x48
    u'P',      u'Q',      u'R',      u'S',      u'T',      u'U',      u'V',      u'W',      // 0x50
    u'X',      u'Y',      u'Z',      u'\u00C4', u'\u00D6', u'\u00D1', u'\u00DC', u'\u00A7', // 0x58
    u'\u00BF', u'a',      u'b',      u'c',      u'd',      u'e',      u'f',      u'g',      // 0x60
    u'h',      u'i',      u'j',      u'k',      u'l',      u'm',      u'n',      u'o',      // 0x68
    u'p',      u'q',      u'r',      u's',      u't',      u'u',      u'v',      u'w',      // 0x70
    u'x',      u'y',      u'z',      u'\u00E4', u'\u00F6', u'\u00F1', u'\u00FC', u'\u00E0', // 0x78
};

// How a code below 128 converts. Identical: the character with the same code
// (the ASCII printables the alphabet shares, LF and 27); mapped: the table's
// character; dropped: CR, which the module never needs and the edit box adds.
enum class CodeClass : quint8 { Identical, Mapped, Dropped };

constexpr CodeClass classOf(int code)
{
    if (code == 13)
        return CodeClass::Dropped;
    if (code == 10 || code == 27)
        return CodeClass::Identical;
    if (code < 32 || code == 36 || code == 64 || (code >= 91 && code <= 96) || code >= 123)
        return CodeClass::Mapped;
    return CodeClass::Identical;
}

constexpr std::array<quint8, kValidityIndexCount> kValidityPeriod = {11, 71, 167, 173, 255, 0};
constexpr std::array<quint8, kClassIndexCount> kClassDcs = {0x00, 0x10, 0x11, 0x12, 0x13, 0x00};
constexpr quint8 kDcsUcs2 = 0x08;

constexpr quint8 kFirstOctetSubmit = 0x11; // SMS-SUBMIT, relative validity period
constexpr quint8 kStatusReportRequest = 0x20;
constexpr quint8 kTypeInternational = 0x91;
constexpr quint8 kTypeUnknown = 0x81;
constexpr int kTimestampBytes = 7;

// Service-centre length, first octet, message reference, address length and
// type, the digits, TP-PID, TP-DCS, TP-VP, TP-UDL and the largest user data.
constexpr int kLargestSubmit = 5 + kMaxAddressDigits / 2 + 4 + std::max((kMaxSeptets * 7 + 7) / 8, kMaxUcs2Chars * 2);
static_assert(kLargestSubmit <= kMaxPduBytes && kMaxPduBytes <= kPduBufferSize);

// 0..15 for 0-9, A-F and a-f, -1 for anything else; every listed PDU passes
// through here character by character.
constexpr std::array<qint8, 128> kHexValues = [] {
    std::array<qint8, 128> values{};
    for (int c = 0; c < 128; ++c)
        values[size_t(c)] = qint8(c >= '0' && c <= '9'   ? c - '0'
                                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                         : -1);
    return values;
}();

int hexValue(char16_t c)
{
    return c < 128 ? kHexValues[c] : -1;
}

const QString kInboxTelno = QStringLiteral("AnalizeInbox:TELNO error");
const QString kInboxDate = QStringLiteral("AnalizeInbox:DATE error");
const QString kInboxText = QStringLiteral("AnalizeInbox:GSMTEXT error");
const QString kSentTelno = QStringLiteral("AnalizeSent:TELNO error");
const QString kSentText = QStringLiteral("AnalizeSent:GSMTEXT error");
const QString kMaxOver = QStringLiteral("AnaGsmText:maxover");

bool fail(CEventLog* log, const QString& text)
{
    if (log)
        log->Write(LOG_NORMAL, text);
    return false;
}

// Walks a PDU; every field is taken only when the PDU still holds all of it.
class PduReader {
  public:
    explicit PduReader(const QByteArray& pdu)
        : m_data(reinterpret_cast<const quint8*>(pdu.constData())), m_size(pdu.size())
    {
    }

    qsizetype remaining() const { return m_size - m_pos; }
    const quint8* here() const { return m_data + m_pos; }

    bool skip(qsizetype count)
    {
        if (count < 0 || count > remaining())
            return false;
        m_pos += count;
        return true;
    }
    bool take(qsizetype count, const quint8*& field)
    {
        field = here();
        return skip(count);
    }
    bool byte(quint8& value)
    {
        if (remaining() < 1)
            return false;
        value = m_data[m_pos++];
        return true;
    }

  private:
    const quint8* m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
};

QByteArray unpackSeptets(const quint8* packed, int count)
{
    QByteArray codes(count, '\0');
    for (int i = 0; i < count; ++i) {
        const int bit = i * 7;
        const int index = bit / 8;
        const int shift = bit % 8;
        int code = packed[index] >> shift;
        if (shift > 1)
            code |= packed[index + 1] << (8 - shift);
        codes[i] = char(code & 0x7F);
    }
    return codes;
}

void packSeptets(const QByteArray& codes, quint8* packed)
{
    for (int i = 0; i < codes.size(); ++i) {
        const int code = quint8(codes[i]) & 0x7F;
        const int bit = i * 7;
        const int index = bit / 8;
        const int shift = bit % 8;
        packed[index] |= quint8(code << shift);
        if (shift > 1)
            packed[index + 1] |= quint8(code >> (8 - shift));
    }
}

// Length byte (semi-octets), type of address, digits. Alphanumeric senders
// (type of number 5) carry 7-bit text instead of digits and are shown as text.
bool readAddress(PduReader& in, QString& number)
{
    quint8 digitCount = 0;
    quint8 type = 0;
    const quint8* digits = nullptr;
    if (!in.byte(digitCount) || digitCount > kMaxAddressDigits || !in.byte(type) ||
        !in.take((digitCount + 1) / 2, digits))
        return false;

    if ((type & 0x70) == 0x50) {
        number = SmsToDisplayText(false, QString(), unpackSeptets(digits, digitCount * 4 / 7));
        return true;
    }
    // At most 20 digits and the plus: built in place, one allocation.
    char16_t text[kMaxAddressDigits + 1];
    int n = 0;
    if (type == kTypeInternational)
        text[n++] = u'+';
    for (int i = 0; i < (digitCount + 1) / 2; ++i) {
        text[n++] = char16_t(0x30 + (digits[i] & 0x0F));
        if (digits[i] >= 0xF0)
            break;
        text[n++] = char16_t(0x30 + (digits[i] >> 4));
    }
    number = QString(reinterpret_cast<const QChar*>(text), n);
    return true;
}

// Seven semi-octet pairs, units in the high nibble. The zone byte counts
// quarter hours with bit 3 as the sign; the time kept is the stamp moved by it.
bool readTimestamp(PduReader& in, QDateTime& time)
{
    const quint8* stamp = nullptr;
    if (!in.take(kTimestampBytes, stamp))
        return false;
    const auto value = [stamp](int i) { return (stamp[i] >> 4) + (stamp[i] & 0x0F) * 10; };
    const QDate date(2000 + value(0), value(1), value(2));
    const QTime clock(value(3), value(4), value(5));
    if (!date.isValid() || !clock.isValid())
        return false;
    int quarters = (stamp[6] >> 4) + (stamp[6] & 0x07) * 10;
    if (stamp[6] & 0x08)
        quarters = -quarters;
    time = QDateTime(date, clock, Qt::UTC).addSecs(qint64(quarters) * 15 * 60);
    return true;
}

QString statusReportText(quint8 status)
{
    if (status == 0)
        return QStringLiteral("SR:Short message received by the SME");
    if (status == 1)
        return QStringLiteral(
            "SR:Short message forwarded by the SC to the SME but the SC is unable to confirm delivery");
    const char* format = "SR:Unknown(0x%02X)";
    if (status >= 32 && status <= 63)
        format = "SR:Temporary error, SC still trying to transfer SM(0x%02X)";
    else if (status >= 64 && status <= 95)
        format = "SR:Permanent error, SC is not making any more transfer attempts(0x%02X)";
    else if (status >= 96 && status <= 127)
        format = "SR:Temporary error, SC is not making any more transfer attempts(0x%02X)";
    return QString::asprintf(format, status);
}

bool anaGsmText(quint8 dcs, const quint8* userData, qsizetype size, SmsText& text, CEventLog* log)
{
    if (size < 1)
        return false;
    const int udl = userData[0];
    if (udl > kMaxUserDataLength)
        return fail(log, kMaxOver);
    const quint8* data = userData + 1;
    const qsizetype available = size - 1;

    SmsText decoded;
    if ((dcs & 0x8C) == 0x00 || (dcs & 0xE0) == 0xC0 || (dcs & 0xF4) == 0xF0) {
        if (available < (udl * 7 + 7) / 8)
            return false;
        decoded.codes = unpackSeptets(data, udl);
    } else if ((dcs & 0x8C) == 0x08 || (dcs & 0xF0) == 0xE0) {
        if (available < udl)
            return false;
        decoded.ucs2 = true;
        decoded.ucs2Text.reserve(udl / 2);
        for (int i = 0; i + 1 < udl; i += 2)
            decoded.ucs2Text += QChar(char16_t((data[i] << 8) | data[i + 1]));
    } else {
        if (available < udl)
            return false;
        decoded.codes = QByteArray(reinterpret_cast<const char*>(data), udl);
    }
    text = std::move(decoded);
    return true;
}

} // namespace

bool MakeSubmitPdu(const QString& number, const QByteArray& gsm7Codes, const QString& ucs2Text, bool statusReport,
                   int classIndex, int validityIndex, bool gsm7, SubmitPdu& pdu)
{
    if (classIndex < 0 || classIndex >= kClassIndexCount || validityIndex < 0 || validityIndex >= kValidityIndexCount)
        return false;
    if (gsm7 ? gsm7Codes.size() > kMaxSeptets : ucs2Text.size() > kMaxUcs2Chars)
        return false;
    QStringView digits(number);
    quint8 type = kTypeUnknown;
    if (digits.startsWith(QLatin1Char('+'))) {
        digits = digits.mid(1);
        type = kTypeInternational;
    } else if (digits.startsWith(QLatin1String("00"))) {
        digits = digits.mid(2);
        type = kTypeInternational;
    }
    if (digits.size() > kMaxAddressDigits)
        return false;

    std::array<quint8, kPduBufferSize> buffer{};
    int n = 0;
    buffer[n++] = 0x00; // no service centre: the module uses its own
    buffer[n++] = statusReport ? (kFirstOctetSubmit | kStatusReportRequest) : kFirstOctetSubmit;
    buffer[n++] = 0x00; // message reference, set by the module
    buffer[n++] = quint8(digits.size());
    buffer[n++] = type;
    for (qsizetype i = 0; i < digits.size(); i += 2) {
        const int low = digits[i].unicode() & 0x0F;
        const int high = i + 1 < digits.size() ? digits[i + 1].unicode() & 0x0F : 0x0F;
        buffer[n++] = quint8(low | (high << 4));
    }
    buffer[n++] = 0x00; // TP-PID
    buffer[n++] = kClassDcs[classIndex] | (gsm7 ? 0 : kDcsUcs2);
    buffer[n++] = kValidityPeriod[validityIndex];
    if (gsm7) {
        buffer[n++] = quint8(gsm7Codes.size());
        packSeptets(gsm7Codes, buffer.data() + n);
        n += (int(gsm7Codes.size()) * 7 + 7) / 8;
    } else {
        buffer[n++] = quint8(ucs2Text.size() * 2);
        for (QChar ch : ucs2Text) {
            buffer[n++] = quint8(ch.unicode() >> 8);
            buffer[n++] = quint8(ch.unicode());
        }
    }
    n = std::min(n, kMaxPduBytes);

    const QByteArray bytes(reinterpret_cast<const char*>(buffer.data()), n);
    pdu.hex = QString::fromLatin1(bytes.toHex().toUpper());
    pdu.tpduLength = n - 1;
    return true;
}

bool HexToBytes(const QString& hex, int bufferSize, QByteArray& bytes)
{
    if (hex.isEmpty() || hex.size() % 2 != 0 || hex.size() >= bufferSize)
        return false;
    QByteArray decoded(hex.size() / 2, Qt::Uninitialized);
    const char16_t* in = reinterpret_cast<const char16_t*>(hex.constData());
    char* out = decoded.data();
    for (qsizetype i = 0; i < decoded.size(); ++i, in += 2) {
        const int high = hexValue(in[0]);
        const int low = hexValue(in[1]);
        if (high < 0 || low < 0)
            return false;
        out[i] = char((high << 4) | low);
    }
    bytes = std::move(decoded);
    return true;
}

bool AnalizeInbox(const QByteArray& pdu, InboxMessage& message, CEventLog* log)
{
    PduReader in(pdu);
    quint8 scaLength = 0;
    quint8 firstOctet = 0;
    InboxMessage decoded;
    if (!in.byte(scaLength) || !in.skip(scaLength) || !in.byte(firstOctet))
        return fail(log, kInboxTelno);

    if ((firstOctet & 0x03) != 0) {
        // A status report on a message we sent: recipient, the centre's time
        // stamp, the discharge time (not kept) and the status.
        quint8 status = 0;
        if (!in.skip(1) || !readAddress(in, decoded.number))
            return fail(log, kInboxTelno);
        if (!readTimestamp(in, decoded.time) || !in.skip(kTimestampBytes))
            return fail(log, kInboxDate);
        if (!in.byte(status))
            return fail(log, kInboxText);
        decoded.text.codes = statusReportText(status).toLatin1();
    } else {
        quint8 dcs = 0;
        if (!readAddress(in, decoded.number))
            return fail(log, kInboxTelno);
        if (!in.skip(1) || !in.byte(dcs) || !readTimestamp(in, decoded.time))
            return fail(log, kInboxDate);
        if (!anaGsmText(dcs, in.here(), in.remaining(), decoded.text, log))
            return fail(log, kInboxText);
    }
    message = std::move(decoded);
    return true;
}

bool AnalizeSent(const QByteArray& pdu, SentMessage& message, CEventLog* log)
{
    PduReader in(pdu);
    quint8 scaLength = 0;
    quint8 firstOctet = 0;
    SentMessage decoded;
    if (!in.byte(scaLength) || !in.skip(scaLength) || !in.byte(firstOctet) || !in.skip(1) ||
        !readAddress(in, decoded.number))
        return fail(log, kSentTelno);

    // Validity-period format in bits 3-4: relative is one byte, enhanced and
    // absolute are seven.
    const int format = (firstOctet >> 3) & 0x03;
    const int validityLength = format == 2 ? 1 : (firstOctet & 0x08) ? kTimestampBytes : 0;
    quint8 dcs = 0;
    if (!in.skip(1) || !in.byte(dcs) || !in.skip(validityLength) ||
        !anaGsmText(dcs, in.here(), in.remaining(), decoded.text, log))
        return fail(log, kSentText);
    message = std::move(decoded);
    return true;
}

bool AnaGsmText(quint8 dcs, const QByteArray& userData, SmsText& text, CEventLog* log)
{
    return anaGsmText(dcs, reinterpret_cast<const quint8*>(userData.constData()), userData.size(), text, log);
}

QByteArray TextToGsm7(const QString& text)
{
    QByteArray codes;
    codes.reserve(text.size());
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c < 128 && classOf(c) == CodeClass::Identical) {
            codes.append(char(c));
        } else if (c >= 128 || classOf(c) == CodeClass::Mapped) {
            const auto found = std::find(kGsm7Table.begin(), kGsm7Table.end(), c);
            if (found != kGsm7Table.end())
                codes.append(char(found - kGsm7Table.begin()));
        }
    }
    return codes;
}

QString SmsToDisplayText(bool ucs2, const QString& ucs2Text, const QByteArray& codes)
{
    QString display;
    if (ucs2) {
        display.reserve(ucs2Text.size() * 2);
        for (qsizetype i = 0; i < ucs2Text.size(); ++i) {
            if (ucs2Text[i] == QLatin1Char('\n') && (i == 0 || ucs2Text[i - 1] != QLatin1Char('\r')))
                display += QLatin1Char('\r');
            display += ucs2Text[i];
        }
        return display;
    }
    display.reserve(codes.size() * 2);
    for (char byte : codes) {
        const int code = quint8(byte);
        if (code >= 128) // 8-bit data outside the alphabet has nothing to show
            continue;
        switch (classOf(code)) {
        case CodeClass::Identical:
            if (code == 10)
                display += QLatin1String("\r\n");
            else
                display += QChar(char16_t(code));
            break;
        case CodeClass::Mapped:
            display += QChar(kGsm7Table[code]);
            break;
        case CodeClass::Dropped:
            break;
        }
    }
    return display;
}

} // namespace SmsCodec
