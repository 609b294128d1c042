/*
 * Checks how a settings file is written from the terminal's stores, read back into commands, and
 * summed up at the end of an import. The section texts and FilledData describe the same settings
 * from both sides, so the writer must turn the data into the texts and the reader the texts into
 * commands. CRecordingTarget takes the terminal's place and keeps each command as a line of text.
 * The reader also gets the stores: the model there decides which files it accepts, and filter
 * flags go straight into them. A changed section format therefore touches its text, FilledData and
 * the expected commands.
 */
#include "transfer/SettingsFile.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "transfer/ImportTexts.h"
#include "transfer/SettingsFileReader.h"
#include "util/TextFile.h"

#include <gtest/gtest.h>

namespace {

// For addresses held as four octets, with the leftmost number at index 0.
QString Dotted(const CIbStore::Ipv4Octets& o)
{
    return QStringLiteral("%1.%2.%3.%4").arg(o[0]).arg(o[1]).arg(o[2]).arg(o[3]);
}

// For the filters, which hold an address in one 32-bit word with the leftmost number in the
// highest byte: 0x0A000001 prints 10.0.0.1. The first shift needs no mask because the value is
// unsigned.
QString Dotted(quint32 a)
{
    return QStringLiteral("%1.%2.%3.%4").arg(a >> 24).arg((a >> 16) & 0xFF).arg((a >> 8) & 0xFF).arg(a & 0xFF);
}

// Every command the reader sends, as "Name arg,arg,...".
class CRecordingTarget final : public ISettingsImportTarget {
  public:
    // In the order of sending, which the tests compare along with the content.
    QStringList calls;
    // The last filter series received, with index 0 unused. It keeps what the text line leaves
    // out, such as the priority of a filter that is not present.
    std::array<PacketFilter, CCmStore::kPacketFilters + 1> series{};

    void SetSetup(int year, int month, int day, int offset, bool led) override
    {
        add("SetSetup", {n(year), n(month), n(day), n(offset), n(led)});
    }
    void SetTracking(int tracking) override { add("SetTracking", {n(tracking)}); }
    // Each group formats itself as five numbers: type, secret code, volume, call request and call
    // reception. The line thus carries fifteen. The file has no type for the handset, which shows
    // as 0.
    void SetPortControl(const CPortOptionGroup& h, const CPortOptionGroup& t1, const CPortOptionGroup& t2) override
    {
        add("SetPortControl", {h.Format(), t1.Format(), t2.Format()});
    }
    void SetHandset(int backlight, int dimmer, int voiceVolume, int ringVolume, int ringType, bool click) override
    {
        add("SetHandset", {n(backlight), n(dimmer), n(voiceVolume), n(ringVolume), n(ringType), n(click)});
    }
    void SetEthernet(int a, int b, int c, int d, int prefix, bool dhcp, int base, int count) override
    {
        add("SetEthernet", {n(a), n(b), n(c), n(d), n(prefix), n(dhcp), n(base), n(count)});
    }
    // An empty number leaves an empty place between two commas, as in 1234,5678,,99.
    void SetIsdnMsn(const QString& v, const QString& a, const QString& u, const QString& r) override
    {
        add("SetIsdnMsn", {v, a, u, r});
    }
    void ClearUsers() override { add("ClearUsers", {}); }
    void SetUser(int number, const QString& name, const QString& code, int std, int str, bool multi) override
    {
        add("SetUser", {n(number), name, code, n(std), n(str), n(multi)});
    }
    void SetAutoDisconnect(const std::array<int, 5>& m, int mode, int minutes) override
    {
        add("SetAutoDisconnect", {n(m[0]), n(m[1]), n(m[2]), n(m[3]), n(m[4]), n(mode), n(minutes)});
    }
    // Five numbers for each of the four ports come first, then the minutes of each port.
    void SetOptionTel(const std::array<CPortOptionGroup, 4>& ports, const std::array<int, 4>& minutes) override
    {
        add("SetOptionTel", {ports[0].Format(), ports[1].Format(), ports[2].Format(), ports[3].Format(), n(minutes[0]),
                             n(minutes[1]), n(minutes[2]), n(minutes[3])});
    }
    void SetOptionBuzzer(const std::array<quint8, 4>& r) override
    {
        add("SetOptionBuzzer", {n(r[0]), n(r[1]), n(r[2]), n(r[3])});
    }
    void SetOptionButton(int t1, const QString& n1, int t2, const QString& n2) override
    {
        add("SetOptionButton", {n(t1), n1, n(t2), n2});
    }
    void SetOptionGps(int output) override { add("SetOptionGps", {n(output)}); }
    void SetOptionDiagnostic(int output) override { add("SetOptionDiagnostic", {n(output)}); }
    void SetOptionIp(int a, int b, int c, int d, int prefix) override
    {
        add("SetOptionIp", {n(a), n(b), n(c), n(d), n(prefix)});
    }
    void SetProfile(int profile, const CIbStore::Profile& p) override
    {
        add("SetProfile",
            {n(profile), p.name, n(p.apnType), p.apn, p.userName, p.password, n(p.staticAddress), Dotted(p.address)});
    }
    void SetAca(int entry, bool enabled, const Ipv4Octets& base, int count, int service, int profile) override
    {
        add("SetAca", {n(entry), n(enabled), Dotted(base), n(count), n(service), n(profile)});
    }
    // A missing second address is written as a dash, which keeps it apart from 0.0.0.0.
    void SetAla(int entry, int profile, const Ipv4Octets& first, const std::optional<Ipv4Octets>& second,
                bool withCodes, int std, int str) override
    {
        add("SetAla", {n(entry), n(profile), Dotted(first), second ? Dotted(*second) : QStringLiteral("-"),
                       n(withCodes), n(std), n(str)});
    }
    void DisableAla(int entry) override { add("DisableAla", {n(entry)}); }
    // Lists the present filters only: "number:priority,direction,action,
    // destination,source,protocol,ports,ports".
    void WriteFilterSeries(const std::array<PacketFilter, CCmStore::kPacketFilters + 1>& filters) override
    {
        series = filters;
        QStringList present;
        for (int i = 1; i <= CCmStore::kPacketFilters; ++i) {
            const PacketFilter& f = filters[i];
            // Each arg fills the lowest placeholder still open, so the order of the calls is the
            // order in the text.
            if (f.present)
                present << QStringLiteral("%1:%2,%3,%4,%5,%6,%7,%8-%9,%10-%11")
                               .arg(i)
                               .arg(f.priority)
                               .arg(f.action)
                               .arg(f.stored ? QStringLiteral("ignore") : QStringLiteral("pass"))
                               .arg(Dotted(f.address1), Dotted(f.address2))
                               .arg(f.protocol)
                               .arg(f.port1Low)
                               .arg(f.port1High)
                               .arg(f.port2Low)
                               .arg(f.port2High);
        }
        // Passes one argument even when no filter is present. The line then ends in a blank, and
        // the expected "WriteFilterSeries " of an empty series depends on that.
        add("WriteFilterSeries", {present.join(u';')});
    }

