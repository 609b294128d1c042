// SatSim's communication module, end to end: a PC on a raw TCP connection
// sends the command texts SatLauncher sends and checks the lines that come back.
#include "SatSim.h"
#include "SimAtCommand.h"
#include "SimSmsPdu.h"
#include "support/Wait.h"

#include <QTcpSocket>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Runs the simulated modem inside the test process and compares whole answers, line by line, with
// expected lists. A fixture starts the simulator on free ports and connects a line-reading client;
// the tests send command text through the client and reach into the module directly to set up
// states, trigger events and inspect what was stored. The client keeps one read position that both
// its answer reader and its report reader move forward, so a line neither has taken yet turns up
// in the next result. A test therefore has to collect an expected report before it sends the next
// command. PrintTo stands in the global namespace beside QByteArray so that googletest finds it by
// argument-dependent lookup, and it percent-encodes control characters, so a stray CR shows as %0D
// in a failure message.
static void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << '"' << bytes.toPercentEncoding(" \"=,;:+-_?./()*#<>").toStdString() << '"';
}

namespace {

using Lines = QList<QByteArray>;

// Decides where an answer ends, so the client's counting of results rests on it. Event lines such
// as "+CGEV: REJECT" must not match, or a command would seem to be finished too early.
bool isFinal(const QByteArray& line)
{
    // The two error families carry a number, as in "+CMS ERROR: 304", and are matched by prefix;
    // "OK" and "ERROR" must be the whole line.
    return line == "OK" || line == "ERROR" || line.startsWith("+CME ERROR:") || line.startsWith("+CMS ERROR:");
}

// A PC on the CM channel. Lines are cut at CR and LF; the prompt "> " becomes a
// line once the next line end arrives.
class Pc {
  public:
    // The lambda holds this, so a Pc has to stay at one address; the tests keep it in a
    // unique_ptr. A connection that fails is recorded with EXPECT because googletest's ASSERT
    // macros return from the function and cannot be used in a constructor.
    explicit Pc(quint16 port)
    {
        // Connected before connectToHost so that data arriving right after the connection is made
        // already finds its handler.
        QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { onData(); });
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        EXPECT_TRUE(waitUntil([this] { return m_socket.state() == QAbstractSocket::ConnectedState; }));
    }

    // write() only queues the bytes; flush() hands as many as possible to the system at once,
    // without waiting for the event loop. Nothing is read here and m_read stays put, so whatever
    // the text provokes belongs to the next at() or reports().
    void send(const QByteArray& text)
    {
        m_socket.write(text);
        m_socket.flush();
    }

    // Sends the text as it stands; the lines that follow, up to the
    // `finals`-th final result.
    Lines at(const QByteArray& text, int finals = 1)
    {
        // Starts at the first line not yet handed out, not at the lines that follow the send. A
        // report that nobody collected, or a prompt provoked by an earlier send(), therefore comes
        // first in this result.
        const qsizetype from = m_read;
        send(text);
        qsizetype end = -1;
        // The lambda stores the position in end as it tests it, so after the wait end is either
        // one past the last wanted final result or still -1.
        waitUntil([&] { return (end = finalsEnd(from, finals)) >= 0; });
        if (end < 0) {
            // A function that returns a value cannot use ASSERT, so the failure is recorded and
            // the test goes on. Taking the lines received so far lets the next command start
            // behind them.
            ADD_FAILURE() << "no final result for " << text.toStdString();
            end = m_lines.size();
        }
        const Lines out = m_lines.mid(from, end - from);
        // Lines behind the last wanted final result stay unread. An event that arrives together
        // with an "OK" is thus left for reports(), and a surplus line makes the next comparison
        // fail.
        m_read = end;
        return out;
    }

    // The lines sent unasked: waits for `count` of them, or, for 0, lets the
    // traffic in flight arrive.
    Lines reports(int count = 0)
    {
        // The count is a minimum for the wait, not a limit on the result: further lines that are
        // already there are returned too, so comparing with an exact list also detects extra
        // reports. With 0 there is nothing to wait for, and an empty result means that nothing
        // came while events settled.
        if (count > 0)
            EXPECT_TRUE(waitUntil([&] { return m_lines.size() - m_read >= count; }));
        else
            settleEvents();
        const Lines out = m_lines.mid(m_read);
        m_read = m_lines.size();
        return out;
    }

  private:
    // TCP keeps no line boundaries, so a line may come in pieces or several lines at once. For
    // "OK\r\n" the CR at index 2 cuts "OK" and moves start to 3; the LF at index 3 finds nothing
    // between and moves start to 4.
    void onData()
    {
        m_buffer += m_socket.readAll();
        qsizetype start = 0;
        for (qsizetype i = 0; i < m_buffer.size(); ++i) {
            if (m_buffer[i] != '\r' && m_buffer[i] != '\n')
                continue;
            // Skips the empty piece between CR and LF, and blank lines with it, so expected lists
            // hold no empty entries.
            if (i > start)
                m_lines << m_buffer.mid(start, i - start);
            start = i + 1;
        }
        // Drops what has been cut into lines and keeps the unfinished rest for the next call. A
        // prompt without a line end waits here until the following answer supplies one.
        m_buffer.remove(0, start);
    }

    // Returns the index one past the wanted final result, or -1 while it has not arrived. It scans
    // afresh on each call, with finals as a private copy to count down. For KRO, OK, MERA-L1, OK
    // from index 0, one final gives 2 and two finals give 4.
    qsizetype finalsEnd(qsizetype from, int finals) const
    {
        for (qsizetype i = from; i < m_lines.size(); ++i)
            if (isFinal(m_lines[i]) && --finals == 0)
                return i + 1;
        return -1;
    }

    QTcpSocket m_socket;
    // Bytes received after the last line end, that is, the start of a line still to be completed.
    QByteArray m_buffer;
    // The lines received so far, in order. Lines are appended and not removed, so positions such
    // as m_read and the result of finalsEnd() stay valid while more data comes in.
    Lines m_lines;
    // Index of the first line not yet returned by at() or reports(); it moves forward and is at
    // most m_lines.size().
    qsizetype m_read = 0;
};

// SatSim on free loopback ports, with the module's timers left to the test.
class ModemTest : public ::testing::Test {
  protected:
    // Gives each test a fresh simulator with nothing happening by itself. If the start fails, the
    // fatal assertion leaves SetUp() and googletest skips the test body, so no test runs with pc
    // still null.
    void SetUp() override
    {
        CSatSim::Options options;
        // Port 0 lets the system choose a free port, so test runs side by side do not collide. The
        // number actually chosen is known after start(), which is why the client asks cm().port()
        // for it.
        options.cmPort = 0;
        options.ibPort = 0;
        ASSERT_TRUE(sim.start(options));
        // An interval of 0 keeps the periodic reports from mixing with answers; tests call
        // sendReports() when they want them.
        module().setReportInterval(0);
        // With -1 an accepted activation stays pending until the test calls completeActivations(),
        // which makes the state between request and event observable.
        module().setActivationDelay(-1);
        pc = std::make_unique<Pc>(sim.cm().port());
    }

    CSimCommModule& module() { return sim.commModule(); }
    // Another PC, which asked for no reports.
    std::unique_ptr<Pc> otherPc() { return std::make_unique<Pc>(sim.cm().port()); }
    // Returns void because ASSERT_EQ needs that; a failure ends this helper but not the calling
    // test. The report name is passed without quotes: "+CGEV" becomes AT_IBNOTIFY="+CGEV",1.
    void subscribe(Pc& to, const char* report)
    {
        ASSERT_EQ(to.at(QByteArray("AT_IBNOTIFY=\"") + report + "\",1\r\n"), Lines{"OK"});
    }

    // Declared before pc because members are destroyed in reverse order: the client's socket
    // closes while the simulator it is connected to still exists.
    CSatSim sim;
    std::unique_ptr<Pc> pc;
};

