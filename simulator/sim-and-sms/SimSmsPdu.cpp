/*
 * Converts SMS messages between structures and the hexadecimal PDU text exchanged with the module.
 * The encoders build and check the parts first, then join them in wire order, so a failure yields
 * no partial PDU. The decoders run a Reader once over the bytes; field order matters, because the
 * first octet and the data coding scheme decide how later fields are read. Text passes through the
 * 7-bit alphabet table and septet packing, or through big-endian UCS2. Errors come back as an
 * empty optional, with an explanation if the caller passed a reason pointer.
 */
#include "SimSmsPdu.h"

#include <array>
#include <cstdlib>

namespace SimSmsPdu {

namespace {

// The default alphabet by code. 27 is kept as the control character itself.
constexpr std::array<char16_t, 128> kGsm7 = {
    u'@',      u'\u00A3', u'$',      u'\u00A5', u'\u00E8', u'\u00E9', u'\u00F9', u'\u00EC', u'\u00F2', u'\u00C7',
    u'\n',     u'\u00D8', u'\u00F8', u'\r',     u'\u00C5', u'\u00E5', u'\u0394', u'_',      u'\u03A6', u'\u0393',
    u'\u039B', u'\u03A9', u'\u03A0', u'\u03A8', u'\u03A3', u'\u0398', u'\u039E', u'\x1B',   u'\u00C6', u'\u00E6',
    u'\u00DF', u'\u00C9', u' ',      u'!',      u'"',      u'#',      u'\u00A4', u'%',      u'&',      u'\'',
    u'(',      u')',      u'*',      u'+',      u',',      u'-',      u'.',      u'/',      u'0',      u'1',
    u'2',      u'3',      u'4',      u'5',      u'6',      u'7',      u'8',      u'9',      u':',      u';',
    u'<',      u'=',      u'>',      u'?',      u'\u00A1', u'A',      u'B',      u'C',      u'D',      u'E',
    u'F',      u'G',      u'H',      u'I',      u'J',      u'K',      u'L',      u'M',      u'N',      u'O',
    u'P',      u'Q',      u'R',      u'S',      u'T',      u'U',      u'V',      u'W',      u'X',      u'Y',
    u'Z',      u'\u00C4', u'\u00D6', u'\u00D1', u'\u00DC', u'\u00A7', u'\u00BF', u'a',      u'b',      u'c',
    u'd',      u'e',      u'f',      u'g',      u'h',      u'i',      u'j',      u'k',      u'l',      u'm',
    u'n',      u'o',      u'p',      u'q',      u'r',      u's',      u't',      u'u',      u'v',      u'w',
    u'x',      u'y',      u'z',      u'\u00E4', u'\u00F6', u'\u00F1', u'\u00FC', u'\u00E0',
};

constexpr int kMaxDigits = 20;
// 160 septets are 160 * 7 = 1120 bits, which exactly fill the 140 octets below.
constexpr int kMaxSeptets = 160;
constexpr int kMaxOctets = 140;
constexpr int kMaxUcs2Chars = kMaxOctets / 2;
// The tens digit of the zone byte has three bits, since the fourth holds the sign, so 79 is the
// largest value that fits.
constexpr int kMaxQuarterHours = 79;
constexpr int kMaxServiceCentreOctets = 11; // type byte and 10 octets of digits

// Semi-octet values of the address digits; 0xF is the filler.
constexpr char kDigitChars[] = "0123456789*#abc";

// Searches the table from the character side and gives -1 when there is no code. Extension-table
// characters such as '[' are not found, as only the default table is searched.
int gsm7Code(QChar c)
{
    for (int code = 0; code < 128; ++code) {
        if (kGsm7[code] == c.unicode())
            return code;
    }
    return -1;
}

// Gives the position of the character in kDigitChars, or -1. Capital letters are accepted, but
// reading a number back yields small ones. The filler value 0xF is never returned.
int digitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    switch (u) {
    case u'*':
        return 0xA;
    case u'#':
        return 0xB;
    case u'a':
    case u'A':
        return 0xC;
    case u'b':
    case u'B':
        return 0xD;
    case u'c':
    case u'C':
        return 0xE;
    default:
        return -1;
    }
}

bool fail(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
    return false;
}

// Swaps the two decimal digits, units in the high nibble: 25 becomes 0x52. The value must be 0 to
// 99 to fit.
quint8 toSemiOctets(int value)
{
    return quint8(((value % 10) << 4) | (value / 10));
}

// Reads the bytes of a PDU in order; every read is checked against what is left.
class Reader {
  public:
    // Only a view is kept, so the bytes must outlive the reader and the views that take() hands
    // out.
    explicit Reader(QByteArrayView bytes) : m_bytes(bytes) {}