  private:
    // Flags and bytes convert to int on the way in, so true is recorded as 1.
    static QString n(int v) { return QString::number(v); }
    // Without arguments the name stands alone, with no blank behind it. Commas join the arguments
    // without escaping, so a comma inside a text would look like one more argument.
    void add(const char* name, const QStringList& args)
    {
        calls << (args.isEmpty() ? QString::fromLatin1(name) : QString::fromLatin1(name) + u' ' + args.join(u','));
    }
};

// Copies that outlive the reader and the target of one ReadFile call. ReadFile fills the members
// by position, so their order here has to match its return statement.
struct ReadOutcome {
    QStringList progress;
    QStringList results;
    QStringList calls;
    bool committed = false;
    bool reboot = false;
};

// What the terminal reported, as a settings file is written from it.
struct TerminalStores {
    CCmStore cm;
    CIbStore ib;
};

// Gives no value for a selection outside the known range. The bytes have plain line feeds; tests
// that want CR LF add it with TextFile::WithCrLf.
std::optional<QByteArray> WriteStores(const TerminalStores& stores, int selection)
{
    return SettingsFile::Write(stores.cm, stores.ib, selection);
}

// For tests that prepare the stores or look into them afterwards. The reader sets the filters' any
// flags in cmStore while it reads, so that store can change even when no command is sent.
ReadOutcome ReadFile(const QByteArray& file, CCmStore& cmStore, CIbStore& ibStore)
{
    CRecordingTarget target;
    CSettingsFileReader reader(target, cmStore, ibStore);
    reader.Read(file);
    return {reader.progress(), reader.results(), target.calls, reader.committed(), reader.systemRebootNeeded()};
}

// Starts from new stores with just the model set. That has to happen before reading, because the
// version line is checked against the model.
ReadOutcome ReadFile(const QByteArray& file, int model = ModelMeraS1)
{
    CCmStore cmStore;
    CIbStore ibStore;
    cmStore.model = model;
    return ReadFile(file, cmStore, ibStore);
}

// The first digit behind the V tells the models apart, 0 for the S1 and 1 for the L1. A reader
// test has to put the block that fits its model in front, or the file is refused at the version
// line.
const QByteArray kS1 = "[DATA VER]\nALL=V01.00\n";
const QByteArray kL1 = "[DATA VER]\nALL=V11.00\n";

// df counts quarter hours, so -36 is nine hours west. tracking is 0 for automatic and otherwise
// the interface plus 1, so the 3 here stands for interface 2.
const QByteArray kSetup = "[SETUP]\nyear=2012\nmon=5\nday=17\ndf=-36\nled=1\ntracking=3\n[END]\n";
const QByteArray kPortControl = "[PORT CONTROL]\nhandset scode=1\nhandset volume=0\nhandset call request=1\n"
                                "handset call reception=3\nTEL1 type=2\nTEL1 scode=0\nTEL1 volume=1\n"
                                "TEL1 call request=0\nTEL1 call reception=4\nTEL2 type=1\nTEL2 scode=1\n"
                                "TEL2 volume=1\nTEL2 call request=1\nTEL2 call reception=2\n[END]\n";
// A number that is not set still has its line, with nothing behind the equals sign. The netmask is
// a prefix length here, while OPTION spells it out in four numbers.
const QByteArray kPort = "[PORT]\nvmsn=1234\namsn=5678\numsn=\nrmsn=99\nbacklight=2\ndimmer=3\nringvol=1\n"
                         "voicevol=2\nringtype=5\nclick=1\ncmip1=192\ncmip2=168\ncmip3=128\ncmip4=100\nmaskpfx=24\n"
                         "dhcp=1\ndhcpbase=10\ndhcpcnt=20\n[END]\n";
// A User line opens a slot, and the keys after it belong to that slot until the next User line.
// Empty slots are not written.
const QByteArray kUsers = "[USER REGISTRATION]\nUser=1\nname=ADMIN\nscode=1111\nstdprf=6\nstrprf=1\nmulti=1\n"
                          "User=7\nname=Bob\nscode=4321\nstdprf=2\nstrprf=0\nmulti=0\n[END]\n";
const QByteArray kAutoDisconnect = "[AUTO DISCONNECT]\nHandset=10\nTEL1=20\nTEL2=30\nISDN=40\nStreaming=50\n"
                                   "StandardType=2\nStandard=60\n[END]\n";
// Keys that depend on a choice are left out when it is not made: the APN goes with selection 2,
// the rates go with streaming service, and a disabled entry is a single line. Profile3 has
// selection 1 and so no APN here, although FilledData gives it one.
const QByteArray kNetwork =
    "[NETWORK]\n"
    "Profile1=INTERNET\nProfile1 APN sel=2\nProfile1 APN=bgan.inmarsat.com\nProfile1 User=user\n"
    "Profile1 Pass=secret\nProfile1 Global IP1=10\nProfile1 Global IP2=1\nProfile1 Global IP3=2\n"
    "Profile1 Global IP4=3\n"
    "Profile2=PROF2\nProfile2 APN sel=0\n"
    "Profile3=P3\nProfile3 APN sel=1\nProfile3 User=u3\n"
    "Profile4=\nProfile4 APN sel=0\n"
    "Profile5=P5\nProfile5 APN sel=0\n"
    "PDA1=enable\nPDA1 IP1=192\nPDA1 IP2=168\nPDA1 IP3=128\nPDA1 IP4=50\nPDA1 Count=4\nPDA1 Service=1\n"
    "PDA1 Profile=2\n"
    "PDA2=disable\nPDA3=disable\nPDA4=disable\nPDA5=disable\nPDA6=disable\n"
    "Filter01=enable\nFilter01 Act=1\nFilter01 Pri=1\nFilter01 Dir=1\nFilter01 PNo=6\nFilter01 Lo=80\n"
    "Filter01 Hi=80\nFilter01 Los=1024\nFilter01 His=65535\nFilter01 PAll=0\nFilter01 PAlls=0\n"
    "Filter01 DipAll=0\nFilter01 Dip1=10\nFilter01 Dip2=0\nFilter01 Dip3=0\nFilter01 Dip4=1\n"
    "Filter01 SipAll=1\nFilter01 Sip1=0\nFilter01 Sip2=0\nFilter01 Sip3=0\nFilter01 Sip4=0\n"
    "Filter02=disable\n"
    "Filter03=enable\nFilter03 Act=0\nFilter03 Pri=7\nFilter03 Dir=0\nFilter03 PNo=-1\nFilter03 Lo=0\n"
    "Filter03 Hi=0\nFilter03 Los=0\nFilter03 His=0\nFilter03 PAll=1\nFilter03 PAlls=1\nFilter03 DipAll=1\n"
    "Filter03 Dip1=0\nFilter03 Dip2=0\nFilter03 Dip3=0\nFilter03 Dip4=0\nFilter03 SipAll=0\n"
    "Filter03 Sip1=192\nFilter03 Sip2=168\nFilter03 Sip3=1\nFilter03 Sip4=0\n"
    "Filter04=disable\nFilter05=disable\nFilter06=disable\nFilter07=disable\nFilter08=disable\n"
    "Filter09=disable\nFilter10=disable\nFilter11=disable\nFilter12=disable\nFilter13=disable\n"
    "Filter14=disable\nFilter15=disable\nFilter16=disable\nFilter17=disable\nFilter18=disable\n"
    "Filter19=disable\nFilter20=disable\n"
    "ALA1=enable\nALA1 Profile=1\nALA1 IP1=192\nALA1 IP2=168\nALA1 IP3=128\nALA1 IP4=20\n"
    "ALA1 Service=standard\n"
    "ALA2=enable\nALA2 Profile=3\nALA2 IP1=10\nALA2 IP2=0\nALA2 IP3=0\nALA2 IP4=9\nALA2 Service=streaming\n"
    "ALA2 Desired rate=32\nALA2 Minimum rate=16\n"
    "ALA3=disable\n"
    "[END]\n";
// The TEL lines are whole bytes in decimal: 129 is 0x81, 46 is 0x2E and 64 is 0x40, as in the
// telPortBytes of FilledData. NO1 is text and keeps its leading zeros.
const QByteArray kOption = "[OPTION]\nTEL3=129\nTEL4=46\nTEL5=1\nTEL6=64\nAD3=5\nAD4=0\nAD5=240\nAD6=15\n"
                           "BUZZER1=1\nBUZZER2=2\nBUZZER3=4\nBUZZER4=15\nGPS=1\nVDR=3\nIP1=10\nIP2=0\nIP3=0\nIP4=5\n"
                           "MASK1=255\nMASK2=255\nMASK3=255\nMASK4=252\nBUTTON1=3\nNO1=0012345\nBUTTON2=0\nNO2=\n"
                           "[END]\n";

// Takes the fields in the order in which the recorded commands list them.
CPortOptionGroup Group(int type, int secret, int volume, int request, int reception)
{
    CPortOptionGroup g;
    g.type = type;
    g.secretCode = secret;
    g.volume = volume;
    g.callRequest = request;
    g.callReception = reception;
    return g;
}

// The settings the texts above were written from.
TerminalStores FilledData(int model)
{
    TerminalStores d;
    d.cm.model = model;
    // Automatic tracking is off and the interface is 2, which makes the file say tracking=3.
    d.ib.setup = {2012, 5, 17, -36, true, false, 2, 2};
    d.ib.portControl.handset = Group(0, 1, 0, 1, 3);
    d.ib.portControl.tel1 = Group(2, 0, 1, 0, 4);
    d.ib.portControl.tel2 = Group(1, 1, 1, 1, 2);
    CIbStore::Port& p = d.ib.port;
    p.voiceMsn = QStringLiteral("1234");
    p.audioMsn = QStringLiteral("5678");
    p.rdiMsn = QStringLiteral("99");
    p.backlight = 2;
    p.dimmer = 3;
    p.ringVolume = 1;
    p.voiceVolume = 2;
    p.ringTone = 5;
    p.clickTone = true;
    p.terminalAddress = {192, 168, 128, 100};
    p.prefixLength = 24;
    p.dhcp = true;
    p.dhcpBase = 10;
    p.dhcpCount = 20;
    d.ib.users[1] = {2, QStringLiteral("1111"), QStringLiteral("ADMIN"), 6, 1, true};
    d.ib.users[7] = {1, QStringLiteral("4321"), QStringLiteral("Bob"), 2, 0, false};
    d.ib.autoDisconnect = {{10, 20, 30, 40, 50}, 2, 60, 2};
    CIbStore::Option& o = d.ib.option;
    // Each byte packs one port. 0x2E is 0x20 + 0x08 + 0x04 + 0x02 and becomes the group 0,1,1,1,2:
    // the three low bits are call request, volume and secret code, and 0x20 is call reception 2.
    // 0x81 has the top bit set, which makes the type 2.
    o.telPortBytes = {0x81, 0x2E, 0x01, 0x40};
    o.telMinutes = {5, 0, 240, 15};
    o.buzzerRows = {1, 2, 4, 15};
    o.gpsOutput = 1;
    o.diagnosticOutput = 3;
    o.ipAddress = {10, 0, 0, 5};
    // This mask has 30 bits. CommandsFor names the 30 as a fixed number, so the two have to change
    // together.
    o.netmask = {255, 255, 255, 252};
    o.buttons[0] = {3, QStringLiteral("0012345")};
    o.buttons[1] = {0, QString()};
    d.ib.profiles[1] = {true,
                        QStringLiteral("INTERNET"),
                        2,
                        QStringLiteral("bgan.inmarsat.com"),
                        QStringLiteral("user"),
                        QStringLiteral("secret"),
                        true,
                        {10, 1, 2, 3}};
    d.ib.profiles[2] = {true, QStringLiteral("PROF2"), 0, {}, {}, {}, false, {}};
    // The APN text must not reach the file, because selection 1 does not use it.
    d.ib.profiles[3] = {true, QStringLiteral("P3"), 1, QStringLiteral("ignored"), QStringLiteral("u3"), {}, false, {}};
    d.ib.profiles[4] = {true, QString(), 0, {}, {}, {}, false, {}};
    d.ib.profiles[5] = {true, QStringLiteral("P5"), 0, {}, {}, {}, false, {}};
    d.ib.acaEntries[1] = {true, true, {192, 168, 128, 50}, 4, 1, 2};
    // Holds values but is switched off, so the file has PDA2=disable and nothing of its address,
    // count or profile.
    d.ib.acaEntries[2] = {true, false, {1, 2, 3, 4}, 9, 3, 5};
    PacketFilter& f1 = d.cm.filters[1];
    f1 = {true, 1, 1, true, 0x0A000001, 0, 6, 80, 80, 1024, 65535, 0};
    PacketFilter& f3 = d.cm.filters[3];
    f3 = {true, 7, 0, false, 0, 0xC0A80100, -1, 0, 0, 0, 0, 0};
    // One bit per filter, filter n at bit n - 1: 0x1 is filter 1 and 0x4 is filter 3. address1
    // belongs to the Dip keys, address2 to the Sip keys, ports1 to PAll and ports2 to PAlls.
    d.cm.filterWildcards.address2 = 0x1;
    d.cm.filterWildcards.address1 = 0x4;
    d.cm.filterWildcards.ports1 = 0x4;
    d.cm.filterWildcards.ports2 = 0x4;
    d.ib.alaEntries[1] = {1, {192, 168, 128, 20}, {}, false, 0, 0, 2};
    // The codes 2 and 1 are written as rates 32 and 16. Reading the file brings this entry back
    // without them.
    d.ib.alaEntries[2] = {3, {10, 0, 0, 9}, {}, true, 2, 1, 2};
    // Profile 0 is what makes the entry disabled, and its address is then not written.
    d.ib.alaEntries[3] = {0, {1, 1, 1, 1}, {}, false, 0, 0, 2};
    return d;
}

// ---- Writer ----

TEST(SettingsFileWriterTest, AllSectionsOfAMeraL1InTheirOrder)
{
    const std::optional<QByteArray> text = WriteStores(FilledData(ModelMeraL1), SettingsFile::All);
    ASSERT_TRUE(text);
    // Compares all bytes, so the order of the sections and the plain line feeds count as well.
    EXPECT_EQ(*text, kL1 + kSetup + kPortControl + kPort + kUsers + kAutoDisconnect + kNetwork + kOption);
}

// FilledData sets the option values for both models, so it is the writer that leaves them out
// because of the model.
TEST(SettingsFileWriterTest, AMeraS1HasNoOptionSectionAndVersionDigitZero)
{
    const std::optional<QByteArray> text = WriteStores(FilledData(ModelMeraS1), SettingsFile::All);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, kS1 + kSetup + kPortControl + kPort + kUsers + kAutoDisconnect + kNetwork);
}