// Upper case, to match the hex digits of the PDU text it is searched in; the search is
// case-sensitive.
QString hexOf(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// The TPDU length of a PDU: its octets after the service-centre part.
int tpduOctets(const QString& pdu)
{
    // The PDU must hold at least one octet, since the first is read without a check below.
    const QByteArray bytes = QByteArray::fromHex(pdu.toLatin1());
    // The first octet gives the length of the service-centre part that follows it, and neither
    // counts. If that octet is 7 and the PDU has 30 octets, the result is 30 - 1 - 7 = 22; if it
    // is 0, the result is 29. quint8 keeps a large length from turning negative.
    return int(bytes.size()) - 1 - quint8(bytes[0]);
}

// Builds the PDU with the program's own encoder, so these tests check the transport and handling
// of PDUs rather than the encoding. A failed encoding is recorded as a test failure and yields an
// empty string.
QString submitPdu(const QString& destination, const QString& text)
{
    SimSmsPdu::Submit message;
    message.destination = destination;
    message.text = text;
    const auto pdu = SimSmsPdu::encodeSubmit(message);
    EXPECT_TRUE(pdu.has_value());
    return pdu.value_or(QString());
}

// What SatLauncher sends for AT+CMGS and AT+CMGW: the command, CR, the PDU,
// Ctrl-Z and the line end, in one write.
QByteArray withPdu(const QByteArray& command, const QString& pdu)
{
    return command + '\r' + pdu.toLatin1() + '\x1A' + "\r\n";
}

// ---- command lines ------------------------------------------------------------------

QByteArray render(const QList<SimAt::Command>& commands)
{
    QByteArrayList parts;
    for (const SimAt::Command& command : commands) {
        // Indexed by the numeric value of the command's form, so the order of these strings must
        // follow the order of the enumerators.
        static const char* const kForms[] = {"", "?", "=?", "="};
        QByteArray part = command.name + kForms[int(command.form)];
        QByteArrayList args;
        // Quoted arguments get their quotes back, which keeps an empty quoted string apart from an
        // omitted argument in the comparison.
        for (const SimAt::Arg& arg : command.args)
            args << (arg.quoted ? SimAt::quoted(arg.text) : arg.text);
        // Arguments are joined with a bar instead of a comma so that a comma inside quoted text,
        // as in "A, B", cannot be taken for a separator.
        parts << part + args.join('|');
    }
    return parts.join(" ; ");
}

// Compares the parsed list in a compact text form. The cases fix some fine points: the command
// name comes out in upper case, a semicolon inside quotes does not split, an omitted argument and
// one after a trailing comma are kept as empty, and one trailing semicolon is allowed while a
// doubled one is refused.
TEST(SimAtCommandLine, SplitsCompoundCommandsAndKeepsQuotedText)
{
    const struct {
        const char* line;
        // An empty string is different from nullptr: a bare "AT" is a valid line that holds no
        // commands.
        const char* commands; // nullptr: not a command line
    } cases[] = {
        {"AT", ""},
        {"AT+CGMI", "+CGMI"},
        {"at+cgact?", "+CGACT?"},
        {"AT+CGACT=?", "+CGACT=?"},
        {"AT_IHPIN?;+CPIN?", "_IHPIN? ; +CPIN?"},
        {"AT+CPBS=\"SM\";+CPBR=1,250", "+CPBS=\"SM\" ; +CPBR=1|250"},
        {"AT+CPBW=3,\"+44;12\",145,\"A, B\"", "+CPBW=3|\"+44;12\"|145|\"A, B\""},
        {"AT+CGDCONT=4,\"IP\",,,0,0,,,\"192.168.0.7\"", "+CGDCONT=4|\"IP\"|||0|0|||\"192.168.0.7\""},
        {"AT+CGDCONT=1,\"IP\",\"apn\",,0,0,\"user\",", "+CGDCONT=1|\"IP\"|\"apn\"||0|0|\"user\"|"},
        {"AT+CGMI;", "+CGMI"},
        {"+CGMI", nullptr},
        {"", nullptr},
        {"AT+CPBS=\"SM", nullptr},
        {"AT+CPBS=\"SM\"x", nullptr},
        {"AT+CGMI;;+CGMM", nullptr},
        {"AT+CGACT?1", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto commands = SimAt::parseCommandLine(c.line);
        // Stops here on a mismatch, because render() below would otherwise be given a null
        // expectation to compare with.
        ASSERT_EQ(commands.has_value(), c.commands != nullptr);
        if (commands) {
            EXPECT_EQ(render(*commands), QByteArray(c.commands));
        }
    }
}

// A compound line yields the information lines of its parts and one final result for the whole
// line. After an error the remaining parts are not run: with +XYZ in the middle, KRO still appears
// but the model does not.
TEST_F(ModemTest, AnswersEachLineAndStopsACompoundLineAtItsFirstError)
{
    const struct {
        const char* name;
        QByteArray sent;
        // How many final results to wait for. Two command lines separated by a bare CR are
        // answered separately, so that case needs 2; with 1 the second answer would spill into the
        // next case.
        int finals;
        Lines expected;
    } cases[] = {
        {"bare AT", "AT\r\n", 1, {"OK"}},
        {"compound, each part answered", "AT+CGMI;+CGMM\r\n", 1, {"KRO", "MERA-L1", "OK"}},
        {"first failing part ends the line", "AT+CGMI;+XYZ;+CGMM\r\n", 1, {"KRO", "ERROR"}},
        {"no AT", "HELLO\r\n", 1, {"ERROR"}},
        {"two command lines in one", "AT+CGMI\rAT+CGMM\r\n", 2, {"KRO", "OK", "MERA-L1", "OK"}},
        {"wrong form", "AT+CGMI?\r\n", 1, {"ERROR"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pc->at(c.sent, c.finals), c.expected);
    }
}

// Covers two ways to override the model: setReply() replaces the answer to a whole line, including
// its final result, while failCommand() makes one command fail wherever it occurs.
TEST_F(ModemTest, ScriptsAndFailureSwitchesWinOverTheModel)
{
    // Without a count the script stays in force; the next script is given a count of 1 and is gone
    // after one use.
    sim.modem().setReply("AT+CGMM", {"MERA-X9", "ERROR"});
    sim.modem().setReply("AT+CGMI", {"+CME ERROR: 100"}, 1);
    EXPECT_EQ(pc->at("AT+CGMM\r\n"), (Lines{"MERA-X9", "ERROR"}));
    EXPECT_EQ(pc->at("AT+CGMI\r\n"), Lines{"+CME ERROR: 100"});
    EXPECT_EQ(pc->at("AT+CGMI\r\n"), (Lines{"KRO", "OK"})) << "a script for one line is used up";

    // Inside a compound line only the switched part fails, and only the set number of times.
    module().failCommand("+CPBR", "+CME ERROR: 100");
    // The selection of the storage succeeds but has no information line of its own, so the error
    // of the switched part is the whole answer.
    EXPECT_EQ(pc->at("AT+CPBS=\"SM\";+CPBR=1,250\r\n"), Lines{"+CME ERROR: 100"});
    // The phonebook is empty here, so a successful read over the full range gives OK and no
    // entries.
    EXPECT_EQ(pc->at("AT+CPBS=\"SM\";+CPBR=1,250\r\n"), Lines{"OK"});

    // A form of its own: the read form fails, the set form still runs.
    module().failCommand("AT+CGACT?", "ERROR", -1);
    // Asked twice because a count of -1 must not run out after the first failure.
    EXPECT_EQ(pc->at("AT+CGACT?\r\n"), Lines{"ERROR"});
    EXPECT_EQ(pc->at("AT+CGACT?\r\n"), Lines{"ERROR"});
    EXPECT_EQ(pc->at("AT+CGACT=1,3\r\n"), Lines{"+CME ERROR: 3"}) << "context 3 is not defined";
}

// ---- identity and the initial sequence ---------------------------------------------------

TEST_F(ModemTest, InitialSequenceGetsTheTerminalsIdentityAndSwitchesReportsOn)
{
    // The file content is 32 octets long: 8 octets given in hex, then 24 octets of FF. replace()
    // turns each of the 24 letters into two, which gives the 48 digits needed.
    const QByteArray apnFile = "+CRSM: 144,0,696E7465726E6574" + QByteArray(24, 'F').replace("F", "FF");
    // The steps run in order on one connection, and later answers depend on earlier ones: +CREG?
    // shows a leading 1 because +CREG=1 came before. The final _IBNOTIFY? lists the four reports
    // switched on through _IBNOTIFY; those switched on by +CREG, +CGREG, _ISIG and _IHBEAM are not
    // in that list.
    const struct {
        QByteArray sent;
        Lines expected;
    } steps[] = {
        {"AT+CGMI\r\n", {"KRO", "OK"}},
        {"AT_IHIPADDR?\r\n", {"_IHIPADDR: 127.0.0.1", "OK"}},
        {"AT+CGMM\r\n", {"MERA-L1", "OK"}},
        {"AT_IHREAD=\"SYS\"\r\n", {"_IHREAD: \"SYS\",V2.10.045", "OK"}},
        {"AT+CGSN\r\n", {"353870210045189", "OK"}},
        {"AT+CRSM=176,36614,0,0,0\r\n", {apnFile, "OK"}},
        {"AT_IBNOTIFY=\"+CGEV\",1\r\n", {"OK"}},
        {"AT_IBNOTIFY=\"+CMTI\",1\r\n", {"OK"}},
        {"AT+CGREG=1\r\n", {"OK"}},
        {"AT+CGREG?\r\n", {"+CGREG: 1,1", "OK"}},
        {"AT+CREG=1\r\n", {"OK"}},
        {"AT+CREG?\r\n", {"+CREG: 1,1", "OK"}},
        {"AT_ISIG=1\r\n", {"OK"}},
        {"AT_IHBEAM=1\r\n", {"OK"}},
        {"AT_IHBEAM?\r\n", {"_IHBEAM: 12", "OK"}},
        {"AT_IBNOTIFY=\"_IGPS\",1\r\n", {"OK"}},
        {"AT_IBNOTIFY=\"_IHPACKET\",1\r\n", {"OK"}},
        {"AT_IGPS?\r\n", {"_IGPS: 34.8367,139.8083,3D", "OK"}},
        {"AT_IHACA?\r\n", {"_IHACA: 0", "OK"}},
        {"AT_IBNOTIFY?\r\n",
         {"_IBNOTIFY: \"+CGEV\",1", "_IBNOTIFY: \"+CMTI\",1", "_IBNOTIFY: \"_IGPS\",1", "_IBNOTIFY: \"_IHPACKET\",1",
          "OK"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.sent.toStdString());
        EXPECT_EQ(pc->at(step.sent), step.expected);
    }

    // A missing SIM file is not a failed command: the card's status 148,4 is the information line
    // and the final result is still OK. The other three requests are refused as commands.
    const struct {
        QByteArray sent;
        Lines expected;
    } refused[] = {
        {"AT_IBNOTIFY=\"+CSQ\",1\r\n", {"ERROR"}},
        {"AT_IHREAD=\"FOO\"\r\n", {"ERROR"}},
        {"AT+CRSM=176,28542,0,0,0\r\n", {"+CRSM: 148,4", "OK"}}, // no such file
        {"AT+CREG=3\r\n", {"ERROR"}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.sent.toStdString());
        EXPECT_EQ(pc->at(c.sent), c.expected);
    }
}

TEST_F(ModemTest, ModelApnAndAddressViewFollowTheScenario)
{
    module().setModel("MERA-S1");
    module().simCard().setDefaultApn("bgan.example");
    module().setPcAddressView("192.168.128.2");
    EXPECT_EQ(pc->at("AT+CGMM\r\n"), (Lines{"MERA-S1", "OK"}));
    EXPECT_EQ(pc->at("AT_IHIPADDR?\r\n"), (Lines{"_IHIPADDR: 192.168.128.2", "OK"}));
    const Lines apn = pc->at("AT+CRSM=176,36614,0,0,0\r\n");
    // Checked first because the next line indexes into the list.
    ASSERT_EQ(apn.size(), 2);
    // Twelve characters make 24 hex digits, and 40 digits of filling bring the content to 64
    // digits, the same 32 octets as with the default name.
    EXPECT_EQ(apn[0], "+CRSM: 144,0," + QByteArray("bgan.example").toHex().toUpper() + QByteArray(40, 'F'));
}

// ---- registration --------------------------------------------------------------------

TEST_F(ModemTest, RegistrationChangesAreReportedToThePcsThatAskedOnly)
{
    // Circuit and packet registration obey the same rules, so a pointer to the setter lets one
    // loop check both.
    const struct {
        const char* name;
        void (CSimCommModule::*set)(int);
    } kinds[] = {{"+CREG", &CSimCommModule::setCsRegistration}, {"+CGREG", &CSimCommModule::setPsRegistration}};
    // Connected but never asks for registration reports; it shows that the switch belongs to a
    // connection and not to the module.
    auto quiet = otherPc();
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const QByteArray name = kind.name;
        ASSERT_EQ(pc->at("AT" + name + "=1\r\n"), Lines{"OK"});

        (module().*kind.set)(2);
        // The unasked line carries the state alone, whereas the query below puts the connection's
        // own report setting in front: "2" against "1,2".
        EXPECT_EQ(pc->reports(1), Lines{name + ": 2"});
        EXPECT_EQ(pc->at("AT" + name + "?\r\n"), (Lines{name + ": 1,2", "OK"}));
        (module().*kind.set)(5);
        EXPECT_EQ(pc->reports(1), Lines{name + ": 5"}) << "roaming";
        (module().*kind.set)(5);
        EXPECT_EQ(pc->reports(), Lines{}) << "no change, no report";
        EXPECT_EQ(quiet->reports(), Lines{});
        // The same state seen from the other connection: its setting is 0, but the registration
        // value 5 is shared.
        EXPECT_EQ(quiet->at("AT" + name + "?\r\n"), (Lines{name + ": 0,5", "OK"}));
    }
}

// ---- packet data contexts ------------------------------------------------------------

TEST_F(ModemTest, OwnConnectionIsDefinedActivatedReportedAndRemoved)
{
    subscribe(*pc, "+CGEV");
    // The context must be defined before its quality profiles and its activation can refer to it.
    // +CGACT=1,1 is answered with OK as soon as the request is accepted, so the query after it
    // still shows the context as inactive.
    const struct {
        QByteArray sent;
        Lines expected;
    } connect[] = {
        {"AT+CGACT?\r\n", {"OK"}},
        {"AT+CGDCONT?\r\n", {"OK"}},
        {"AT+CGDCONT=1,\"IP\",\"internet\",,0,0,\"user\",\"secret\"\r\n", {"OK"}},
        {"AT+CGEQREQ=1,3,512,512,512,512,2,0,\"0E0\",\"0E0\",3,500,0\r\n", {"OK"}},
        {"AT+CGEQMIN=1,3,512,512,512,512,2,0,\"0E0\",\"0E0\",3,500,0\r\n", {"OK"}},
        {"AT+CGACT=1,1\r\n", {"OK"}},
        {"AT+CGACT?\r\n", {"+CGACT: 1,0", "OK"}}, // still being activated
    };
    for (const auto& step : connect) {
        SCOPED_TRACE(step.sent.toStdString());
        EXPECT_EQ(pc->at(step.sent), step.expected);
    }
    EXPECT_EQ(pc->reports(), Lines{}) << "the event waits for the network";

    // The return value is the number of pending changes that were carried out, here one
    // activation.
    EXPECT_EQ(module().completeActivations(), 1);
    EXPECT_EQ(pc->reports(1), Lines{"+CGEV: ME ACTIV \"IP\",\"10.8.0.11\",1"});
    EXPECT_EQ(pc->at("AT+CGACT?\r\n"), (Lines{"+CGACT: 1,1", "OK"}));
    // Two fields were not given by the PC and are filled in: the address assigned on activation,
    // and the PC's own address as the owner of the context.
    EXPECT_EQ(pc->at("AT+CGDCONT?\r\n"),
              (Lines{"+CGDCONT: 1,\"IP\",\"internet\",\"10.8.0.11\",0,0,,,\"127.0.0.1\"", "OK"}))
        << "user and password are never shown";
    EXPECT_EQ(pc->at("AT+CGEQMIN?\r\n"), (Lines{"+CGEQMIN: 1,3,512,512,512,512,2,0,\"0E0\",\"0E0\",3,500,0", "OK"}));
    // The password is missing from the listing but kept in the context.
    EXPECT_EQ(module().contexts().context(1)->password, "secret");

    EXPECT_EQ(pc->at("AT+CGDCONT=1\r\n"), Lines{"+CME ERROR: 3"}) << "an active context keeps its definition";
    // Deactivation is pending in the same way as activation: OK comes at once, and the event
    // follows when the change is completed.
    EXPECT_EQ(pc->at("AT+CGACT=0,1\r\n"), Lines{"OK"});
    EXPECT_EQ(module().completeActivations(), 1);
    EXPECT_EQ(pc->reports(1), Lines{"+CGEV: ME DEACT \"IP\",\"10.8.0.11\",1"});
    // A context number with nothing behind it deletes the definition, which is possible again now
    // that the context is inactive.
    EXPECT_EQ(pc->at("AT+CGDCONT=1\r\n"), Lines{"OK"});
    EXPECT_EQ(pc->at("AT+CGDCONT?\r\n"), Lines{"OK"});
    EXPECT_EQ(pc->at("AT+CGEQMIN?\r\n"), Lines{"OK"}) << "the profiles go with the definition";
}

TEST_F(ModemTest, ContextForAnotherLanAddressAndARejectedActivation)
{
    subscribe(*pc, "+CGEV");
    EXPECT_EQ(pc->at("AT+CGDCONT=2,\"IP\",\"internet\",,0,0,,,\"192.168.0.5\"\r\n"), Lines{"OK"});
    EXPECT_EQ(pc->at("AT+CGDCONT=3,\"IP\",,\"10.1.2.3\",0,0,,,\"192.168.0.6\"\r\n"), Lines{"OK"});
    EXPECT_EQ(pc->at("AT+CGDCONT?\r\n"), (Lines{"+CGDCONT: 2,\"IP\",\"internet\",\"0.0.0.0\",0,0,,,\"192.168.0.5\"",
                                                "+CGDCONT: 3,\"IP\",\"\",\"10.1.2.3\",0,0,,,\"192.168.0.6\"", "OK"}));

    // Armed before the request, and used up by one activation: context 3 below is activated
    // normally.
    module().contexts().rejectNextActivation();
    EXPECT_EQ(pc->at("AT+CGACT=1,2\r\n"), Lines{"OK"});
    module().completeActivations();
    // The reject event names no context number, and the query that follows shows context 2 still
    // defined and inactive.
    EXPECT_EQ(pc->reports(1), Lines{"+CGEV: REJECT \"IP\",\"0.0.0.0\""});
    EXPECT_EQ(pc->at("AT+CGACT?\r\n"), (Lines{"+CGACT: 2,0", "+CGACT: 3,0", "OK"}));

    EXPECT_EQ(pc->at("AT+CGACT=1,3\r\n"), Lines{"OK"});
    module().completeActivations();
    EXPECT_EQ(pc->reports(1), Lines{"+CGEV: ME ACTIV \"IP\",\"10.1.2.3\",3"}) << "the static address";
}

TEST_F(ModemTest, ContextCommandsRefuseWhatATerminalRefuses)
{
    // An active context 1 is needed by the table: redefining it must fail because it is active,
    // and the bad traffic class must fail on its value and not because the context is missing.
    ASSERT_EQ(pc->at("AT+CGDCONT=1,\"IP\",\"internet\",,0,0\r\n"), Lines{"OK"});
    ASSERT_EQ(pc->at("AT+CGACT=1,1\r\n"), Lines{"OK"});
    module().completeActivations();
    // The results fall into two groups. A value that is malformed or out of range gives ERROR, for
    // example context 12 or the address 10.0.0. A well-formed request that does not fit the
    // present state gives +CME ERROR: 3, for example activating context 5, which is not defined.
    const struct {
        QByteArray sent;
        QByteArray result;
    } cases[] = {
        {"AT+CGDCONT=12,\"IP\",\"internet\"", "ERROR"},
        {"AT+CGDCONT=2,\"PPP\",\"internet\"", "ERROR"},
        {"AT+CGDCONT=2,\"IP\",\"internet\",\"10.0.0\",0,0", "ERROR"},
        {"AT+CGDCONT=2,\"IP\",internet,,0,0", "ERROR"},
        {"AT+CGDCONT=1,\"IP\",\"other\",,0,0", "+CME ERROR: 3"},
        {"AT+CGACT=1,5", "+CME ERROR: 3"},
        {"AT+CGACT=2,1", "ERROR"},
        {"AT+CGEQMIN=5,3,512,512,512,512", "+CME ERROR: 3"},
        {"AT+CGEQREQ=1,5,512,512,512,512", "ERROR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent.toStdString());
        EXPECT_EQ(pc->at(c.sent + "\r\n"), Lines{c.result});
    }

    // Losing packet service does not prevent a definition, which needs no network; the activation
    // is what gets refused.
    module().setPsRegistration(0);
    ASSERT_EQ(pc->at("AT+CGDCONT=2,\"IP\",\"internet\",,0,0\r\n"), Lines{"OK"});
    EXPECT_EQ(pc->at("AT+CGACT=1,2\r\n"), Lines{"+CME ERROR: 30"}) << "no packet service";
}

TEST_F(ModemTest, ContextEventsComeByThemselvesToSubscribedPcsOnly)
{
    // Overrides the -1 from SetUp(), so here the module's own timer completes the activation
    // without completeActivations().
    module().setActivationDelay(10);
    subscribe(*pc, "+CGEV");
    auto quiet = otherPc();
    ASSERT_EQ(quiet->at("AT+CGDCONT=1,\"IP\",\"internet\",,0,0\r\n"), Lines{"OK"});
    ASSERT_EQ(quiet->at("AT+CGACT=1,1\r\n"), Lines{"OK"});
    // The other PC activated the context, yet the event comes here: contexts belong to the module,
    // while delivery of events follows each connection's subscription.
    EXPECT_EQ(pc->reports(1), Lines{"+CGEV: ME ACTIV \"IP\",\"10.8.0.11\",1"});
    EXPECT_EQ(quiet->reports(), Lines{});
    EXPECT_EQ(quiet->at("AT+CGDCONT?\r\n"),
              (Lines{"+CGDCONT: 1,\"IP\",\"internet\",\"10.8.0.11\",0,0,,,\"127.0.0.1\"", "OK"}));
}

TEST_F(ModemTest, PacketCountersAndANetworkDeactivation)
{
    subscribe(*pc, "+CGEV");
    subscribe(*pc, "_IHPACKET");
    ASSERT_EQ(pc->at("AT+CGDCONT=1,\"IP\",\"internet\",,0,0\r\n"), Lines{"OK"});
    ASSERT_EQ(pc->at("AT+CGACT=1,1\r\n"), Lines{"OK"});
    module().completeActivations();
    // Takes the activation event out of the way, so that the next reports() starts at the packet
    // counters.
    ASSERT_EQ(pc->reports(1).size(), 1);

    // The amounts appear in the report in the opposite order to the arguments: 300 and 4000 come
    // out as 4000,300.
    EXPECT_TRUE(module().contexts().addTraffic(1, 300, 4000));
    module().sendReports(CSimCommModule::PacketReport);
    EXPECT_EQ(pc->reports(1), Lines{"_IHPACKET: 1,1,0,4000,300"});

    module().networkDeactivate(1);
    // The network's deactivation sends a last counter line by itself, without sendReports(). The
    // totals are unchanged and the two fields after the context number go from 1,0 to 0,1.
    EXPECT_EQ(pc->reports(2), (Lines{"+CGEV: NW DEACT \"IP\",\"10.8.0.11\",1", "_IHPACKET: 1,0,1,4000,300"}));
    module().sendReports(CSimCommModule::PacketReport);
    EXPECT_EQ(pc->reports(), Lines{}) << "no active context";
    // The context loses its activation but keeps its definition, so it is still listed.
    EXPECT_EQ(pc->at("AT+CGACT?\r\n"), (Lines{"+CGACT: 1,0", "OK"}));
}

// ---- periodic reports ------------------------------------------------------------------

// The modem's GPS and the board's status record are one position: the ship
// moving on the board moves "_IGPS", and setting the modem's GPS moves the board.
TEST_F(ModemTest, GpsReportAndBoardStatusShareOnePosition)
{
    // A reference to the live record, so later reads see what advanceStatus() and setGps() have
    // written.
    CSimBoardModel::Status& status = sim.board().model().status;
    // Asks the modem anew on each call and compares with the board's present values. The ASSERTs
    // inside leave the lambda and not the test.
    auto expectSame = [&] {
        const Lines lines = pc->at("AT_IGPS?\r\n");
        ASSERT_EQ(lines.size(), 2);
        // "_IGPS: " has seven characters; what remains splits into latitude, longitude and fix.
        const QList<QByteArray> fields = lines[0].mid(7).split(',');
        ASSERT_EQ(fields.size(), 3);
        // The board counts in seconds of arc, 3600 to a degree, and the modem prints degrees with
        // four decimals. The tolerance of 0.0001 absorbs that rounding but not a difference of one
        // second of arc, which is about 0.00028 degrees.
        EXPECT_NEAR(fields[0].toDouble(), status.latitude / 3600.0, 0.0001);
        EXPECT_NEAR(fields[1].toDouble(), status.longitude / 3600.0, 0.0001);
    };
    expectSame();
    // Course is in tenths of a degree and speed in tenths of a knot. An eastward course changes
    // the longitude, the value checked below.
    status.course = 900; // east
    status.speed = 200;  // 20 knots
    const int before = status.longitude;
    sim.board().model().advanceStatus(600);
    // Makes sure the ship has really moved; otherwise the second comparison would only repeat the
    // first.
    ASSERT_NE(status.longitude, before);
    expectSame();

    module().setGps(CSimCommModule::GpsFix::Fix2D, -33.8575, 151.2150);
    // Works out to -121887, and the longitude below to 544374. qRound() removes the small
    // floating-point error of the product before the comparison with an integer.
    EXPECT_EQ(status.latitude, qRound(-33.8575 * 3600));
    EXPECT_EQ(status.longitude, qRound(151.2150 * 3600));
    EXPECT_EQ(pc->at("AT_IGPS?\r\n"), (Lines{"_IGPS: -33.8575,151.2150,2D", "OK"}));
    // Losing the fix reaches the board as well: its fix flag is cleared, and the modem reports
    // zeros in place of the last position.
    module().setGps(CSimCommModule::GpsFix::None, 0, 0);
    EXPECT_FALSE(status.positionFix);
    EXPECT_EQ(pc->at("AT_IGPS?\r\n"), (Lines{"_IGPS: 0.0000,0.0000,NO FIX", "OK"}));
}

TEST_F(ModemTest, PeriodicReportsGoToThePcsThatSwitchedThemOn)
{
    // Signal and beam reports have a switch command of their own, while the GPS report goes
    // through the general subscription.
    ASSERT_EQ(pc->at("AT_ISIG=1\r\n"), Lines{"OK"});
    ASSERT_EQ(pc->at("AT_IHBEAM=1\r\n"), Lines{"OK"});
    subscribe(*pc, "_IGPS");
    auto quiet = otherPc();

    // Called without an argument it sends the kinds of report together, in the fixed order
    // compared below; a connection gets those it has switched on.
    module().sendReports();
    EXPECT_EQ(pc->reports(3), (Lines{"_ISIG: 50,\"T1Q\"", "_IHBEAM: 12", "_IGPS: 34.8367,139.8083,3D"}));
    EXPECT_EQ(quiet->reports(), Lines{});

    // Changes of signal and GPS are silent until the next periodic report. The single line
    // expected after these three calls proves it, since the beam is the one value announced on
    // change.
    module().setSignal(47, "T025Q");
    module().setGps(CSimCommModule::GpsFix::None, 0, 0);
    module().setBeam(-1);
    EXPECT_EQ(pc->reports(1), Lines{"_IHBEAM: NONE"}) << "a beam change is reported at once";
    // The kinds are flags and can be combined; the beam is left out here and must not appear
    // again.
    module().sendReports(CSimCommModule::SignalReport | CSimCommModule::GpsReport);
    EXPECT_EQ(pc->reports(2), (Lines{"_ISIG: 47,\"T025Q\"", "_IGPS: 0.0000,0.0000,NO FIX"}));

    ASSERT_EQ(pc->at("AT_ISIG=0\r\n"), Lines{"OK"});
    module().sendReports(CSimCommModule::SignalReport);
    EXPECT_EQ(pc->reports(), Lines{});

    // The program's default: a timer sends them.
    ASSERT_EQ(quiet->at("AT_ISIG=1\r\n"), Lines{"OK"});
    // Starts the timer that SetUp() had switched off. This PC has asked for the signal report
    // alone, so the GPS and beam lines of the same round do not reach it.
    module().setReportInterval(20);
    EXPECT_EQ(quiet->reports(1), Lines{"_ISIG: 47,\"T025Q\""});
}

// ---- SIM phonebook ------------------------------------------------------------------------

TEST_F(ModemTest, PhonebookIsReadWrittenAndErased)
{
    // Fills the last of the 250 locations, so the first query finds one entry and reads up to 250
    // cover the upper edge.
    module().simCard().addPhonebookEntry(250, "999", "Last");
    // Each line selects the SIM phonebook again before using it. A number with a plus sign is of
    // type 145 and one without is 129. Writing an empty number erases the location: after location
    // 7 is cleared, the count falls from three back to two.
    const struct {
        QByteArray sent;
        Lines expected;
    } steps[] = {
        {"AT+CPBS=\"SM\";+CPBS?\r\n", {"+CPBS: \"SM\",1,250", "OK"}},
        {"AT+CPBS=\"SM\";+CPBW=1,\"+441234567\",145,\"Alice\"\r\n", {"OK"}},
        {"AT+CPBS=\"SM\";+CPBW=7,\"0123\",129,\"Bob\"\r\n", {"OK"}},
        {"AT+CPBS=\"SM\";+CPBR=1,250\r\n",
         {"+CPBR: 1,\"+441234567\",145,\"Alice\"", "+CPBR: 7,\"0123\",129,\"Bob\"", "+CPBR: 250,\"999\",129,\"Last\"",
          "OK"}},
        {"AT+CPBS=\"SM\";+CPBW=7,\"\",129,\"\"\r\n", {"OK"}},
        {"AT+CPBS=\"SM\";+CPBR=2,250\r\n", {"+CPBR: 250,\"999\",129,\"Last\"", "OK"}},
        {"AT+CPBS=\"SM\";+CPBS?\r\n", {"+CPBS: \"SM\",2,250", "OK"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.sent.toStdString());
        EXPECT_EQ(pc->at(step.sent), step.expected);
    }
    EXPECT_EQ(module().simCard().phonebook().keys(), (QList<int>{1, 250}));
}

TEST_F(ModemTest, PhonebookRefusesBadEntriesAndALockedSim)
{
    // Each write breaks one rule: location 251 is past the end, the name has 15 characters, the
    // number has 21 digits or contains a letter. Each gets its own error number, so a test failure
    // shows which check answered.
    const struct {
        QByteArray sent;
        QByteArray result;
    } cases[] = {
        {"AT+CPBS=\"SM\";+CPBW=251,\"1\",129,\"x\"", "+CME ERROR: 21"},
        {"AT+CPBS=\"SM\";+CPBR=0,250", "+CME ERROR: 21"},
        {"AT+CPBS=\"SM\";+CPBW=1,\"1\",129,\"FifteenLetters!\"", "+CME ERROR: 24"},
        {"AT+CPBS=\"SM\";+CPBW=1,\"123456789012345678901\",129,\"x\"", "+CME ERROR: 26"},
        {"AT+CPBS=\"SM\";+CPBW=1,\"12a\",129,\"x\"", "+CME ERROR: 27"},
        {"AT+CPBS=\"ME\"", "+CME ERROR: 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent.toStdString());
        EXPECT_EQ(pc->at(c.sent + "\r\n"), Lines{c.result});
    }
    // None of the refused writes may leave an entry behind.
    EXPECT_TRUE(module().simCard().phonebook().isEmpty());

    module().simCard().setState(CSimSimCard::State::PinRequired);
    EXPECT_EQ(pc->at("AT+CPBS=\"SM\";+CPBS?\r\n"), Lines{"+CME ERROR: 11"});
}

// ---- SMS --------------------------------------------------------------------------------

TEST_F(ModemTest, IncomingMessageIsAnnouncedAndListedWithItsPdu)
{
    subscribe(*pc, "+CMTI");
    auto quiet = otherPc();
    SimSmsPdu::Deliver incoming;
    incoming.serviceCentre = QStringLiteral("+870772001799");
    incoming.originator = QStringLiteral("+447700900123");
    // The offset is given in seconds, so nine hours are 9 * 3600 = 32400.
    incoming.timestamp = QDateTime(QDate(2024, 5, 1), QTime(12, 30, 0), Qt::OffsetFromUTC, 9 * 3600);
    incoming.text = QStringLiteral("Hello from shore");
    const QString deliverPdu = SimSmsPdu::encodeDeliver(incoming).value();
    const QString sentPdu = submitPdu(QStringLiteral("+447700900999"), QStringLiteral("Sent before"));

    EXPECT_EQ(module().deliverSms(incoming), 1);
    EXPECT_EQ(pc->reports(1), Lines{"+CMTI: \"SM\",1"});
    EXPECT_EQ(quiet->reports(), Lines{});
    // Storing an outgoing message makes no announcement. One would still be unread when the list
    // is requested below and would appear in front of the "+CPMS" line.
    EXPECT_EQ(module().sms().store(CSimSmsService::StoredSent, sentPdu), 2);

    const QByteArray list = "AT+CPMS=\"SM\";+CMGF=0;+CMGL=4\r\n";
    const QByteArray length1 = QByteArray::number(tpduOctets(deliverPdu));
    const QByteArray length2 = QByteArray::number(tpduOctets(sentPdu));
    // A message takes two lines, the header with index, status and TPDU length, then the PDU
    // itself. The length excludes the service-centre part, so it is less than half the number of
    // hex digits.
    EXPECT_EQ(pc->at(list), (Lines{"+CPMS: 2,30,2,30,2,30", "+CMGL: 1,00,," + length1, deliverPdu.toLatin1(),
                                   "+CMGL: 2,03,," + length2, sentPdu.toLatin1(), "OK"}));
    // Index 1 is the first header, behind the "+CPMS" line. The status has gone from 00 to 01
    // because the previous listing marked the message as read.
    EXPECT_EQ(pc->at(list)[1], "+CMGL: 1,01,," + length1) << "listing reads the message";

    // The scenario switch for a module that writes the status with one digit.
    module().sms().setPlainListStatus(true);
    EXPECT_EQ(module().deliverSms(incoming), 3);
    EXPECT_EQ(pc->reports(1), Lines{"+CMTI: \"SM\",3"});
    const Lines plain = pc->at(list);
    // One storage line, three messages of two lines and OK make 8; the header of the third message
    // is therefore at index 1 + 2 * 2 = 5.
    ASSERT_EQ(plain.size(), 8);
    EXPECT_EQ(plain[5], "+CMGL: 3,0,," + length1);
    EXPECT_EQ(pc->at("AT+CMGL=0\r\n"), Lines{"OK"}) << "nothing unread any more";
}

TEST_F(ModemTest, SendingAsTheLauncherDoesAndStoringAFailedMessage)
{
    const QString pdu = submitPdu(QStringLiteral("+447700900123"), QStringLiteral("Hi there"));
    const QByteArray length = QByteArray::number(tpduOctets(pdu));

    // The final result of the send, then ERROR for the line end after the Ctrl-Z.
    EXPECT_EQ(pc->at(withPdu("AT+CMGS=" + length, pdu), 2), (Lines{"> ", "+CMGS: 0", "OK", "ERROR"}));
    // Checks the decoded message as well as the answer, so the PDU has passed through the
    // connection and the decoder intact.
    ASSERT_EQ(module().sms().sent().size(), 1);
    EXPECT_EQ(module().sms().sent()[0].submit.destination, QStringLiteral("+447700900123"));
    EXPECT_EQ(module().sms().sent()[0].submit.text, QStringLiteral("Hi there"));

    module().failCommand("+CMGS", "+CMS ERROR: 500");
    // The prompt still comes: the failure is reported after the PDU has been taken, not when the
    // command line arrives.
    EXPECT_EQ(pc->at(withPdu("AT+CMGS=" + length, pdu), 2), (Lines{"> ", "+CMS ERROR: 500", "ERROR"}));
    // The 2 after the length is the status for an unsent message. Like the send, the command
    // prompts for the PDU, but it answers with the index where the message was stored.
    EXPECT_EQ(pc->at(withPdu("AT+CMGW=" + length + ",2", pdu), 2), (Lines{"> ", "+CMGW: 1", "OK", "ERROR"}));
    ASSERT_EQ(module().sms().messages().size(), 1);
    // The messages are keyed by storage index, which starts at 1; this is not a list position.
    EXPECT_EQ(module().sms().messages()[1].status, int(CSimSmsService::StoredUnsent));
    EXPECT_EQ(module().sms().messages()[1].pdu, pdu);
    EXPECT_EQ(module().sms().sent().size(), 1);

    // The reference is 1, directly after the 0 of the first send, so the failed send used up no
    // number.
    EXPECT_EQ(pc->at(withPdu("AT+CMGS=" + length, pdu), 2), (Lines{"> ", "+CMGS: 1", "OK", "ERROR"}))
        << "the switch was for one send";

    // A PC that waits for the prompt and sends the PDU on its own line; ESC cancels.
    pc->send("AT+CMGS=" + length + "\r\n");
    // The prompt belongs to the command sent just before. It is the first line here because send()
    // did not move the read position.
    EXPECT_EQ(pc->at(pdu.toLatin1() + "\x1A\r\n", 2), (Lines{"> ", "+CMGS: 2", "OK", "ERROR"}));
    // A cancelled send ends with OK but has no "+CMGS" line, and the count below stays at the
    // three messages really sent.
    EXPECT_EQ(pc->at("AT+CMGS=" + length + "\r" + pdu.toLatin1() + "\x1B\r\n", 2), (Lines{"> ", "OK", "ERROR"}));
    EXPECT_EQ(module().sms().sent().size(), 3);
}

TEST_F(ModemTest, SendingAndStoringRefuseBadPdusNoNetworkAndAFullStorage)
{
    const QString pdu = submitPdu(QStringLiteral("+447700900123"), QStringLiteral("Hi"));
    const QByteArray length = QByteArray::number(tpduOctets(pdu));
    // One more than the true length, so the PDU itself is valid and just the announced length
    // disagrees with it.
    const QByteArray wrongLength = QByteArray::number(tpduOctets(pdu) + 1);

    EXPECT_EQ(pc->at(withPdu("AT+CMGS=" + wrongLength, pdu), 2), (Lines{"> ", "+CMS ERROR: 304", "ERROR"}));
    EXPECT_EQ(pc->at(withPdu("AT+CMGS=" + length, QStringLiteral("00ZZ")), 2),
              (Lines{"> ", "+CMS ERROR: 304", "ERROR"}));
    // Status 0 stands for a received message, so the command is refused on its line. Two final
    // results still come: one for the command, one for the PDU text that is then read as a command
    // line.
    EXPECT_EQ(pc->at(withPdu("AT+CMGW=" + length + ",0", pdu), 2), (Lines{"+CMS ERROR: 304", "ERROR"}))
        << "no prompt: only outgoing messages are written; the PDU is then a line of its own";

    module().setCsRegistration(0);
    EXPECT_EQ(pc->at(withPdu("AT+CMGS=" + length, pdu), 2), (Lines{"> ", "+CMS ERROR: 331", "ERROR"}));

    module().sms().setCapacity(1);
    // Storing does not need the network, so it works although the registration is 0. This takes
    // the single place, and the next write finds the storage full once its PDU has been received.
    EXPECT_EQ(pc->at(withPdu("AT+CMGW=" + length + ",3", pdu), 2), (Lines{"> ", "+CMGW: 1", "OK", "ERROR"}));
    EXPECT_EQ(pc->at(withPdu("AT+CMGW=" + length + ",3", pdu), 2), (Lines{"> ", "+CMS ERROR: 322", "ERROR"}));
    EXPECT_TRUE(module().sms().sent().isEmpty());

    module().simCard().setState(CSimSimCard::State::Absent);
    EXPECT_EQ(pc->at("AT+CPMS=\"SM\";+CMGF=0;+CMGL=4\r\n"), Lines{"+CMS ERROR: 310"});
}

TEST_F(ModemTest, DeleteFlagsRemoveTheMessagesOfTheirStatuses)
{
    // Flag 1 removes read messages, flag 2 also the sent ones, flag 3 also the unsent ones, and
    // flag 4 the unread ones too. With statuses 0 to 3 at indexes 1 to 4, flag 2 clears statuses 1
    // and 3, that is, indexes 2 and 4, and leaves 1 and 3.
    const struct {
        int flag;
        QList<int> left; // indexes 1..4 hold statuses 0..3
    } cases[] = {{1, {1, 3, 4}}, {2, {1, 3}}, {3, {1}}, {4, {}}};
    const QString pdu = submitPdu(QStringLiteral("123"), QStringLiteral("x"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        for (int status = 0; status < 4; ++status)
            module().sms().store(status, pdu);
        // The index 0 names no message; the flag decides what is removed.
        EXPECT_EQ(pc->at("AT+CMGD=0," + QByteArray::number(c.flag) + "\r\n"), Lines{"OK"});
        EXPECT_EQ(module().sms().messages().keys(), c.left);
        // Emptying the storage makes the next round start at index 1 again, as the expected
        // indexes require.
        EXPECT_EQ(pc->at("AT+CMGD=0,4\r\n"), Lines{"OK"});
    }
    module().sms().store(0, pdu);
    EXPECT_EQ(pc->at("AT+CMGD=1,0\r\n"), Lines{"OK"});
    // The same deletion a second time fails because the index is free by now.
    EXPECT_EQ(pc->at("AT+CMGD=1,0\r\n"), Lines{"+CMS ERROR: 321"});
    EXPECT_EQ(pc->at("AT+CMGD=1,5\r\n"), Lines{"ERROR"});
}

TEST_F(ModemTest, ServiceCentreAndMessageSettings)
{
    EXPECT_EQ(pc->at("AT+CSCA=\"+447785016005\",145\r\n"), Lines{"OK"});
    // The commands that set a value add no line, so the answer consists of the +CSMS result, the
    // service centre stored above and one OK.
    EXPECT_EQ(pc->at("AT+CSMS=0;+CGSMS=1;+CNMI=1,1,0,0,0;+CSCA?\r\n"),
              (Lines{"+CSMS: 1,1,1", "+CSCA: \"+447785016005\",145", "OK"}));
    EXPECT_EQ(pc->at("AT+CSCA=\"12ab\",129\r\n"), Lines{"ERROR"});
    EXPECT_EQ(pc->at("AT+CNMI=1,2,0,0,0\r\n"), Lines{"+CMS ERROR: 303"}) << "direct delivery is not offered";
    EXPECT_EQ(pc->at("AT+CMGF=1\r\n"), Lines{"+CMS ERROR: 303"}) << "PDU mode only";

    // No indication while the PC has switched them off with +CNMI.
    subscribe(*pc, "+CMTI");
    ASSERT_EQ(pc->at("AT+CNMI=1,0,0,0,0\r\n"), Lines{"OK"});
    SimSmsPdu::Deliver incoming;
    incoming.originator = QStringLiteral("123");
    incoming.timestamp = QDateTime(QDate(2024, 5, 1), QTime(12, 30, 0), Qt::OffsetFromUTC, 0);
    incoming.text = QStringLiteral("x");
    // The message is stored although nothing is announced. An indication needs both the
    // subscription and a +CNMI setting that allows it.
    EXPECT_EQ(module().deliverSms(incoming), 1);
    EXPECT_EQ(pc->reports(), Lines{});
}

// ---- SIM PIN --------------------------------------------------------------------------

TEST_F(ModemTest, PinChangeWithTheLockOffGoesThroughTheLock)
{
    // Changing the PIN is possible only while the lock is on, so the sequence switches it on,
    // changes the PIN and switches it off with the new PIN. The _IHPIN line shows the attempts
    // left for PIN and PUK; it reads 3,10 before and after, as refusals caused by the lock state
    // cost none.
    const struct {
        QByteArray sent;
        Lines expected;
    } steps[] = {
        {"AT_IHPIN?;+CPIN?\r\n", {"_IHPIN: 3,10", "+CPIN: READY", "OK"}},
        {"AT+CLCK=\"SC\",2\r\n", {"+CLCK: 0", "OK"}},
        {"AT+CPWD=\"SC\",\"1234\",\"4321\"\r\n", {"+CME ERROR: 3"}}, // not while the lock is off
        {"AT+CLCK=\"SC\",0,\"1234\"\r\n", {"+CME ERROR: 3"}},        // already off
        {"AT+CLCK=\"SC\",1,\"1234\"\r\n", {"OK"}},
        {"AT+CPWD=\"SC\",\"1234\",\"4321\"\r\n", {"OK"}},
        {"AT+CLCK=\"SC\",0,\"4321\"\r\n", {"OK"}},
        {"AT+CLCK=\"SC\",2\r\n", {"+CLCK: 0", "OK"}},
        {"AT_IHPIN?;+CPIN?\r\n", {"_IHPIN: 3,10", "+CPIN: READY", "OK"}}, // no attempt spent
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.sent.toStdString());
        EXPECT_EQ(pc->at(step.sent), step.expected);
    }
    EXPECT_EQ(module().simCard().pin(), "4321");
    EXPECT_FALSE(module().simCard().lockOn());
}

TEST_F(ModemTest, WrongPinsLeadToThePukAndThePukUnblocks)
{
    // The PIN attempts go from 3 to 2 with the first wrong PIN, stay at 2 for the malformed new
    // PIN, then fall to 1 and 0, where the card asks for the PUK. The right PUK sets the new PIN
    // and restores both counters, and it leaves the lock on although it was off at the start.
    const struct {
        QByteArray sent;
        Lines expected;
    } steps[] = {
        {"AT+CLCK=\"SC\",1,\"0000\"\r\n", {"+CME ERROR: 16"}},
        {"AT+CPWD=\"SC\",\"1234\",\"12\"\r\n", {"+CME ERROR: 3"}}, // a new PIN of two digits costs nothing
        {"AT+CLCK=\"SC\",1,\"0000\"\r\n", {"+CME ERROR: 16"}},
        {"AT_IHPIN?;+CPIN?\r\n", {"_IHPIN: 1,10", "+CPIN: READY", "OK"}},
        {"AT+CLCK=\"SC\",1,\"0000\"\r\n", {"+CME ERROR: 16"}},
        {"AT_IHPIN?;+CPIN?\r\n", {"_IHPIN: 0,10", "+CPIN: SIM PUK", "OK"}},
        {"AT+CLCK=\"SC\",2\r\n", {"+CME ERROR: 12"}},
        {"AT+CPIN=\"11111111\",\"5678\"\r\n", {"+CME ERROR: 16"}},
        {"AT+CPIN=\"12345678\",\"5678\"\r\n", {"OK"}},
        {"AT_IHPIN?;+CPIN?\r\n", {"_IHPIN: 3,10", "+CPIN: READY", "OK"}},
        {"AT+CLCK=\"SC\",2\r\n", {"+CLCK: 1", "OK"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.sent.toStdString());
        EXPECT_EQ(pc->at(step.sent), step.expected);
    }
    EXPECT_EQ(module().simCard().pin(), "5678");
}

TEST_F(ModemTest, SimStatesAsThePinQueryShowsThem)
{
    // PUK and locked states show their counters as 0,10 and 0,0 although 3 and 10 were set, so
    // entering the state adjusts them. Without a card the first part of the line already fails and
    // +CPIN? is not reached.
    const struct {
        CSimSimCard::State state;
        Lines expected;
    } cases[] = {
        {CSimSimCard::State::PinRequired, {"_IHPIN: 3,10", "+CPIN: SIM PIN", "OK"}},
        {CSimSimCard::State::PukRequired, {"_IHPIN: 0,10", "+CPIN: SIM PUK", "OK"}},
        {CSimSimCard::State::Locked, {"_IHPIN: 0,0", "+CPIN: SIM LOCKED", "OK"}},
        {CSimSimCard::State::Absent, {"+CME ERROR: 10"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.state));
        // Refills the counters before the state is set; otherwise the zeros left by one case would
        // show up in the next.
        module().simCard().setAttempts(3, 10);
        module().simCard().setState(c.state);
        EXPECT_EQ(pc->at("AT_IHPIN?;+CPIN?\r\n"), c.expected);
    }

    // A SIM waiting for its PIN takes it; ten wrong PUKs lock it for good.
    module().simCard().setAttempts(3, 10);
    module().simCard().setState(CSimSimCard::State::PinRequired);
    EXPECT_EQ(pc->at("AT+CPIN=\"1234\"\r\n"), Lines{"OK"});
    EXPECT_EQ(pc->at("AT+CPIN?\r\n"), (Lines{"+CPIN: READY", "OK"}));
    module().simCard().setState(CSimSimCard::State::PukRequired);
    // Each wrong PUK, including the last, gets the same error 16. The change to the locked state
    // becomes visible in the query that follows.
    for (int i = 0; i < CSimSimCard::kPukAttempts; ++i)
        ASSERT_EQ(pc->at("AT+CPIN=\"00000000\",\"5678\"\r\n"), Lines{"+CME ERROR: 16"});
    EXPECT_EQ(pc->at("AT+CPIN?\r\n"), (Lines{"+CPIN: SIM LOCKED", "OK"}));
    // The right PUK no longer helps: error 13 instead of OK.
    EXPECT_EQ(pc->at("AT+CPIN=\"12345678\",\"5678\"\r\n"), Lines{"+CME ERROR: 13"});
}

// ---- packet filters -------------------------------------------------------------------

TEST_F(ModemTest, FiltersAreWrittenListedStoredAndRemoved)
{
    const QByteArray writes[] = {
        "AT_IHFILTER=1,10,0,\"192.168.0.10\",,6,\"80\",\"1000-2000\",1\r\n",
        "AT_IHFILTER=2,20,1,,\"10.0.0.1\",,,,0\r\n",
        "AT_IHFILTER=3,30,0,\"0.0.0.0\",\"255.255.255.255\",1,,,1\r\n",
    };
    for (const QByteArray& write : writes)
        ASSERT_EQ(pc->at(write), Lines{"OK"}) << write.toStdString();
    EXPECT_EQ(pc->at("AT_IHFILTER?\r\n"), (Lines{"_IHFILTER: 1,10,0,\"192.168.0.10\",,6,\"80\",\"1000-2000\",1",
                                                 "_IHFILTER: 2,20,1,,\"10.0.0.1\",,,,0",
                                                 "_IHFILTER: 3,30,0,\"0.0.0.0\",\"255.255.255.255\",1,,,1", "OK"}));
    // The working filters and the stored ones are separate sets. Writing changes the first; the
    // second stays empty until _IHINIT copies the working set.
    EXPECT_FALSE(module().packetFilters().storedFilters()[0].has_value());
    EXPECT_EQ(pc->at("AT_IHINIT=\"STORE\",1\r\n"), Lines{"OK"});
    EXPECT_EQ(module().packetFilters().storedFilters(), module().packetFilters().filters());

    // A number without further fields removes the filter.
    EXPECT_EQ(pc->at("AT_IHFILTER=2\r\n"), Lines{"OK"});
    EXPECT_EQ(pc->at("AT_IHFILTER=2\r\n"), Lines{"OK"}) << "removing a free number";
    EXPECT_EQ(pc->at("AT_IHFILTER?\r\n").size(), 3);
    // Position 1 holds filter number 2. It is gone from the working set but remains stored until
    // the next STORE.
    EXPECT_TRUE(module().packetFilters().storedFilters()[1].has_value()) << "not stored yet";
}

TEST_F(ModemTest, FilterWritesAreCheckedFieldByField)
{
    // Occupies number 1 and priority 10, which the two cases about values in use run into.
    ASSERT_EQ(pc->at("AT_IHFILTER=1,10,0,,,,,,1\r\n"), Lines{"OK"});
    // The filter cases start from a valid write and spoil one point each, with a free number and
    // priority wherever those are not the point. Bad values give ERROR, clashes with the existing
    // filter +CME ERROR: 3. Port fields are refused unless the protocol is one that has ports,
    // such as 6 or 17.
    const struct {
        const char* name;
        QByteArray sent;
        QByteArray result;
    } cases[] = {
        {"number 0", "AT_IHFILTER=0,11,0,,,,,,1", "ERROR"},
        {"number 21", "AT_IHFILTER=21,11,0,,,,,,1", "ERROR"},
        {"number in use", "AT_IHFILTER=1,11,0,,,,,,1", "+CME ERROR: 3"},
        {"priority in use", "AT_IHFILTER=2,10,0,,,,,,1", "+CME ERROR: 3"},
        {"priority 256", "AT_IHFILTER=2,256,0,,,,,,1", "ERROR"},
        {"direction 2", "AT_IHFILTER=2,11,2,,,,,,1", "ERROR"},
        {"bad address", "AT_IHFILTER=2,11,0,\"300.1.1.1\",,,,,1", "ERROR"},
        {"ports for ICMP", "AT_IHFILTER=2,11,0,,,1,\"80\",,1", "ERROR"},
        {"ports for any protocol", "AT_IHFILTER=2,11,0,,,,,\"80\",1", "ERROR"},
        {"reversed range", "AT_IHFILTER=2,11,0,,,6,\"2000-1000\",,1", "ERROR"},
        {"port 65536", "AT_IHFILTER=2,11,0,,,17,,\"65536\",1", "ERROR"},
        {"pass 2", "AT_IHFILTER=2,11,0,,,,,,2", "ERROR"},
        {"eight fields", "AT_IHFILTER=2,11,0,,,,,", "ERROR"},
        {"store 0", "AT_IHINIT=\"STORE\",0", "ERROR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pc->at(c.sent + "\r\n"), Lines{c.result});
    }
    // Filter 1 is unchanged and no refused write has left a second one.
    EXPECT_EQ(pc->at("AT_IHFILTER?\r\n"), (Lines{"_IHFILTER: 1,10,0,,,,,,1", "OK"}));
}

// ---- console ----------------------------------------------------------------------------

TEST_F(ModemTest, ConsoleCommandsChangeWhatTheModuleAnswers)
{
    // The cases share one simulator and their effects add up, so the order matters: the failure
    // set for +CGSN is used up before "fail clear", and the lock is switched on with the codes set
    // by the same case.
    const struct {
        const char* command;
        QByteArray sent;
        Lines expected;
    } cases[] = {
        {"modem model MERA-S1", "AT+CGMM\r\n", {"MERA-S1", "OK"}},
        {"modem version V9.99", "AT_IHREAD=\"SYS\"\r\n", {"_IHREAD: \"SYS\",V9.99", "OK"}},
        {"modem ipaddr 192.168.128.7", "AT_IHIPADDR?\r\n", {"_IHIPADDR: 192.168.128.7", "OK"}},
        {"modem ipaddr peer", "AT_IHIPADDR?\r\n", {"_IHIPADDR: 127.0.0.1", "OK"}},
        {"modem beam none", "AT_IHBEAM?\r\n", {"_IHBEAM: NONE", "OK"}},
        {"modem signal 45 T1Q", "AT_ISIG?\r\n", {"_ISIG: 45,\"T1Q\"", "OK"}},
        {"modem gps -33.8575 151.2150 2D", "AT_IGPS?\r\n", {"_IGPS: -33.8575,151.2150,2D", "OK"}},
        {"modem pb 5 +4411 Carol Ann", "AT+CPBS=\"SM\";+CPBR=5,5\r\n", {"+CPBR: 5,\"+4411\",145,\"Carol Ann\"", "OK"}},
        {"modem fail +CGSN +CME ERROR: 100", "AT+CGSN\r\n", {"+CME ERROR: 100"}},
        {"modem fail clear", "AT+CGMI\r\n", {"KRO", "OK"}},
        {"modem creg 0", "AT+CREG?\r\n", {"+CREG: 0,0", "OK"}},
        {"modem pin codes 9999 87654321", "AT+CLCK=\"SC\",1,\"9999\"\r\n", {"OK"}},
        {"modem pin puk", "AT_IHPIN?;+CPIN?\r\n", {"_IHPIN: 0,10", "+CPIN: SIM PUK", "OK"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // Guards against a misspelt command, which would change nothing and could leave an answer
        // that still matches.
        EXPECT_FALSE(sim.control(QString::fromLatin1(c.command)).startsWith(QStringLiteral("unknown")));
        EXPECT_EQ(pc->at(c.sent), c.expected);
    }
    EXPECT_TRUE(sim.control(QStringLiteral("modem frobnicate")).startsWith(QStringLiteral("unknown modem command")));
}

TEST_F(ModemTest, ConsoleDeliversMessagesAndDrivesContextEvents)
{
    subscribe(*pc, "+CMTI");
    subscribe(*pc, "+CGEV");
    EXPECT_EQ(sim.control(QStringLiteral("modem sms +447700900123 ship ahoy")), QStringLiteral("stored at 1"));
    EXPECT_EQ(pc->reports(1), Lines{"+CMTI: \"SM\",1"});
    const auto& message = module().sms().messages();
    ASSERT_EQ(message.size(), 1);
    EXPECT_EQ(message[1].status, int(CSimSmsService::ReceivedUnread));
    // Looks for the packed text inside the PDU, which proves the message text without fixing the
    // time of arrival that the PDU also carries.
    EXPECT_TRUE(message[1].pdu.contains(hexOf(SimSmsPdu::packSeptets(SimSmsPdu::toGsm7(u"ship ahoy").value()))));

    ASSERT_EQ(pc->at("AT+CGDCONT=1,\"IP\",\"internet\",,0,0\r\n"), Lines{"OK"});
    // Arms the rejection before the activation is requested; "cgev now" then carries out the
    // pending change, as completeActivations() does.
    sim.control(QStringLiteral("modem cgev reject"));
    ASSERT_EQ(pc->at("AT+CGACT=1,1\r\n"), Lines{"OK"});
    EXPECT_EQ(sim.control(QStringLiteral("modem cgev now")), QStringLiteral("1 context event(s)"));
    EXPECT_EQ(pc->reports(1), Lines{"+CGEV: REJECT \"IP\",\"0.0.0.0\""});
}

TEST_F(ModemTest, ConsoleMessagesArriveWithTheirNumberTextTimeAndCoding)
{
    using SimSmsPdu::Alphabet;
    const QDateTime utc(QDate(2024, 5, 1), QTime(12, 30, 0), Qt::OffsetFromUTC, 0);
    // The commands are QStrings because some contain characters outside Latin-1, such as the euro
    // sign.
    struct Case {
        QString command;
        QString number;
        QString text;
        QDateTime timestamp; // invalid: the time of the command
        Alphabet alphabet;
    };
    // The coding follows from the text unless ucs2 is given: "Grüße" fits the 7-bit alphabet, a
    // text with a euro sign is sent as UCS-2. A leading 00 in the number becomes a plus sign, and
    // a typed backslash with n becomes a line break, also at the end of the text.
    const Case cases[] = {
        {QStringLiteral("modem sms +447700900123 ship ahoy"),
         QStringLiteral("+447700900123"),
         QStringLiteral("ship ahoy"),
         {},
         Alphabet::Gsm7},
        {QStringLiteral("modem sms ucs2 +447700900123 ship ahoy"),
         QStringLiteral("+447700900123"),
         QStringLiteral("ship ahoy"),
         {},
         Alphabet::Ucs2},
        {QStringLiteral("modem sms 00447700900123 5 \u20AC, \u0628\u062A"),
         QStringLiteral("+447700900123"),
         QStringLiteral("5 \u20AC, \u0628\u062A"),
         {},
         Alphabet::Ucs2},
        {QStringLiteral("modem sms at 2024-05-01T12:30:00 1234 Grüße"), QStringLiteral("1234"), QStringLiteral("Grüße"),
         utc, Alphabet::Gsm7},
        {QStringLiteral("modem sms at 2024-12-31T23:59:59-05:30 ucs2 1234 x"), QStringLiteral("1234"),
         QStringLiteral("x"), QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59), Qt::OffsetFromUTC, -330 * 60),
         Alphabet::Ucs2},
        {QStringLiteral("modem sms 1234 line one\\nline two\\n"),
         QStringLiteral("1234"),
         QStringLiteral("line one\nline two\n"),
         {},
         Alphabet::Gsm7},
        {QStringLiteral("modem sms 1234 \u20AC\\n\u20AC"),
         QStringLiteral("1234"),
         QStringLiteral("\u20AC\n\u20AC"),
         {},
         Alphabet::Ucs2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.toStdString());
        // A message time has whole seconds. A message made at 12:30:00.700 is stamped 12:30:00, up
        // to 999 ms before the moment it was made, so the lower bound is moved back by that much.
        const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-999);
        const QString answer = sim.control(c.command);
        const QDateTime after = QDateTime::currentDateTimeUtc();
        ASSERT_TRUE(answer.startsWith(QStringLiteral("stored at "))) << answer.toStdString();
        // "stored at " has ten characters; the index follows.
        const int index = answer.mid(10).toInt();
        ASSERT_TRUE(module().sms().messages().contains(index));
        QString reason;
        const auto info = SimSmsPdu::decodeDeliverHex(module().sms().messages()[index].pdu, &reason);
        ASSERT_TRUE(info) << reason.toStdString();
        EXPECT_EQ(info->originator, c.number);
        EXPECT_EQ(info->text, c.text);
        EXPECT_EQ(info->alphabet, c.alphabet);
        if (c.timestamp.isValid()) {
            EXPECT_EQ(info->timestamp, c.timestamp);
            // Two QDateTime values compare equal when they mean the same instant, whatever their
            // offsets, so the offset needs a check of its own.
            EXPECT_EQ(info->timestamp.offsetFromUtc(), c.timestamp.offsetFromUtc());
        } else {
            EXPECT_TRUE(info->timestamp >= before && info->timestamp <= after)
                << info->timestamp.toString(Qt::ISODate).toStdString();
        }
    }

    // "usage" answers a command that cannot be parsed, such as month 13 or a missing text. "not
    // stored" answers one that parses but cannot become a message: a letter in the number, an
    // offset of ten minutes where the format counts in quarter hours, or a text too long for one
    // UCS-2 message.
    const struct {
        const char* command;
        const char* answer;
    } refused[] = {
        {"modem sms at 2024-13-01T00:00:00 1234 x", "usage"},
        {"modem sms at 2024-05-01 1234 x", "usage"},
        {"modem sms ucs2 1234", "usage"},
        {"modem sms 12x4 hi", "not stored"},
        {"modem sms at 2024-05-01T00:00:00+00:10 1234 x", "not stored"},
        {"modem sms ucs2 1234 "
         "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
         "not stored"},
    };
    // Taken before the refused commands so that a message stored in spite of its answer is
    // noticed.
    const qsizetype stored = module().sms().messages().size();
    for (const auto& c : refused) {
        SCOPED_TRACE(c.command);
        EXPECT_TRUE(sim.control(QString::fromLatin1(c.command)).startsWith(QLatin1String(c.answer)));
    }
    EXPECT_EQ(module().sms().messages().size(), stored);
}

TEST_F(ModemTest, ConsoleFillsTheStorageAndListsWhatThePcWrote)
{
    subscribe(*pc, "+CMTI");
    EXPECT_EQ(sim.control(QStringLiteral("modem storage 2")), QStringLiteral("SMS storage 0/2"));
    // Values at both ends of the range and a word are refused with the usage text; the capacity of
    // 2 must survive them, as the later answers show.
    for (const char* bad : {"modem storage 0", "modem storage 255", "modem storage two"})
        EXPECT_TRUE(sim.control(QString::fromLatin1(bad)).startsWith(QStringLiteral("usage"))) << bad;
    EXPECT_EQ(sim.control(QStringLiteral("modem sms at 2024-05-01T12:30:00 +447700900123 first\\nsecond")),
              QStringLiteral("stored at 1"));
    EXPECT_EQ(pc->reports(1), Lines{"+CMTI: \"SM\",1"});

    // A draft as the launcher stores it.
    const QString draft = submitPdu(QStringLiteral("+447700900999"), QStringLiteral("Grüße \u20AC \\ ok"));
    const QByteArray length = QByteArray::number(tpduOctets(draft));
    EXPECT_EQ(pc->at(withPdu("AT+CMGW=" + length + ",2", draft), 2), (Lines{"> ", "+CMGW: 2", "OK", "ERROR"}));
    // The draft takes the second and last place; the same pair of used and total is given three
    // times, once for each storage.
    EXPECT_EQ(pc->at("AT+CPMS=\"SM\"\r\n"), (Lines{"+CPMS: 2,2,2,2,2,2", "OK"}));
    EXPECT_EQ(sim.control(QStringLiteral("modem storage")), QStringLiteral("SMS storage 2/2 (full)"));

    // Full: a new message is neither stored nor announced; a failed send cannot be kept as unsent.
    EXPECT_EQ(sim.control(QStringLiteral("modem sms 1234 late")),
              QStringLiteral("not stored: the message storage is full"));
    EXPECT_EQ(pc->reports(), Lines{});
    sim.control(QStringLiteral("modem fail +CMGS +CMS ERROR: 500"));
    // The send fails by the switch, and the attempt to keep it as unsent then fails for lack of
    // room, each with its own error.
    EXPECT_EQ(pc->at(withPdu("AT+CMGS=" + length, draft), 2), (Lines{"> ", "+CMS ERROR: 500", "ERROR"}));
    EXPECT_EQ(pc->at(withPdu("AT+CMGW=" + length + ",2", draft), 2), (Lines{"> ", "+CMS ERROR: 322", "ERROR"}));

    // The listing stays on one line per message: a line break in the text is shown as a backslash
    // and n, and a backslash is doubled. The received message has a time; the draft has none.
    EXPECT_EQ(sim.control(QStringLiteral("modem sms list")),
              QStringLiteral("SMS storage 2/2 (full)\n"
                             "1 REC UNREAD +447700900123 2024-05-01T12:30:00Z GSM7 \"first\\nsecond\"\n"
                             "2 STO UNSENT +447700900999 UCS2 \"Grüße \u20AC \\\\ ok\""));
    // Called for its effect, not its answer: listing from the PC marks the first message as read.
    // The console listing above did not.
    pc->at("AT+CMGL=4\r\n");
    EXPECT_TRUE(sim.control(QStringLiteral("modem sms list")).contains(QStringLiteral("\n1 REC READ ")));

    // Reducing the capacity drops messages whose index lies above it, here the draft at 2, and
    // says how many.
    EXPECT_EQ(sim.control(QStringLiteral("modem storage 1")),
              QStringLiteral("SMS storage 1/1 (full), 1 message(s) above 1 removed"));
    module().sms().setCapacity(2);
    // A PDU that stops early: a service-centre length of zero and one more octet, with no
    // originator. store() takes it unchecked, so the console listing has to cope with text it
    // cannot decode and gives the reason in place of the message.
    module().sms().store(CSimSmsService::ReceivedUnread, QStringLiteral("0004"));
    EXPECT_TRUE(
        sim.control(QStringLiteral("modem sms list"))
            .endsWith(QStringLiteral("\n2 REC UNREAD undecodable PDU: PDU ends inside the originator address")));
}

} // namespace