    bool byte(quint8& out)
    {
        if (m_pos >= m_bytes.size())
            return false;
        out = quint8(m_bytes[m_pos++]);
        return true;
    }
    bool take(qsizetype count, QByteArrayView& out)
    {
        // The count is compared with what is left rather than added to the position, so a large
        // count cannot overflow. A refused read leaves the position unchanged.
        if (count < 0 || count > m_bytes.size() - m_pos)
            return false;
        out = m_bytes.sliced(m_pos, count);
        m_pos += count;
        return true;
    }
    qsizetype remaining() const { return m_bytes.size() - m_pos; }

  private:
    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
};

QString truncated(const char* field)
{
    return QStringLiteral("PDU ends inside the %1").arg(QLatin1String(field));
}

bool isInternational(quint8 type)
{
    // Bits 4 to 6 hold the type of number; 0x91 gives 0x10 and counts as international, 0x81 gives
    // 0.
    return (type & 0x70) == 0x10;
}

// `count` digits from semi-octets, first digit in the low nibble. The filler is not
// allowed among them.
bool readDigits(QByteArrayView bytes, int count, QString& out)
{
    // The caller must supply at least (count + 1) / 2 bytes. Digits are appended, so a '+' already
    // in the output stays in front. With an odd count the last high nibble is not looked at.
    for (int i = 0; i < count; ++i) {
        const quint8 b = quint8(bytes[i / 2]);
        const int nibble = (i % 2) ? (b >> 4) : (b & 0x0F);
        if (nibble == 0x0F)
            return false;
        out += QLatin1Char(kDigitChars[nibble]);
    }
    return true;
}

std::optional<QByteArray> encodeNumber(QStringView number, std::optional<quint8> type, bool serviceCentre,
                                       QString* reason)
{
    // An absent service centre is a single zero length byte, with no type byte after it.
    if (serviceCentre && number.isEmpty())
        return QByteArray(1, '\0');
    bool international = false;
    QStringView digits = number;
    // A '+' is stripped even when the caller gives a type, and that type still wins below. A
    // leading "00" is read as the international prefix only without an explicit type; otherwise
    // the zeros remain digits.
    if (digits.startsWith(u'+')) {
        digits = digits.mid(1);
        international = true;
    } else if (!type && digits.startsWith(u"00")) {
        digits = digits.mid(2);
        international = true;
    }
    if (digits.size() > kMaxDigits) {
        fail(reason, QStringLiteral("number \"%1\" has more than %2 digits").arg(number).arg(kMaxDigits));
        return std::nullopt;
    }
    // Starting from 0xFF leaves the filler in the last high nibble when the number of digits is
    // odd: "123" becomes 0x21 0xF3.
    QByteArray semiOctets((digits.size() + 1) / 2, '\xFF');
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const int value = digitValue(digits[i]);
        if (value < 0) {
            fail(reason, QStringLiteral("number \"%1\" has the character '%2'").arg(number, QString(digits[i])));
            return std::nullopt;
        }
        char& b = semiOctets[i / 2];
        // Even positions replace the low nibble and odd ones the high nibble, keeping the other
        // half of the byte.
        b = char((i % 2) ? ((quint8(b) & 0x0F) | (value << 4)) : ((quint8(b) & 0xF0) | value));
    }
    QByteArray out;
    // The length byte counts differently in the two uses: octets including the type byte for a
    // service centre, digits for other addresses. "+4912" becomes 03 91 94 21 as a service centre
    // and 04 91 94 21 as an originator.
    if (serviceCentre)
        out += char(1 + semiOctets.size());
    else
        out += char(digits.size());
    out += char(type.value_or(international ? 0x91 : 0x81));
    out += semiOctets;
    return out;
}

// User data ready to be written, with the coding scheme that describes it. The scheme is kept
// apart because other fields may stand between it and the length byte.
struct UserData {
    quint8 dcs = 0;
    quint8 length = 0; // TP-UDL
    QByteArray bytes;
};

