#include "link/ZingFrames.h"

#include <gtest/gtest.h>

namespace {

using namespace ZingFrames;

QByteArray Header(quint32 code)
{
    QByteArray bytes(8, '\x55'); // the four bytes after the code are not read
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>(code >> (8 * (3 - i)));
    return bytes;
}

TEST(ZingFramesTest, CommandFrameIsTheNumberBigEndianWithAZeroUpperHalf)
{
    struct Case {
        int command;
        QByteArray frame;
    };
    const Case cases[] = {
        {4, QByteArray("\0\0\0\x04", 4)},
        {13, QByteArray("\0\0\0\x0D", 4)},
        {50, QByteArray("\0\0\0\x32", 4)},
        {0x1234, QByteArray("\0\0\x12\x34", 4)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandFrame(c.command), c.frame) << c.command;
}

TEST(ZingFramesTest, ReplyCodeAndPayloadText)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        bool hasCode;
        quint32 code;
        QByteArray text;
    };
    const QByteArray longText(5000, '7');
    const Case cases[] = {
        {"empty", {}, false, 0, {}},
        {"three bytes", QByteArray("\0\0\x10", 3), false, 0, {}},
        {"code only", QByteArray("\0\0\x10\x32", 4), true, kReplyCheckDisk, {}},
        {"code and part of the unused bytes", QByteArray("\0\0\x10\x04\0\0", 6), true, kReplyVersion, {}},
        {"check-disk reply", Header(kReplyCheckDisk), true, 4146, {}},
        {"version text ended by 0", Header(kReplyVersion) + QByteArray("V2.10.4 2024/05/17\0junk", 23), true, 4100,
         "V2.10.4 2024/05/17"},
        {"version text ended by the frame", Header(kReplyVersion) + "V2.10.4", true, 4100, "V2.10.4"},
        {"payload starting with 0", Header(kReplyVersion) + QByteArray("\0V2", 3), true, 4100, {}},
        {"little-endian code is another code", QByteArray("\x04\x10\0\0", 4), true, 0x04100000, {}},
        {"highest code", QByteArray("\xFF\xFF\xFF\xFF", 4), true, 0xFFFFFFFF, {}},
        {"over-long text is capped", Header(kReplyVersion) + longText, true, 4100, longText.left(kMaxVersionText)},
    };
    for (const Case& c : cases) {
        const ZingReply reply = ParseZingReply(c.bytes);
        EXPECT_EQ(reply.hasCode, c.hasCode) << c.name;
        EXPECT_EQ(reply.code, c.code) << c.name;
        EXPECT_EQ(reply.payloadText, c.text) << c.name;
    }
}

TEST(ZingFramesTest, VersionDigitsOfThePartBeforeTheFirstSpace)
{
    struct Case {
        QString text;
        QString digits;
    };
    const Case cases[] = {
        {QStringLiteral("V2.10.4 2024/05/17"), QStringLiteral("2.10.4")},
        {QStringLiteral("V2.10.4"), QStringLiteral("2.10.4")}, // no space: the whole text
        {QStringLiteral("v1.2a-3.4 build 7.7"), QStringLiteral("1.23.4")},
        {QStringLiteral("Ver 1.2"), QString()},
        {QStringLiteral(" V2.1"), QString()},
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtractVersionDigits(c.text), c.digits) << c.text.toStdString();
}

TEST(ZingFramesTest, CmVersionAndItsFileNameTag)
{
    struct Case {
        QString text;
        bool bootrom;
        QString cmVersion;
        QString tag;
    };
    const Case cases[] = {
        {QStringLiteral("V2.10.4 2024/05/17"), false, QStringLiteral("2.10.4"), QStringLiteral("2_10_4")},
        {QStringLiteral("BOOTROM Ver1.02 2023/11/02"), true, QStringLiteral("BOOTROM MODE"),
         QStringLiteral("BOOTROM MODE")},
        {QStringLiteral("V0.9 BOOTROM"), true, QStringLiteral("BOOTROM MODE"), QStringLiteral("BOOTROM MODE")},
        {QStringLiteral("bootrom 1.0"), false, QString(), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsBootromText(c.text), c.bootrom) << c.text.toStdString();
        EXPECT_EQ(CmVersionOf(c.text), c.cmVersion) << c.text.toStdString();
        EXPECT_EQ(VersionTag(CmVersionOf(c.text)), c.tag) << c.text.toStdString();
    }
}

} // namespace