// A single section gives its version under a name of its own, such as PORT_CTRL, instead of ALL.
// The models other than the L1 get the digit 0, an unset model included. OPTION for an S1 yields
// the version lines alone.
TEST(SettingsFileWriterTest, SingleSectionsAndTheVersionLineOfEachSelection)
{
    struct Case {
        int model;
        int selection;
        QByteArray expected;
    };
    const Case cases[] = {
        {ModelMeraS1, SettingsFile::Setup, "[DATA VER]\nSETUP=V01.00\n" + kSetup},
        {ModelMeraL1, SettingsFile::PortControl, "[DATA VER]\nPORT_CTRL=V11.00\n" + kPortControl},
        {ModelOther, SettingsFile::Port, "[DATA VER]\nPORT=V01.00\n" + kPort},
        {0, SettingsFile::UserRegistration, "[DATA VER]\nUSER_REG=V01.00\n" + kUsers},
        {ModelMeraS1, SettingsFile::AutoDisconnect, "[DATA VER]\nAUTO_DISC=V01.00\n" + kAutoDisconnect},
        {ModelMeraS1, SettingsFile::Network, "[DATA VER]\nNETWORK=V01.00\n" + kNetwork},
        {ModelMeraL1, SettingsFile::Option, "[DATA VER]\nOPTION=V11.00\n" + kOption},
        {ModelMeraS1, SettingsFile::Option, "[DATA VER]\nOPTION=V01.00\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        EXPECT_EQ(WriteStores(FilledData(c.model), c.selection), std::optional<QByteArray>(c.expected));
    }
    // A selection out of range gives no value, which a caller can tell from a file that is just
    // short.
    EXPECT_FALSE(WriteStores(FilledData(ModelMeraL1), -1));
    EXPECT_FALSE(WriteStores(FilledData(ModelMeraL1), SettingsFile::kSelections));
}

// The file is Latin-1 with one setting per line. U+00E9 fits and becomes the byte E9, while U+65E5
// does not and becomes a question mark. The line feed in the code is replaced too, since it would
// end the line in the middle of the value.
TEST(SettingsFileWriterTest, TextsTheFileCannotHoldBecomeQuestionMarks)
{
    TerminalStores d;
    d.ib.users[2] = {1, QStringLiteral("12\n4"), QStringLiteral("K\u00e9nji\u65e5"), 0, 0, false};
    const std::optional<QByteArray> text = WriteStores(d, SettingsFile::UserRegistration);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, QByteArray("[DATA VER]\nUSER_REG=V01.00\n[USER REGISTRATION]\nUser=2\nname=K\xe9nji?\n"
                                "scode=12?4\nstdprf=0\nstrprf=0\nmulti=0\n[END]\n"));
}