std::optional<UserData> encodeUserData(QStringView text, TextCoding coding, std::optional<int> messageClass,
                                       QString* reason)
{
    if (messageClass && (*messageClass < 0 || *messageClass > 3)) {
        fail(reason, QStringLiteral("message class %1 is not 0 to 3").arg(*messageClass));
        return std::nullopt;
    }
    UserData ud;
    // Bit 4 marks the two low bits as a message class; without a class the scheme starts at 0, so
    // a receiver does not take those bits for class 0.
    ud.dcs = messageClass ? quint8(0x10 | *messageClass) : quint8(0x00);
    std::optional<QByteArray> codes;
    // Unless UCS2 is forced, the 7-bit alphabet is tried first. One character without a code
    // empties the result; that is an error for Gsm7, while automatic coding goes on to UCS2.
    if (coding != TextCoding::Ucs2)
        codes = toGsm7(text);
    if (coding == TextCoding::Gsm7 && !codes) {
        fail(reason, QStringLiteral("the text has characters outside the GSM 7-bit default alphabet"));
        return std::nullopt;
    }
    if (codes) {
        // The choice of alphabet is final here: a 7-bit text of more than 160 septets is refused,
        // not retried as UCS2, which holds even fewer characters.
        if (codes->size() > kMaxSeptets) {
            fail(reason, QStringLiteral("the text has %1 septets, more than %2").arg(codes->size()).arg(kMaxSeptets));
            return std::nullopt;
        }
        ud.length = quint8(codes->size());
        ud.bytes = packSeptets(*codes);
        return ud;
    }
    // The size counts UTF-16 units, so a character outside the basic plane takes two of the 70
    // places.
    if (text.size() > kMaxUcs2Chars) {
        fail(reason,
             QStringLiteral("the text has %1 UCS2 characters, more than %2").arg(text.size()).arg(kMaxUcs2Chars));
        return std::nullopt;
    }
    // Adds the UCS2 alphabet bits to the scheme while keeping the class: class 1 gives 0x11 | 0x08
    // = 0x19.
    ud.dcs |= 0x08;
    ud.length = quint8(text.size() * 2);
    for (QChar c : text) {
        // UCS2 goes out high byte first, whatever the byte order of the host.
        ud.bytes += char(c.unicode() >> 8);
        ud.bytes += char(c.unicode() & 0xFF);
    }
    return ud;
}

void appendUserData(QByteArray& pdu, const UserData& ud)
{
    // The length is in septets for 7-bit text and in octets for UCS2, so it can differ from the
    // number of bytes that follow.
    pdu += char(ud.length);
    pdu += ud.bytes;
}

// The readers below consume one field each and give an empty text when it is
// well formed, otherwise the reason.

QString readServiceCentre(Reader& in, QString& out)
{
    quint8 length = 0;
    if (!in.byte(length))
        return QStringLiteral("empty PDU");
    if (length > kMaxServiceCentreOctets)
        return QStringLiteral("service-centre address of %1 bytes is longer than %2")
            .arg(length)
            .arg(kMaxServiceCentreOctets);
    // Zero means that no service centre is given; the output stays empty and reading goes on with
    // the first octet.
    if (length == 0)
        return {};
    QByteArrayView sc;
    if (!in.take(length, sc))
        return truncated("service-centre address");
    // The length is at least 1 here, so the type byte exists. The digit count is not transmitted
    // and has to be derived: two per octet, less one if the last high nibble is the filler.
    const QByteArrayView digits = sc.sliced(1);
    int count = int(digits.size()) * 2;
    if (count > 0 && (quint8(digits.back()) >> 4) == 0x0F)
        --count;
    if (isInternational(quint8(sc[0])))
        out = QStringLiteral("+");
    if (!readDigits(digits, count, out))
        return QStringLiteral("service-centre address has a filler among its digits");
    return {};
}

// An originator or destination address: digit count, type, semi-octets.
QString readAddress(Reader& in, const char* field, QString& out, quint8& type)
{
    const QLatin1String name(field);
    quint8 digitCount = 0;
    if (!in.byte(digitCount))
        return truncated(field);
    if (digitCount > kMaxDigits)
        return QStringLiteral("%1 of %2 digits is longer than %3").arg(name).arg(digitCount).arg(kMaxDigits);
    QByteArrayView digits;
    // The count is in digits, so it is rounded up to whole octets: 11 digits take 6.
    if (!in.byte(type) || !in.take((digitCount + 1) / 2, digits))
        return truncated(field);
    if (isInternational(type))
        out = QStringLiteral("+");
    if (!readDigits(digits, digitCount, out))
        return QStringLiteral("%1 has a filler among its digits").arg(name);
    return {};
}

QString readDataCoding(Reader& in, quint8& dcs, Alphabet& alphabet, std::optional<int>& messageClass)
{
    if (!in.byte(dcs))
        return truncated("data coding scheme");
    const DataCoding coding = parseDataCoding(dcs);
    // Compressed text is refused here, since the user data reader would otherwise unpack it as
    // plain characters.
    if (coding.compressed)
        return QStringLiteral("compressed user data (coding scheme %1) is not supported").arg(dcs);
    alphabet = coding.alphabet;
    messageClass = coding.messageClass;
    return {};
}

// What readUserData extracts. Text is filled for the 7-bit and UCS2 alphabets, data for 8-bit
// messages, and the one that does not apply stays empty.
struct UserDataFields {
    int length = 0; // TP-UDL
    QByteArray header;
    QString text;
    QByteArray data;
};

