#include "oiu/OiuImageFile.h"
#include "oiu/OiuTelnetDialogue.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// ---- the OIU's image file -------------------------------------------------

struct ImageNameCase {
    const char* contents;
    const char* name;
};

class OiuImageNameTest : public ::testing::TestWithParam<ImageNameCase> {};

TEST_P(OiuImageNameTest, LastLineWithLineFeedsAsSpacesTrimmed)
{
    EXPECT_EQ(OiuImageNameFromFile(QByteArray(GetParam().contents)), QString::fromLatin1(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(
    Contents, OiuImageNameTest,
    ::testing::Values(ImageNameCase{"RE500_OIU_app-01.02.tar.gz", "RE500_OIU_app-01.02.tar.gz"},
                      ImageNameCase{"RE500_OIU_app-01.02.tar.gz\r\n", "RE500_OIU_app-01.02.tar.gz"},
                      ImageNameCase{"old.tar.gz\r\nnew.tar.gz\r\n", "new.tar.gz"},
                      ImageNameCase{"old.tar.gz\rnew.tar.gz", "new.tar.gz"},
                      ImageNameCase{"a\nb.tar.gz\n", "a b.tar.gz"}, ImageNameCase{"  RE500.tar.gz \t", "RE500.tar.gz"},
                      ImageNameCase{"name\r\n\r\n", ""}, ImageNameCase{"", ""}));

TEST(OiuImageName, OnlyPlainFileNamesAreUsable)
{
    for (const char* name : {"RE500_OIU_app-01.02.tar.gz", "RE500_OIU_app.tar.gz", "a b.tar.gz"})
        EXPECT_TRUE(IsUsableOiuImageName(QString::fromLatin1(name))) << name;
    for (const char* name : {"", "..", "../etc/passwd", "/etc/passwd", "sub/x.tar.gz", "..\\x.tar.gz", "a..b.tar.gz",
                             "x\x01.tar.gz", "x\t.tar.gz"})
        EXPECT_FALSE(IsUsableOiuImageName(QString::fromLatin1(name))) << name;
}

TEST(OiuImageName, VersionIsInTheNameExceptForTheFactoryPackage)
{
    EXPECT_EQ(OiuVersionOfImageName(QStringLiteral("RE500_OIU_app-01.02.tar.gz")), QStringLiteral("01.02"));
    EXPECT_EQ(OiuVersionOfImageName(QStringLiteral("RE500_OIU_app.tar.gz")), QStringLiteral("Unknown"));
}

// ---- the remote-login dialogue --------------------------------------------

const QByteArray kIac(1, char(255));
QByteArray option(int verb, int opt)
{
    return kIac + char(verb) + char(opt);
}
const QByteArray kDoFirst = option(253, 32) + option(253, 24) + option(253, 35) + option(253, 39);
const QByteArray kDoSecond = option(251, 1) + option(253, 31) + option(253, 33);

QByteArray firstRefusals()
{
    return QByteArray::fromHex("fffc20fffc18fffc23fffc27");
}
QByteArray secondRefusals()
{
    return QByteArray::fromHex("fffc01fffc1ffffc21");
}

struct Arrival {
    QByteArray received;
    QByteArray sent;
    bool finished = false;
};

void play(const std::vector<Arrival>& arrivals)
{
    COiuTelnetDialogue dialogue("oper", "pw");
    for (size_t i = 0; i < arrivals.size(); ++i) {
        const COiuTelnetDialogue::Action action = dialogue.OnDataArrival(arrivals[i].received);
        EXPECT_EQ(action.send, arrivals[i].sent) << "arrival " << i;
        EXPECT_EQ(action.finished, arrivals[i].finished) << "arrival " << i;
    }
}

TEST(OiuTelnetDialogue, RefusalBytesAreTheOnesTheOiuExpects)
{
    EXPECT_EQ(COiuTelnetDialogue::FirstRefusals(), firstRefusals());
    EXPECT_EQ(COiuTelnetDialogue::SecondRefusals(), secondRefusals());
}

TEST(OiuTelnetDialogue, OneRowPerArrivalWhateverArrives)
{
    const QByteArray noise = "x";
    play({{noise, firstRefusals()},
          {noise, secondRefusals()},
          {noise, {}},
          {noise, "oper\r\n"},
          {noise, {}},
          {noise, "pw\r\n"},
          {noise, {}},
          {noise, "reboot\r\n"},
          {noise, {}, true},
          {noise, {}},
          {noise, {}}});
}

TEST(OiuTelnetDialogue, PromptsInTheirOwnArrivalsKeepTheRows)
{
    play({{kDoFirst, firstRefusals()},
          {kDoSecond, secondRefusals()},
          {"\r\nMERA-L1 OIU\r\n", {}},
          {"login: ", "oper\r\n"},
          {"oper\r\n", {}},
          {"Password: ", "pw\r\n"},
          {"\r\n", {}},
          {"# ", "reboot\r\n"},
          {"reboot\r\n", {}, true}});
}

TEST(OiuTelnetDialogue, MergedPromptsDoNotWaitForAnotherArrival)
{
    play({{kDoFirst, firstRefusals()},
          {kDoSecond + "\r\nMERA-L1 OIU\r\nlogin: ", secondRefusals() + "oper\r\n"},
          {"oper\r\nPassword: ", "pw\r\n"},
          {"\r\n# ", "reboot\r\n"},
          {"The system is going down NOW!\r\n", {}, true}});
}

TEST(OiuTelnetDialogue, OptionBytesAreNoPrompt)
{
    // DO X display location is 255 253 35, and 35 is '#'.
    play({{"a", firstRefusals()},
          {"b", secondRefusals()},
          {"c", {}},
          {"d", "oper\r\n"},
          {"e", {}},
          {"f", "pw\r\n"},
          {option(253, 35), {}},
          {"g", "reboot\r\n"}});
}

TEST(OiuTelnetDialogue, TelnetCommandsAreLeftOutOfTheText)
{
    const QByteArray subnegotiation = kIac + char(250) + char(24) + char(1) + kIac + char(240);
    EXPECT_EQ(COiuTelnetDialogue::WithoutTelnetCommands(kDoFirst + "log" + subnegotiation + "in: " + kIac + kIac +
                                                        kIac + char(241)),
              QByteArray("login: ") + char(255));
}

} // namespace
