#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

class CEventLog;

// Short messages travel to and from the communication module in PDU mode. These
// functions build the SMS-SUBMIT of an outgoing message, decode the PDUs that
// AT+CMGL lists (SMS-DELIVER, SMS-STATUS-REPORT and stored SMS-SUBMIT) and
// convert between the operator's text and the GSM 7-bit default alphabet.
//
// One message per PDU: no concatenation, user-data headers are passed through
// as part of the text, and the 7-bit extension table is not used (code 27 is
// the control character U+001B in both directions).
//
// Decoders write their outputs only when they succeed; every failure is logged
// at level NORMAL when a log is given.
namespace SmsCodec {

inline constexpr int kPduBufferSize = 256;     // bytes a built PDU may occupy
inline constexpr int kMaxPduBytes = 175;       // a built PDU is cut to this
inline constexpr int kMaxAddressDigits = 20;   // semi-octets of an address
inline constexpr int kMaxUserDataLength = 160; // TP-UDL accepted on receipt
inline constexpr int kMaxSeptets = 160;        // 7-bit codes of a composed message
inline constexpr int kMaxUcs2Chars = 70;       // UTF-16 units of a composed message

inline constexpr int kValidityIndexCount = 6; // 1 hour, 6 hours, 1 day, 1 week, maximum, 0
inline constexpr int kClassIndexCount = 6;    // no class, class 0..3, no class

// The text of a message as the SMS slots keep it: 7-bit codes (one per byte)
// or 8-bit bytes in codes, or UTF-16 units in ucs2Text when ucs2 is set.
struct SmsText {
    bool ucs2 = false;
    QByteArray codes;
    QString ucs2Text;

    int length() const { return ucs2 ? int(ucs2Text.size()) : int(codes.size()); }
};

// A received message (SMS-DELIVER) or a status report on a sent one.
struct InboxMessage {
    QString number; // the sender, or the recipient for a status report; "+" for international
    QDateTime time; // the service-centre time stamp moved by its zone offset (Qt::UTC, no DST)
    SmsText text;   // a status report's text is 8-bit
};

// A stored outgoing message (SMS-SUBMIT).
struct SentMessage {
    QString number;
    SmsText text;
};

struct SubmitPdu {
    QString hex;        // two upper-case hex digits per byte, the service-centre byte first
    int tpduLength = 0; // the byte count without the service-centre byte, for AT+CMGS and AT+CMGW
};

// Builds the SMS-SUBMIT for number ("+..." or "00..." international, anything
// else unknown type) with the module's default service centre. With gsm7 the
// text is gsm7Codes (at most 160 codes), otherwise ucs2Text (at most 70 units).
// False, with pdu untouched, when the number has more than 20 digits, the text
// is over its limit or an index lies outside 0..5.
bool MakeSubmitPdu(const QString& number, const QByteArray& gsm7Codes, const QString& ucs2Text, bool statusReport,
                   int classIndex, int validityIndex, bool gsm7, SubmitPdu& pdu);

// Hex text to bytes. False when the text is empty, of odd length, not shorter
// than bufferSize characters, or holds a character other than 0-9, A-F, a-f.
bool HexToBytes(const QString& hex, int bufferSize, QByteArray& bytes);

// Decodes a listed received message or status report (the bytes start with the
// service-centre part).
bool AnalizeInbox(const QByteArray& pdu, InboxMessage& message, CEventLog* log);

// Decodes a listed stored outgoing message (the bytes start with the
// service-centre part).
bool AnalizeSent(const QByteArray& pdu, SentMessage& message, CEventLog* log);

// Decodes user data under data coding scheme dcs; userData starts with TP-UDL.
bool AnaGsmText(quint8 dcs, const QByteArray& userData, SmsText& text, CEventLog* log);

// The operator's text as 7-bit codes. CR and characters outside the alphabet
// are dropped, so the count may be smaller than the text's length.
QByteArray TextToGsm7(const QString& text);

// Text for an edit box: line feeds become CR LF. UCS2 text is taken from
// ucs2Text, 7-bit or 8-bit text from codes.
QString SmsToDisplayText(bool ucs2, const QString& ucs2Text, const QByteArray& codes);
inline QString SmsToDisplayText(const SmsText& text)
{
    return SmsToDisplayText(text.ucs2, text.ucs2Text, text.codes);
}

} // namespace SmsCodec