// The user data, the last field of the PDU; the header flag is bit 6 of the first octet.
QString readUserData(Reader& in, quint8 firstOctet, Alphabet alphabet, UserDataFields& out)
{
    quint8 udl = 0;
    if (!in.byte(udl))
        return truncated("user data length");
    out.length = udl;
    const bool septets = alphabet == Alphabet::Gsm7;
    const int maxLength = septets ? kMaxSeptets : kMaxOctets;
    if (udl > maxLength)
        return QStringLiteral("user data length %1 is more than %2").arg(udl).arg(maxLength);
    // Septets are rounded up to whole octets: 10 septets are 70 bits and take 77 / 8 = 9 octets.
    const int udBytes = septets ? (udl * 7 + 7) / 8 : udl;
    QByteArrayView ud;
    if (!in.take(udBytes, ud))
        return truncated("user data");
    // User data ends the PDU, so leftover bytes mean that the length byte and the contents
    // disagree.
    if (in.remaining() > 0)
        return QStringLiteral("%1 bytes follow the user data").arg(in.remaining());

    int headerBytes = 0;
    if (firstOctet & 0x40) {
        if (ud.isEmpty())
            return QStringLiteral("user data header indicated but the user data is empty");
        // The first header octet gives the length of the rest, so one is added for the octet
        // itself.
        headerBytes = 1 + quint8(ud[0]);
        // For 7-bit text the header must also fit in the declared septets, or the skip below would
        // pass the end. With 7 septets in 7 octets, a 7-byte header fits the bytes, but its 56
        // bits exceed 49 and it is refused.
        if (headerBytes > ud.size() || (septets && headerBytes * 8 > udl * 7))
            return QStringLiteral("user data header of %1 bytes does not fit the user data").arg(headerBytes);
        // The stored header leaves out its own length octet.
        out.header = ud.sliced(1, headerBytes - 1).toByteArray();
    }

    switch (alphabet) {
    case Alphabet::Gsm7: {
        // The whole field is unpacked from its first bit, header included, because the text
        // septets are aligned to the start of the user data and not to the end of the header.
        const auto codes = unpackSeptets(ud, udl);
        if (!codes) // cannot happen: the octets were taken for udl septets
            return truncated("user data");
        // Rounds the header up to whole septets: 6 octets are 48 bits, so (48 + 6) / 7 = 7 septets
        // are skipped. Without a header the result is 0.
        const int skip = (headerBytes * 8 + 6) / 7; // the header and its fill bits
        out.text = fromGsm7(QByteArrayView(*codes).sliced(skip));
        break;
    }
    case Alphabet::Ucs2: {
        const QByteArrayView chars = ud.sliced(headerBytes);
        // The header may have an odd size, so parity is checked on what remains after it.
        if (chars.size() % 2 != 0)
            return QStringLiteral("UCS2 text of %1 bytes is not whole characters").arg(chars.size());
        for (qsizetype i = 0; i < chars.size(); i += 2)
            out.text += QChar(char16_t((quint8(chars[i]) << 8) | quint8(chars[i + 1])));
        break;
    }
    case Alphabet::EightBit:
        out.data = ud.sliced(headerBytes).toByteArray();
        break;
    }
    return {};
}

std::optional<QByteArray> bytesOfHex(QStringView pduHex, QString* reason)
{
    auto bytes = fromHex(pduHex);
    if (!bytes)
        fail(reason, QStringLiteral("PDU is not hexadecimal text of whole bytes"));
    return bytes;
}

} // namespace

// ---- hex text ----------------------------------------------------------------------

QString toHex(QByteArrayView bytes)
{
    static const char kHex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const quint8 b = quint8(c);
        out += QLatin1Char(kHex[b >> 4]);
        out += QLatin1Char(kHex[b & 0x0F]);
    }
    return out;
}

