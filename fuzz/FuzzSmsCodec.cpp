// The SMS PDU codec: the decoders of what AT+CMGL lists, and round trips
// where the codec must give back what it was given.
//
// Input: a mode byte, then the mode's bytes.
//   0  a listed received message or status report (AnalizeInbox)
//   1  a listed stored outgoing message (AnalizeSent)
//   2  the hex text of a listing line, as the +CMGL handler takes it
//   3  user data under a data coding scheme (first byte) (AnaGsmText)
//   4  a composed message: flags byte, digit bytes up to a zero byte, then the
//      text in UTF-8; built, then decoded again
//   5  7-bit codes shown in an edit box and typed back

#include "FuzzSupport.h"

#include "sms/SmsCodec.h"

#include <QRegularExpression>

namespace {

using namespace SmsCodec;

constexpr int kMaxCmglHexChars = 512 * 2 + 1; // what the +CMGL handler allows

bool allSevenBit(const QByteArray& codes)
{
    for (char c : codes)
        if (static_cast<quint8>(c) >= 0x80)
            return false;
    return true;
}

// A number the encoder writes digit for digit, so decoding gives it back.
bool plainNumber(const QString& number)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\+[0-9]{0,20}|(?!00)[0-9]{0,20})$"));
    return pattern.match(number).hasMatch();
}

void checkText(const SmsText& text)
{
    FUZZ_CHECK(text.length() <= kMaxUserDataLength);
    if (text.ucs2)
        FUZZ_CHECK(text.codes.isEmpty());
    else
        FUZZ_CHECK(text.ucs2Text.isEmpty());
}

// A decoded message stored again as SMS-SUBMIT decodes to the same number
// and text.
void checkStoredAgain(const QString& number, const SmsText& text)
{
    if (!plainNumber(number))
        return;
    const bool gsm7 = !text.ucs2;
    if (gsm7 && (!allSevenBit(text.codes) || text.codes.size() > kMaxSeptets))
        return;
    if (!gsm7 && text.ucs2Text.size() > kMaxUcs2Chars)
        return;
    SubmitPdu pdu;
    FUZZ_CHECK(MakeSubmitPdu(number, text.codes, text.ucs2Text, false, 0, 2, gsm7, pdu));
    QByteArray bytes;
    FUZZ_CHECK(HexToBytes(pdu.hex, kMaxCmglHexChars, bytes));
    FUZZ_CHECK(pdu.tpduLength == bytes.size() - 1);
    SentMessage again;
    FUZZ_CHECK(AnalizeSent(bytes, again, nullptr));
    FUZZ_CHECK(again.number == number);
    FUZZ_CHECK(again.text.ucs2 == text.ucs2);
    FUZZ_CHECK(again.text.codes == text.codes);
    FUZZ_CHECK(again.text.ucs2Text == text.ucs2Text);
}

void inbox(const QByteArray& pdu)
{
    InboxMessage message;
    if (!AnalizeInbox(pdu, message, nullptr))
        return;
    checkText(message.text);
    FUZZ_CHECK(message.time.isValid());
    checkStoredAgain(message.number, message.text);
}

void sent(const QByteArray& pdu)
{
    SentMessage message;
    if (!AnalizeSent(pdu, message, nullptr))
        return;
    checkText(message.text);
    checkStoredAgain(message.number, message.text);
}

void listingLine(const QByteArray& line)
{
    const QString hex = QString::fromLatin1(line);
    QByteArray bytes;
    if (!HexToBytes(hex, kMaxCmglHexChars, bytes))
        return;
    FUZZ_CHECK(bytes.size() * 2 == hex.size());
    FUZZ_CHECK(QString::fromLatin1(bytes.toHex()) == hex.toLower());
    inbox(bytes);
    sent(bytes);
}

void userData(const QByteArray& input)
{
    if (input.isEmpty())
        return;
    SmsText text;
    if (AnaGsmText(static_cast<quint8>(input[0]), input.mid(1), text, nullptr))
        checkText(text);
}

void composed(const QByteArray& input)
{
    if (input.isEmpty())
        return;
    const int flags = static_cast<quint8>(input[0]);
    const qsizetype end = input.indexOf('\0', 1);
    const QByteArray digitBytes = input.mid(1, end < 0 ? -1 : end - 1);
    const QString text = QString::fromUtf8(end < 0 ? QByteArray() : input.mid(end + 1));

    QString number = (flags & 1) ? QStringLiteral("+") : (flags & 2) ? QStringLiteral("00") : QString();
    for (char c : digitBytes)
        number += QChar(u'0' + static_cast<quint8>(c) % 10);
    const bool gsm7 = !(flags & 4);
    const QByteArray codes = TextToGsm7(text);
    const int classIndex = (flags >> 3) % kClassIndexCount;
    const int validityIndex = (flags >> 5) % kValidityIndexCount;

    SubmitPdu pdu;
    if (!MakeSubmitPdu(number, codes, text, flags & 0x80, classIndex, validityIndex, gsm7, pdu))
        return;
    FUZZ_CHECK(pdu.hex == pdu.hex.toUpper());
    QByteArray bytes;
    FUZZ_CHECK(HexToBytes(pdu.hex, kMaxCmglHexChars, bytes));
    FUZZ_CHECK(pdu.tpduLength == bytes.size() - 1 && bytes.size() <= kMaxPduBytes);
    SentMessage message;
    FUZZ_CHECK(AnalizeSent(bytes, message, nullptr));
    const QString expectedNumber = number.startsWith(QLatin1String("00")) ? QLatin1Char('+') + number.mid(2) : number;
    FUZZ_CHECK(message.number == expectedNumber);
    FUZZ_CHECK(message.text.ucs2 == !gsm7);
    if (gsm7)
        FUZZ_CHECK(message.text.codes == codes);
    else
        FUZZ_CHECK(message.text.ucs2Text == text);
}

void shownAndTypedBack(const QByteArray& input)
{
    // Codes as TextToGsm7 makes them: 7-bit, never CR.
    QByteArray codes;
    for (char c : input)
        if ((c & 0x7F) != 13)
            codes.append(static_cast<char>(c & 0x7F));
    FUZZ_CHECK(TextToGsm7(SmsToDisplayText(false, QString(), codes)) == codes);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::EnsureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1);
    switch (data[0] % 6) {
    case 0:
        inbox(input);
        break;
    case 1:
        sent(input);
        break;
    case 2:
        listingLine(input);
        break;
    case 3:
        userData(input);
        break;
    case 4:
        composed(input);
        break;
    default:
        shownAndTypedBack(input);
        break;
    }
    return 0;
}
