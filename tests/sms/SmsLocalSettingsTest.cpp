#include "sms/SmsLocalSettings.h"
#include "core/EventLog.h"
#include "support/TestDirs.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct SignatureCase {
    const char* name;
    QByteArray line;
    bool on;
    bool gsm7;
    QString text;
    int length;
};

TEST(SmsLocalSettingsTest, SignatureLinesAreReadAsWritten)
{
    const QString seventyOne(71, QLatin1Char('x'));
    QByteArray ucs2Long = "2,";
    for (int i = 0; i < 71; ++i)
        ucs2Long += "0078";
    const SignatureCase cases[] = {
        {"7-bit on", "1,48656C6C6F", true, true, QStringLiteral("Hello"), 5},
        {"7-bit off, empty", "0,", false, true, QString(), 0},
        {"UCS2 on", "3,00480069004E", true, false, QStringLiteral("HiN"), 3},
        {"UCS2 beyond 70 read as 70", ucs2Long, false, false, QString(70, QLatin1Char('x')), 70},
        {"7-bit line feed shown as CR LF", "1,410A42", true, true, QStringLiteral("A\r\nB"), 3},
        {"line end ignored", "1,41\r\n", true, true, QStringLiteral("A"), 1},
        {"no comma", "1;4142", false, true, QString(), 0},
        {"unknown mode", "7,41", false, true, QString(), 0},
        {"odd hex", "1,414", false, true, QString(), 0},
        {"not hex", "1,4G", false, true, QString(), 0},
        {"empty file", "", false, true, QString(), 0},
    };
    for (const SignatureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SmsLocalSettings s = SmsLocalSettings::Parse(c.line);
        EXPECT_EQ(s.signatureOn, c.on);
        EXPECT_EQ(s.gsm7, c.gsm7);
        EXPECT_EQ(s.text, c.text);
        EXPECT_EQ(s.length, c.length);
    }
}

TEST(SmsLocalSettingsTest, SignatureFileIsOneLineWithoutLineEnd)
{
    EXPECT_EQ(SmsLocalSettings::Format(true, true, QStringLiteral("Hello")), QByteArray("1,48656C6C6F"));
    EXPECT_EQ(SmsLocalSettings::Format(true, false, QString()), QByteArray("0,"));
    EXPECT_EQ(SmsLocalSettings::Format(false, true, QStringLiteral("\u00e9A")), QByteArray("3,00E90041"));
    EXPECT_EQ(SmsLocalSettings::Format(false, false, QStringLiteral("A")), QByteArray("2,0041"));
    // 7-bit: "@" is code 0, CR is dropped.
    EXPECT_EQ(SmsLocalSettings::Format(true, true, QStringLiteral("@\r\n")), QByteArray("1,000A"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QLatin1String(SmsLocalSettings::kFileName));
    EXPECT_FALSE(SmsLocalSettings::Load(path).signatureOn); // missing: defaults
    ASSERT_TRUE(SmsLocalSettings::Save(path, false, true, QStringLiteral("Grüße")));
    const SmsLocalSettings back = SmsLocalSettings::Load(path);
    EXPECT_EQ(back.text, QStringLiteral("Grüße"));
    EXPECT_TRUE(back.signatureOn);
    EXPECT_FALSE(back.gsm7);
}

TEST(SmsComposeTest, CounterTakesTheSignatureOffAndCutsTheText)
{
    SmsLocalSettings settings = SmsLocalSettings::Parse("1,41424344454647484950"); // 10 codes, on
    EXPECT_EQ(SmsCompose::MaxCount(settings), 150);
    settings.signatureOn = false;
    EXPECT_EQ(SmsCompose::MaxCount(settings), 160);
    settings.gsm7 = false;
    EXPECT_EQ(SmsCompose::MaxCount(settings), 70);

    const SmsCompose::Counted cut = SmsCompose::Count(QString(151, QLatin1Char('a')), 150);
    EXPECT_TRUE(cut.cut);
    EXPECT_EQ(cut.count, 150);
    EXPECT_EQ(cut.text.size(), 150);
    // CRs do not count and are kept.
    const SmsCompose::Counted lines = SmsCompose::Count(QStringLiteral("ab\r\ncd\r\n"), 6);
    EXPECT_FALSE(lines.cut);
    EXPECT_EQ(lines.count, 6);
    EXPECT_EQ(lines.crCount, 2);
    // The line feed counts, the CR does not.
    const SmsCompose::Counted atLimit = SmsCompose::Count(QStringLiteral("ab\r\ncd"), 5);
    EXPECT_FALSE(atLimit.cut);
    EXPECT_EQ(atLimit.count, 5);
    EXPECT_EQ(SmsCompose::Count(QStringLiteral("ab\r\ncde"), 5).text, QStringLiteral("ab\r\ncd"));
}

TEST(SmsComposeTest, NumbersAreDigitsWithAnOptionalPlus)
{
    for (const char* good : {"", "+", "+4412345", "0012", "123"})
        EXPECT_TRUE(SmsCompose::IsNumber(QLatin1String(good))) << good;
    for (const char* bad : {"12+3", "++1", "12 3", "abc", "1-2", "\xd9\xa1"})
        EXPECT_FALSE(SmsCompose::IsNumber(QString::fromUtf8(bad))) << bad;
}

TEST(SmsComposeTest, TextIsCutToWhatOneMessageHoldsAndTheCutIsLogged)
{
    CTestProgramDir dir;
    QFile(dir.filePath(QStringLiteral("LOGENABLE"))).open(QIODevice::WriteOnly);
    CEventLog log(dir.path());
    log.EnableIfMarked();
    auto logText = [&] {
        QFile file(log.currentFileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    SmsLocalSettings gsm;
    const SmsCompose::Composed long7 = SmsCompose::Compose(QString(161, QLatin1Char('a')), gsm, false, &log);
    EXPECT_EQ(long7.length, 160);
    EXPECT_EQ(long7.codes.size(), 160);
    EXPECT_TRUE(logText().contains("SMS overlength(GSM)"));

    SmsLocalSettings ucs2;
    ucs2.gsm7 = false;
    ucs2.signatureOn = true;
    ucs2.text = QStringLiteral(" -Ship");
    ucs2.length = 6;
    const SmsCompose::Composed lines = SmsCompose::Compose(QStringLiteral("a\r\nb"), ucs2, true, &log);
    EXPECT_TRUE(lines.ucs2);
    EXPECT_EQ(lines.ucs2Text, QStringLiteral("a\nb -Ship")); // no CR goes out
    EXPECT_EQ(SmsCompose::Compose(QStringLiteral("a"), ucs2, false, &log).ucs2Text, QStringLiteral("a"));
    EXPECT_EQ(SmsCompose::Compose(QString(71, QLatin1Char('x')), ucs2, false, &log).length, 70);
    EXPECT_TRUE(logText().contains("SMS overlength(UCS2)"));
}
} // namespace