std::optional<QByteArray> fromHex(QStringView hex)
{
    // An odd number of digits cannot form whole bytes. Empty text is accepted and gives an empty
    // array, which differs from the empty optional of an error.
    if (hex.size() % 2 != 0)
        return std::nullopt;
    auto nibble = [](QChar c) -> int {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            return u - u'0';
        if (u >= u'A' && u <= u'F')
            return u - u'A' + 10;
        if (u >= u'a' && u <= u'f')
            return u - u'a' + 10;
        return -1;
    };
    QByteArray out;
    out.reserve(hex.size() / 2);
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        const int high = nibble(hex[i]);
        const int low = nibble(hex[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out += char((high << 4) | low);
    }
    return out;
}

// ---- GSM 7-bit default alphabet -----------------------------------------------------

bool isGsm7(QStringView text)
{
    // Empty text counts as representable. Like toGsm7, this has no escape sequences, so one
    // character stands for one septet.
    for (QChar c : text) {
        if (gsm7Code(c) < 0)
            return false;
    }
    return true;
}

std::optional<QByteArray> toGsm7(QStringView text)
{
    QByteArray codes;
    codes.reserve(text.size());
    for (QChar c : text) {
        const int code = gsm7Code(c);
        if (code < 0)
            return std::nullopt;
        codes += char(code);
    }
    return codes;
}

QString fromGsm7(QByteArrayView codes)
{
    QString text;
    text.reserve(codes.size());
    for (char c : codes) {
        const quint8 code = quint8(c);
        // Takes one code per byte, already unpacked. The range check guards the table against
        // values of 128 and above, which become the replacement character.
        text += code < 128 ? QChar(kGsm7[code]) : QChar(QChar::ReplacementCharacter);
    }
    return text;
}

// Packs 7-bit codes without gaps, lowest bits first. For "hi", 0x68 fills bits 0 to 6 of the first
// byte; 0x69 starts at bit 7, puts its lowest bit there and its other six in the second byte,
// giving E8 34.
QByteArray packSeptets(QByteArrayView codes)
{
    QByteArray out((codes.size() * 7 + 7) / 8, '\0');
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const unsigned septet = quint8(codes[i]) & 0x7F;
        const qsizetype bit = i * 7;
        const qsizetype index = bit / 8;
        const int shift = int(bit % 8);
        out[index] = char(quint8(out[index]) | quint8(septet << shift));
        // With a shift of 0 or 1 the septet ends within its byte. Writing the next one regardless
        // would run past the end after 8 septets, which fill exactly 7 bytes.
        if (shift > 1)
            out[index + 1] = char(quint8(out[index + 1]) | quint8(septet >> (8 - shift)));
    }
    return out;
}

std::optional<QByteArray> unpackSeptets(QByteArrayView packed, int count)
{
    // The count comes from the caller because the bytes alone are ambiguous: 7 bytes can hold 7
    // septets and padding, or 8 septets. This check also keeps the reads below inside the input.
    if (count < 0 || (qsizetype(count) * 7 + 7) / 8 > packed.size())
        return std::nullopt;
    QByteArray codes(count, '\0');
    for (int i = 0; i < count; ++i) {
        const qsizetype bit = qsizetype(i) * 7;
        const qsizetype index = bit / 8;
        const int shift = int(bit % 8);
        unsigned value = quint8(packed[index]) >> shift;
        // A septet crossing a byte boundary takes its upper bits from the next byte; the mask
        // below removes bits that belong to its neighbour.
        if (shift > 1)
            value |= unsigned(quint8(packed[index + 1])) << (8 - shift);
        codes[i] = char(value & 0x7F);
    }
    return codes;
}

// ---- data coding and validity -------------------------------------------------------

DataCoding parseDataCoding(quint8 dcs)
{
    DataCoding coding;
    // The high nibble selects the coding group, and the meaning of the lower bits depends on it.
    // 0x19 is in group 1: bit 4 makes the low bits class 1, and bits 2 and 3 select UCS2.
    const int group = dcs >> 4;
    if (group <= 0x7) {
        // General data coding, with or without automatic deletion.
        coding.compressed = (dcs & 0x20) != 0;
        if (dcs & 0x10)
            coding.messageClass = dcs & 0x03;
        switch ((dcs >> 2) & 0x03) {
        case 1:
            coding.alphabet = Alphabet::EightBit;
            break;
        case 2:
            coding.alphabet = Alphabet::Ucs2;
            break;
        default:
            coding.alphabet = Alphabet::Gsm7;
            break; // 3 is reserved
        }
    } else if (group == 0xE) {
        coding.alphabet = Alphabet::Ucs2; // message waiting, store, UCS2
    } else if (group == 0xF) {
        // This group has a class in all cases and one bit for the alphabet: 0xF5 is 8-bit data of
        // class 1.
        coding.alphabet = (dcs & 0x04) ? Alphabet::EightBit : Alphabet::Gsm7;
        coding.messageClass = dcs & 0x03;
    }
    // 0x8-0xB reserved, 0xC and 0xD message waiting: default alphabet.
    return coding;
}

// The byte is a scale with four step sizes that join without a gap: 5 minutes up to 12 hours
// (143), half hours up to 24 hours (167), days from 2 to 30 (168 to 196), then weeks from 5 to 63
// (197 to 255).
int relativeValidityMinutes(quint8 vp)
{
    if (vp <= 143)
        return (vp + 1) * 5;
    if (vp <= 167)
        return 12 * 60 + (vp - 143) * 30;
    if (vp <= 196)
        return (vp - 166) * 24 * 60;
    return (vp - 192) * 7 * 24 * 60;
}

// ---- addresses and time stamps ------------------------------------------------------

