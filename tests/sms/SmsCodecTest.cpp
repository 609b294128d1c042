/*
 * Checks the SMS codec from both ends: the SUBMIT PDUs it builds from a number, a text and
 * settings, and the texts, numbers and times it reads out of received and stored PDUs. Most tests
 * run a table of literal PDUs or values through one codec function and compare the result field by
 * field. Tests of the decoders use a fixture that owns a real event log in a temporary directory,
 * so a rejection is checked by its log entry as well as its return value. Entries are consumed as
 * they are read, so a test has to take them after a decode for the next comparison to start clean.
 * Several tests fill the output object beforehand to prove that a failed call leaves it alone.
 */
#include "sms/SmsCodec.h"

#include "core/EventLog.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

// GoogleTest finds these printers through the namespace of the argument type. The Qt types are in
// the global namespace, so the overloads must stand outside the unnamed namespace below; inside it
// they would not be found and a failed comparison would print in the default form.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
// Hex keeps codes such as 0, 13 and 27 readable in a failure message, where raw characters would
// vanish or break the line.
static void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << bytes.toHex(' ').toStdString();
}
static void PrintTo(const QDateTime& time, std::ostream* os)
{
    *os << time.toString(Qt::ISODate).toStdString();
}

namespace {

using namespace SmsCodec;

// The log's file name is derived from its clock, so one fixed time lets takeLog() work out the
// same name and keeps a run across midnight from switching files.
const QDateTime kLogClock(QDate(2024, 5, 1), QTime(8, 0, 0));

// QByteArray::fromHex skips characters that are not hex digits, which is why the literals can put
// spaces between fields. A mistyped letter is skipped just as silently and shortens the PDU.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Builds bytes from numbers, so code 0 may stand anywhere and values above 127, such as 0x80, fit
// as well. A plain string literal converted to QByteArray would end at the first 0.
QByteArray codesOf(std::initializer_list<int> codes)
{
    QByteArray bytes;
    for (int code : codes)
        bytes.append(char(code));
    return bytes;
}

// Codes 0 to 127 in order, and the same packed as septets.
QByteArray allCodes()
{
    QByteArray codes;
    for (int code = 0; code < 128; ++code)
        codes.append(char(code));
    return codes;
}
// 128 septets of 7 bits are 896 bits, or 112 bytes. Septets fill each byte from its low bit: the
// first byte holds code 0 in its low seven bits and the lowest bit of code 1 on top, which gives
// 80.
const char* const kAllCodesPacked = "8080604028180E888462C168381E90886442A9582E988C66C3E9783EA09068442A994EA8"
                                    "946AC56AB95EB0986C46ABD96EB89C6EC7"
                                    "EBF97EC0A070482C1A8FC8A472C96C3A9FD0A8744AAD5AAFD8AC76CBED7ABFE0B0784C2E"
                                    "9BCFE8B47ACD6EBBDFF0B87C4EAFDBEFF8"
                                    "BC7ECFEFFBFF";

// Naming UTC keeps the expected instants independent of the time zone of the machine that runs the
// tests.
QDateTime utc(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

// Hands every prefix of pdu, the whole one last, to check. Each prefix lives in
// a heap block of exactly its size so that AddressSanitizer reports any read
// past its end.
template <typename Check> void forEachCut(const QByteArray& pdu, Check check)
{
    // The bound is inclusive: a PDU of 20 bytes gives 21 calls, from the empty prefix to the whole
    // PDU, so a check has to treat n equal to the size as the valid case.
    for (qsizetype n = 0; n <= pdu.size(); ++n) {
        SCOPED_TRACE(testing::Message() << "cut at " << n << " of " << pdu.size());
        std::vector<char> exact(pdu.begin(), pdu.begin() + n);
        // fromRawData wraps the block without copying it. A copy would lose the exact end that
        // makes an overread visible, and the wrapped bytes die with this turn of the loop, so
        // check must not keep them.
        check(n, QByteArray::fromRawData(exact.data(), n));
    }
}

// The codec writes its errors to a real event log; takeLog() returns the
// entries written since the last call, as "[LEVEL] text".
class SmsCodecTest : public ::testing::Test {
  protected:
    // Declared before the log because members are built in order and the log needs the path.
    // Destruction runs in reverse, so the log is gone before the directory is removed.
    QTemporaryDir dir;
    CEventLog log{dir.path(), [] { return kLogClock; }};

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        log.Enable(1);
        // Moves m_seen past the entry that enabling the log writes, so the first takeLog() of a
        // test returns just what the codec wrote.
        takeLog(); // START
    }

    // Reads the whole file again and keeps what lies beyond m_seen, then moves m_seen to the end,
    // so a second call in a row returns an empty list. A file that cannot be opened also counts as
    // no entries.
    QStringList takeLog()
    {
        QFile file(dir.filePath(CEventLog::FileNameFor(kLogClock)));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray all = file.readAll();
        const QString fresh = QString::fromLatin1(all.mid(m_seen));
        m_seen = all.size();
        QStringList entries;
        // Entries end in CR LF; the empty part after the last one is skipped. Cutting two
        // characters after the start of ": [" drops the time in front and leaves the text from "["
        // on, as in "[NORMAL] AnalizeInbox:DATE error".
        for (const QString& line : fresh.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            entries << line.mid(line.indexOf(QStringLiteral(": [")) + 2);
        return entries;
    }

  private:
    // Size of the log file in bytes at the last takeLog(); what lies before it has been handed out
    // already.
    qsizetype m_seen = 0;
};

// The list takeLog() gives for one entry of level NORMAL. Comparing whole lists also catches a
// second, unexpected entry.
QStringList normal(const char* text)
{
    return {QStringLiteral("[NORMAL] ") + QLatin1String(text)};
}

// ---------------------------------------------------------------- MakeSubmitPdu

TEST(MakeSubmitPdu, HelloToAnInternationalNumberForOneDay)
{
    SubmitPdu pdu;
    ASSERT_TRUE(
        MakeSubmitPdu(QStringLiteral("+4412345678"), TextToGsm7(QStringLiteral("hello")), {}, false, 0, 2, true, pdu));
    // Read in order: 00 no service centre, 11 first octet, 00 reference, 0A ten digits, 91
    // international, the digits swapped in pairs, 00 protocol, 00 coding, A7 validity, 05 septets
    // and five packed bytes. That is 19 bytes; tpduLength leaves out the service-centre byte and
    // is 18.
    EXPECT_EQ(pdu.hex, QStringLiteral("0011000A9144214365870000A705E8329BFD06"));
    EXPECT_EQ(pdu.tpduLength, 18);
}

// The length byte counts digits, not bytes, and an odd count is filled up with F: nine digits give
// 09 and end in F8. A leading "+" or "00" is taken off and turns the type from 81 into 91. Only
// one prefix goes: "+0044" keeps 0044 as its four digits.
TEST(MakeSubmitPdu, DestinationAddress)
{
    struct Case {
        const char* number;
        const char* address; // length, type, semi-octets
    };
    const Case cases[] = {
        {"+4412345678", "0A914421436587"},
        {"004412345678", "0A914421436587"},
        {"012345678", "098110325476F8"},
        {"0", "0181F0"},
        {"", "0081"},
        {"+", "0091"},
        {"+0044", "04910044"},
        {"12345678901234567890", "1481 21436587092143658709"},
        {"0012345678901234567890", "1491 21436587092143658709"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        SubmitPdu pdu;
        ASSERT_TRUE(MakeSubmitPdu(QLatin1String(c.number), {}, {}, false, 0, 2, true, pdu));
        // Around the address stand the fixed parts: no service centre, first octet 11 and
        // reference 00 before it; protocol 00, coding 00, validity A7 and a text length of 0 after
        // it.
        const QString expected = QString::fromLatin1("001100" + hex(c.address).toHex().toUpper() + "0000A700");
        EXPECT_EQ(pdu.hex, expected);
        EXPECT_EQ(pdu.tpduLength, expected.size() / 2 - 1);
    }
}

// The settings touch separate bits. A status report adds 20 to the first octet, 11 becoming 31.
// Class indexes 1 to 4 give codings 10 to 13, while 0 and 5 both mean no class, and UCS2 adds 08,
// so class index 4 gives 13 in 7-bit and 1B in UCS2. The validity index picks the byte before the
// text length.
TEST(MakeSubmitPdu, FirstOctetCodingAndValidityFromTheSettings)
{
    struct Case {
        bool statusReport;
        int classIndex;
        int validityIndex;
        bool gsm7;
        const char* header; // first octet .. TP-VP around a fixed address
    };
    const Case cases[] = {
        {false, 0, 0, true, "11 00 0181F1 00 00 0B"},  {true, 0, 1, true, "31 00 0181F1 00 00 47"},
        {false, 1, 2, true, "11 00 0181F1 00 10 A7"},  {false, 2, 3, true, "11 00 0181F1 00 11 AD"},
        {false, 3, 4, true, "11 00 0181F1 00 12 FF"},  {false, 4, 5, true, "11 00 0181F1 00 13 00"},
        {false, 5, 2, true, "11 00 0181F1 00 00 A7"},  {true, 0, 2, false, "31 00 0181F1 00 08 A7"},
        {false, 1, 2, false, "11 00 0181F1 00 18 A7"}, {false, 4, 2, false, "11 00 0181F1 00 1B A7"},
        {false, 5, 2, false, "11 00 0181F1 00 08 A7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        SubmitPdu pdu;
        ASSERT_TRUE(
            MakeSubmitPdu(QStringLiteral("1"), {}, {}, c.statusReport, c.classIndex, c.validityIndex, c.gsm7, pdu));
        // The leading 00 is the empty service centre and the trailing 00 the length of the empty
        // text, so the header between them is compared alone.
        EXPECT_EQ(pdu.hex, QString::fromLatin1("00" + hex(c.header).toHex().toUpper() + "00"));
    }
}

// In UCS2 the length byte counts bytes: seven characters give 0E, which is 14. Class index 3 with
// UCS2 gives coding 1A and validity index 4 gives FF. The line feed goes out as 000A, with no CR
// added.
TEST(MakeSubmitPdu, Ucs2TextIsWrittenHighByteFirst)
{
    SubmitPdu pdu;
    ASSERT_TRUE(MakeSubmitPdu(QStringLiteral("012345678"), {}, QStringLiteral("Привет\n"), false, 3, 4, false, pdu));
    EXPECT_EQ(pdu.hex, QStringLiteral("001100098110325476F8001AFF0E041F04400438043204350442000A"));
    EXPECT_EQ(pdu.tpduLength, 27);
}

TEST(MakeSubmitPdu, PacksEveryCodeOfTheAlphabet)
{
    SubmitPdu pdu;
    ASSERT_TRUE(MakeSubmitPdu(QStringLiteral("1"), allCodes(), {}, false, 0, 2, true, pdu));
    EXPECT_EQ(pdu.hex, QStringLiteral("0011000181F10000A780") + QLatin1String(kAllCodesPacked));
    // Nine bytes come before the text: first octet, reference, address length, type, one digit
    // byte, protocol, coding, validity and text length. The length byte says 80, the 128 septets,
    // although only 112 bytes follow.
    EXPECT_EQ(pdu.tpduLength, 9 + 112);
}

// Both text limits fill the same 140 bytes: 160 septets of 7 bits, or 70 characters of 2 bytes.
// The 20-digit address takes 10 bytes, which with 8 others makes the 18 in the table. Digits are
// counted after the prefix is removed, so "00" and 20 digits pass, though the string has 22
// characters.
TEST(MakeSubmitPdu, LimitsOfNumberTextAndSettings)
{
    const QString twentyDigits = QStringLiteral("12345678901234567890");
    const QByteArray codes160(160, 'x');
    const QString chars70(70, QChar(0x4E2D));
    struct Case {
        const char* name;
        QString number;
        QByteArray codes;
        QString ucs2;
        bool gsm7;
        int classIndex;
        int validityIndex;
        int tpduLength; // -1: rejected
    };
    const Case cases[] = {
        {"160 codes", twentyDigits, codes160, {}, true, 0, 2, 18 + 140},
        {"161 codes", twentyDigits, codes160 + 'x', {}, true, 0, 2, -1},
        {"70 UCS2 characters", twentyDigits, {}, chars70, false, 0, 2, 18 + 140},
        {"71 UCS2 characters", twentyDigits, {}, chars70 + QLatin1Char('x'), false, 0, 2, -1},
        {"codes beyond 70 count only in 7-bit mode", twentyDigits, codes160, chars70, false, 0, 2, 18 + 140},
        {"21 digits", twentyDigits + QLatin1Char('1'), {}, {}, true, 0, 2, -1},
        {"+ and 21 digits", QLatin1Char('+') + twentyDigits + QLatin1Char('1'), {}, {}, true, 0, 2, -1},
        {"00 and 20 digits", QStringLiteral("00") + twentyDigits, {}, {}, true, 0, 2, 18},
        {"class index 6", twentyDigits, {}, {}, true, 6, 2, -1},
        {"class index -1", twentyDigits, {}, {}, true, -1, 2, -1},
        {"validity index 6", twentyDigits, {}, {}, true, 0, 6, -1},
        {"validity index -1", twentyDigits, {}, {}, true, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The preset values show whether a rejected call writes to its output; the caller's PDU
        // must come through unchanged.
        SubmitPdu pdu{QStringLiteral("untouched"), 99};
        const bool made = MakeSubmitPdu(c.number, c.codes, c.ucs2, false, c.classIndex, c.validityIndex, c.gsm7, pdu);
        EXPECT_EQ(made, c.tpduLength >= 0);
        if (made) {
            EXPECT_EQ(pdu.tpduLength, c.tpduLength);
            // Two hex digits a byte, with the service-centre byte added that tpduLength does not
            // count.
            EXPECT_EQ(pdu.hex.size(), (c.tpduLength + 1) * 2);
        } else {
            EXPECT_EQ(pdu.hex, QStringLiteral("untouched"));
            EXPECT_EQ(pdu.tpduLength, 99);
        }
    }
}

// ---------------------------------------------------------------- HexToBytes

TEST(HexToBytes, AcceptsBothCasesAndRejectsMalformedText)
{
    struct Case {
        const char* text;
        // Limits the characters of the text, not the decoded bytes, and keeps one in reserve: four
        // digits need a size of at least 5.
        int bufferSize;
        bool ok;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"0A1b9F", 16, true, hex("0A1B9F")},
        {"00ff", 5, true, hex("00FF")},
        {"00ff", 4, false, {}}, // the text must be shorter than the buffer
        {"", 16, false, {}},
        {"ABC", 16, false, {}},
        {"0G", 16, false, {}},
        {"g0", 16, false, {}},
        {" 1", 16, false, {}},
        {"12\r\n", 16, false, {}},
        {"-1", 16, false, {}},
        {"0A", 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" in " << c.bufferSize);
        QByteArray bytes("untouched");
        EXPECT_EQ(HexToBytes(QLatin1String(c.text), c.bufferSize, bytes), c.ok);
        // On failure the output keeps its old content, even when the bad digit comes after good
        // ones.
        EXPECT_EQ(bytes, c.ok ? c.bytes : QByteArray("untouched"));
    }
    QByteArray bytes;
    // Unicode classes this character as a digit with the value 1, so a Unicode-aware digit test
    // would accept it. Only the ASCII digits and letters count as hex here.
    EXPECT_FALSE(HexToBytes(QStringLiteral("0\u0661"), 16, bytes)); // Arabic-Indic digit one
}

// ---------------------------------------------------------------- AnalizeInbox

struct InboxCase {
    const char* name;
    const char* pdu;
    const char* number;
    // The stamp after its zone has been applied: in the first case 15:16:59 with a zone of 8
    // quarter hours becomes 17:16:59. Two-digit years count from 2000, so 99 is 2099.
    QDateTime time;
    bool ucs2;
    QString display;
};

TEST_F(SmsCodecTest, InboxDecodesKnownMessages)
{
    // The cases vary one field after another: service centre present or empty, sender type,
    // alphabet and message kind. In an alphanumeric address the length still counts semi-octets:
    // 0D is 13 of them, 52 bits, enough for the 7 septets of "InfoSMS". A status report has two
    // stamps, and the first gives the time: 12 seconds in these cases, not the 17 of the second.
    const InboxCase cases[] = {
        {"7-bit DELIVER, odd sender, zone +2h",
         "07917283010010F5040BC87238880900F10000993092516195800AE8329BFD4697D9EC37", "27838890001",
         utc(2099, 3, 29, 17, 16, 59), false, QStringLiteral("hellohello")},
        {"UCS2 DELIVER, international sender", "07910201956905F0040B910201014160F3000820219130521580040628062A",
         "+20101014063", utc(2002, 12, 19, 5, 25, 51), true, QStringLiteral("\u0628\u062A")},
        {"UCS2 with LF", "00040B910201014160F30008422190025100000E041F04400438043204350442000A", "+20101014063",
         utc(2024, 12, 9, 20, 15, 0), true, QStringLiteral("Привет\r\n")},
        {"8-bit DELIVER", "0004048121430004422190025100000568656C6C6F", "1234", utc(2024, 12, 9, 20, 15, 0), false,
         QStringLiteral("hello")},
        {"message-waiting group, 7-bit", "000404812143 00D0 42219002510000 03410100", "1234",
         utc(2024, 12, 9, 20, 15, 0), false, QStringLiteral("A$@")},
        {"line feed in 7-bit", "000404812143 0000 42219002510000 03618518", "1234", utc(2024, 12, 9, 20, 15, 0), false,
         QStringLiteral("a\r\nb")},
        {"code 27 shown, code 13 not", "000404812143 0000 42219002510000 05E18DB83106", "1234",
         utc(2024, 12, 9, 20, 15, 0), false, QStringLiteral("a\u001Bbc")},
        {"empty text", "000404812143 0000 42219002510000 00", "1234", utc(2024, 12, 9, 20, 15, 0), false, {}},
        {"alphanumeric sender", "00040DD049B7F93D6D4E01 0000 42219002510000 05E8329BFD06", "InfoSMS",
         utc(2024, 12, 9, 20, 15, 0), false, QStringLiteral("hello")},
        {"status report, delivered", "0006000B910221815716F2709021510121807090215101718000", "+20121875612",
         utc(2007, 9, 12, 17, 10, 12), false, QStringLiteral("SR:Short message received by the SME")},
        {"status report, permanent error", "0006000B910221815716F2709021510121807090215101718041", "+20121875612",
         utc(2007, 9, 12, 17, 10, 12), false,
         QStringLiteral("SR:Permanent error, SC is not making any more transfer attempts(0x41)")},
    };
    for (const InboxCase& c : cases) {
        SCOPED_TRACE(c.name);
        InboxMessage message;
        ASSERT_TRUE(AnalizeInbox(hex(c.pdu), message, &log));
        EXPECT_EQ(message.number, QLatin1String(c.number));
        EXPECT_EQ(message.time, c.time);
        EXPECT_EQ(message.text.ucs2, c.ucs2);
        EXPECT_EQ(SmsToDisplayText(message.text), c.display);
        // A message that decodes must leave no entry; this also empties the log for the next case.
        EXPECT_TRUE(takeLog().isEmpty());
    }
}

// Each byte gives its low semi-octet first, so 21 reads "12". Only type 91 puts a "+" in front. An
// F ends the number even when the length promises more: 21F365 with length 6 gives "123", and the
// 65 is not read. A nibble is added to the character "0", so A becomes ":".
TEST_F(SmsCodecTest, SenderAddress)
{
    struct Case {
        const char* address; // length, type, semi-octets
        const char* number;
    };
    const Case cases[] = {
        {"0B91 4421436587F9", "+44123456789"},
        {"0A81 4421436587", "4412345678"},
        {"0AA1 4421436587", "4412345678"}, // national: no "+"
        {"0381 21F0", "120"},              // the filler after a final 0
        {"0681 21F365", "123"},            // a filler byte ends the number
        {"0481 BADC", ":;<="},             // nibbles above 9 come out as they are
        {"0081", ""},
        {"0091", "+"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        InboxMessage message;
        ASSERT_TRUE(AnalizeInbox(hex("0004") + hex(c.address) + hex("0000 42219002510000 00"), message, &log));
        EXPECT_EQ(message.number, QLatin1String(c.number));
    }
}

TEST_F(SmsCodecTest, InboxKeepsRawCodesAndBytes)
{
    InboxMessage message;
    ASSERT_TRUE(AnalizeInbox(hex("000404812143000042219002510000 05E18DB83106"), message, &log));
    // The stored codes keep the 13 that the display text drops, so length() counts 5 where the
    // display shows 4 characters.
    EXPECT_EQ(message.text.codes, codesOf({'a', 27, 'b', 13, 'c'}));
    EXPECT_EQ(message.text.length(), 5);

    ASSERT_TRUE(AnalizeInbox(hex("000404812143000442219002510000 0300FF80"), message, &log));
    EXPECT_EQ(message.text.codes, hex("00FF80"));
    // Byte 00 shows as "@" because 8-bit texts are displayed through the same table as 7-bit ones.
    EXPECT_EQ(SmsToDisplayText(message.text), QStringLiteral("@")); // bytes above 127 have nothing to show

    // A UCS2 length that is odd leaves its last byte out.
    ASSERT_TRUE(AnalizeInbox(hex("000404812143000842219002510000 03004100"), message, &log));
    EXPECT_EQ(message.text.ucs2Text, QStringLiteral("A"));
}

TEST_F(SmsCodecTest, InboxUnpacksEveryCode)
{
    InboxMessage message;
    ASSERT_TRUE(AnalizeInbox(hex("000404812143000042219002510000 80") + hex(kAllCodesPacked), message, &log));
    EXPECT_EQ(message.text.codes, allCodes());
}

// The fields are semi-octets swapped like digits: 42605021035400 reads 24-06-05 12:30:45, zone 00.
// In the zone byte, bit 3 is the sign and the rest a swapped number of quarter hours: 4A has the
// sign set and gives 24, so -24 quarters, six hours back to 06:30. The move must carry into the
// day, month and year.
TEST_F(SmsCodecTest, TimeStampIsMovedByItsZoneInQuarterHours)
{
    struct Case {
        const char* stamp;
        QDateTime time;
    };
    const Case cases[] = {
        {"42605021035400", utc(2024, 6, 5, 12, 30, 45)}, // zone 0
        {"4260502103544A", utc(2024, 6, 5, 6, 30, 45)},  // -24 quarters
        {"42605021035423", utc(2024, 6, 5, 20, 30, 45)}, // +32 quarters
        {"42605021035480", utc(2024, 6, 5, 14, 30, 45)}, // +8
        {"42605021035429", utc(2024, 6, 5, 9, 30, 45)},  // -12
        {"4221132203544A", utc(2024, 12, 31, 16, 30, 45)},
        {"42211322035423", utc(2025, 1, 1, 6, 30, 45)},  // into the next year
        {"4210100000004A", utc(2023, 12, 31, 18, 0, 0)}, // -24 quarters before midnight of New Year
        {"42209200000000", utc(2024, 2, 29, 0, 0, 0)},   // leap day
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stamp);
        InboxMessage message;
        const QByteArray pdu = hex("000404812143 0000") + hex(c.stamp) + hex("00");
        ASSERT_TRUE(AnalizeInbox(pdu, message, &log));
        EXPECT_EQ(message.time, c.time);
    }
}

// The cases sit on both sides of the range ends: 20 to 3F, 40 to 5F and 60 to 7F each have one
// text, and the rest above 01 is unknown. The status is appended in hex except for 00 and 01,
// whose texts stand alone.
TEST_F(SmsCodecTest, StatusReportTexts)
{
    struct Case {
        int status;
        const char* text;
    };
    const Case cases[] = {
        {0x00, "SR:Short message received by the SME"},
        {0x01, "SR:Short message forwarded by the SC to the SME but the SC is unable to confirm delivery"},
        {0x02, "SR:Unknown(0x02)"},
        {0x1F, "SR:Unknown(0x1F)"},
        {0x20, "SR:Temporary error, SC still trying to transfer SM(0x20)"},
        {0x3F, "SR:Temporary error, SC still trying to transfer SM(0x3F)"},
        {0x40, "SR:Permanent error, SC is not making any more transfer attempts(0x40)"},
        {0x5F, "SR:Permanent error, SC is not making any more transfer attempts(0x5F)"},
        {0x60, "SR:Temporary error, SC is not making any more transfer attempts(0x60)"},
        {0x7F, "SR:Temporary error, SC is not making any more transfer attempts(0x7F)"},
        {0x80, "SR:Unknown(0x80)"},
        {0xFF, "SR:Unknown(0xFF)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // Any first octet with a low bit set marks a status report.
        for (const char* firstOctet : {"06", "02", "03", "01"}) {
            InboxMessage message;
            // After the first octet come a reference byte, the five-digit address and both stamps.
            // The status goes in as one raw byte at the end, so values from 80 up must be read as
            // unsigned.
            const QByteArray pdu =
                hex("00") + hex(firstOctet) + hex("07 0581 2143F5 42605021035400 42605021035400") + char(c.status);
            ASSERT_TRUE(AnalizeInbox(pdu, message, &log));
            EXPECT_EQ(message.number, QStringLiteral("12345"));
            EXPECT_FALSE(message.text.ucs2);
            // The text is stored as 7-bit codes. It displays unchanged because its characters have
            // the same number in ASCII and in the SMS alphabet; "@", "$" or "_" in it would come
            // out as something else.
            EXPECT_EQ(message.text.codes, QByteArray(c.text));
            EXPECT_EQ(SmsToDisplayText(message.text), QLatin1String(c.text));
        }
    }
}

TEST_F(SmsCodecTest, InboxRejectsBadFieldsWithTheirLogEntry)
{
    // 161 septets need 1127 bits, which 141 bytes just cover. With all the data present, only the
    // limit of 160 can be the cause of the rejection.
    const QByteArray septets161(141, '\x55');
    struct Case {
        const char* name;
        QByteArray pdu;
        QStringList logged;
    };
    const QByteArray head = hex("000404812143 0000 42605021035400");
    // Lengths are checked against what is really there: 0B asks for 11 septets, or 77 bits, but
    // the 9 bytes given hold 72. A length over 160 logs two entries, one from AnaGsmText and one
    // from its caller; too little data logs the caller's alone.
    const Case cases[] = {
        {"21 address digits", hex("0004 1581 21436587092143658709F1 0000 42605021035400 00"),
         normal("AnalizeInbox:TELNO error")},
        {"service-centre part longer than the PDU", hex("FF04048121430000426005210354000000"),
         normal("AnalizeInbox:TELNO error")},
        {"month 13", hex("000404812143 0000 42315021035400 00"), normal("AnalizeInbox:DATE error")},
        {"day 0", hex("000404812143 0000 42600021035400 00"), normal("AnalizeInbox:DATE error")},
        {"30 February", hex("000404812143 0000 42200321035400 00"), normal("AnalizeInbox:DATE error")},
        {"29 February 2023", hex("000404812143 0000 32209221035400 00"), normal("AnalizeInbox:DATE error")},
        {"hour 24", hex("000404812143 0000 42605042035400 00"), normal("AnalizeInbox:DATE error")},
        {"minute 60", hex("000404812143 0000 42605021065400 00"), normal("AnalizeInbox:DATE error")},
        {"status report with month 13", hex("0006000581 2143F5 42315021035400 42605021035400 00"),
         normal("AnalizeInbox:DATE error")},
        {"TP-UDL 161", head + char(161) + septets161,
         QStringList{QStringLiteral("[NORMAL] AnaGsmText:maxover"),
                     QStringLiteral("[NORMAL] AnalizeInbox:GSMTEXT error")}},
        {"TP-UDL 255 in UCS2", hex("000404812143 0008 42605021035400") + char(255) + QByteArray(255, 'x'),
         QStringList{QStringLiteral("[NORMAL] AnaGsmText:maxover"),
                     QStringLiteral("[NORMAL] AnalizeInbox:GSMTEXT error")}},
        {"TP-UDL beyond the septets present", head + hex("0BE8329BFD4697D9EC37"), normal("AnalizeInbox:GSMTEXT error")},
        {"TP-UDL beyond the UCS2 bytes present", hex("000404812143 0008 42605021035400 060041004200"),
         normal("AnalizeInbox:GSMTEXT error")},
        {"TP-UDL beyond the 8-bit bytes present", hex("000404812143 0004 42605021035400 0261"),
         normal("AnalizeInbox:GSMTEXT error")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InboxMessage message;
        message.number = QStringLiteral("untouched");
        EXPECT_FALSE(AnalizeInbox(c.pdu, message, &log));
        // The number had been read by the time a date or text error shows up, yet it must not
        // reach the caller's message: the result is handed over whole or not at all.
        EXPECT_EQ(message.number, QStringLiteral("untouched"));
        EXPECT_EQ(message.text.length(), 0);
        EXPECT_EQ(takeLog(), c.logged);
    }

    // The largest texts still pass, and a missing log is no error.
    InboxMessage message;
    // 160 septets fill 140 bytes exactly, with no spare bits.
    EXPECT_TRUE(AnalizeInbox(head + char(160) + QByteArray(140, '\x55'), message, nullptr));
    EXPECT_EQ(message.text.length(), 160);
    EXPECT_TRUE(AnalizeInbox(hex("0004 1481 21436587092143658709 0000 42605021035400 00"), message, nullptr));
    EXPECT_EQ(message.number, QStringLiteral("12345678901234567890"));
    // The rejecting paths write to the log, so they too have to cope with a null one.
    EXPECT_FALSE(AnalizeInbox(head + char(161) + septets161, message, nullptr));
    EXPECT_FALSE(AnalizeInbox({}, message, nullptr));
}

// Every cut of a valid PDU is rejected with the entry of the field it falls in.
TEST_F(SmsCodecTest, InboxRejectsEveryCutPdu)
{
    struct Case {
        const char* name;
        const char* pdu;
        // In the first case 8 bytes of service centre, the first octet, length and type and 6
        // digit bytes make 17. A status report has a reference byte before its address, and two
        // stamps, not one, before dateEnd.
        int addressEnd; // bytes up to the end of the address
        int dateEnd;    // bytes up to the end of the time stamps
    };
    const Case cases[] = {
        {"7-bit DELIVER", "07917283010010F5040BC87238880900F10000993092516195800AE8329BFD4697D9EC37", 17, 26},
        {"UCS2 DELIVER", "07910201956905F0040B910201014160F3000820219130521580040628062A", 17, 26},
        {"8-bit DELIVER", "0004048121430004422190025100000568656C6C6F", 6, 15},
        {"status report", "0006000B910221815716F2709021510121807090215101718041", 11, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InboxMessage whole;
        ASSERT_TRUE(AnalizeInbox(hex(c.pdu), whole, &log));
        forEachCut(hex(c.pdu), [&](qsizetype n, const QByteArray& cut) {
            InboxMessage message;
            message.number = QStringLiteral("untouched");
            const bool ok = AnalizeInbox(cut, message, &log);
            // Taken for each cut, so an entry is matched with the prefix that caused it.
            const QStringList logged = takeLog();
            if (n == hex(c.pdu).size()) {
                EXPECT_TRUE(ok);
                EXPECT_EQ(message.number, whole.number);
                EXPECT_EQ(SmsToDisplayText(message.text), SmsToDisplayText(whole.text));
                return;
            }
            EXPECT_FALSE(ok);
            EXPECT_EQ(message.number, QStringLiteral("untouched"));
            // A cut exactly at addressEnd still has the full address, so the next field is to
            // blame. The protocol and coding bytes before the stamp count towards the date error,
            // and a missing text length or status byte towards the text error.
            const char* expected = n < c.addressEnd ? "AnalizeInbox:TELNO error"
                                   : n < c.dateEnd  ? "AnalizeInbox:DATE error"
                                                    : "AnalizeInbox:GSMTEXT error";
            EXPECT_EQ(logged, normal(expected));
        });
    }
}

// ---------------------------------------------------------------- AnalizeSent

TEST_F(SmsCodecTest, SentDecodesKnownSubmits)
{
    struct Case {
        const char* name;
        const char* pdu;
        const char* number;
        bool ucs2;
        QString display;
    };
    // Where the text starts depends on bits 3 and 4 of the first octet. With 11 or 31 a validity
    // byte follows the coding; with 01 there is none, and the byte after coding 08 is already the
    // text length.
    const Case cases[] = {
        {"7-bit, relative validity", "0011000B916407281553F80000AA0AE8329BFD4697D9EC37", "+46708251358", false,
         QStringLiteral("hellohello")},
        {"8-bit with a service centre", "0791947101670000110007812143 65F700F6AA0568656C6C6F", "1234567", false,
         QStringLiteral("hello")},
        {"UCS2, no validity", "00010004812143 0008 04041F0440", "1234", true, QStringLiteral("Пр")},
        {"status report requested", "0031000A9144214365870000A705E8329BFD06", "+4412345678", false,
         QStringLiteral("hello")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SentMessage message;
        ASSERT_TRUE(AnalizeSent(hex(c.pdu), message, &log));
        EXPECT_EQ(message.number, QLatin1String(c.number));
        EXPECT_EQ(message.text.ucs2, c.ucs2);
        EXPECT_EQ(SmsToDisplayText(message.text), c.display);
        EXPECT_TRUE(takeLog().isEmpty());
    }
}

// What MakeSubmitPdu builds, AnalizeSent reads back, whatever the settings.
TEST_F(SmsCodecTest, SentReadsBackEveryBuiltSubmit)
{
    // The euro sign has no code and is lost in this conversion, so the comparison below uses the
    // converted codes and not the text. "@" contributes a code 0 in the middle, which must not end
    // the text.
    const QByteArray codes = TextToGsm7(QStringLiteral("Hi @ 5€ è\n_ok"));
    const QString ucs2 = QStringLiteral("Привет\nmир");
    for (bool gsm7 : {true, false}) {
        for (bool statusReport : {false, true}) {
            for (int classIndex = 0; classIndex < kClassIndexCount; ++classIndex) {
                for (int validityIndex = 0; validityIndex < kValidityIndexCount; ++validityIndex) {
                    SCOPED_TRACE(testing::Message() << "gsm7 " << gsm7 << " report " << statusReport << " class "
                                                    << classIndex << " validity " << validityIndex);
                    SubmitPdu pdu;
                    // Both texts are passed each time and the gsm7 flag alone selects one, so the
                    // wrong text coming back would show.
                    ASSERT_TRUE(MakeSubmitPdu(QStringLiteral("00441234567"), codes, ucs2, statusReport, classIndex,
                                              validityIndex, gsm7, pdu));
                    QByteArray bytes;
                    ASSERT_TRUE(HexToBytes(pdu.hex, 512, bytes));
                    EXPECT_EQ(bytes.size(), pdu.tpduLength + 1);
                    SentMessage message;
                    ASSERT_TRUE(AnalizeSent(bytes, message, &log));
                    // The PDU stores only the international type, not how it was written, so a
                    // number entered with "00" comes back with "+".
                    EXPECT_EQ(message.number, QStringLiteral("+441234567"));
                    EXPECT_EQ(message.text.ucs2, !gsm7);
                    if (gsm7)
                        EXPECT_EQ(message.text.codes, codes);
                    else
                        EXPECT_EQ(message.text.ucs2Text, ucs2);
                }
            }
        }
    }
    EXPECT_TRUE(takeLog().isEmpty());
}

// A stored SUBMIT may carry any of the four validity-period formats; the
// decoder must step over the right number of bytes. Cutting it anywhere is
// rejected with the entry of the field the cut falls in.
TEST_F(SmsCodecTest, SentHandlesEachValidityFormatAndEveryCut)
{
    struct Format {
        const char* name;
        // They tell how many validity bytes follow the coding byte: none for 00, seven for 08 and
        // 18, one for 10.
        quint8 bits; // bits 3-4 of the first octet
        QByteArray validity;
    };
    const Format formats[] = {
        {"none", 0x00, {}},
        {"enhanced", 0x08, hex("01020304050607")},
        {"relative", 0x10, hex("A7")},
        {"absolute", 0x18, hex("42605021035400")},
    };
    for (bool gsm7 : {true, false}) {
        SubmitPdu made;
        ASSERT_TRUE(MakeSubmitPdu(QStringLiteral("+4412345678"), TextToGsm7(QStringLiteral("hello")),
                                  QStringLiteral("hé"), false, 0, 2, gsm7, made));
        const QByteArray built = QByteArray::fromHex(made.hex.toLatin1());
        const int addressEnd = 5 + 5; // service centre, first octet, reference, length, type, 5 digit bytes
        // Two bytes on, past the protocol and coding bytes, is the single validity byte that
        // MakeSubmitPdu wrote.
        const int validityAt = addressEnd + 2;
        for (const Format& f : formats) {
            SCOPED_TRACE(testing::Message() << f.name << (gsm7 ? " 7-bit" : " UCS2"));
            // Replaces that one byte: 12 bytes before it, the new validity field, then everything
            // from byte 13 on, which is the text length and the text.
            QByteArray pdu = built.left(validityAt) + f.validity + built.mid(validityAt + 1);
            // Byte 1 is the first octet because the service centre is empty. The old format bits
            // are cleared before the new ones are set: 11 becomes 01, and with 08 for the enhanced
            // format 09. Without the clearing, the relative bit would remain in it.
            pdu[1] = char((quint8(built[1]) & ~0x18) | f.bits);
            forEachCut(pdu, [&](qsizetype n, const QByteArray& cut) {
                SentMessage message;
                message.number = QStringLiteral("untouched");
                const bool ok = AnalizeSent(cut, message, &log);
                const QStringList logged = takeLog();
                if (n == pdu.size()) {
                    EXPECT_TRUE(ok);
                    EXPECT_EQ(message.number, QStringLiteral("+4412345678"));
                    EXPECT_EQ(SmsToDisplayText(message.text), gsm7 ? QStringLiteral("hello") : QStringLiteral("hé"));
                    EXPECT_TRUE(logged.isEmpty());
                    return;
                }
                EXPECT_FALSE(ok);
                EXPECT_EQ(message.number, QStringLiteral("untouched"));
                // There is no date entry for a stored SUBMIT, so a cut in the protocol, coding or
                // validity bytes is logged as a text error.
                EXPECT_EQ(logged, normal(n < addressEnd ? "AnalizeSent:TELNO error" : "AnalizeSent:GSMTEXT error"));
            });
        }
    }
}

TEST_F(SmsCodecTest, SentRejectsOversizedFields)
{
    struct Case {
        const char* name;
        QByteArray pdu;
        QStringList logged;
    };
    // In the second case 0C announces 12 bytes of service centre in a PDU of 10 bytes in all. In
    // the last, the 19 asks for seven bytes of validity and only three follow.
    const Case cases[] = {
        {"21 address digits", hex("001100 1581 21436587092143658709F1 0000A7 00"), normal("AnalizeSent:TELNO error")},
        {"service-centre part longer than the PDU", hex("0C11000181F10000A700"), normal("AnalizeSent:TELNO error")},
        {"TP-UDL 161", hex("0011000181F10000A7") + char(161) + QByteArray(141, 'x'),
         QStringList{QStringLiteral("[NORMAL] AnaGsmText:maxover"),
                     QStringLiteral("[NORMAL] AnalizeSent:GSMTEXT error")}},
        {"absolute validity cut short", hex("0019000181F10000426005"), normal("AnalizeSent:GSMTEXT error")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SentMessage message;
        message.number = QStringLiteral("untouched");
        EXPECT_FALSE(AnalizeSent(c.pdu, message, &log));
        EXPECT_EQ(message.number, QStringLiteral("untouched"));
        EXPECT_EQ(takeLog(), c.logged);
    }
}

// ---------------------------------------------------------------- AnaGsmText

TEST_F(SmsCodecTest, DataCodingSchemeChoosesTheAlphabet)
{
    enum Kind { Gsm7, Ucs2, EightBit };
    struct Case {
        int dcs;
        Kind kind;
    };
    // Below 80, bits 2 and 3 choose: 08 is UCS2, and 04 and 0C are both taken as 8-bit. C0 and D0
    // are 7-bit and E0 is UCS2 whatever the low bits. In the F0 group bit 2 decides alone, so F8
    // stays 7-bit. The values from 80 to BF tried here fall to 8-bit.
    const Case cases[] = {
        {0x00, Gsm7},     {0x10, Gsm7},     {0x13, Gsm7},     {0x20, Gsm7},     {0xC0, Gsm7},     {0xD8, Gsm7},
        {0xF0, Gsm7},     {0xF3, Gsm7},     {0xF8, Gsm7},     {0x08, Ucs2},     {0x19, Ucs2},     {0x48, Ucs2},
        {0xE0, Ucs2},     {0xEB, Ucs2},     {0x04, EightBit}, {0x14, EightBit}, {0x0C, EightBit}, {0x80, EightBit},
        {0xB0, EightBit}, {0xF4, EightBit}, {0xF7, EightBit},
    };
    // One input gives a different result in each alphabet. The length 02 means two septets, codes
    // 0 and 2, as the low six bits of 41 move up by one; or two bytes of UCS2, the letter A; or
    // the two bytes 00 and 41 as they are.
    const QByteArray userData = hex("020041");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dcs 0x" << std::hex << c.dcs);
        SmsText text;
        ASSERT_TRUE(AnaGsmText(quint8(c.dcs), userData, text, &log));
        EXPECT_EQ(text.ucs2, c.kind == Ucs2);
        switch (c.kind) {
        case Gsm7:
            EXPECT_EQ(text.codes, codesOf({0x00, 0x02}));
            break;
        case Ucs2:
            EXPECT_EQ(text.ucs2Text, QStringLiteral("A"));
            break;
        case EightBit:
            EXPECT_EQ(text.codes, hex("0041"));
            break;
        }
    }
    EXPECT_TRUE(takeLog().isEmpty());
}

TEST_F(SmsCodecTest, AnaGsmTextLimits)
{
    SmsText text;
    text.codes = "untouched";
    EXPECT_FALSE(AnaGsmText(0x00, hex("A1") + QByteArray(141, '\0'), text, &log));
    EXPECT_EQ(takeLog(), normal("AnaGsmText:maxover"));
    // No length byte at all, then a length of 2 with nothing behind it: both fail without an
    // entry, unlike the length over 160 above.
    EXPECT_FALSE(AnaGsmText(0x00, {}, text, &log));
    EXPECT_FALSE(AnaGsmText(0x00, hex("02"), text, &log));
    EXPECT_TRUE(takeLog().isEmpty()); // the callers name the field
    EXPECT_EQ(text.codes, QByteArray("untouched"));

    // The limit of 160 applies to the length byte in any alphabet, so an 8-bit text may hold 160
    // bytes.
    EXPECT_TRUE(AnaGsmText(0x04, hex("A0") + QByteArray(160, 'z'), text, nullptr));
    EXPECT_EQ(text.codes, QByteArray(160, 'z'));
}

// ---------------------------------------------------------------- alphabet

// The codes whose character differs from ASCII, in code order, and the codes
// that show as themselves.
const QString kMappedChars = QStringLiteral("@£$¥èéùìòÇØøÅåΔ_ΦΓΛΩΠΨΣΘΞÆæßÉ¤¡ÄÖÑÜ§¿äöñüà");
// Lists the codes in the order of kMappedChars; the two are compared position by position, so a
// change in one needs the same change in the other. The ranges give 10 + 2 + 13 + 4 + 2 + 6 + 5 =
// 42 codes. Left out are 10, 13 and 27, which have rules of their own.
QByteArray mappedCodes()
{
    QByteArray codes;
    for (int code = 0; code < 128; ++code) {
        const bool mapped = code <= 9 || code == 11 || code == 12 || (code >= 14 && code <= 26) ||
                            (code >= 28 && code <= 31) || code == 36 || code == 64 || (code >= 91 && code <= 96) ||
                            code >= 123;
        if (mapped)
            codes.append(char(code));
    }
    return codes;
}
// The rest of the alphabet: 10 and 27, and 32 to 122 without the eight mapped codes in that range,
// 85 in all.
QByteArray identicalCodes()
{
    QByteArray codes = codesOf({10, 27});
    for (int code = 32; code < 123; ++code) {
        if (code != 36 && code != 64 && !(code >= 91 && code <= 96))
            codes.append(char(code));
    }
    return codes;
}

TEST(Gsm7Alphabet, MappedCodesConvertThroughTheTableBothWays)
{
    const QByteArray mapped = mappedCodes();
    // Checked first, so that a missing character shows as a wrong count and not as a confusing
    // shift of the whole string.
    ASSERT_EQ(mapped.size(), kMappedChars.size());
    EXPECT_EQ(SmsToDisplayText(false, {}, mapped), kMappedChars);
    EXPECT_EQ(TextToGsm7(kMappedChars), mapped);
}

TEST(Gsm7Alphabet, IdenticalCodesAreTheirOwnCharacters)
{
    const QByteArray identical = identicalCodes();
    QString expected;
    // The line feed is the one exception on the way to the display, where it gains a CR. Back to
    // codes it needs none, so the next comparison but one uses the plain characters.
    for (char code : identical)
        expected += code == '\n' ? QStringLiteral("\r\n") : QString(QChar(char16_t(code)));
    EXPECT_EQ(SmsToDisplayText(false, {}, identical), expected);
    EXPECT_EQ(TextToGsm7(QString::fromLatin1(identical)), identical);
    // 85 identical and 42 mapped codes, with CR as the last one, make 128; a code listed twice or
    // forgotten in the two helpers would upset the sum.
    EXPECT_EQ(identical.size() + mappedCodes().size() + 1, 128); // with CR, every code has a class
}

TEST(Gsm7Alphabet, TextToCodes)
{
    struct Case {
        const char* name;
        QString text;
        QByteArray codes;
    };
    // Characters without a code are dropped, not replaced by a similar one: the Greek capital
    // alpha does not become A, nor a small c with cedilla the capital that has code 9. Braces and
    // the euro sign are dropped too, with no escape sequence made for them. A surrogate pair
    // disappears as a whole, both halves.
    const Case cases[] = {
        {"brace dropped", QStringLiteral("a{b"), QByteArray("ab")},
        {"characters outside the alphabet", QStringLiteral("[]\\^`|~{}€\u00A0\u0391\u00E7"), {}},
        {"controls other than LF and 27", QStringLiteral("\t\u000B\u000C\u007F") + QChar(0), {}},
        {"CR dropped, LF kept", QStringLiteral("a\r\nb\rc"), QByteArray("a\nbc")},
        {"code 27", QStringLiteral("x\u001By"), codesOf({'x', 27, 'y'})},
        {"dollar and at sign through the table", QStringLiteral("$5 @home_"),
         codesOf({2, '5', ' ', 0, 'h', 'o', 'm', 'e', 17})},
        {"accents and Greek", QStringLiteral("é ΔΩ ü"), codesOf({5, ' ', 16, 21, ' ', 126})},
        {"surrogate pair dropped", QStringLiteral("a\U0001F600b"), QByteArray("ab")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextToGsm7(c.text), c.codes);
    }
}

TEST(Gsm7Alphabet, DisplayText)
{
    struct Case {
        const char* name;
        bool ucs2;
        QString ucs2Text;
        QByteArray codes;
        QString display;
    };
    // The two alphabets treat CR differently. A 7-bit text loses its CRs and gets CR LF for each
    // line feed. A UCS2 text keeps a lone CR, and a line feed gets a CR only if none stands before
    // it, so CR LF is not doubled while two line feeds in a row become two full line ends.
    const Case cases[] = {
        {"7-bit line feed and CR", false, {}, codesOf({'a', 10, 'b', 13, 13, 'c'}), QStringLiteral("a\r\nbc")},
        {"7-bit code 27", false, {}, codesOf({27}), QStringLiteral("\u001B")},
        {"bytes above 127 show nothing", false, {}, codesOf({0x80, 'x', 0xFF}), QStringLiteral("x")},
        {"UCS2 line feeds get a CR", true, QStringLiteral("a\nb\n\n"), {}, QStringLiteral("a\r\nb\r\n\r\n")},
        {"UCS2 CR LF stays", true, QStringLiteral("a\r\nb\r"), {}, QStringLiteral("a\r\nb\r")},
        {"UCS2 is copied", true, QStringLiteral("\n{€}"), {}, QStringLiteral("\r\n{€}")},
        {"UCS2 flag chooses the text", true, QStringLiteral("u"), QByteArray("c"), QStringLiteral("u")},
        {"7-bit flag chooses the codes", false, QStringLiteral("u"), QByteArray("c"), QStringLiteral("c")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SmsToDisplayText(c.ucs2, c.ucs2Text, c.codes), c.display);
    }
}

} // namespace
