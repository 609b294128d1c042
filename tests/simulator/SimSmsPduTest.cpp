/*
 * Checks the conversion of SMS PDUs between message fields, raw bytes and hex text, from small
 * steps such as septet packing and address digits up to complete DELIVER, STATUS-REPORT and SUBMIT
 * messages. Most tests loop over a local table: encoders are compared with known hex, and decoders
 * with the expected fields. A refused input must come back as an empty optional, and where a
 * reason string is passed in, it is checked for content. Byte-level decoding goes through a helper
 * that copies the PDU to a block of exact size, while the hex entry points are called directly.
 * The tests share constant samples and helpers but no changing state, so they do not depend on the
 * order they run in.
 */
#include "SimSmsPdu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>

// The cases below set only the members that matter and leave the rest to their defaults;
// GCC 12 warns about every member left out of a designated initializer.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif

// Google Test finds PrintTo by argument-dependent lookup. The Qt types are in the global
// namespace, so these overloads have to stay out of the unnamed namespace below; inside it they
// would not be found and failures would print in a less readable form.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
// Prints bytes as upper-case hex, the form used in most of the tables, so a failure can be
// compared with the expected PDU by eye.
static void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << bytes.toHex().toUpper().toStdString();
}
// The ISO form of a time with a fixed offset includes that offset, so a failure caused by the zone
// alone is visible.
static void PrintTo(const QDateTime& time, std::ostream* os)
{
    *os << time.toString(Qt::ISODate).toStdString();
}

namespace {

using namespace SimSmsPdu;

// Test data in hex; a typo in it fails the test instead of being skipped over.
QByteArray bytesOf(const char* hex)
{
    // QByteArray::fromHex reports no error of its own, so the length of the result is compared
    // with the length of the input. An odd number of digits, for example, cannot match, because
    // each byte stands for two.
    const QByteArray bytes = QByteArray::fromHex(hex);
    if (size_t(bytes.size()) * 2 != std::strlen(hex))
        ADD_FAILURE() << "bad test hex: " << hex;
    // ADD_FAILURE marks the test as failed but lets the function go on. The fatal FAIL could not
    // be used here, since it returns without a value.
    return bytes;
}

// Builds a time with a fixed distance from UTC, so results do not depend on the time zone of the
// machine running the tests. The offset is given in minutes and Qt takes seconds: -360 becomes
// -21600, six hours behind UTC.
QDateTime at(int y, int mo, int d, int h, int mi, int s, int offsetMinutes)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::OffsetFromUTC, offsetMinutes * 60);
}

// Decodes from a heap block of exactly the PDU's size, so that a read past its end is
// caught by the address sanitizer instead of landing in QByteArray's terminator.
template <typename Info = SubmitInfo>
std::optional<Info> decodeExact(QByteArrayView pdu, QString* reason,
                                std::optional<Info> (*decode)(QByteArrayView, QString*) = decodeSubmit)
{
    // An empty PDU is allowed: new char[0] gives a valid pointer to no bytes, and reading even the
    // first byte through it is already out of bounds.
    std::unique_ptr<char[]> block(new char[size_t(pdu.size())]);
    std::copy(pdu.begin(), pdu.end(), block.get());
    // The block is freed when this function returns, while callers go on to read the result. The
    // decoded fields must therefore own their data and not point into the view.
    return decode(QByteArrayView(block.get(), pdu.size()), reason);
}

// ---- hex text ------------------------------------------------------------------------

TEST(SimSmsPduHex, ConvertsWholeBytesOnlyAndWritesUpperCase)
{
    // The input mixes both cases to show that the case of the source is not kept.
    EXPECT_EQ(toHex(bytesOf("00ab7fFF10")), QStringLiteral("00AB7FFF10"));

    struct Case {
        const char* text;
        // An empty optional means the text is refused, which differs from the empty array expected
        // for "".
        std::optional<QByteArray> bytes;
    };
    // "0G", "0x11" and "-1" have an even length, so they can be refused only for their characters.
    // This rules out a plain QByteArray::fromHex, which skips what it does not know.
    const Case cases[] = {
        {"", QByteArray()},      {"0aFf", bytesOf("0AFF")}, {"0011000A", bytesOf("0011000A")},
        {"0", std::nullopt},                           // odd length
        {"001", std::nullopt},   {"0G", std::nullopt}, // not a hex digit
        {"00 11", std::nullopt},                       // no separators
        {"0x11", std::nullopt},  {"-1", std::nullopt},
    };
    for (const Case& c : cases) {
        // Adds the input to each failure message in this scope; without it a failure in the loop
        // would not tell which row it came from.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fromHex(QString::fromLatin1(c.text)), c.bytes);
    }
}

// ---- GSM 7-bit default alphabet ------------------------------------------------------