std::optional<QByteArray> encodeAddress(QStringView number, std::optional<quint8> type, QString* reason)
{
    return encodeNumber(number, type, false, reason);
}

std::optional<QByteArray> encodeServiceCentre(QStringView number, QString* reason)
{
    return encodeNumber(number, std::nullopt, true, reason);
}

std::optional<QByteArray> encodeTimestamp(const QDateTime& time, QString* reason)
{
    if (!time.isValid()) {
        fail(reason, QStringLiteral("invalid time stamp"));
        return std::nullopt;
    }
    const QDate date = time.date();
    const QTime clock = time.time();
    // Just two digits of the year are transmitted, so the range is limited to the hundred years
    // that decodeTimestamp maps back unchanged.
    if (date.year() < 1950 || date.year() > 2049) {
        fail(reason, QStringLiteral("year %1 is outside 1950 to 2049").arg(date.year()));
        return std::nullopt;
    }
    const int offset = time.offsetFromUtc();
    const int quarters = std::abs(offset) / (15 * 60);
    // The remainder of a negative offset is negative or zero, so comparing with 0 works for both
    // signs. An offset that is not a multiple of 15 minutes is refused rather than rounded.
    if (offset % (15 * 60) != 0 || quarters > kMaxQuarterHours) {
        fail(reason, QStringLiteral("UTC offset of %1 s is not a time zone of up to %2 quarter hours")
                         .arg(offset)
                         .arg(kMaxQuarterHours));
        return std::nullopt;
    }
    QByteArray out;
    // Date and clock are written as local time in the zone of the value, not converted to UTC; the
    // last byte carries the offset.
    out += char(toSemiOctets(date.year() % 100));
    out += char(toSemiOctets(date.month()));
    out += char(toSemiOctets(date.day()));
    out += char(toSemiOctets(clock.hour()));
    out += char(toSemiOctets(clock.minute()));
    out += char(toSemiOctets(clock.second()));
    // The tens digit is at most 7, which leaves bit 3 free for the sign. Five hours behind UTC is
    // 20 quarters: 0x02 | 0x08 = 0x0A.
    out += char(toSemiOctets(quarters) | (offset < 0 ? 0x08 : 0x00));
    return out;
}

std::optional<QDateTime> decodeTimestamp(QByteArrayView bytes, QString* reason)
{
    if (bytes.size() != 7) {
        fail(reason, QStringLiteral("a time stamp has 7 bytes, not %1").arg(bytes.size()));
        return std::nullopt;
    }
    int field[7];
    for (int i = 0; i < 7; ++i) {
        const quint8 b = quint8(bytes[i]);
        // In the zone byte bit 3 is the sign, so it is masked out of the tens digit and read
        // separately below.
        const int tens = (i == 6) ? (b & 0x07) : (b & 0x0F);
        const int units = b >> 4;
        if (tens > 9 || units > 9) {
            fail(reason, QStringLiteral("time stamp byte %1 (%2) is not two decimal digits")
                             .arg(i + 1)
                             .arg(QStringLiteral("%1").arg(int(b), 2, 16, QLatin1Char('0')).toUpper()));
            return std::nullopt;
        }
        field[i] = tens * 10 + units;
    }
    // Two-digit years below 50 belong to 2000 and the others to 1900: 49 is 2049, 50 is 1950.
    const int year = field[0] < 50 ? 2000 + field[0] : 1900 + field[0];
    const QDate date(year, field[1], field[2]);
    const QTime clock(field[3], field[4], field[5]);
    // The digit check lets through values such as month 13 or hour 24; they are caught here.
    if (!date.isValid() || !clock.isValid()) {
        fail(reason, QStringLiteral("time stamp is not a valid date and time"));
        return std::nullopt;
    }
    const bool negative = (quint8(bytes[6]) & 0x08) != 0;
    const int offset = field[6] * 15 * 60 * (negative ? -1 : 1);
    return QDateTime(date, clock, Qt::OffsetFromUTC, offset);
}

// ---- PDUs the module lists ----------------------------------------------------------

std::optional<QString> encodeDeliver(const Deliver& message, QString* reason)
{
    const auto sc = encodeServiceCentre(message.serviceCentre, reason);
    if (!sc)
        return std::nullopt;
    const auto originator = encodeAddress(message.originator, message.originatorType, reason);
    if (!originator)
        return std::nullopt;
    const auto timestamp = encodeTimestamp(message.timestamp, reason);
    if (!timestamp)
        return std::nullopt;
    const auto ud = encodeUserData(message.text, message.coding, message.messageClass, reason);
    if (!ud)
        return std::nullopt;

    // The service centre comes before the message proper and is left out of the length that
    // tpduLength reports.
    QByteArray pdu = *sc;
    pdu += char(0x04); // SMS-DELIVER, no more messages waiting
    pdu += *originator;
    pdu += char(0x00); // TP-PID
    pdu += char(ud->dcs);
    pdu += *timestamp;
    appendUserData(pdu, *ud);
    return toHex(pdu);
}

