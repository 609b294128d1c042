#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <optional>

// SMS PDUs of the simulated communication module (3GPP TS 23.040 layouts, TS 23.038
// alphabets and data coding): the PDUs the module keeps in its SMS storage and lists
// with +CMGL, and the SMS-SUBMIT PDUs the PC hands it with AT+CMGS and AT+CMGW.
//
// Every PDU here starts with the service-centre part: a length byte (0 when there is no
// service-centre address) and that many bytes, as the module shows them in PDU mode.
//
// The 7-bit alphabet is the default alphabet only. Code 27 stands for the control
// character U+001B in both directions; there is no extension table.
//
// Numbers: "+..." is international (type 0x91); a leading "00" is read as the
// international prefix, so "0044..." is stored as "+44..."; anything else is written
// as given with type 0x81. Digits are 0-9, '*', '#', 'a', 'b', 'c'; at most 20.
//
// Functions that can fail return an empty optional and, when `reason` is given, put a
// short English explanation there.
namespace SimSmsPdu {

// ---- hex text ----------------------------------------------------------------------

// Two upper-case hex digits a byte.
QString toHex(QByteArrayView bytes);
// Accepts upper- and lower-case digits; rejects odd lengths and any other character.
std::optional<QByteArray> fromHex(QStringView hex);

// ---- GSM 7-bit default alphabet -----------------------------------------------------

// True when every character of `text` is in the default alphabet.
bool isGsm7(QStringView text);
// One code (0-127) per character; empty optional when a character is not in the alphabet.
std::optional<QByteArray> toGsm7(QStringView text);
// The characters of the codes; a code above 127 (never produced by this module) gives U+FFFD.
QString fromGsm7(QByteArrayView codes);
// Packs 7-bit codes into octets, first septet in the low bits; the last octet is
// zero-filled. Gives (n * 7 + 7) / 8 octets.
QByteArray packSeptets(QByteArrayView codes);
// Unpacks `count` septets; empty optional when `packed` is shorter than they need.
std::optional<QByteArray> unpackSeptets(QByteArrayView packed, int count);

// ---- data coding and validity -------------------------------------------------------

enum class Alphabet { Gsm7, EightBit, Ucs2 };

// How an encoder writes a text: Auto takes 7-bit when the whole text is in the
// default alphabet and UCS2 otherwise.
enum class TextCoding { Auto, Gsm7, Ucs2 };

struct DataCoding {
    Alphabet alphabet = Alphabet::Gsm7;
    std::optional<int> messageClass; // 0..3 when the scheme gives one
    bool compressed = false;
};
// Reads a TP-DCS byte. Reserved codings count as the default alphabet.
DataCoding parseDataCoding(quint8 dcs);

// Minutes of a relative TP-VP value (5 minutes to 63 weeks).
int relativeValidityMinutes(quint8 vp);

struct Validity {
    // The values are those of the TP-VPF bits (bits 3-4 of the first octet).
    enum class Format : quint8 { None = 0, Enhanced = 1, Relative = 2, Absolute = 3 };
    Format format = Format::None;
    quint8 relative = 0; // Relative: the TP-VP byte
    QDateTime absolute;  // Absolute: local time with its offset from UTC
    QByteArray enhanced; // Enhanced: the seven octets, not interpreted
};

// ---- addresses and time stamps ------------------------------------------------------

// Address field of a TPDU: digit count, type of address, semi-octets (first digit in the
// low nibble, odd counts completed with 0xF). `type` overrides the type derived from the
// number; the digits are then written as given (after a leading '+').
std::optional<QByteArray> encodeAddress(QStringView number, std::optional<quint8> type = {}, QString* reason = nullptr);
// Service-centre part: octet count (type byte included), type, semi-octets; a single 0x00
// for an empty number.
std::optional<QByteArray> encodeServiceCentre(QStringView number, QString* reason = nullptr);

// Seven semi-octet bytes: year (two digits, 1950-2049), month, day, hour, minute, second,
// and the offset from UTC in quarter hours with its sign in bit 3. The offset must be a
// whole number of quarter hours, at most 79.
std::optional<QByteArray> encodeTimestamp(const QDateTime& time, QString* reason = nullptr);
// Needs exactly seven bytes of valid decimal semi-octets forming a valid date and time.
std::optional<QDateTime> decodeTimestamp(QByteArrayView bytes, QString* reason = nullptr);

// ---- PDUs the module lists ----------------------------------------------------------

// A received message (SMS-DELIVER).
struct Deliver {
    QString serviceCentre; // empty: no service-centre address
    QString originator;
    std::optional<quint8> originatorType; // when not derived from the number
    QDateTime timestamp;                  // service-centre time stamp
    QString text;
    TextCoding coding = TextCoding::Auto;
    std::optional<int> messageClass; // 0..3; none by default
};

// The delivery report of a sent message (SMS-STATUS-REPORT).
struct StatusReport {
    QString serviceCentre;
    quint8 messageReference = 0;
    QString recipient;
    QDateTime timestamp;     // when the service centre took the message
    QDateTime dischargeTime; // when the status was reached
    quint8 status = 0;       // TP-ST: 0 delivered; 0x20-0x3F still trying; 0x40-0x7F given up
};

// A stored outgoing message (SMS-SUBMIT), unsent or sent.
struct Submit {
    QString serviceCentre;
    quint8 messageReference = 0;
    QString destination;
    bool statusReportRequest = false;
    Validity validity;
    QString text;
    TextCoding coding = TextCoding::Auto;
    std::optional<int> messageClass;
};

// Upper-case hex text of the whole PDU, service-centre part first. Fail on a bad number,
// time stamp, validity or message class, on text that does not fit one message (160
// septets, 70 UCS2 characters), or on text outside the alphabet when Gsm7 is forced.
std::optional<QString> encodeDeliver(const Deliver& message, QString* reason = nullptr);
std::optional<QString> encodeStatusReport(const StatusReport& report, QString* reason = nullptr);
std::optional<QString> encodeSubmit(const Submit& message, QString* reason = nullptr);

// A stored received message read back (SMS-DELIVER), service-centre part first, checked
// as strictly as decodeSubmit; for the console's listing and for tests.
struct DeliverInfo {
    QString serviceCentre; // "+..." for an international one; empty when absent
    quint8 firstOctet = 0;
    QString originator; // "+..." when the type of number is international
    quint8 originatorType = 0;
    quint8 protocolId = 0;
    quint8 dataCodingScheme = 0;
    Alphabet alphabet = Alphabet::Gsm7;
    std::optional<int> messageClass;
    QDateTime timestamp;
    int userDataLength = 0;
    QByteArray userDataHeader;
    QString text;    // 7-bit and UCS2 messages
    QByteArray data; // 8-bit messages
};
std::optional<DeliverInfo> decodeDeliver(QByteArrayView pdu, QString* reason = nullptr);
std::optional<DeliverInfo> decodeDeliverHex(QStringView pduHex, QString* reason = nullptr);

// The TPDU length of a PDU in hex text (its octets after the service-centre part), as
// +CMGL reports it and AT+CMGS / AT+CMGW announce it; -1 when the text is not
// hexadecimal or the service-centre part does not fit.
int tpduLength(QStringView pduHex);

// ---- PDUs the PC sends --------------------------------------------------------------

struct SubmitInfo {
    QString serviceCentre; // "+..." for an international one; empty when absent
    quint8 firstOctet = 0;
    quint8 messageReference = 0;
    QString destination; // "+..." when the type of number is international
    quint8 destinationType = 0;
    bool statusReportRequest = false;
    quint8 protocolId = 0;
    quint8 dataCodingScheme = 0;
    Alphabet alphabet = Alphabet::Gsm7;
    std::optional<int> messageClass;
    Validity validity;
    int userDataLength = 0;    // TP-UDL as sent (septets for 7-bit, else octets)
    QByteArray userDataHeader; // without its length byte; empty when there is none
    QString text;              // 7-bit and UCS2 messages
    QByteArray data;           // 8-bit messages
};

// Decodes an SMS-SUBMIT PDU, service-centre part first. Every length is checked against
// the bytes present; bytes left over after the user data are an error as well.
std::optional<SubmitInfo> decodeSubmit(QByteArrayView pdu, QString* reason = nullptr);
std::optional<SubmitInfo> decodeSubmitHex(QStringView pduHex, QString* reason = nullptr);

} // namespace SimSmsPdu
