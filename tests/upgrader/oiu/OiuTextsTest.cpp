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

TEST(OiuTelnetDialogue, PromptSplitAcrossReadsIsFound)
{
    // The login prompt's first half rides in with the options: the rest of
    // it is the last thing the OIU sends before it waits for the user name.
    play({{kDoFirst, firstRefusals()},
          {kDoSecond + "\r\nMERA-L1 OIU\r\nlog", secondRefusals()},
          {"in: ", "oper\r\n"},
          {"oper\r\nPass", {}},
          {"word: ", "pw\r\n"},
          {"\r\n", {}},
          {"# ", "reboot\r\n"},
          {"reboot\r\n", {}, true}});
    // The password prompt cut twice after the echo of the user name: the
    // password waits for the whole prompt.
    play({{kDoFirst, firstRefusals()},
          {kDoSecond, secondRefusals()},
          {"\r\nMERA-L1 OIU\r\nlogin: ", "oper\r\n"},
          {"oper\r\nPa", {}},
          {"ssword", {}},
          {": ", "pw\r\n"},
          {"\r\n# ", "reboot\r\n"},
          {"reboot\r\n", {}, true}});
}

TEST(OiuTelnetDialogue, TelnetCommandCutByTheReadIsNoPrompt)
{
    // DO X display location (255 253 35) cut after 253: the 35 ('#') that
    // follows is the rest of the command, not the shell's prompt.
    play({{"a", firstRefusals()},
          {"b", secondRefusals()},
          {"login: ", "oper\r\n"},
          {"oper\r\nPassword: " + kIac + char(253), "pw\r\n"},
          {"#", {}},
          {"\r\n# ", "reboot\r\n"}});
}

TEST(OiuTelnetDialogue, LoginAskedAgainAfterThePasswordIsARefusal)
{
    COiuTelnetDialogue dialogue("oper", "pw");
    for (const QByteArray& arrival : {QByteArray("a"), QByteArray("b"), QByteArray("login: ")})
        dialogue.OnDataArrival(arrival);
    EXPECT_EQ(dialogue.OnDataArrival("oper\r\nPassword: ").send, QByteArray("pw\r\n"));
    // The refusal cut in two: the first part is no shell prompt either.
    COiuTelnetDialogue::Action action = dialogue.OnDataArrival("\r\nLogin incorrect\r\n");
    EXPECT_TRUE(action.send.isEmpty());
    EXPECT_FALSE(action.loginRefused);
    action = dialogue.OnDataArrival("login: ");
    EXPECT_TRUE(action.loginRefused);
    EXPECT_TRUE(action.send.isEmpty());
    EXPECT_FALSE(action.finished);
    // Nothing more goes out, whatever comes.
    EXPECT_TRUE(dialogue.OnDataArrival("# ").send.isEmpty());
    EXPECT_FALSE(dialogue.OnDataArrival("# ").finished);
}

TEST(OiuTelnetDialogue, LastLoginLineIsNoRefusal)
{
    play({{kDoFirst, firstRefusals()},
          {kDoSecond, secondRefusals()},
          {"login: ", "oper\r\n"},
          {"oper\r\nPassword: ", "pw\r\n"},
          {"\r\nLast login: Sun Jan  3 10:00:00 on pts/0\r\n", {}},
          {"# ", "reboot\r\n"},
          {"reboot\r\n", {}, true}});
    EXPECT_TRUE(OiuLoginAskedFor("\r\nLogin incorrect\r\nmera-l1 Login: "));
    EXPECT_FALSE(OiuLoginAskedFor("Last login: Sun Jan  3\r\n# "));
}

// The text read is the same however the OIU's output is cut into reads.
TEST(OiuLoginText, AnyCutReadsTheSameText)
{
    const QByteArray subnegotiation = kIac + char(250) + char(24) + char(1) + "xterm" + kIac + char(240);
    const QByteArray session = kDoFirst + "\r\nMERA-L1 " + subnegotiation + "OIU\r\nlog" + option(253, 35) +
                               "in: " + kIac + kIac + kIac + char(241) + "Password: " + option(251, 1) + "# ";
    const QByteArray whole = ReadOiuLoginText({}, session).text;
    EXPECT_EQ(whole, QByteArray("\r\nMERA-L1 OIU\r\nlogin: ") + char(255) + "Password: # ");
    for (qsizetype first = 0; first <= session.size(); ++first) {
        for (qsizetype second = first; second <= session.size(); ++second) {
            OiuLoginText read = ReadOiuLoginText({}, QByteArrayView(session).first(first));
            read = ReadOiuLoginText(read, QByteArrayView(session).sliced(first, second - first));
            read = ReadOiuLoginText(read, QByteArrayView(session).sliced(second));
            EXPECT_EQ(read.text, whole) << "cut at " << first << " and " << second;
            EXPECT_TRUE(read.pending.isEmpty());
        }
    }
}

TEST(OiuLoginText, KeepsTheLatestTextAndDropsAnEndlessSubnegotiation)
{
    const QByteArray banner = QByteArray("=").repeated(kOiuLoginTextKept * 3) + "login: ";
    EXPECT_EQ(ReadOiuLoginText({}, banner).text, banner.right(kOiuLoginTextKept));
    OiuLoginText read = ReadOiuLoginText({}, kIac + char(250) + QByteArray("x").repeated(kOiuLoginTextKept * 3));
    EXPECT_LE(read.pending.size(), kOiuLoginTextKept);
    EXPECT_TRUE(read.text.isEmpty());
}

TEST(OiuLoginText, PromptsAsTheDialogueAwaitsThem)
{
    struct Case {
        OiuPrompt prompt;
        const char* text;
        bool arrived;
        bool onItsWay;
    };
    const Case cases[] = {
        {OiuPrompt::Login, "MERA-L1 OIU\r\nlogin: ", true, false},
        {OiuPrompt::Login, "mera-l1 Login:", true, false},
        {OiuPrompt::Login, "MERA-L1 OIU\r\nlog", false, true},
        {OiuPrompt::Login, "MERA-L1 OIU\r\nLOGIN", false, true},
        {OiuPrompt::Login, "MERA-L1 OIU\r\nlo", false, false}, // too short to tell
        {OiuPrompt::Login, "help", false, false},
        {OiuPrompt::Password, "oper\r\nPassword: ", true, false},
        {OiuPrompt::Password, "oper\r\nPassw", false, true},
        {OiuPrompt::Password, "oper\r\n", false, false},
        {OiuPrompt::Shell, "\r\n# ", true, false},
        {OiuPrompt::Shell, "\r\n~ $\r\n", true, false},
        {OiuPrompt::Shell, "# ls\r\nfile\r\n", false, false},
        {OiuPrompt::Shell, "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(OiuPromptArrived(c.prompt, c.text), c.arrived);
        EXPECT_EQ(OiuPromptOnItsWay(c.prompt, c.text), c.onItsWay);
    }
}

} // namespace