std::optional<QString> encodeStatusReport(const StatusReport& report, QString* reason)
{
    const auto sc = encodeServiceCentre(report.serviceCentre, reason);
    if (!sc)
        return std::nullopt;
    const auto recipient = encodeAddress(report.recipient, std::nullopt, reason);
    if (!recipient)
        return std::nullopt;
    const auto timestamp = encodeTimestamp(report.timestamp, reason);
    if (!timestamp)
        return std::nullopt;
    // A report carries two time stamps, and either one being unencodable fails the whole report.
    const auto discharge = encodeTimestamp(report.dischargeTime, reason);
    if (!discharge)
        return std::nullopt;

    QByteArray pdu = *sc;
    pdu += char(0x06); // SMS-STATUS-REPORT, no more messages waiting
    pdu += char(report.messageReference);
    pdu += *recipient;
    pdu += *timestamp;
    pdu += *discharge;
    pdu += char(report.status);
    return toHex(pdu);
}

std::optional<QString> encodeSubmit(const Submit& message, QString* reason)
{
    const auto sc = encodeServiceCentre(message.serviceCentre, reason);
    if (!sc)
        return std::nullopt;
    const auto destination = encodeAddress(message.destination, std::nullopt, reason);
    if (!destination)
        return std::nullopt;

    // The validity bytes are prepared ahead because their number depends on the format: none, one
    // for relative, seven for absolute or enhanced.
    QByteArray vp;
    const Validity& validity = message.validity;
    switch (validity.format) {
    case Validity::Format::None:
        break;
    case Validity::Format::Relative:
        vp += char(validity.relative);
        break;
    case Validity::Format::Absolute: {
        const auto stamp = encodeTimestamp(validity.absolute, reason);
        if (!stamp)
            return std::nullopt;
        vp = *stamp;
        break;
    }
    case Validity::Format::Enhanced:
        if (validity.enhanced.size() != 7) {
            fail(reason,
                 QStringLiteral("an enhanced validity period has 7 bytes, not %1").arg(validity.enhanced.size()));
            return std::nullopt;
        }
        vp = validity.enhanced;
        break;
    default:
        fail(reason, QStringLiteral("unknown validity period format"));
        return std::nullopt;
    }

    const auto ud = encodeUserData(message.text, message.coding, message.messageClass, reason);
    if (!ud)
        return std::nullopt;

    QByteArray pdu = *sc;
    // The numeric value of the format goes straight into bits 3 and 4, and decodeSubmit casts it
    // back, so the enum values must stay equal to the wire values.
    quint8 firstOctet = 0x01 | quint8(quint8(validity.format) << 3); // SMS-SUBMIT and TP-VPF
    if (message.statusReportRequest)
        firstOctet |= 0x20;
    pdu += char(firstOctet);
    pdu += char(message.messageReference);
    pdu += *destination;
    pdu += char(0x00); // TP-PID
    pdu += char(ud->dcs);
    // With no validity period this adds nothing, and the user data length follows the coding
    // scheme directly.
    pdu += vp;
    appendUserData(pdu, *ud);
    return toHex(pdu);
}

std::optional<DeliverInfo> decodeDeliver(QByteArrayView pdu, QString* reason)
{
    // Stores the reason and yields the empty result, so that a failed field can be left with one
    // return statement.
    auto reject = [reason](const QString& text) -> std::optional<DeliverInfo> {
        fail(reason, text);
        return std::nullopt;
    };
    Reader in(pdu);
    DeliverInfo out;
    if (const QString why = readServiceCentre(in, out.serviceCentre); !why.isEmpty())
        return reject(why);

    if (!in.byte(out.firstOctet))
        return reject(truncated("first octet"));
    // The two lowest bits give the message type; checking them here keeps a PDU of another layout
    // from being read as this one.
    if ((out.firstOctet & 0x03) != 0x00)
        return reject(QStringLiteral("message type %1 is not SMS-DELIVER").arg(out.firstOctet & 0x03));
    if (const QString why = readAddress(in, "originator address", out.originator, out.originatorType); !why.isEmpty())
        return reject(why);
    if (!in.byte(out.protocolId))
        return reject(truncated("protocol identifier"));
    if (const QString why = readDataCoding(in, out.dataCodingScheme, out.alphabet, out.messageClass); !why.isEmpty())
        return reject(why);

    QByteArrayView stamp;
    if (!in.take(7, stamp))
        return reject(truncated("service-centre time stamp"));
    // The inner reason is collected separately so that the message can name the field it belongs
    // to.
    QString why;
    const auto timestamp = decodeTimestamp(stamp, &why);
    if (!timestamp)
        return reject(QStringLiteral("service-centre time stamp: %1").arg(why));
    out.timestamp = *timestamp;

    UserDataFields ud;
    // Has to come last: it needs the header flag from the first octet and the alphabet from the
    // coding scheme, and it insists that no bytes remain.
    if (const QString whyUd = readUserData(in, out.firstOctet, out.alphabet, ud); !whyUd.isEmpty())
        return reject(whyUd);
    out.userDataLength = ud.length;
    out.userDataHeader = ud.header;
    out.text = ud.text;
    out.data = ud.data;
    return out;
}