TEST(SimSmsPduGsm7, MapsTheCharactersThatDifferFromAscii)
{
    struct Case {
        char16_t ch;
        int code;
    };
    // Holds characters whose code differs from ASCII, such as '@' at 0 and '_' at 0x11, next to
    // some that keep their ASCII value, such as 'A' and 'z'. Both directions are checked for each
    // row.
    const Case cases[] = {
        {u'@', 0x00},      {u'\u00A3', 0x01}, {u'$', 0x02},      {u'\u00E8', 0x04}, {u'\u00C7', 0x09},
        {u'\n', 0x0A},     {u'\u00D8', 0x0B}, {u'\r', 0x0D},     {u'\u00E5', 0x0F}, {u'\u0394', 0x10},
        {u'_', 0x11},      {u'\u039E', 0x1A}, {u'\x1B', 0x1B},   {u'\u00C6', 0x1C}, {u'\u00C9', 0x1F},
        {u' ', 0x20},      {u'\u00A4', 0x24}, {u'%', 0x25},      {u'?', 0x3F},      {u'\u00A1', 0x40},
        {u'A', 0x41},      {u'Z', 0x5A},      {u'\u00C4', 0x5B}, {u'\u00DC', 0x5E}, {u'\u00A7', 0x5F},
        {u'\u00BF', 0x60}, {u'a', 0x61},      {u'z', 0x7A},      {u'\u00E4', 0x7B}, {u'\u00F1', 0x7D},
        {u'\u00E0', 0x7F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const QString text(QChar(c.ch));
        // The array is built from a count and a byte so that code 0, which is '@', remains one
        // byte of data instead of ending a C string.
        EXPECT_EQ(toGsm7(text), QByteArray(1, char(c.code)));
        EXPECT_EQ(fromGsm7(QByteArray(1, char(c.code))), text);
    }
}

// A round trip over the whole code range proves the mapping has no duplicates: if two codes gave
// the same character, toGsm7 could return only one of them and the comparison with the input would
// fail.
TEST(SimSmsPduGsm7, EveryCodeIsOneDistinctCharacter)
{
    QByteArray all;
    for (int code = 0; code < 128; ++code)
        all += char(code);
    const QString text = fromGsm7(all);
    // Each code must give exactly one UTF-16 unit. A code that was dropped, or expanded to two
    // units, would change the length.
    ASSERT_EQ(text.size(), 128);
    EXPECT_EQ(toGsm7(text), all);
    EXPECT_TRUE(isGsm7(text));
}

TEST(SimSmsPduGsm7, Code27IsTheControlCharacterNotAnEscape)
{
    // "\x1B(" would be '{' and "\x1Be" the euro sign through the extension table.
    EXPECT_EQ(fromGsm7(bytesOf("1B281B65")), QStringLiteral("\x1B(\x1B"
                                                            "e"));
    // The literal is split after \x1B because 'b' is a hex digit too, and the compiler would read
    // it as part of the escape.
    EXPECT_EQ(toGsm7(QStringLiteral("a\x1B"
                                    "b")),
              bytesOf("611B62"));
}

// A text with one character outside the alphabet is refused as a whole. Nothing is replaced,
// dropped or written as a two-code escape, so the caller can choose another coding.
TEST(SimSmsPduGsm7, RejectsCharactersOutsideTheDefaultAlphabet)
{
    // The characters of the extension table and others that only look similar.
    const QString outside[] = {
        QStringLiteral("{"),  QStringLiteral("}"),      QStringLiteral("["),      QStringLiteral("]"),
        QStringLiteral("\\"), QStringLiteral("^"),      QStringLiteral("~"),      QStringLiteral("|"),
        QStringLiteral("`"),  QStringLiteral("\u20AC"), QStringLiteral("\u00E1"), QStringLiteral("\u00C0"),
        QStringLiteral("\t"), QStringLiteral("\u0628"),
    };
    for (const QString& c : outside) {
        SCOPED_TRACE(c.toStdString());
        // The character is placed in the middle, so looking at only the first or last character
        // would not be enough to find it.
        const QString text = QStringLiteral("ab") + c + QStringLiteral("cd");
        // The check and the conversion have to agree, otherwise a text accepted by isGsm7 could
        // still fail to convert.
        EXPECT_FALSE(isGsm7(text));
        EXPECT_EQ(toGsm7(text), std::nullopt);
    }
}

// Each 7-bit code is placed directly above the one before it, starting at the low bit. In "hello",
// h is 0x68 and e is 0x65: the first octet is 0x68 with the lowest bit of e as its top bit, giving
// E8, and the remaining bits of e start the second octet, 32.
TEST(SimSmsPduGsm7, PacksSeptetsLowBitsFirst)
{
    struct Case {
        const char* text;
        const char* packed;
    };
    const Case cases[] = {
        {"", ""},
        {"h", "68"},
        {"hello", "E8329BFD06"},
        {"hellohello", "E8329BFD4697D9EC37"},
        {"How are you?", "C8F71D14969741F977FD07"},
        {"1234567", "31D98C56B3DD00"},  // seven septets leave seven spare zero bits
        {"12345678", "31D98C56B3DD70"}, // eight septets fill seven octets exactly
        {"Howdy y'all!", "C8F79D9C07E54F61363B04"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto codes = toGsm7(QString::fromLatin1(c.text));
        // Fatal, because the optional is dereferenced on the next lines.
        ASSERT_TRUE(codes);
        EXPECT_EQ(packSeptets(*codes), bytesOf(c.packed));
        // The number of septets has to be passed in, since the octets alone do not give it:
        // "1234567" takes 49 bits and "12345678" takes 56, and both fill seven octets.
        EXPECT_EQ(unpackSeptets(bytesOf(c.packed), int(codes->size())), codes);
    }
}

TEST(SimSmsPduGsm7, UnpackingNeedsAllTheOctetsOfItsSeptets)
{
    // Seven octets hold 56 bits, exactly eight septets, so there are no spare bits to hide an
    // error in the size check.
    const QByteArray packed = bytesOf("31D98C56B3DD70");
    EXPECT_EQ(unpackSeptets(packed, 8), QByteArray("12345678"));
    // Seven septets need 49 bits and six octets hold 48, so a single missing bit is enough for a
    // refusal. Nine septets would need 63 bits, more than the 56 available.
    EXPECT_EQ(unpackSeptets(packed.left(6), 7), std::nullopt);
    EXPECT_EQ(unpackSeptets(packed, 9), std::nullopt);
    EXPECT_EQ(unpackSeptets(packed, -1), std::nullopt);
    // 160 septets: the longest message, every code with the top bit of a byte in play.
    QByteArray codes;
    // As 37 is odd, the first 128 steps visit each of the 128 codes once before the pattern
    // repeats.
    for (int i = 0; i < 160; ++i)
        codes += char((i * 37 + 11) % 128);
    const QByteArray full = packSeptets(codes);
    // 160 septets of 7 bits are 1120 bits, or 140 octets with nothing left over.
    EXPECT_EQ(full.size(), 140);
    EXPECT_EQ(unpackSeptets(full, 160), codes);
}

// ---- data coding and validity --------------------------------------------------------

TEST(SimSmsPduCoding, ReadsAlphabetAndClassOfEveryCodingGroup)
{
    struct Case {
        quint8 dcs;
        Alphabet alphabet;
        // No class and class 0 are different results, so the class is optional instead of
        // defaulting to 0.
        std::optional<int> cls;
        bool compressed;
    };
    // In the groups below 0x80, bits 2 and 3 select the alphabet, bit 4 says whether the class in
    // bits 0 and 1 counts, and bit 5 marks compression. 0x16 thus reads as alphabet 1 (8-bit),
    // class 2. In the 0xF0 group bit 2 alone separates 7-bit from 8-bit. Reserved values fall back
    // to the 7-bit alphabet without a class.
    const Case cases[] = {
        {0x00, Alphabet::Gsm7, std::nullopt, false},
        {0x04, Alphabet::EightBit, std::nullopt, false},
        {0x08, Alphabet::Ucs2, std::nullopt, false},
        {0x0C, Alphabet::Gsm7, std::nullopt, false}, // reserved alphabet
        {0x03, Alphabet::Gsm7, std::nullopt, false}, // class bits without the class flag
        {0x10, Alphabet::Gsm7, 0, false},
        {0x11, Alphabet::Gsm7, 1, false},
        {0x12, Alphabet::Gsm7, 2, false},
        {0x13, Alphabet::Gsm7, 3, false},
        {0x18, Alphabet::Ucs2, 0, false},
        {0x1B, Alphabet::Ucs2, 3, false},
        {0x16, Alphabet::EightBit, 2, false},
        {0x20, Alphabet::Gsm7, std::nullopt, true},
        {0x48, Alphabet::Ucs2, std::nullopt, false}, // automatic deletion group
        {0x51, Alphabet::Gsm7, 1, false},
        {0x80, Alphabet::Gsm7, std::nullopt, false}, // reserved group
        {0xC8, Alphabet::Gsm7, std::nullopt, false}, // message waiting, discard
        {0xD0, Alphabet::Gsm7, std::nullopt, false}, // message waiting, store
        {0xE0, Alphabet::Ucs2, std::nullopt, false}, // message waiting, store, UCS2
        {0xF0, Alphabet::Gsm7, 0, false},
        {0xF2, Alphabet::Gsm7, 2, false},
        {0xF6, Alphabet::EightBit, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dcs);
        // The result is a plain value, not an optional: parsing does not refuse a coding byte, and
        // it is up to the message decoder to turn down what it cannot read, such as compressed
        // text.
        const DataCoding coding = parseDataCoding(c.dcs);
        EXPECT_EQ(coding.alphabet, c.alphabet);
        EXPECT_EQ(coding.messageClass, c.cls);
        EXPECT_EQ(coding.compressed, c.compressed);
    }
}

// The step size changes after 143, 167 and 196, and the table has the values on both sides of each
// change, where an error of one would show.
TEST(SimSmsPduCoding, RelativeValidityAtEachStepBoundary)
{
    struct Case {
        quint8 vp;
        int minutes;
    };
    // Up to 143 the period is (value + 1) * 5 minutes, so 143 gives 720. Up to 167 it is 12 hours
    // plus 30 minutes for each step above 143, so 167 gives 720 + 24 * 30 = 1440. Up to 196 it is
    // value - 166 days, and above that value - 192 weeks, so 255 gives 63 weeks.
    const Case cases[] = {
        {0, 5},
        {11, 60},
        {71, 6 * 60},
        {143, 12 * 60},
        {144, 12 * 60 + 30},
        {167, 24 * 60},
        {168, 2 * 1440},
        {170, 4 * 1440},
        {196, 30 * 1440},
        {197, 5 * 7 * 1440},
        {173, 7 * 1440},
        {255, 63 * 7 * 1440},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vp);
        EXPECT_EQ(relativeValidityMinutes(c.vp), c.minutes);
    }
}

// ---- addresses and time stamps -------------------------------------------------------

TEST(SimSmsPduAddress, EncodesNumbersAsSemiOctets)
{
    struct Case {
        const char* number;
        // When empty, the type octet is derived from the number itself; otherwise the given octet
        // is written unchanged.
        std::optional<quint8> type;
        const char* hex;
    };
    // The first octet counts digits, the second is the type, and then each pair of digits is
    // written with its halves swapped. An odd count is filled up with F: "012345678" has nine
    // digits, so it starts with 09 and ends in F8. '*' and '#' become A and B. Without a given
    // type, a leading "+" or "00" is removed and turns the type into 0x91.
    const Case cases[] = {
        {"+4412345678", std::nullopt, "0A914421436587"},
        {"004412345678", std::nullopt, "0A914421436587"},
        {"012345678", std::nullopt, "098110325476F8"},
        {"46708251358", std::nullopt, "0B816407281553F8"},
        {"+46708251358", std::nullopt, "0B916407281553F8"},
        {"*#123", std::nullopt, "0581BA21F3"},
        {"27838890001", quint8(0xC8), "0BC87238880900F1"},
        {"+12", quint8(0xA1), "02A121"},
        {"0044", quint8(0x81), "04810044"}, // with a given type "00" stays digits
        {"", std::nullopt, "0081"},
        {"12345678901234567890", std::nullopt, "148121436587092143658709"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        QString reason;
        const auto address = encodeAddress(QString::fromLatin1(c.number), c.type, &reason);
        // The reason is streamed into the failure message, so an unexpected refusal explains
        // itself.
        ASSERT_TRUE(address) << reason.toStdString();
        EXPECT_EQ(toHex(*address), QString::fromLatin1(c.hex));
    }
}

// The same digits are written as in an address, but the leading count covers the type octet and
// the digit octets. For "+27381000015" that is 1 + 6 = 07, where an address would begin with 0B
// for its eleven digits. An empty number is the single octet 00 with no type, while an empty
// address still carries one.
TEST(SimSmsPduAddress, ServiceCentreCountsOctetsNotDigits)
{
    EXPECT_EQ(encodeServiceCentre(u"+27381000015"), bytesOf("07917283010010F5"));
    EXPECT_EQ(encodeServiceCentre(u"+491710760000"), bytesOf("0791947101670000"));
    EXPECT_EQ(encodeServiceCentre(u"0031653131313"), bytesOf("07911356131313F3"));
    EXPECT_EQ(encodeServiceCentre(u""), bytesOf("00"));
}

TEST(SimSmsPduAddress, RejectsNumbersThatCannotBeWritten)
{
    // The last two rows have 21 digits, one over the limit of 20. The plus sign is not counted, so
    // with or without it the limit is the same.
    const char* bad[] = {"+44 1234", "0044-12", "1234x", "++44", "123456789012345678901", "+123456789012345678901"};
    for (const char* number : bad) {
        SCOPED_TRACE(number);
        QString reason;
        EXPECT_EQ(encodeAddress(QString::fromLatin1(number), std::nullopt, &reason), std::nullopt);
        // Refusals have to explain themselves, since the caller gets no other detail than the
        // empty optional.
        EXPECT_FALSE(reason.isEmpty());
        // The service centre must refuse the same numbers, although it counts its length
        // differently.
        EXPECT_EQ(encodeServiceCentre(QString::fromLatin1(number)), std::nullopt);
    }
}

TEST(SimSmsPduTimestamp, WritesDigitsSwappedAndTheZoneWithItsSign)
{
    struct Case {
        QDateTime time;
        const char* hex;
    };
    // The last octet is the offset in quarter hours with its digits swapped, and 0x08 is added
    // when it is negative. For -360 minutes that is 24 quarters, swapped to 42, and with the sign
    // 4A. Years have two digits, with 99 meaning 1999 and 49 meaning 2049.
    const Case cases[] = {
        {at(1999, 3, 29, 15, 16, 59, 120), "99309251619580"},   {at(2007, 9, 12, 15, 10, 12, 120), "70902151012180"},
        {at(2024, 1, 5, 8, 7, 6, -360), "4210508070604A"}, // 24 quarter hours behind UTC
        {at(2024, 1, 5, 8, 7, 6, 480), "42105080706023"},  // 32 quarter hours ahead
        {at(2024, 1, 5, 8, 7, 6, 345), "42105080706032"},  // 23 quarter hours ahead
        {at(2024, 1, 5, 8, 7, 6, -210), "42105080706049"}, // 14 quarter hours behind
        {at(2049, 12, 31, 23, 59, 58, 0), "94211332958500"},    {at(2000, 2, 29, 0, 0, 0, 79 * 15), "00209200000097"},
        {at(2000, 2, 29, 0, 0, 0, -79 * 15), "0020920000009F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        QString reason;
        const auto bytes = encodeTimestamp(c.time, &reason);
        ASSERT_TRUE(bytes) << reason.toStdString();
        EXPECT_EQ(toHex(*bytes), QString::fromLatin1(c.hex));

        const auto back = decodeTimestamp(*bytes, &reason);
        ASSERT_TRUE(back) << reason.toStdString();
        // Date, clock time and offset are compared one by one because QDateTime's == compares
        // instants. A result shifted to another zone, with its clock moved to match, would count
        // as equal.
        EXPECT_EQ(back->date(), c.time.date());
        EXPECT_EQ(back->time(), c.time.time());
        EXPECT_EQ(back->offsetFromUtc(), c.time.offsetFromUtc());
    }
}

TEST(SimSmsPduTimestamp, RejectsWhatTheFieldCannotHold)
{
    // Two year digits cover 1950 to 2049, so the rows with dates take the first day on either
    // side. The last row is 80 quarter hours behind UTC: the sign uses the top bit of the tens
    // digit, which leaves three bits and a largest tens digit of 7, so 79 quarters is the limit.
    const QDateTime bad[] = {
        QDateTime(),
        at(1949, 12, 31, 0, 0, 0, 0),
        at(2050, 1, 1, 0, 0, 0, 0),
        at(2024, 1, 1, 0, 0, 0, 10), // not whole quarter hours
        at(2024, 1, 1, 0, 0, 0, -80 * 15),
    };
    for (const QDateTime& time : bad) {
        // An invalid time has no ISO text, so the trace for the first row is blank.
        SCOPED_TRACE(time.toString(Qt::ISODate).toStdString());
        QString reason;
        EXPECT_EQ(encodeTimestamp(time, &reason), std::nullopt);
        EXPECT_FALSE(reason.isEmpty());
    }
}

TEST(SimSmsPduTimestamp, DecodingRejectsNonDigitsAndImpossibleDates)
{
    EXPECT_EQ(decodeTimestamp(bytesOf("42105080706008"))->offsetFromUtc(), 0); // "minus zero"
    // The digits are swapped back before the ranges are checked, so the month byte 31 reads as 13
    // and the hour byte 42 as 24. A half byte above 9 must be refused on its own account, because
    // arithmetic on it could give a number that looks valid.
    const char* bad[] = {
        "421050807060",     // six bytes
        "4210508070600000", // eight bytes
        "4A105080706000",   // year digit 0xA
        "42315080706000",   // month 13
        "42201390706000",   // 30 February
        "42105042706000",   // hour 24
        "42105080706A00",   // second digit 0xA
        "421050807060A0",   // zone digit 0xA
    };
    for (const char* hex : bad) {
        SCOPED_TRACE(hex);
        QString reason;
        EXPECT_EQ(decodeTimestamp(bytesOf(hex), &reason), std::nullopt);
        EXPECT_FALSE(reason.isEmpty());
    }
}

// ---- PDUs the module lists -----------------------------------------------------------

TEST(SimSmsPduDeliver, MatchesKnownPdus)
{
    struct Case {
        const char* name;
        Deliver message;
        const char* hex;
    };
    // The first PDU reads as service centre up to F5, first octet 04, originator with its given
    // type C8, protocol 00, coding 00, seven time octets, length and text. The length counts
    // septets in 7-bit coding, 0A for ten letters in nine octets, but octets in UCS2, 04 for two
    // characters. Without a service centre the PDU starts with 00. "a{b" becomes UCS2 although
    // nobody asked for it, since '{' is not in the 7-bit alphabet.
    const Case cases[] = {
        {"hellohello",
         {.serviceCentre = QStringLiteral("+27381000015"),
          .originator = QStringLiteral("27838890001"),
          .originatorType = quint8(0xC8),
          .timestamp = at(1999, 3, 29, 15, 16, 59, 120),
          .text = QStringLiteral("hellohello")},
         "07917283010010F5040BC87238880900F10000993092516195800AE8329BFD4697D9EC37"},
        {"UCS2 chosen for Arabic text",
         {.serviceCentre = QStringLiteral("+20105996500"),
          .originator = QStringLiteral("+20101014063"),
          .timestamp = at(2002, 12, 19, 3, 25, 51, 120),
          .text = QStringLiteral("\u0628\u062A")},
         "07910201956905F0040B910201014160F3000820219130521580040628062A"},
        {"national originator, negative zone",
         {.originator = QStringLiteral("012345678"),
          .timestamp = at(2024, 1, 5, 8, 7, 6, -360),
          .text = QStringLiteral("hello")},
         "0004098110325476F800004210508070604A05E8329BFD06"},
        {"UCS2 when asked for",
         {.originator = QStringLiteral("0044123"),
          .timestamp = at(2024, 1, 5, 8, 7, 6, 480),
          .text = QStringLiteral("abc"),
          .coding = TextCoding::Ucs2},
         "000405914421F30008421050807060230600610062"
         "0063"},
        {"class 0 in 7-bit",
         {.originator = QStringLiteral("+4412345678"),
          .timestamp = at(2024, 1, 5, 8, 7, 6, 0),
          .text = QStringLiteral("hello"),
          .messageClass = 0},
         "00040A914421436587001042105080706000"
         "05E8329BFD06"},
        {"class 2 in UCS2",
         {.originator = QStringLiteral("+4412345678"),
          .timestamp = at(2024, 1, 5, 8, 7, 6, 0),
          .text = QStringLiteral("a{b"),
          .messageClass = 2},
         "00040A914421436587001A42105080706000"
         "060061007B0062"},
        {"code 27 and the signs that differ from ASCII",
         {.originator = QStringLiteral("1"), .timestamp = at(2024, 1, 5, 8, 7, 6, 0), .text = QStringLiteral("\x1B@$")},
         "00040181F1000042105080706000"
         "031B8000"},
        {"empty text",
         {.originator = QStringLiteral("1"), .timestamp = at(2024, 1, 5, 8, 7, 6, 0)},
         "00040181F1000042105080706000"
         "00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString reason;
        // The whole PDU is compared as text, which also fixes the upper case and the order of the
        // fields.
        const auto pdu = encodeDeliver(c.message, &reason);
        ASSERT_TRUE(pdu) << reason.toStdString();
        EXPECT_EQ(*pdu, QString::fromLatin1(c.hex));
    }
}

TEST(SimSmsPduDeliver, FillsOneMessageAndNoMore)
{
    // Only valid fields, with an address of even digit count, so the header has the same size in
    // each row and refusals come from the text, coding or class set below.
    const Deliver base{.originator = QStringLiteral("+4412345678"), .timestamp = at(2024, 1, 5, 8, 7, 6, 0)};
    struct Case {
        const char* name;
        QString text;
        TextCoding coding;
        std::optional<int> cls;
        // Expected user data length octet, or -1 where encoding must fail.
        int udl;
    };
    // A message holds 140 octets: 160 septets or 70 UCS2 characters of two octets. One character
    // more is refused, not cut off or split. Forcing 7-bit coding does not fall back to UCS2, and
    // a class has to be within 0 to 3.
    const Case cases[] = {
        {"160 septets", QString(160, u'x'), TextCoding::Auto, std::nullopt, 160},
        {"161 septets", QString(161, u'x'), TextCoding::Auto, std::nullopt, -1},
        {"70 UCS2 characters", QString(70, QChar(0x0628)), TextCoding::Auto, std::nullopt, 140},
        {"71 UCS2 characters", QString(71, QChar(0x0628)), TextCoding::Auto, std::nullopt, -1},
        {"71 characters forced to UCS2", QString(71, u'x'), TextCoding::Ucs2, std::nullopt, -1},
        {"forced 7-bit with a brace", QStringLiteral("a{b"), TextCoding::Gsm7, std::nullopt, -1},
        {"forced 7-bit with the euro sign", QStringLiteral("5\u20AC"), TextCoding::Gsm7, std::nullopt, -1},
        {"class 3", QStringLiteral("x"), TextCoding::Auto, 3, 1},
        {"class 4", QStringLiteral("x"), TextCoding::Auto, 4, -1},
        {"class -1", QStringLiteral("x"), TextCoding::Auto, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from a fresh copy, so settings from one row cannot reach the next.
        Deliver message = base;
        message.text = c.text;
        message.coding = c.coding;
        message.messageClass = c.cls;
        QString reason;
        const auto pdu = encodeDeliver(message, &reason);
        if (c.udl < 0) {
            EXPECT_EQ(pdu, std::nullopt);
            EXPECT_FALSE(reason.isEmpty());
            continue;
        }
        ASSERT_TRUE(pdu) << reason.toStdString();
        // Header: "00", first octet, address (7 bytes), PID, DCS, 7-byte time stamp; then TP-UDL.
        const auto bytes = fromHex(*pdu);
        ASSERT_TRUE(bytes);
        // Guards the access at index 18. The fields before it take 1 + 1 + 7 + 1 + 1 + 7 = 18
        // bytes, indexes 0 to 17.
        ASSERT_GT(bytes->size(), 18);
        // The cast is needed because 140 and 160 are above 127 and would be negative where char is
        // signed.
        EXPECT_EQ(quint8(bytes->at(18)), c.udl);
        // The empty service centre is one byte, 00, and the length leaves out exactly that part.
        EXPECT_EQ(tpduLength(*pdu), bytes->size() - 1);
    }
}

TEST(SimSmsPduDeliver, BadFieldsAreReportedNotWritten)
{
    const Deliver good{.originator = QStringLiteral("+4412345678"),
                       .timestamp = at(2024, 1, 5, 8, 7, 6, 0),
                       .text = QStringLiteral("hi")};
    // Proves that the unchanged message encodes, so each refusal below is due to the one field
    // that was altered.
    ASSERT_TRUE(encodeDeliver(good));
    Deliver badNumber = good;
    badNumber.originator = QStringLiteral("+44 123");
    Deliver badCentre = good;
    badCentre.serviceCentre = QStringLiteral("centre");
    Deliver badTime = good;
    badTime.timestamp = QDateTime();
    for (const Deliver& message : {badNumber, badCentre, badTime}) {
        QString reason;
        EXPECT_EQ(encodeDeliver(message, &reason), std::nullopt);
        EXPECT_FALSE(reason.isEmpty());
    }
}

TEST(SimSmsPduDeliver, DecodesStoredMessagesBackToTheirFields)
{
    struct Case {
        const char* name;
        const char* hex;
        const char* serviceCentre;
        const char* originator;
        QDateTime timestamp;
        Alphabet alphabet;
        std::optional<int> messageClass;
        QString text;
        // Expected 8-bit payload in hex. Text and data exclude each other: 8-bit messages leave
        // the text empty, and the other alphabets leave the data empty.
        const char* data;
    };
    // In the last row 0C counts twelve septets including the header. The header takes six octets,
    // 48 bits, and is padded to seven septets, 49 bits, which leaves five for "hello". Because of
    // that one padding bit the text starts with D0, which is h (0x68) shifted left by one.
    const Case cases[] = {
        {"hellohello", "07917283010010F5040BC87238880900F10000993092516195800AE8329BFD4697D9EC37", "+27381000015",
         "27838890001", at(1999, 3, 29, 15, 16, 59, 120), Alphabet::Gsm7, std::nullopt, QStringLiteral("hellohello"),
         ""},
        {"UCS2, international", "07910201956905F0040B910201014160F3000820219130521580040628062A", "+20105996500",
         "+20101014063", at(2002, 12, 19, 3, 25, 51, 120), Alphabet::Ucs2, std::nullopt, QStringLiteral("\u0628\u062A"),
         ""},
        {"national, negative zone", "0004098110325476F800004210508070604A05E8329BFD06", "", "012345678",
         at(2024, 1, 5, 8, 7, 6, -360), Alphabet::Gsm7, std::nullopt, QStringLiteral("hello"), ""},
        {"class 2 in UCS2", "00040A914421436587001A42105080706000060061007B0062", "", "+4412345678",
         at(2024, 1, 5, 8, 7, 6, 0), Alphabet::Ucs2, 2, QStringLiteral("a{b"), ""},
        {"8-bit data",
         "00040181F1000442105080706000"
         "03010203",
         "", "1", at(2024, 1, 5, 8, 7, 6, 0), Alphabet::EightBit, std::nullopt, QString(), "010203"},
        {"7-bit behind a header", "00440181F10000421050807060000C0500032A0201D06536FB0D", "", "1",
         at(2024, 1, 5, 8, 7, 6, 0), Alphabet::Gsm7, std::nullopt, QStringLiteral("hello"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString reason;
        // Passing decodeDeliver also selects the result type, which is deduced from the function's
        // signature; without it the helper uses the SUBMIT decoder.
        const auto info = decodeExact(bytesOf(c.hex), &reason, decodeDeliver);
        ASSERT_TRUE(info) << reason.toStdString();
        EXPECT_EQ(info->serviceCentre, QLatin1String(c.serviceCentre));
        EXPECT_EQ(info->originator, QLatin1String(c.originator));
        EXPECT_EQ(info->timestamp, c.timestamp);
        EXPECT_EQ(info->timestamp.offsetFromUtc(), c.timestamp.offsetFromUtc());
        EXPECT_EQ(info->alphabet, c.alphabet);
        EXPECT_EQ(info->messageClass, c.messageClass);
        EXPECT_EQ(info->text, c.text);
        EXPECT_EQ(info->data, bytesOf(c.data));
        // The hex entry point has to accept the same PDU as the byte decoder.
        EXPECT_TRUE(decodeDeliverHex(QString::fromLatin1(c.hex)));
    }
}

TEST(SimSmsPduDeliver, DecoderRejectsMalformedAndTruncatedPdus)
{
    const struct {
        const char* name;
        const char* hex;
        // A fragment of the expected message, compared without regard to case. It proves that the
        // PDU failed for the intended cause, while the rest of the wording stays free to change.
        const char* reasonPart;
    } cases[] = {
        {"SMS-SUBMIT", "0011000A9144214365870000A705E8329BFD06", "SMS-DELIVER"},
        {"month 13",
         "00040181F1000042315080706000"
         "00",
         "time stamp"},
        {"21-digit originator",
         "0004159144214365870921436587092143658709F1000042105080706000"
         "00",
         "originator"},
        {"byte after the user data",
         "00040181F1000042105080706000"
         "0100"
         "00",
         "follow"},
        {"not hex", "0004018G", "hexadecimal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString reason;
        EXPECT_FALSE(decodeDeliverHex(QString::fromLatin1(c.hex), &reason));
        EXPECT_TRUE(reason.contains(QLatin1String(c.reasonPart), Qt::CaseInsensitive)) << reason.toStdString();
    }
    const QByteArray pdu = bytesOf("07917283010010F5040BC87238880900F10000993092516195800AE8329BFD4697D9EC37");
    // Cuts at each length from nothing up to one byte short of the full PDU. Missing user data
    // must be an error and may not come back as a shorter text.
    for (qsizetype cut = 0; cut < pdu.size(); ++cut) {
        SCOPED_TRACE(cut);
        QString reason;
        EXPECT_FALSE(decodeExact(pdu.left(cut), &reason, decodeDeliver));
        EXPECT_FALSE(reason.isEmpty());
    }
}

TEST(SimSmsPduStatusReport, MatchesKnownPduAndCarriesTheStatus)
{
    // The offsets of both times are whole quarter hours, as the stamp requires; the last step of
    // this test breaks that for one of them.
    StatusReport report{.messageReference = 0x00,
                        .recipient = QStringLiteral("+20121875612"),
                        .timestamp = at(2007, 9, 12, 15, 10, 12, 120),
                        .dischargeTime = at(2007, 9, 12, 15, 10, 17, 120),
                        .status = 0x00};
    // After the empty service centre come the first octet 06, the reference, the recipient, the
    // two time stamps and the status. The stamps differ only in the seconds, 21 and 71 for 12 and
    // 17, so swapping them would be noticed.
    EXPECT_EQ(encodeStatusReport(report), QStringLiteral("0006000B910221815716F2709021510121807090215101718000"));

    // The same report is changed and encoded again with values other than zero, so that reference
    // and status can be told apart from neighbouring zero octets.
    report.serviceCentre = QStringLiteral("+27381000015");
    report.messageReference = 0xA7;
    report.recipient = QStringLiteral("012345678");
    report.status = 0x41;
    EXPECT_EQ(encodeStatusReport(report), QStringLiteral("07917283010010F5"
                                                         "06A7"
                                                         "098110325476F8"
                                                         "70902151012180"
                                                         "70902151017180"
                                                         "41"));

    // Seven minutes is not a whole quarter hour. The first stamp is still valid, but one bad field
    // must hold back the whole report.
    report.dischargeTime = at(2007, 9, 12, 15, 10, 17, 7);
    QString reason;
    EXPECT_EQ(encodeStatusReport(report, &reason), std::nullopt);
    EXPECT_FALSE(reason.isEmpty());
}

// ---- SMS-SUBMIT: stored by the module, sent by the PC ----------------------------------

TEST(SimSmsPduSubmit, EncodesKnownPdus)
{
    // 167 is the last half-hour step and means 24 hours; it appears as A7 in the PDUs.
    const Validity oneDay{.format = Validity::Format::Relative, .relative = 167};
    struct Case {
        const char* name;
        Submit message;
        const char* hex;
        // Expected number of octets after the service-centre part, which is the count tpduLength
        // has to return.
        int tpdu;
    };
    // The first octet is put together from flags: 01 for SUBMIT, 10 for relative, 08 for enhanced
    // or 18 for absolute validity, and 20 for a status report. The request with relative validity
    // is therefore 31. Without validity the field is left out, and the text length follows the
    // coding octet directly. The euro sign forces UCS2, which together with class 1 gives the
    // coding 19.
    const Case cases[] = {
        {"hello, 1 day",
         {.destination = QStringLiteral("+4412345678"), .validity = oneDay, .text = QStringLiteral("hello")},
         "0011000A9144214365870000A705E8329BFD06",
         18},
        {"00 prefix is international",
         {.destination = QStringLiteral("004412345678"), .validity = oneDay, .text = QStringLiteral("hello")},
         "0011000A9144214365870000A705E8329BFD06",
         18},
        {"hellohello, 4 days",
         {.destination = QStringLiteral("+46708251358"),
          .validity = {.format = Validity::Format::Relative, .relative = 0xAA},
          .text = QStringLiteral("hellohello")},
         "0011000B916407281553F80000AA0AE8329BFD4697D9EC37",
         23},
        {"no validity period",
         {.destination = QStringLiteral("+15125551234"), .text = QStringLiteral("Howdy y'all!")},
         "0001000B915121551532F400000CC8F79D9C07E54F61363B04",
         24},
        {"status report, class 1, UCS2, service centre",
         {.serviceCentre = QStringLiteral("+27381000015"),
          .messageReference = 0x2A,
          .destination = QStringLiteral("012345678"),
          .statusReportRequest = true,
          .validity = oneDay,
          .text = QStringLiteral("\u00E9\u20AC"),
          .messageClass = 1},
         "07917283010010F5"
         "312A"
         "098110325476F8"
         "0019A7"
         "0400E920AC",
         17},
        {"absolute validity",
         {.destination = QStringLiteral("+4412345678"),
          .validity = {.format = Validity::Format::Absolute, .absolute = at(2024, 1, 5, 8, 7, 6, -360)},
          .text = QStringLiteral("hello")},
         "0019000A91442143658700004210508070604A05E8329BFD06",
         24},
        {"enhanced validity",
         {.destination = QStringLiteral("+4412345678"),
          .validity = {.format = Validity::Format::Enhanced, .enhanced = bytesOf("01020304050607")},
          .text = QStringLiteral("hello")},
         "0009000A914421436587000001020304050607"
         "05E8329BFD06",
         24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString reason;
        const auto pdu = encodeSubmit(c.message, &reason);
        ASSERT_TRUE(pdu) << reason.toStdString();
        EXPECT_EQ(*pdu, QString::fromLatin1(c.hex));
        // The first PDU has 19 octets, one of them the empty service centre, so the result is 18.
        // With a service centre of eight octets in front, the same rule leaves 17 of 25.
        EXPECT_EQ(tpduLength(*pdu), c.tpdu);
    }
}

TEST(SimSmsPduSubmit, EncoderRejectsUnwritableValidity)
{
    // The rows are an absolute validity with no time set, one with an offset that is not a whole
    // quarter hour, an enhanced field of three octets where seven are needed, and a format value
    // produced by a cast. An unusable validity is refused, not silently left out.
    const Submit cases[] = {
        {.destination = QStringLiteral("1"), .validity = {.format = Validity::Format::Absolute}},
        {.destination = QStringLiteral("1"),
         .validity = {.format = Validity::Format::Absolute, .absolute = at(2024, 1, 5, 8, 7, 6, 7)}},
        {.destination = QStringLiteral("1"),
         .validity = {.format = Validity::Format::Enhanced, .enhanced = bytesOf("010203")}},
        {.destination = QStringLiteral("1"), .validity = {.format = Validity::Format(4)}},
    };
    for (const Submit& message : cases) {
        QString reason;
        EXPECT_EQ(encodeSubmit(message, &reason), std::nullopt);
        EXPECT_FALSE(reason.isEmpty());
    }
}

TEST(SimSmsPduSubmit, TpduLengthSkipsTheServiceCentrePart)
{
    struct Case {
        const char* hex;
        int length;
    };
    // The first octet gives the size of the service-centre part without itself. With 07 that part
    // is eight octets, and 25 - 8 = 17. "00" gives 0 because only the sizes are looked at, not
    // whether a message follows; -1 is kept for text that is not whole hex bytes or ends inside
    // that part.
    const Case cases[] = {
        {"0011000A9144214365870000A705E8329BFD06", 18},
        {"0011000A 9144214365870000A705E8329BFD06", -1}, // a space is not hex
        {"079194710167000011000781214365F700F6AA0568656C6C6F", 17},
        {"00", 0},
        {"0791947101", -1}, // service-centre part longer than the PDU
        {"0", -1},
        {"", -1},
        {"zz", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(tpduLength(QString::fromLatin1(c.hex)), c.length);
    }
}

struct DecodeCase {
    const char* name;
    const char* hex;
    QString serviceCentre;
    quint8 reference;
    QString destination;
    // The raw type octet, kept next to the number because the plus sign alone does not preserve
    // it: 0x91 and 0x99 both give "+".
    quint8 destinationType;
    bool statusReport;
    quint8 pid;
    Alphabet alphabet;
    std::optional<int> cls;
    Validity::Format vpFormat;
    // Expected to be 0 when the PDU has no relative validity.
    quint8 vpRelative;
    // The length as written in the PDU, header included: septets for 7-bit text and octets
    // otherwise. It can therefore be larger than the number of characters in the text.
    int udl;
    QString text;
    QByteArray data;
    // The header without its own length octet: 0500032A0201 in the PDU gives 00032A0201 here.
    QByteArray header;
};

TEST(SimSmsPduSubmit, DecodesWhatThePcAndOtherSendersWrite)
{
    // The two header rows show the difference between the alphabets. After six header octets,
    // 7-bit text starts on the next septet boundary, so twelve septets leave five characters. UCS2
    // needs no padding, so a length of 8 leaves two octets, one character. In the row with empty
    // destination the type octet 81 is still present after the zero digit count.
    const DecodeCase cases[] = {
        {"hello to +4412345678, 1 day",
         "0011000A9144214365870000A705E8329BFD06",
         {},
         0x00,
         QStringLiteral("+4412345678"),
         0x91,
         false,
         0x00,
         Alphabet::Gsm7,
         std::nullopt,
         Validity::Format::Relative,
         167,
         5,
         QStringLiteral("hello"),
         {},
         {}},
        {"PC form: report, class 3, UCS2, 1 week",
         "003100098110325476F8"
         "001BAD0400E920AC",
         {},
         0x00,
         QStringLiteral("012345678"),
         0x81,
         true,
         0x00,
         Alphabet::Ucs2,
         3,
         Validity::Format::Relative,
         0xAD,
         4,
         QStringLiteral("\u00E9\u20AC"),
         {},
         {}},
        {"international number in another numbering plan",
         "0011000A9944214365870000A705E8329BFD06",
         {},
         0x00,
         QStringLiteral("+4412345678"),
         0x99,
         false,
         0x00,
         Alphabet::Gsm7,
         std::nullopt,
         Validity::Format::Relative,
         167,
         5,
         QStringLiteral("hello"),
         {},
         {}},
        {"no validity period",
         "0001000B915121551532F400000CC8F79D9C07E54F61363B04",
         {},
         0x00,
         QStringLiteral("+15125551234"),
         0x91,
         false,
         0x00,
         Alphabet::Gsm7,
         std::nullopt,
         Validity::Format::None,
         0,
         12,
         QStringLiteral("Howdy y'all!"),
         {},
         {}},
        {"8-bit class 2 with service centre",
         "079194710167000011000781214365F700F6AA0568656C6C6F",
         QStringLiteral("+491710760000"),
         0x00,
         QStringLiteral("1234567"),
         0x81,
         false,
         0x00,
         Alphabet::EightBit,
         2,
         Validity::Format::Relative,
         0xAA,
         5,
         {},
         QByteArray("hello"),
         {}},
        {"telematic PID and message reference",
         "0691566948959911E50A9156692904562000AD0CC939E8FA7693CB72739D0D",
         QStringLiteral("+6596845999"),
         0xE5,
         QStringLiteral("+6596924065"),
         0x91,
         false,
         0x20,
         Alphabet::Gsm7,
         std::nullopt,
         Validity::Format::Relative,
         0xAD,
         12,
         QStringLiteral("Is Wonderful"),
         {},
         {}},
        {"7-bit after a user data header",
         "0041000A91442143658700000C0500032A0201D06536FB0D",
         {},
         0x00,
         QStringLiteral("+4412345678"),
         0x91,
         false,
         0x00,
         Alphabet::Gsm7,
         std::nullopt,
         Validity::Format::None,
         0,
         12,
         QStringLiteral("hello"),
         {},
         bytesOf("00032A0201")},
        {"UCS2 after a user data header",
         "0041000A9144214365870008080500032A020200E9",
         {},
         0x00,
         QStringLiteral("+4412345678"),
         0x91,
         false,
         0x00,
         Alphabet::Ucs2,
         std::nullopt,
         Validity::Format::None,
         0,
         8,
         QStringLiteral("\u00E9"),
         {},
         bytesOf("00032A0202")},
        {"code 27 and CR come through as themselves",
         "0011000A9144214365870000A704"
         "1B740300",
         {},
         0x00,
         QStringLiteral("+4412345678"),
         0x91,
         false,
         0x00,
         Alphabet::Gsm7,
         std::nullopt,
         Validity::Format::Relative,
         167,
         4,
         QStringLiteral("\x1Bh\r@"),
         {},
         {}},
        {"empty destination and text",
         "001100008100000000",
         {},
         0x00,
         QString(),
         0x81,
         false,
         0x00,
         Alphabet::Gsm7,
         std::nullopt,
         Validity::Format::Relative,
         0,
         0,
         QString(),
         {},
         {}},
        {"lower-case hex",
         "0011000a9144214365870000a705e8329bfd06",
         {},
         0x00,
         QStringLiteral("+4412345678"),
         0x91,
         false,
         0x00,
         Alphabet::Gsm7,
         std::nullopt,
         Validity::Format::Relative,
         167,
         5,
         QStringLiteral("hello"),
         {},
         {}},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Adds the PDU itself to the trace, since the name alone does not let a failure be
        // reproduced by hand.
        SCOPED_TRACE(c.hex);
        QString reason;
        const auto info = decodeSubmitHex(QString::fromLatin1(c.hex), &reason);
        ASSERT_TRUE(info) << reason.toStdString();
        EXPECT_EQ(info->serviceCentre, c.serviceCentre);
        EXPECT_EQ(info->messageReference, c.reference);
        EXPECT_EQ(info->destination, c.destination);
        EXPECT_EQ(info->destinationType, c.destinationType);
        EXPECT_EQ(info->statusReportRequest, c.statusReport);
        EXPECT_EQ(info->protocolId, c.pid);
        EXPECT_EQ(info->alphabet, c.alphabet);
        EXPECT_EQ(info->messageClass, c.cls);
        EXPECT_EQ(info->validity.format, c.vpFormat);
        EXPECT_EQ(info->validity.relative, c.vpRelative);
        // Checked apart from the text, because the decoder must report the length it read and not
        // the one left after removing a header.
        EXPECT_EQ(info->userDataLength, c.udl);
        EXPECT_EQ(info->text, c.text);
        EXPECT_EQ(info->data, c.data);
        EXPECT_EQ(info->userDataHeader, c.header);
    }
}

TEST(SimSmsPduSubmit, DecodesAbsoluteAndEnhancedValidity)
{
    // Absolute and enhanced validity take seven octets where the relative form takes one. If the
    // decoder skipped the wrong number, the text after it would be misread, so the text is checked
    // as well.
    auto info = decodeSubmitHex(u"0019000A91442143658700004210508070604A05E8329BFD06");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->validity.format, Validity::Format::Absolute);
    EXPECT_EQ(info->validity.absolute, at(2024, 1, 5, 8, 7, 6, -360));
    // Needed beside the comparison above, which would also accept the same instant in another
    // zone.
    EXPECT_EQ(info->validity.absolute.offsetFromUtc(), -6 * 3600);
    EXPECT_EQ(info->text, QStringLiteral("hello"));

    info = decodeSubmitHex(u"0009000A914421436587000001020304050607"
                           "05E8329BFD06");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->validity.format, Validity::Format::Enhanced);
    // The seven octets come back as they are, without being interpreted.
    EXPECT_EQ(info->validity.enhanced, bytesOf("01020304050607"));
    EXPECT_EQ(info->text, QStringLiteral("hello"));
}

TEST(SimSmsPduSubmit, RejectsMalformedPdusWithTheReason)
{
    struct Case {
        const char* name;
        const char* hex;
        const char* reasonPart;
    };
    // The low two bits of the first octet must be 01, so 04 and 13 are refused. The rows with
    // lengths 161 and 141 have a single octet of user data, yet the limit has to be reported and
    // not the missing data. A length of 6 septets needs 42 bits, six octets, and only five follow.
    // In the row "header longer than the septets" the six header octets are all present, but their
    // 48 bits take up seven septets and the length allows six.
    const Case cases[] = {
        {"not hex", "0011000A91442143658G0000A705E8329BFD06", "hexadecimal"},
        {"odd length", "0011000A9144214365870000A705E8329BFD0", "hexadecimal"},
        {"empty", "", "empty"},
        {"SMS-DELIVER", "0004000A9144214365870000A705E8329BFD06", "SMS-SUBMIT"},
        {"type 3", "0013000A9144214365870000A705E8329BFD06", "SMS-SUBMIT"},
        {"service centre of 12 bytes",
         "0C91"
         "72830100102143658709214365"
         "11000A9144214365870000A700",
         "service-centre"},
        {"filler inside service centre",
         "0491F72183"
         "11000A9144214365870000A700",
         "service-centre"},
        {"21-digit destination", "00110015914421436587092143658709214365870921F10000A700", "destination"},
        {"filler inside destination", "0011000A91442143F5870000A700", "destination"},
        {"compressed text", "0011000A9144214365870020A705E8329BFD06", "compressed"},
        {"7-bit UDL 161",
         "0011000A9144214365870000A7A1"
         "00",
         "161"},
        {"UCS2 UDL 141",
         "0011000A9144214365870008A78D"
         "00",
         "141"},
        {"8-bit UDL 141",
         "0011000A9144214365870004A78D"
         "00",
         "141"},
        {"UCS2 of odd length", "0011000A9144214365870008A70300E900", "UCS2"},
        {"absolute validity with month 13", "0019000A91442143658700004231508070604A05E8329BFD06", "validity"},
        {"absolute validity with a hex digit", "0019000A914421436587000042105080706AA005E8329BFD06", "validity"},
        {"user data shorter than its length", "0011000A9144214365870000A706E8329BFD06", "user data"},
        {"byte after the user data", "0011000A9144214365870000A705E8329BFD0600", "follow"},
        {"header longer than the user data", "0041000A91442143658700000C0B00032A0201D06536FB0D", "header"},
        {"header longer than the septets", "0041000A9144214365870000060500032A0201", "header"},
        {"header flag without user data", "0041000A914421436587000000", "header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString reason;
        EXPECT_EQ(decodeSubmitHex(QString::fromLatin1(c.hex), &reason).has_value(), false);
        // Finding "161" or "141" also shows that the length was read correctly before it was
        // refused.
        EXPECT_TRUE(reason.contains(QLatin1String(c.reasonPart), Qt::CaseInsensitive)) << reason.toStdString();
    }
}

// Valid PDUs used by both the truncation and the corruption test. Between them they have 7-bit,
// 8-bit and UCS2 bodies, a header, three kinds of validity, and an empty or filled service centre,
// so damage reaches different paths of the decoder.
const char* const kSubmitSamples[] = {
    "0011000A9144214365870000A705E8329BFD06",
    "003100098110325476F8001BAD0400E920AC",
    "079194710167000011000781214365F700F6AA0568656C6C6F",
    "0691566948959911E50A9156692904562000AD0CC939E8FA7693CB72739D0D",
    "0041000A91442143658700000C0500032A0201D06536FB0D",
    "0019000A91442143658700004210508070604A05E8329BFD06",
    "0009000A914421436587000001020304050607"
    "05E8329BFD06",
};

TEST(SimSmsPduSubmit, RejectsEveryTruncation)
{
    for (const char* sample : kSubmitSamples) {
        SCOPED_TRACE(sample);
        const QString hex = QString::fromLatin1(sample);
        const QByteArray pdu = bytesOf(sample);
        // The untouched sample must decode, otherwise the refusals below would prove nothing. This
        // call also shows that a null reason pointer is accepted.
        ASSERT_TRUE(decodeExact(pdu, nullptr));
        for (qsizetype cut = 0; cut < pdu.size(); ++cut) {
            SCOPED_TRACE(cut);
            QString reason;
            EXPECT_FALSE(decodeExact(pdu.left(cut), &reason));
            EXPECT_FALSE(reason.isEmpty());
        }
        // Counts characters here, not bytes, so the cuts also fall in the middle of a byte and
        // leave an odd number of digits.
        for (qsizetype cut = 0; cut < hex.size(); ++cut) {
            SCOPED_TRACE(cut);
            EXPECT_FALSE(decodeSubmitHex(QStringView(hex).left(cut)));
            // A cut message can still have a length, as only the service-centre part has to be
            // complete. With 07 in front, 16 characters are eight bytes, enough for a length of 0,
            // while 14 characters are seven bytes and give -1. The condition is that the number of
            // whole bytes is greater than the first octet.
            EXPECT_EQ(tpduLength(QStringView(hex).left(cut)) >= 0,
                      cut % 2 == 0 && cut > 0 && cut / 2 > quint8(pdu.at(0)));
        }
    }
}

TEST(SimSmsPduSubmit, SurvivesCorruptedBytes)
{
    // Every byte of each sample replaced with values that hit length fields hardest. The
    // decoder must either refuse with a reason or give a message that fits one SMS.
    const quint8 replacements[] = {0x00, 0x01, 0x07, 0x0F, 0x14, 0x40, 0x7F, 0x80, 0xA0, 0xA1, 0xF0, 0xFF};
    for (const char* sample : kSubmitSamples) {
        SCOPED_TRACE(sample);
        const QByteArray pdu = bytesOf(sample);
        for (qsizetype i = 0; i < pdu.size(); ++i) {
            for (quint8 value : replacements) {
                // Damages one byte at a time in a new copy, so each result can be traced to one
                // position and one value. A value equal to the original byte leaves the PDU valid,
                // which the loop permits.
                QByteArray bad = pdu;
                bad[i] = char(value);
                QString reason;
                const auto info = decodeExact(bad, &reason);
                if (!info) {
                    // The cast prints the value as a number; a quint8 would be streamed as a
                    // character.
                    EXPECT_FALSE(reason.isEmpty()) << i << " " << int(value);
                    continue;
                }
                // 160 septets give at most 160 characters, and 140 octets are the most an 8-bit
                // message can carry. The number may have 20 digits and a plus sign, which makes
                // 21.
                EXPECT_LE(info->text.size(), 160) << i << " " << int(value);
                EXPECT_LE(info->data.size(), 140) << i << " " << int(value);
                EXPECT_LE(info->destination.size(), 21) << i << " " << int(value);
            }
        }
    }
}

TEST(SimSmsPduSubmit, RoundTripsThroughEncoderAndDecoder)
{
    // Filled by decoding each code in turn, so the text contains the whole alphabet, including '@'
    // for code 0 and the control character for code 27.
    QString allGsm7;
    for (int code = 0; code < 128; ++code)
        allGsm7 += fromGsm7(QByteArray(1, char(code)));
    struct Case {
        Submit message;
        // Number and service centre have their own expected values because they do not always
        // return as typed: a leading "00" comes back as "+".
        QString destination;
        QString serviceCentre;
        Alphabet alphabet;
    };
    // The first text has 128 + 32 = 160 characters and fills a 7-bit message completely; the row
    // of 70 Chinese characters does the same for UCS2. The emoji lies outside the basic plane and
    // has to survive as its two UTF-16 units. "plain" would fit 7-bit coding, so it shows that a
    // request for UCS2 is kept. The last number is the longest allowed, 20 digits after the plus
    // sign.
    const Case cases[] = {
        {{.destination = QStringLiteral("004412345678"), .text = allGsm7 + QString(32, u'.')},
         QStringLiteral("+4412345678"),
         {},
         Alphabet::Gsm7},
        {{.serviceCentre = QStringLiteral("0031653131313"),
          .messageReference = 0xFF,
          .destination = QStringLiteral("*#0123456789abc"),
          .statusReportRequest = true,
          .validity = {.format = Validity::Format::Relative, .relative = 0xFF},
          .text = QStringLiteral("Line\r\nnext \x1B end"),
          .messageClass = 0},
         QStringLiteral("*#0123456789abc"),
         QStringLiteral("+31653131313"),
         Alphabet::Gsm7},
        {{.destination = QStringLiteral("+1"),
          .validity = {.format = Validity::Format::Absolute, .absolute = at(2031, 7, 1, 23, 45, 0, -210)},
          .text = QStringLiteral("caf\u00E9 \u20AC5 {x} \U0001F600"),
          .messageClass = 3},
         QStringLiteral("+1"),
         {},
         Alphabet::Ucs2},
        {{.destination = QStringLiteral("5551234"), .text = QString(70, QChar(0x4E2D)), .coding = TextCoding::Ucs2},
         QStringLiteral("5551234"),
         {},
         Alphabet::Ucs2},
        {{.destination = QStringLiteral("5551234"), .text = QStringLiteral("plain"), .coding = TextCoding::Ucs2},
         QStringLiteral("5551234"),
         {},
         Alphabet::Ucs2},
        {{.destination = QStringLiteral("+12345678901234567890"),
          .validity = {.format = Validity::Format::Enhanced, .enhanced = bytesOf("4100000000FF00")},
          .text = QString()},
         QStringLiteral("+12345678901234567890"),
         {},
         Alphabet::Gsm7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.text.toStdString());
        QString reason;
        const auto pdu = encodeSubmit(c.message, &reason);
        ASSERT_TRUE(pdu) << reason.toStdString();
        // The encoder's own output goes straight into the decoder, so an error made in the same
        // way on both sides would go unnoticed here. The tests against fixed hex above cover that
        // case.
        const auto info = decodeSubmitHex(*pdu, &reason);
        ASSERT_TRUE(info) << reason.toStdString();
        EXPECT_EQ(info->serviceCentre, c.serviceCentre);
        EXPECT_EQ(info->messageReference, c.message.messageReference);
        EXPECT_EQ(info->destination, c.destination);
        EXPECT_EQ(info->statusReportRequest, c.message.statusReportRequest);
        EXPECT_EQ(info->alphabet, c.alphabet);
        EXPECT_EQ(info->messageClass, c.message.messageClass);
        EXPECT_EQ(info->validity.format, c.message.validity.format);
        // The relative, absolute and enhanced values are compared whatever the format is. The
        // decoder therefore has to leave the ones the PDU does not contain at the same defaults as
        // an unset Validity.
        EXPECT_EQ(info->validity.relative, c.message.validity.relative);
        EXPECT_EQ(info->validity.absolute, c.message.validity.absolute);
        EXPECT_EQ(info->validity.enhanced, c.message.validity.enhanced);
        EXPECT_EQ(info->text, c.message.text);
        // The encoder sets no header flag, so the decoder must not take the start of the text for
        // a header.
        EXPECT_TRUE(info->userDataHeader.isEmpty());
    }
}

} // namespace