// A section with nothing in it still has its header and [END], because the reader reports an error
// for a section that is not closed.
TEST(SettingsFileWriterTest, EmptyUserTableAndDisabledEntries)
{
    TerminalStores d;
    d.ib.alaEntries[1].profile = 6; // out of range: written as disabled
    const std::optional<QByteArray> users = WriteStores(d, SettingsFile::UserRegistration);
    ASSERT_TRUE(users);
    EXPECT_TRUE(users->endsWith("[USER REGISTRATION]\n[END]\n"));
    const std::optional<QByteArray> network = WriteStores(d, SettingsFile::Network);
    ASSERT_TRUE(network);
    EXPECT_TRUE(network->contains("\nALA1=disable\nALA2=disable\nALA3=disable\n[END]\n"));
    EXPECT_TRUE(network->contains("\nFilter20=disable\n"));
}

// ---- Reader: the commands of each section ----

TEST(SettingsFileReaderTest, EachSectionSendsItsCommandsAtItsEnd)
{
    struct Case {
        const char* name;
        QByteArray section;
        QStringList calls;
        bool reboot;
    };
    // Each section is read by itself, so a command cannot come from another one. In the network
    // list five profiles come first, then six PDA entries, three ALA entries and one filter
    // series, and later tests pick commands by these positions. A disabled PDA entry is sent with
    // count, service and profile at 1. PORT CONTROL, USER REGISTRATION and AUTO DISCONNECT need no
    // restart.
    const Case cases[] = {
        {"setup", kSetup, {"SetSetup 2012,5,17,-36,1", "SetTracking 3"}, true},
        {"port control", kPortControl, {"SetPortControl 0,1,0,1,3,2,0,1,0,4,1,1,1,1,2"}, false},
        {"port",
         kPort,
         {"SetHandset 2,3,2,1,5,1", "SetEthernet 192,168,128,100,24,1,10,20", "SetIsdnMsn 1234,5678,,99"},
         true},
        {"users", kUsers, {"ClearUsers", "SetUser 1,ADMIN,1111,6,1,1", "SetUser 7,Bob,4321,2,0,0"}, false},
        {"auto disconnect", kAutoDisconnect, {"SetAutoDisconnect 10,20,30,40,50,2,60"}, false},
        {"option",
         kOption,
         {"SetOptionTel 2,0,0,0,0,0,1,1,1,2,1,0,0,0,0,0,0,0,0,4,5,0,240,15", "SetOptionBuzzer 1,2,4,15",
          "SetOptionButton 3,0012345,0,", "SetOptionGps 1", "SetOptionDiagnostic 3", "SetOptionIp 10,0,0,5,30"},
         true},
        {"network",
         kNetwork,
         {"SetProfile 1,INTERNET,2,bgan.inmarsat.com,user,secret,1,10.1.2.3", "SetProfile 2,PROF2,0,,,,0,0.0.0.0",
          "SetProfile 3,P3,1,,u3,,0,0.0.0.0", "SetProfile 4,,0,,,,0,0.0.0.0", "SetProfile 5,P5,0,,,,0,0.0.0.0",
          "SetAca 1,1,192.168.128.50,4,1,2", "SetAca 2,0,0.0.0.0,1,1,1", "SetAca 3,0,0.0.0.0,1,1,1",
          "SetAca 4,0,0.0.0.0,1,1,1", "SetAca 5,0,0.0.0.0,1,1,1", "SetAca 6,0,0.0.0.0,1,1,1",
          "SetAla 1,1,192.168.128.20,-,0,0,0", "SetAla 2,3,10.0.0.9,-,0,0,0", "DisableAla 3",
          "WriteFilterSeries 1:1,1,ignore,10.0.0.1,0.0.0.0,6,80-80,1024-65535;"
          "3:7,0,pass,0.0.0.0,192.168.1.0,-1,0-0,0-0"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Uses the L1 for all sections, because an S1 refuses OPTION.
        const ReadOutcome out = ReadFile(kL1 + c.section, ModelMeraL1);
        EXPECT_EQ(out.results, QStringList());
        EXPECT_EQ(out.calls, c.calls);
        EXPECT_TRUE(out.committed);
        EXPECT_EQ(out.reboot, c.reboot);
        // One line for the version block and one for the section.
        EXPECT_EQ(out.progress.size(), 2);
    }
}

TEST(SettingsFileReaderTest, NetworkFilterAnyFlagsAreWrittenAsTheLinesAreRead)
{
    CCmStore cmStore;
    CIbStore ibStore;
    cmStore.model = ModelMeraS1;
    cmStore.filterWildcards.address1 = 0x80000; // filter 20: not in the file, kept
    cmStore.filterWildcards.ports1 = 0x1;       // filter 1: cleared by PAll=0
    // The file breaks off inside the section: nothing is sent, the flags are set.
    const ReadOutcome out = ReadFile(kS1 + kNetwork.left(kNetwork.indexOf("Filter04")), cmStore, ibStore);
    EXPECT_EQ(out.results, QStringList{"Model Error"});
    EXPECT_TRUE(out.calls.isEmpty());
    // 0x80000 is the bit kept for filter 20, and 0x4 comes from DipAll=1 of filter 3.
    EXPECT_EQ(cmStore.filterWildcards.address1, 0x80004u);
    EXPECT_EQ(cmStore.filterWildcards.address2, 0x1u);
    // The bit that filter 1 had before is gone, and 0x4 comes from PAll=1 of filter 3.
    EXPECT_EQ(cmStore.filterWildcards.ports1, 0x4u);
    EXPECT_EQ(cmStore.filterWildcards.ports2, 0x4u);
}

TEST(SettingsFileReaderTest, NetworkHeaderDefaultsAndFilterFields)
{
    CCmStore cmStore;
    CIbStore ibStore;
    CRecordingTarget target;
    CSettingsFileReader reader(target, cmStore, ibStore);
    // The enable line gives filter 5 its own number as priority and zeros elsewhere. Values are
    // then cut to the width of their field: 70000 - 65536 = 4464, -1 becomes 65535 and 300 - 256 =
    // 44. Act is kept as a flag, so 2 counts as set, and Dir goes into action. Sip1=172 lands in
    // the top byte as 0xAC.
    reader.Read(kS1 + "[NETWORK]\nFilter05=enable\nFilter05 PNo=70000\nFilter05 His=-1\nFilter05 Dip4=300\n"
                      "Filter05 Sip1=172\nFilter05 Act=2\nFilter05 Dir=1\n[END]\n");
    EXPECT_TRUE(reader.results().isEmpty());
    const PacketFilter& f = target.series[5];
    EXPECT_TRUE(f.present);
    EXPECT_EQ(f.priority, 5);
    EXPECT_EQ(f.protocol, 4464); // 70000 in 16 bits
    EXPECT_EQ(f.port2High, 65535);
    EXPECT_EQ(f.address1, 44u); // 300 in 8 bits
    EXPECT_EQ(f.address2, 0xAC000000u);
    EXPECT_TRUE(f.stored);
    EXPECT_EQ(f.action, 1);
    EXPECT_FALSE(target.series[6].present);
    // A filter that the file does not mention has its number as priority too, which the text of
    // the command does not show.
    EXPECT_EQ(target.series[6].priority, 6);
    EXPECT_EQ(target.calls.last(),
              QStringLiteral("WriteFilterSeries 5:5,1,ignore,0.0.0.44,172.0.0.0,4464,0-0,0-65535"));
}

// ---- Reader: accepted and refused lines ----

struct LineCase {
    const char* section;
    const char* lines;
    const char* lastCall; // expected last command; nullptr when the line is refused
};

// Wraps the lines of each case in a version block, the section header and [END], then reads the
// result. An accepted case is judged by its last command alone, so lines that affect an earlier
// command show no more than that they were accepted.
void CheckLines(const LineCase* begin, const LineCase* end, int model)
{
    for (const LineCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->lines);
        const QByteArray file = (model == ModelMeraL1 ? kL1 : kS1) + c->section + "\n" + c->lines + "[END]\n";
        const ReadOutcome out = ReadFile(file, model);
        if (!c->lastCall) {
            // Exactly one result, so the refused line ends the reading without further messages.
            EXPECT_EQ(out.results, QStringList{"Data error"});
            continue;
        }
        EXPECT_EQ(out.results, QStringList());
        // last() needs a command to be there. The assertion leaves the function, so the cases
        // behind a failing one are not run.
        ASSERT_FALSE(out.calls.isEmpty());
        EXPECT_EQ(out.calls.last(), QString::fromLatin1(c->lastCall));
    }
}

// Blanks and a sign may lead, digits count up to the first other character, and no digits give 0.
// "- 5" is 0 because the sign has to touch the digit. Numbers that are too large stop at the
// limits of a 32-bit int. The offset is then stored in a signed byte: 200 - 256 = -56 and -129 +
// 256 = 127.
TEST(SettingsFileReaderTest, NumbersAreReadLikeTheCLibraryThenStoredInTheirWidth)
{
    // The keys that the cases leave out. SETUP is refused at [END] when one of its keys is
    // missing.
    const char* rest = "mon=5\nday=17\nled=1\ntracking=0\n";
    const struct {
        const char* lines;
        const char* setup;
    } cases[] = {
        {"year=12abc\ndf=abc\n", "SetSetup 12,5,17,0,1"},
        {"year= \t+2012\ndf= -36x\n", "SetSetup 2012,5,17,-36,1"},
        {"year=99999999999999999999\ndf=200\n", "SetSetup 2147483647,5,17,-56,1"},
        {"year=-99999999999999999999\ndf=-129\n", "SetSetup -2147483648,5,17,127,1"},
        {"year=- 5\ndf=+\n", "SetSetup 0,5,17,0,1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        const ReadOutcome out = ReadFile(kS1 + "[SETUP]\n" + c.lines + rest + "[END]\n");
        EXPECT_EQ(out.results, QStringList());
        EXPECT_EQ(out.calls, (QStringList{QString::fromLatin1(c.setup), "SetTracking 0"}));
    }
}

TEST(SettingsFileReaderTest, SetupPortControlAndPortLines)
{
    // Lacks tracking, and portBase lacks dhcpcnt, so that each case supplies the last key itself
    // or leaves it out.
    const QByteArray setupBase = "year=2012\nmon=5\nday=17\ndf=-36\nled=1\n";
    const QByteArray portBase = "vmsn=1\namsn=2\numsn=3\nrmsn=4\nbacklight=1\ndimmer=1\nringvol=1\nvoicevol=1\n"
                                "ringtype=1\nclick=0\ncmip1=1\ncmip2=2\ncmip3=3\ncmip4=4\nmaskpfx=24\ndhcp=0\n"
                                "dhcpbase=0\n";
    // Skips the 15 characters of the header line and stops before the last key, which the cases
    // add.
    const QByteArray pcBase = kPortControl.mid(15, kPortControl.indexOf("TEL2 call reception") - 15);
    // Kept in named arrays because LineCase holds bare pointers: the bytes have to live until
    // CheckLines is done.
    const QByteArray setupLines[] = {setupBase + "tracking=4\n",
                                     setupBase + "led=7\ntracking=1\n",
                                     setupBase + "tracking=1\nextra=1\n",
                                     setupBase + "tracking\n",
                                     setupBase + "[PORT]\n",
                                     setupBase};
    const QByteArray portLines[] = {portBase + "dhcpcnt=300\n", portBase + "dhcpcnt=1\nvmsn=12345678901234567\n",
                                    portBase + "dhcpcnt=1\nvmsn=1234567890123456\n",
                                    portBase + "dhcpcnt=1\namsn=1,2\n"};
    const QByteArray pcLines[] = {pcBase + "TEL2 call reception=12\n", pcBase + "TEL2 call reception=1\nTEL1 type=3\n",
                                  pcBase + "TEL2 call reception=1\nTEL1 type=258\nhandset scode=9\n"};
    // Numbers out of range are reduced, not refused: call reception 12 arrives as 4, type 3 as 1,
    // and type 258 as 258 - 256 = 2. A later line for the same key replaces the earlier one. Texts
    // are refused instead: an MSN may have 16 characters but not 17.
    const LineCase cases[] = {
        {"[SETUP]", setupLines[0].constData(), "SetTracking 4"},
        {"[SETUP]", setupLines[1].constData(), "SetTracking 1"},
        {"[SETUP]", setupLines[2].constData(), nullptr}, // unknown key
        {"[SETUP]", setupLines[3].constData(), nullptr}, // no "="
        {"[SETUP]", setupLines[4].constData(), nullptr}, // a header inside the section
        {"[SETUP]", setupLines[5].constData(), nullptr}, // a key missing at [END]
        {"[PORT]", portLines[0].constData(), "SetIsdnMsn 1,2,3,4"},
        {"[PORT]", portLines[1].constData(), nullptr}, // MSN of 17 characters
        {"[PORT]", portLines[2].constData(), "SetIsdnMsn 1234567890123456,2,3,4"},
        {"[PORT]", portLines[3].constData(), nullptr}, // a comma would split the command
        {"[PORT CONTROL]", pcLines[0].constData(), "SetPortControl 0,1,0,1,3,2,0,1,0,4,1,1,1,1,4"},
        {"[PORT CONTROL]", pcLines[1].constData(), "SetPortControl 0,1,0,1,3,1,0,1,0,4,1,1,1,1,1"},
        {"[PORT CONTROL]", pcLines[2].constData(), "SetPortControl 0,1,0,1,3,2,0,1,0,4,1,1,1,1,1"},
    };
    CheckLines(std::begin(cases), std::end(cases), ModelMeraS1);
    // SetEthernet is the second of three commands, so CheckLines does not see it. The count is 300
    // - 256 = 44.
    const ReadOutcome port = ReadFile(kS1 + "[PORT]\n" + portLines[0] + "[END]\n");
    EXPECT_EQ(port.calls.value(1), QStringLiteral("SetEthernet 1,2,3,4,24,0,0,44"));
}

// A name may have ten characters, and a code has exactly four, which need not be digits. Slots run
// from 1 to 50. A slot without a code sends no SetUser, which leaves ClearUsers as the last
// command. Commas and quotation marks are refused, as are profile 10 and an empty number, while
// multi=5 counts as on.
TEST(SettingsFileReaderTest, UserRegistrationLines)
{
    const LineCase cases[] = {
        {"[USER REGISTRATION]", "User=50\nname=\nscode=0000\nstdprf=0\nstrprf=6\nmulti=5\n", "SetUser 50,,0000,0,6,1"},
        {"[USER REGISTRATION]", "User=3\nname=ABCDEFGHIJ\nscode=12ab\n", "SetUser 3,ABCDEFGHIJ,12ab,0,0,0"},
        {"[USER REGISTRATION]", "User=4\nname=Someone\n", "ClearUsers"}, // no scode: nobody registered
        {"[USER REGISTRATION]", "User=51\n", nullptr},
        {"[USER REGISTRATION]", "User=0\n", nullptr},
        {"[USER REGISTRATION]", "name=A\n", nullptr}, // no current slot yet
        {"[USER REGISTRATION]", "User=1\nscode=123\n", nullptr},
        {"[USER REGISTRATION]", "User=1\nscode=12345\n", nullptr},
        {"[USER REGISTRATION]", "User=1\nname=ABCDEFGHIJK\n", nullptr},
        {"[USER REGISTRATION]", "User=1\nname=A,B\n", nullptr},
        {"[USER REGISTRATION]", "User=1\nscode=1\"23\n", nullptr},
        {"[USER REGISTRATION]", "User=1\nstdprf=10\n", nullptr},
        {"[USER REGISTRATION]", "User=1\nmulti=\n", nullptr},
        {"[USER REGISTRATION]", "User=1\nlevel=1\n", nullptr},
    };
    CheckLines(std::begin(cases), std::end(cases), ModelMeraS1);
}

// Unlike SETUP these sections may be empty and still send their commands, with zeros. 256 minutes
// wrap to 0. The prefix counts 8 bits for the first octet whatever MASK1 holds, so MASK1=0 with
// MASK2=128 gives 9. A dial number may have 23 characters, and 24 are refused.
TEST(SettingsFileReaderTest, AutoDisconnectAndOptionStartFromZero)
{
    const LineCase cases[] = {
        {"[AUTO DISCONNECT]", "Standard=250\n", "SetAutoDisconnect 0,0,0,0,0,0,250"},
        {"[AUTO DISCONNECT]", "", "SetAutoDisconnect 0,0,0,0,0,0,0"},
        {"[AUTO DISCONNECT]", "Streaming=256\n", "SetAutoDisconnect 0,0,0,0,0,0,0"},
        {"[AUTO DISCONNECT]", "Stream=1\n", nullptr},
        {"[OPTION]", "", "SetOptionIp 0,0,0,0,8"}, // MASK2..MASK4 all 0: prefix 8
        {"[OPTION]", "MASK2=255\nMASK3=255\nMASK4=0\n", "SetOptionIp 0,0,0,0,24"},
        {"[OPTION]", "MASK2=255\nMASK3=0\nMASK4=0\n", "SetOptionIp 0,0,0,0,16"},
        {"[OPTION]", "MASK2=255\nMASK3=255\nMASK4=255\n", "SetOptionIp 0,0,0,0,24"},
        {"[OPTION]", "MASK2=255\nMASK3=0\nMASK4=255\n", "SetOptionIp 0,0,0,0,24"},
        {"[OPTION]", "MASK2=255\nMASK3=255\nMASK4=254\n", "SetOptionIp 0,0,0,0,24"},
        {"[OPTION]", "MASK1=0\nMASK2=128\n", "SetOptionIp 0,0,0,0,9"},
        {"[OPTION]", "MASK2=0\n", "SetOptionIp 0,0,0,0,8"},
        {"[OPTION]", "NO1=12345678901234567890123\nNO2=\n", "SetOptionIp 0,0,0,0,8"},
        {"[OPTION]", "NO1=123456789012345678901234\n", nullptr},
        {"[OPTION]", "NO2=1,2\n", nullptr},
        {"[OPTION]", "TEL7=1\n", nullptr},
    };
    CheckLines(std::begin(cases), std::end(cases), ModelMeraL1);
}

// Numbers out of range are not treated alike: PDA0, PDA7 and Profile6 are refused, while ALA4,
// Filter21 and Filter00 pass without effect. In the same way an unknown PDA field passes, but an
// unknown ALA, Filter or Profile field does not. Key names depend on case. The filter number may
// lack its zero or have a blank before it, as in Filter1 and "Filter 7".
TEST(SettingsFileReaderTest, NetworkKeyLines)
{
    const LineCase cases[] = {
        {"[NETWORK]", "PDA7=enable\n", nullptr},
        {"[NETWORK]", "PDA0=enable\n", nullptr},
        {"[NETWORK]", "ALA4=enable\n", "WriteFilterSeries "},
        {"[NETWORK]", "Filter21=enable\n", "WriteFilterSeries "},
        {"[NETWORK]", "Filter00 Act=1\n", "WriteFilterSeries "},
        {"[NETWORK]", "PDA1 Extra=5\n", "WriteFilterSeries "},
        {"[NETWORK]", "ALA1 Extra=5\n", nullptr},
        {"[NETWORK]", "Filter01 Extra=5\n", nullptr},
        {"[NETWORK]", "Profile6=A\n", nullptr},
        {"[NETWORK]", "Profile1 Extra=A\n", nullptr},
        {"[NETWORK]", "Profile1=A,B\n", nullptr},
        {"[NETWORK]", "Profile1 APN=a\"b\n", nullptr},
        {"[NETWORK]", "Profile1 Pass=p\tq\n", nullptr},
        {"[NETWORK]", "Gateway=1\n", nullptr},
        {"[NETWORK]", "profile1=A\n", nullptr},
        {"[NETWORK]", "Filter1=enable\n", "WriteFilterSeries 1:1,0,pass,0.0.0.0,0.0.0.0,0,0-0,0-0"},
        {"[NETWORK]", "Filter 7=enable\n", "WriteFilterSeries 7:7,0,pass,0.0.0.0,0.0.0.0,0,0-0,0-0"},
    };
    CheckLines(std::begin(cases), std::end(cases), ModelMeraS1);
}

// Returns the commands and drops the results. A refused file gives an empty list, for which
// value() yields an empty string, so the caller's comparison fails without reading past the end.
QStringList NetworkCalls(const char* lines)
{
    return ReadFile(kS1 + "[NETWORK]\n" + lines + "[END]\n").calls;
}

// Negative input gives no negative remainder: -1 gives 2 and -3 gives 0. The remainder is taken
// from the whole number, since 256 gives 1 where its low byte alone would give 0.
TEST(SettingsFileReaderTest, ApnSelectionIsTheValueModuloThree)
{
    const struct {
        const char* value;
        int apnType;
    } cases[] = {{"0", 0},   {"2", 2},    {"3", 0},  {"5", 2},  {"255", 0}, {"256", 1},
                 {"257", 2}, {"1000", 1}, {"-1", 2}, {"-3", 0}, {"x", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const QByteArray lines = QByteArray("Profile1=P\nProfile1 APN sel=") + c.value + "\n";
        EXPECT_EQ(NetworkCalls(lines.constData()).value(0),
                  QStringLiteral("SetProfile 1,P,%1,,,,0,0.0.0.0").arg(c.apnType));
    }
}

TEST(SettingsFileReaderTest, NetworkValuesAsTheReaderTakesThem)
{
    // Profile texts that are too long are cut, not refused as in USER REGISTRATION: the name to 10
    // characters, the user to 20 and the APN to 60. One octet of the global address is enough to
    // mark it as static, with zeros for the others.
    const QStringList profile = NetworkCalls("Profile1=ABCDEFGHIJKL\nProfile1 APN sel=5\nProfile1 Global IP3=7\n"
                                             "Profile1 User=123456789012345678901\n");
    EXPECT_EQ(profile.value(0), QStringLiteral("SetProfile 1,ABCDEFGHIJ,2,,12345678901234567890,,1,0.0.7.0"));
    const QStringList apn = NetworkCalls("Profile2 APN sel=-1\nProfile2 APN=" + QByteArray(70, 'a') + "\n");
    EXPECT_EQ(apn.value(1), QStringLiteral("SetProfile 2,,2,") + QString(60, u'a') + QStringLiteral(",,,0,0.0.0.0"));

    // Five profiles and PDA1 come first, so PDA2 is at position 6. Its count of 256 wraps to 0,
    // service 3 arrives as 1 and profile 7 as 2. ENABLE in capitals does not switch PDA3 on. PDA4
    // has no enable line and stays off, yet its profile is sent.
    const QStringList pda = NetworkCalls("PDA2=enable\nPDA2 Service=3\nPDA2 Profile=7\nPDA2 Count=256\n"
                                         "PDA3=ENABLE\nPDA3 Profile=0\nPDA4 Profile=5\n");
    EXPECT_EQ(pda.value(6), QStringLiteral("SetAca 2,1,0.0.0.0,0,1,2"));
    EXPECT_EQ(pda.value(7), QStringLiteral("SetAca 3,0,0.0.0.0,1,1,0"));
    EXPECT_EQ(pda.value(8), QStringLiteral("SetAca 4,0,0.0.0.0,1,1,5"));

    // The ALA entries start at position 11, behind five profiles and six PDA entries. ALA2 is sent
    // as an active entry without an enable line, its profile 8 arriving as 3. For ALA3 the later
    // line wins. Service and rate of ALA1 leave no trace in the command.
    const QStringList ala = NetworkCalls("ALA1=enable\nALA1 Service=streaming\nALA1 Desired rate=256\n"
                                         "ALA2 Profile=8\nALA3=enable\nALA3=disable\n");
    EXPECT_EQ(ala.value(11), QStringLiteral("SetAla 1,1,0.0.0.0,-,0,0,0"));
    EXPECT_EQ(ala.value(12), QStringLiteral("SetAla 2,3,0.0.0.0,-,0,0,0"));
    EXPECT_EQ(ala.value(13), QStringLiteral("DisableAla 3"));
}

// ---- Reader: the reading loop ----

TEST(SettingsFileReaderTest, ReadingLoopEdgeCases)
{
    struct Case {
        const char* name;
        int model;
        QByteArray file;
        QStringList progress;
        QStringList results;
        QStringList calls;
    };
    // A short section that still sends a command, as AUTO DISCONNECT does not insist on any of its
    // keys.
    const QByteArray ad = "[AUTO DISCONNECT]\nHandset=1\n[END]\n";
    const QStringList adCall = {"SetAutoDisconnect 1,0,0,0,0,0,0"};
    const QString adProgress = QStringLiteral("[AUTO DISCONNECT]");
    // The message tells where reading stopped. A file that does not open with [DATA VER] gets the
    // version error, and a version for the wrong model gets Data error. A line between sections
    // that is no known header gets Format error and then Model Error. Model Error alone means that
    // the file ended inside a block. Sections finished before the error have already sent their
    // commands, and these stay in the list.
    const Case cases[] = {
        {"first line is a section", ModelMeraS1, ad, {}, {"Deta Version Error"}, {}},
        {"empty file", ModelMeraS1, "", {}, {}, {}},
        {"blank first line", ModelMeraS1, "\n" + kS1 + ad, {}, {"Deta Version Error"}, {}},
        {"L1 version on S1", ModelMeraS1, "[DATA VER]\nALL=V11.00\n" + ad, {"[DATA VER]"}, {"Data error"}, {}},
        {"S1 version on L1", ModelMeraL1, "[DATA VER]\nSETUP=V01.00\n" + ad, {"[DATA VER]"}, {"Data error"}, {}},
        {"matching version", ModelMeraS1, kS1 + ad, {"[DATA VER]", adProgress}, {}, adCall},
        {"unknown model reads as S1", 0, "[DATA VER]\nOPTION=V01.00\n" + ad, {"[DATA VER]", adProgress}, {}, adCall},
        {"version line naming nothing",
         ModelMeraS1,
         "[DATA VER]\nFOO=V99\n" + ad,
         {"[DATA VER]", adProgress},
         {},
         adCall},
        {"version with trailing text",
         ModelMeraS1,
         "[DATA VER]\nALL=V01.00 \n" + ad,
         {"[DATA VER]"},
         {"Data error"},
         {}},
        {"header as the version line",
         ModelMeraS1,
         "[DATA VER]\n[SETUP]\nyear=1\n",
         {"[DATA VER]"},
         {"Format error", "Model Error"},
         {}},
        {"blank line between sections",
         ModelMeraS1,
         kS1 + ad + "\n" + ad,
         {"[DATA VER]", adProgress},
         {"Format error", "Model Error"},
         adCall},
        {"[END] between sections is ignored",
         ModelMeraS1,
         kS1 + "[END]\n" + ad,
         {"[DATA VER]", adProgress},
         {},
         adCall},
        {"no [END]",
         ModelMeraS1,
         kS1 + ad + "[SETUP]\nyear=1\n",
         {"[DATA VER]", adProgress, "[SETUP]"},
         {"Model Error"},
         adCall},
        {"ends after the version header", ModelMeraS1, "[DATA VER]\n", {"[DATA VER]"}, {"Model Error"}, {}},
        {"[OPTION] on S1", ModelMeraS1, kS1 + "[OPTION]\n[END]\n", {"[DATA VER]"}, {"Format error", "Model Error"}, {}},
        {"[OPTION] on L1",
         ModelMeraL1,
         kL1 + "[OPTION]\nGPS=2\n[END]\n",
         {"[DATA VER]", "[OPTION]"},
         {},
         {"SetOptionTel 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "SetOptionBuzzer 0,0,0,0",
          "SetOptionButton 0,,0,", "SetOptionGps 2", "SetOptionDiagnostic 0", "SetOptionIp 0,0,0,0,8"}},
        {"second data-version block",
         ModelMeraS1,
         kS1 + ad + "[DATA VER]\nALL=V11.00\n" + ad,
         {"[DATA VER]", adProgress, "[DATA VER]"},
         {"Data error"},
         adCall},
        {"header case and spaces matter",
         ModelMeraS1,
         kS1 + "[Setup]\n",
         {"[DATA VER]"},
         {"Format error", "Model Error"},
         {}},
        {"trailing space on a header",
         ModelMeraS1,
         kS1 + "[SETUP] \n",
         {"[DATA VER]"},
         {"Format error", "Model Error"},
         {}},
        {"user without scode",
         ModelMeraS1,
         kS1 + "[USER REGISTRATION]\nUser=5\nname=X\n[END]\n",
         {"[DATA VER]", "[USER REGISTRATION]"},
         {},
         {"ClearUsers"}},
        {"CR LF and lone CR",
         ModelMeraS1,
         "[DATA VER]\r\nALL=V01.00\r\n[AUTO DISCONNECT]\r\nHandset=1\rjunk\r\n[END]",
         {"[DATA VER]", adProgress},
         {},
         adCall},
        {"NUL ends the line",
         ModelMeraS1,
         kS1 + QByteArray("[AUTO DISCONNECT]\0junk\nHandset=1\n[END]\n", 39),
         {"[DATA VER]", adProgress},
         {},
         adCall},
    };
    // The NUL case passes its length, since a plain string would end at the NUL: 23 bytes for the
    // header line with its tail, 10 for Handset=1 and 6 for [END] make 39.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadOutcome out = ReadFile(c.file, c.model);
        EXPECT_EQ(out.progress, c.progress);
        EXPECT_EQ(out.results, c.results);
        EXPECT_EQ(out.calls, c.calls);
        // Committed goes with sending: it stays true when an error follows a finished section, and
        // false when nothing was sent.
        EXPECT_EQ(out.committed, !c.calls.isEmpty());
    }
}

TEST(SettingsFileReaderTest, LongLinesAreHandedOnInPiecesOf127Characters)
{
    // Pads the APN so that the whole line, including its key of 13 characters, has the given
    // length.
    const auto apnLine = [](int length) {
        const QByteArray key = "Profile1 APN=";
        return key + QByteArray(length - key.size(), 'a');
    };
    // 126 characters and the line end still make one piece. From 127 on something is left for a
    // second piece, if only the line end, and without an "=" that is refused. The APN's own length
    // is not the reason, since it would just be cut to 60.
    const struct {
        int length;
        bool accepted;
    } cases[] = {{126, true}, {127, false}, {128, false}, {300, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        // Written with CR LF, as the export writes it.
        const QByteArray file = TextFile::WithCrLf(kS1 + "[NETWORK]\n" + apnLine(c.length) + "\n[END]\n");
        const ReadOutcome out = ReadFile(file);
        EXPECT_EQ(out.results, c.accepted ? QStringList() : QStringList{"Data error"});
    }
    // A second piece that holds "=" is a key line of its own.
    const QByteArray smuggled = apnLine(127) + "PDA1=enable";
    // The APN line fills the first piece exactly, so the second one begins at PDA1.
    const ReadOutcome out = ReadFile(kS1 + "[NETWORK]\n" + smuggled + "\n[END]\n");
    EXPECT_EQ(out.results, QStringList());
    EXPECT_EQ(out.calls.value(5), QStringLiteral("SetAca 1,1,0.0.0.0,1,1,1"));
}

// ---- Round trip ----

// The commands a reader must send for the data the file was written from.
QStringList CommandsFor(const TerminalStores& d)
{
    // Calls the methods in the order of the sections in the file, and within a section in the
    // order the reader uses, because the lists are compared element by element.
    CRecordingTarget t;
    const auto& s = d.ib.setup;
    t.SetSetup(s.deliveryYear, s.deliveryMonth, s.deliveryDay, s.timeOffset, s.panelLed);
    t.SetTracking(s.trackingAuto ? 0 : s.gyroInterface + 1);
    t.SetPortControl(d.ib.portControl.handset, d.ib.portControl.tel1, d.ib.portControl.tel2);
    const auto& p = d.ib.port;
    t.SetHandset(p.backlight, p.dimmer, p.voiceVolume, p.ringVolume, p.ringTone, p.clickTone);
    const auto& a = p.terminalAddress;
    t.SetEthernet(a[0], a[1], a[2], a[3], p.prefixLength, p.dhcp, p.dhcpBase, p.dhcpCount);
    t.SetIsdnMsn(p.voiceMsn, p.audioMsn, p.udiMsn, p.rdiMsn);
    // Comes before the first SetUser, as it would otherwise wipe the users just set.
    t.ClearUsers();
    for (int n = 1; n <= CIbStore::kUserSlots; ++n) {
        const auto& u = d.ib.users[n];
        // Level 0 is an empty slot, whatever else it still holds.
        if (u.level > 0)
            t.SetUser(n, u.name, u.code, u.standardRight, u.streamingRight, u.multiRight);
    }
    t.SetAutoDisconnect(d.ib.autoDisconnect.minutes, d.ib.autoDisconnect.standardMode,
                        d.ib.autoDisconnect.standardMinutes);
    for (int n = 1; n <= CIbStore::kProfiles; ++n) {
        // A copy, because the APN may have to be cleared and d is constant.
        CIbStore::Profile profile = d.ib.profiles[n];
        if (profile.apnType != 2)
            profile.apn.clear(); // written only for a user-defined APN
        t.SetProfile(n, profile);
    }
    for (int n = 1; n <= CIbStore::kAcaEntries; ++n) {
        const auto& e = d.ib.acaEntries[n];
        // A disabled entry comes back with fixed values instead of its own: entry 2 holds count 9,
        // service 3 and profile 5, and 1,1,1 is expected.
        if (e.enabled)
            t.SetAca(n, true, e.startAddress, e.addressCount, e.serviceCode, e.profile);
        else
            t.SetAca(n, false, {}, 1, 1, 1);
    }
    for (int n = 1; n <= CIbStore::kAlaEntries; ++n) {
        const auto& e = d.ib.alaEntries[n];
        if (e.profile >= 1 && e.profile <= 5)
            t.SetAla(n, e.profile, e.firstAddress, std::nullopt, false, 0, 0); // imported as standard
        else
            t.DisableAla(n);
    }
    // Passed as held, since the recorder skips filters that are not present and differences in
    // those do not show.
    t.WriteFilterSeries(d.cm.filters);
    // Stands last because OPTION is the last section, and the file of an S1 has none.
    if (d.cm.model == ModelMeraL1) {
        const auto& o = d.ib.option;
        std::array<CPortOptionGroup, 4> ports;
        for (int i = 0; i < 4; ++i)
            ports[i] = CPortOptionGroup::FromPortByte(o.telPortBytes[i]);
        t.SetOptionTel(ports, o.telMinutes);
        t.SetOptionBuzzer(o.buzzerRows);
        t.SetOptionButton(o.buttons[0].terminal, o.buttons[0].dialNumber, o.buttons[1].terminal,
                          o.buttons[1].dialNumber);
        t.SetOptionGps(o.gpsOutput);
        t.SetOptionDiagnostic(o.diagnosticOutput);
        t.SetOptionIp(o.ipAddress[0], o.ipAddress[1], o.ipAddress[2], o.ipAddress[3], 30);
    }
    return t.calls;
}

TEST(SettingsFileRoundTripTest, WrittenDataIsSentBackAsHeld)
{
    for (int model : {ModelMeraL1, ModelMeraS1}) {
        SCOPED_TRACE(model);
        const TerminalStores written = FilledData(model);
        const std::optional<QByteArray> text = WriteStores(written, SettingsFile::All);
        ASSERT_TRUE(text);
        // New stores with nothing but the model set, so what the reader sends can come from the
        // file alone.
        TerminalStores reading;
        reading.cm.model = model;
        CRecordingTarget target;
        CSettingsFileReader reader(target, reading.cm, reading.ib);
        // Adds the carriage returns that the writer leaves out, so this reading covers both steps
        // together.
        reader.Read(TextFile::WithCrLf(*text));
        EXPECT_EQ(reader.results(), QStringList());
        EXPECT_EQ(target.calls, CommandsFor(written));
        EXPECT_TRUE(reader.committed());
        EXPECT_TRUE(reader.systemRebootNeeded());
        // These flags are not part of any command. The reader puts them into its store, so that is
        // where they are compared.
        const FilterWildcards& any = reading.cm.filterWildcards;
        EXPECT_EQ(any.address1, written.cm.filterWildcards.address1);
        EXPECT_EQ(any.address2, written.cm.filterWildcards.address2);
        EXPECT_EQ(any.ports1, written.cm.filterWildcards.ports1);
        EXPECT_EQ(any.ports2, written.cm.filterWildcards.ports2);
        QStringList progress{"[DATA VER]",          "[SETUP]",           "[PORT CONTROL]", "[PORT]",
                             "[USER REGISTRATION]", "[AUTO DISCONNECT]", "[NETWORK]"};
        if (model == ModelMeraL1)
            progress << QStringLiteral("[OPTION]");
        EXPECT_EQ(reader.progress(), progress);
    }
}

TEST(SettingsFileRoundTripTest, EverySingleSectionReadsBackWithoutError)
{
    const TerminalStores written = FilledData(ModelMeraL1);
    // Goes through the sections one by one; the file with all of them is covered by the round trip
    // above. Each file names its version by its section, so the reader has to accept every one of
    // these version keys.
    for (int selection = SettingsFile::Setup; selection <= SettingsFile::Option; ++selection) {
        SCOPED_TRACE(selection);
        TerminalStores reading;
        reading.cm.model = ModelMeraL1;
        const ReadOutcome out = ReadFile(*WriteStores(written, selection), reading.cm, reading.ib);
        EXPECT_EQ(out.results, QStringList());
        // The selection names are the section headers without their brackets, so the expected
        // progress can be built from them.
        EXPECT_EQ(out.progress, (QStringList{"[DATA VER]", u'[' + SettingsFile::SelectionNames()[selection] + u']'}));
        EXPECT_TRUE(out.committed);
    }
}

// ---- The end of an import ----

TEST(ImportEndingTest, FilterSeriesAndUnansweredCommandsAsResultLines)
{
    using Series = CImportCommands::Series;
    using State = FilterSeriesResult::State;
    const struct {
        const char* name;
        // The packet filters report through series and result, apart from the other commands. In
        // result the first number counts refused filters, so {Stored, 2, 20} reads "2 refused",
        // and the second is the filter reached, so {Cut, 0, 7} reads Filter07.
        Series series;
        FilterSeriesResult result;
        // Set when the connection to the board ended, which adds [IB disconnected] to the lines of
        // the open commands. When it is unset, as with id 16, the line just says no answer.
        bool cut;
        // Ids of commands still open. One without a name is listed by its number, as ID99, and 42
        // gets no line of its own.
        std::vector<int> unanswered;
        QStringList lines;
        // Kept apart from the lines, because they do not always show a failure: with 42 open after
        // the filters were stored, the one line reads OK and the import still counts as failed.
        bool failed;
    } cases[] = {
        {"no filters, all answered", Series::NotAsked, {}, false, {}, {}, false},
        {"stored", Series::Started, {State::Stored, 0, 20}, false, {}, {"PACKET FILTER  OK"}, false},
        {"stored with refusals",
         Series::Started,
         {State::Stored, 2, 20},
         false,
         {},
         {"PACKET FILTER  ERROR [2 refused]"},
         true},
        {"module away",
         Series::RefusedNotConnected,
         {},
         false,
         {},
         {"PACKET FILTER  not sent [CM not connected]"},
         true},
        {"filters busy", Series::RefusedBusy, {}, false, {}, {"PACKET FILTER  not sent [packet filter busy]"}, true},
        {"module hung up",
         Series::Started,
         {State::Cut, 0, 7},
         false,
         {},
         {"PACKET FILTER  no answer [CM disconnected at Filter07]"},
         true},
        {"board hung up",
         Series::NotAsked,
         {},
         true,
         {41, 23, 99, 42},
         {"AUTO DISC      no answer [IB disconnected]", "ID99 no answer [IB disconnected]"},
         true},
        {"board hung up waiting for the end",
         Series::Started,
         {State::Stored, 0, 20},
         true,
         {42},
         {"PACKET FILTER  OK"},
         true},
        {"a command the tunnel failed", Series::NotAsked, {}, false, {16}, {"SETUP          no answer"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportEnding ending = ImportEndingLines(c.series, c.result, c.cut, c.unanswered);
        EXPECT_EQ(ending.lines, c.lines);
        EXPECT_EQ(ending.failed, c.failed);
    }
}

} // namespace