std::optional<DeliverInfo> decodeDeliverHex(QStringView pduHex, QString* reason)
{
    const auto bytes = bytesOfHex(pduHex, reason);
    // The decoder works on views into these bytes, which live until it returns; the result holds
    // its own strings and arrays.
    return bytes ? decodeDeliver(*bytes, reason) : std::nullopt;
}

// Counts the bytes after the service-centre address, or gives -1 for bad hex, empty text or an
// address longer than the PDU. If the first byte is 07, 1 + 7 = 8 bytes are left out. The message
// itself is not decoded.
int tpduLength(QStringView pduHex)
{
    const auto bytes = fromHex(pduHex);
    if (!bytes || bytes->isEmpty())
        return -1;
    const qsizetype serviceCentre = 1 + quint8(bytes->at(0));
    if (serviceCentre > bytes->size())
        return -1;
    return int(bytes->size() - serviceCentre);
}

// ---- PDUs the PC sends --------------------------------------------------------------

std::optional<SubmitInfo> decodeSubmit(QByteArrayView pdu, QString* reason)
{
    auto reject = [reason](const QString& text) -> std::optional<SubmitInfo> {
        fail(reason, text);
        return std::nullopt;
    };
    Reader in(pdu);
    SubmitInfo out;
    if (const QString why = readServiceCentre(in, out.serviceCentre); !why.isEmpty())
        return reject(why);

    if (!in.byte(out.firstOctet))
        return reject(truncated("first octet"));
    if ((out.firstOctet & 0x03) != 0x01)
        return reject(QStringLiteral("message type %1 is not SMS-SUBMIT").arg(out.firstOctet & 0x03));
    out.statusReportRequest = (out.firstOctet & 0x20) != 0;
    if (!in.byte(out.messageReference))
        return reject(truncated("message reference"));
    if (const QString why = readAddress(in, "destination address", out.destination, out.destinationType);
        !why.isEmpty())
        return reject(why);
    if (!in.byte(out.protocolId))
        return reject(truncated("protocol identifier"));
    if (const QString why = readDataCoding(in, out.dataCodingScheme, out.alphabet, out.messageClass); !why.isEmpty())
        return reject(why);

    // Validity period, by the format bits of the first octet.
    out.validity.format = Validity::Format((out.firstOctet >> 3) & 0x03);
    // Two bits give four values and all have a case, so no default is needed. A wrong width here
    // would shift the start of the user data.
    switch (out.validity.format) {
    case Validity::Format::None:
        break;
    case Validity::Format::Relative:
        if (!in.byte(out.validity.relative))
            return reject(truncated("validity period"));
        break;
    case Validity::Format::Enhanced:
    // Both formats take seven bytes, but just the absolute one is a time stamp. Enhanced bytes are
    // kept as they are, without interpretation.
    case Validity::Format::Absolute: {
        QByteArrayView vp;
        if (!in.take(7, vp))
            return reject(truncated("validity period"));
        if (out.validity.format == Validity::Format::Enhanced) {
            out.validity.enhanced = vp.toByteArray();
            break;
        }
        QString why;
        const auto stamp = decodeTimestamp(vp, &why);
        if (!stamp)
            return reject(QStringLiteral("validity period: %1").arg(why));
        out.validity.absolute = *stamp;
        break;
    }
    }

    UserDataFields ud;
    // The flag for a user data header sits in the same bit of the first octet as in a delivered
    // message, so both decoders share this reader.
    if (const QString why = readUserData(in, out.firstOctet, out.alphabet, ud); !why.isEmpty())
        return reject(why);
    out.userDataLength = ud.length;
    out.userDataHeader = ud.header;
    out.text = ud.text;
    out.data = ud.data;
    return out;
}

std::optional<SubmitInfo> decodeSubmitHex(QStringView pduHex, QString* reason)
{
    const auto bytes = bytesOfHex(pduHex, reason);
    return bytes ? decodeSubmit(*bytes, reason) : std::nullopt;
}

} // namespace SimSmsPdu
