/*
 * Tests the simulated board at two levels. The first tests hand set command texts straight to the
 * command reader and compare the board's records with those of a model changed by direct calls.
 * The others talk to a running simulator over TCP: a fixture connects a PC, sends a command and
 * gathers the lines that arrive before the answer to a following echo. Expected lines are built
 * from the board's own model, so the tests pin down which lines are sent, to whom and in what
 * order, rather than the text inside a record.
 */
#include "SatSim.h"
#include "SimBoardCommands.h"
#include "SimBoardModel.h"
#include "SimBoardRecords.h"
#include "support/SimBoardReadBack.h"
#include "support/Wait.h"

#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Model = CSimBoardModel;
using Lines = QList<QByteArray>;
using SimBoardCommands::Outcome;
namespace R = SimBoardRecords;

using SimBoardReadBack::allRecords;
using SimBoardReadBack::str;

// ---- set command texts -----------------------------------------------------------------------------------

// Each text must reach its mutator with every field in its place: the board
// that reads the text ends up where the board given the values directly does,
// and both differ from where they started.
TEST(SimBoardCommands, EachTextReachesItsMutatorWithEveryFieldInPlace)
{
    // One command text beside the direct call that must have the same effect.
    struct Case {
        const char* text;
        // Returns whether the model took the values. Mutators that return no verdict are wrapped
        // in a lambda that returns true.
        std::function<bool(Model&)> direct;
        // Optional; prepares the start model where the command would otherwise have nothing to
        // change, as with the TX alarm that is set to 3 before command 13 resets it.
        std::function<void(Model&)> before = {};
    } cases[] = {
        {"11,90", [](Model& m) { return m.setHeading(90); }},
        {"12,-97.5", [](Model& m) { return m.setSatellite(-97.5); }},
        {"12,+63.9", [](Model& m) { return m.setSatellite(63.9); }},
        {"13",
         [](Model& m) {
             m.resetTxAlarm();
             return true;
         },
         [](Model& m) { m.status.txAlarm = 3; }},
        {"14",
         [](Model& m) {
             m.clearCallLog();
             return true;
         }},
        {"15,5,1,1", [](Model& m) { return m.setSmsSettings(5, 1, true); }},
        {"16,2030,2,28,-8,0", [](Model& m) { return m.applySetup(2030, 2, 28, -8, false); }},
        {"17,3", [](Model& m) { return m.setTracking(3); }},
        {"18,0,1,1,0,2,2,0,0,0,4,0,0,0,0,0",
         [](Model& m) {
             // Fifteen values make three groups of five: a number, three flags and a number. Here
             // 0,1,1,0,2 is the first group, 2,0,0,0,4 the second and five zeros the third.
             return m.setPortControl({0, true, true, false, 2}, {2, false, false, false, 4},
                                     {0, false, false, false, 0});
         }},
        {"18,0,0,0,1,3,1,1,0,0,1,2,0,1,1,4",
         [](Model& m) {
             // The first group's flags are the reverse of those in the case before, so each of
             // them is seen both on and off.
             return m.setPortControl({0, false, false, true, 3}, {1, true, false, false, 1}, {2, false, true, true, 4});
         }},
        {"19,123,4567,,89",
         [](Model& m) {
             // The empty third field must stay an empty number; if it were dropped, 89 would move
             // up into its place.
             return m.setIsdnMsn({"123", "4567", "", "89"});
         }},
        {"20,3,1,2,3,5,0", [](Model& m) { return m.setHandset(3, 1, 2, 3, 5, false); }},
        {"21,192,168,1,7,16,0,50,10",
         [](Model& m) { return m.setEthernet(Model::ipv4(192, 168, 1, 7), 16, false, 50, 10); }},
        {"22,7,ALICE,1234,1,6,1", [](Model& m) { return m.setUser(7, "ALICE", "1234", 1, 6, true); }},
        {"22,1", [](Model& m) { return m.deleteUser(1); }},
        {"22,0",
         [](Model& m) {
             // Command 22 has three forms: 0 alone clears the table, another number alone deletes
             // that user, and a number with six fields after it sets the user.
             m.clearUsers();
             return true;
         }},
        {"23,10,20,30,40,50,2,15",
         [](Model& m) {
             // All seven values differ, so two swapped fields would show.
             return m.setAutoDisconnect({10, 20, 30, 40, 50, 2, 15});
         }},
        {"24,0,1,0,1,2,30,1,0,1,0,4,60,2,1,1,1,0,0,0,0,0,0,3,240",
         [](Model& m) {
             // Twenty-four values make four groups of six. The first, 0,1,0,1,2,30, gives a
             // number, three flags, a number and then the separate last value 30.
             return m.setOptionTel(
                 {Model::OptionTel{{0, true, false, true, 2}, 30}, Model::OptionTel{{1, false, true, false, 4}, 60},
                  Model::OptionTel{{2, true, true, true, 0}, 0}, Model::OptionTel{{0, false, false, false, 3}, 240}});
         }},
        {"25,1,0,0,0,1,1,0,0,0,0,1,0,0,1,1,1",
         [](Model& m) {
             // Sixteen flags, read row by row into four rows of four.
             m.setOptionBuzzer({{{true, false, false, false},
                                 {true, true, false, false},
                                 {false, false, true, false},
                                 {false, true, true, true}}});
             return true;
         }},
        {"26,2,12345,5,0081",
         [](Model& m) {
             // The numbers are kept as text: 0081 must not lose its leading zeros.
             return m.setOptionButtons({2, "12345"}, {5, "0081"});
         }},
        {"26,0,,6,+8112",
         [](Model& m) {
             // An empty number and one with a plus sign are both accepted.
             return m.setOptionButtons({0, ""}, {6, "+8112"});
         }},
        {"27,1", [](Model& m) { return m.setGpsOutput(1); }},
        {"28,1", [](Model& m) { return m.setDiagnosticOutput(1); }},
        {"29,10,1,2,3,20", [](Model& m) { return m.setOptionIp(Model::ipv4(10, 1, 2, 3), 20); }},
        {"30,0",
         [](Model& m) {
             m.setHpaOutput(false);
             return true;
         }},
        {"31,1,2024,6,30,23,59,58,-324000,648000",
         [](Model& m) {
             return m.setTestDateTimePosition(true, {2024, 6, 30, 23, 59, 58}, -324000, 648000);
         }},
        {"32,2", [](Model& m) { return m.setAduMode(2); }},
        {"33,0",
         [](Model& m) {
             m.setStepTrack(false);
             return true;
         }},
        {"34,123", [](Model& m) { return m.setTestHeading(123); }},
        {"35,234", [](Model& m) { return m.setTestAzimuth(234); }},
        {"36,45", [](Model& m) { return m.setTestElevation(45); }},
        {"37,0",
         [](Model& m) {
             m.setServoSwitch(false);
             return true;
         }},
        {"38,0",
         [](Model& m) {
             m.setRateSense(false);
             return true;
         }},
        {"39",
         [](Model& m) {
             m.clearAlarmPack();
             return true;
         }},
        {"40",
         [](Model& m) {
             m.clearAllRom();
             return true;
         }},
        {"43,2,apn.example.net", [](Model& m) { return m.setProfileApn(2, "apn.example.net"); },
         [](Model& m) { m.setProfileAccess(2, 2, "", "", std::nullopt); }},
        {"44,2,OFFICE", [](Model& m) { return m.setProfileName(2, "OFFICE"); }},
        {"44,2,1,crew,secret", [](Model& m) { return m.setProfileAccess(2, 1, "crew", "secret", std::nullopt); }},
        {"44,3,2,,,10.0.0.5", [](Model& m) { return m.setProfileAccess(3, 2, "", "", Model::ipv4(10, 0, 0, 5)); }},
        {"45,1,2,192.168.1.10,",
         [](Model& m) { return m.setAla(1, 2, Model::ipv4(192, 168, 1, 10), std::nullopt, std::nullopt); }},
        {"45,1,2,192.168.1.10,,3,4",
         [](Model& m) {
             // The empty field after the first address means no second address; the 3 and 4 behind
             // it still have to be read as the pair.
             return m.setAla(1, 2, Model::ipv4(192, 168, 1, 10), std::nullopt, std::pair{3, 4});
         }},
        {"45,3,4,10.0.0.1,10.0.0.2",
         [](Model& m) { return m.setAla(3, 4, Model::ipv4(10, 0, 0, 1), Model::ipv4(10, 0, 0, 2), std::nullopt); }},
        {"45,1", [](Model& m) { return m.disableAla(1); }},
        {"48,2,ON,192.168.128.50,10,3,2",
         [](Model& m) { return m.setAca(2, true, Model::ipv4(192, 168, 128, 50), 10, 3, 2); }},
        {"48,1,OFF,10.1.1.1,255,0,5", [](Model& m) { return m.setAca(1, false, Model::ipv4(10, 1, 1, 1), 255, 0, 5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Model start = Model::defaultScenario();
        // Must run before the two copies are made, so that both start from the prepared model.
        if (c.before)
            c.before(start);
        Model viaText = start;
        Model direct = start;
        // If the direct call is refused, the case itself is wrong and there is nothing to compare
        // with.
        ASSERT_TRUE(c.direct(direct));
        // Comparing the names instead of the enum values makes a failure readable.
        EXPECT_STREQ(toString(SimBoardCommands::applySetCommand(viaText, c.text)), toString(Outcome::Applied));
        const Lines records = allRecords(viaText);
        EXPECT_EQ(str(records), str(allRecords(direct)));
        // Without this, a command that changes nothing on either path would pass.
        EXPECT_NE(str(records), str(allRecords(start)));
    }

    // The satellite AUTO is not in any record: the board keeps reporting the
    // satellite it is on.
    Model m = Model::defaultScenario();
    ASSERT_EQ(SimBoardCommands::applySetCommand(m, "12,-97.5"), Outcome::Applied);
    EXPECT_FALSE(m.status.satelliteAuto);
    // +0.0 stands for AUTO: the flag comes on, but the satellite stays at -975, which is -97.5 in
    // tenths of a degree.
    ASSERT_EQ(SimBoardCommands::applySetCommand(m, "12,+0.0"), Outcome::Applied);
    EXPECT_TRUE(m.status.satelliteAuto);
    EXPECT_EQ(m.status.satellite, -975);
}

TEST(SimBoardCommands, ImportBracketsAreAcceptedAndChangeNothing)
{
    for (const char* text : {"41", "42"}) {
        SCOPED_TRACE(text);
        Model m = Model::defaultScenario();
        EXPECT_EQ(SimBoardCommands::applySetCommand(m, text), Outcome::Applied);
        EXPECT_EQ(str(allRecords(m)), str(allRecords(Model::defaultScenario())));
    }
}

// Whatever is wrong with a text, the board is left as it was.
TEST(SimBoardCommands, RejectedTextsChangeNothing)
{
    // A text with the verdict it must get. Malformed means that the text can't be read as its
    // command, OutOfRange that it reads but holds a value the board refuses, and Unknown that the
    // number is no set command. So "11,abc" is malformed, "11,360" is out of range because
    // headings end at 359, and "46,1" is unknown. A comma inside a name, as in ALI,CE, makes one
    // field too many and is therefore malformed.
    struct Case {
        const char* text;
        Outcome expected;
    } cases[] = {
        // Texts that do not read as their command.
        {"11", Outcome::Malformed},
        {"11,", Outcome::Malformed},
        {"11,abc", Outcome::Malformed},
        {"11, 90", Outcome::Malformed},
        {"11,90,1", Outcome::Malformed},
        {"11,-", Outcome::Malformed},
        {"11,1234567890", Outcome::Malformed},
        {"12,nan", Outcome::Malformed},
        {"12,inf", Outcome::Malformed},
        {"12,1.2.3", Outcome::Malformed},
        {"12,+", Outcome::Malformed},
        {"12,.5", Outcome::Malformed},
        {"13,1", Outcome::Malformed},
        {"14,", Outcome::Malformed},
        {"15,5,1", Outcome::Malformed},
        {"15,5,1,2", Outcome::Malformed},
        {"16,2030,2,28,-8", Outcome::Malformed},
        {"18,0,1,1,0,2,2,0,0,0,4,0,0,0,0", Outcome::Malformed},
        {"18,0,1,1,0,2,2,0,0,0,4,0,0,0,0,0,0", Outcome::Malformed},
        {"20,3,1,2,3,5,yes", Outcome::Malformed},
        {"21,192,168,1,256,16,0,50,10", Outcome::Malformed},
        {"21,192,168,1,7,16,0,50,-1", Outcome::Malformed},
        {"22,x", Outcome::Malformed},
        {"22,7,ALICE,1234,1,6", Outcome::Malformed},
        {"22,7,ALI,CE,1234,1,6,1", Outcome::Malformed},
        {"25,1,0,0,0,1,1,0,0,0,0,1,0,0,1,1", Outcome::Malformed},
        {"29,10,1,2,3", Outcome::Malformed},
        {"31,1,2024,6,30,23,59,58,-324000", Outcome::Malformed},
        {"43,x,apn", Outcome::Malformed},
        {"44,1", Outcome::Malformed},
        {"44,2,1,crew", Outcome::Malformed},
        {"44,2,1,crew,secret,10.0.0", Outcome::Malformed},
        {"44,2,1,crew,secret,10.0.0.256", Outcome::Malformed},
        {"45,1,2,192.168.1.10", Outcome::Malformed},
        {"45,1,2,192.168.1.10,,3", Outcome::Malformed},
        {"45,1,2,192.168.1.10,10.0.0.2,3,4,5", Outcome::Malformed},
        {"45,1,2,999.1.1.1,", Outcome::Malformed},
        {"45,1,2,,", Outcome::Malformed},
        {"48,2,MAYBE,192.168.128.50,10,3,2", Outcome::Malformed},
        {"48,2,ON,192.168.128.50,10,3", Outcome::Malformed},
        // Texts that read, with a value the board does not take.
        {"11,360", Outcome::OutOfRange},
        {"11,-1", Outcome::OutOfRange},
        {"12,+180.1", Outcome::OutOfRange},
        {"15,6,0,0", Outcome::OutOfRange},
        {"16,1999,2,28,-8,0", Outcome::OutOfRange},
        {"17,5", Outcome::OutOfRange},
        {"21,192,168,1,7,31,0,50,10", Outcome::OutOfRange},
        {"22,51,ALICE,1234,1,6,1", Outcome::OutOfRange},
        {"22,7,ALICE,12a4,1,6,1", Outcome::OutOfRange},
        {"23,241,0,0,0,0,0,0", Outcome::OutOfRange},
        {"36,91", Outcome::OutOfRange},
        {"44,6,NAME", Outcome::OutOfRange},
        {"45,4", Outcome::OutOfRange},
        {"48,7,ON,192.168.128.50,10,3,2", Outcome::OutOfRange},
        // Not set commands of this board.
        {"46,1", Outcome::Unknown},
        {"47", Outcome::Unknown},
        {"49", Outcome::Unknown},
        {"10", Outcome::Unknown},
        {"1,6", Outcome::Unknown},
        {"x1", Outcome::Unknown},
        {"", Outcome::Unknown},
    };
    // Taken once; each case then starts from a fresh default model, so a change made by one can't
    // hide in the next.
    const Lines before = allRecords(Model::defaultScenario());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Model m = Model::defaultScenario();
        EXPECT_STREQ(toString(SimBoardCommands::applySetCommand(m, c.text)), toString(c.expected));
        // Checked for every verdict, since a command with many fields could fail on a late one
        // after earlier ones had been stored.
        EXPECT_EQ(str(allRecords(m)), str(before));
    }
}

// ---- the board on the IB channel ---------------------------------------------------------------------

// A PC on loopback (key 7F000001) talking to SatSim's board. The status is
// sent only when a test asks for it.
class SimBoardLive : public ::testing::Test {
  protected:
    void SetUp() override
    {
        CSatSim::Options options;
        options.cmPort = 0;
        options.ibPort = 0;
        ASSERT_TRUE(sim.start(options));
        // Status lines sent unasked would land between the answers, which the tests compare line
        // by line.
        board().setStatusInterval(0);
        connectPc(pc, pcLines);
    }

    // Connects a PC and keeps its incoming lines in the given list. Blank lines and line ends are
    // dropped, so the list holds just the text of each line.
    void connectPc(QTcpSocket& socket, Lines& lines)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, [&socket, &lines] {
            // A line that has only partly arrived stays in the socket until the rest comes.
            while (socket.canReadLine()) {
                const QByteArray line = socket.readLine().trimmed();
                if (!line.isEmpty())
                    lines << line;
            }
        });
        // Counted from the present number, so the helper also serves a second PC: the count then
        // has to go from 1 to 2. Waiting for the server's count matters because the client can be
        // connected before the server has taken the connection in, and a broadcast sent in between
        // would miss it.
        const int before = sim.ib().clientCount();
        socket.connectToHost(QHostAddress::LocalHost, sim.ib().port());
        ASSERT_TRUE(waitUntil([&] { return sim.ib().clientCount() == before + 1; }));
    }

    CSimInterfaceBoard& board() { return sim.board(); }

    // Sends the command and returns what the PC receives up to the answer to
    // an echo sent after it, so nothing that belongs to the command is missed.
    Lines exchange(const QByteArray& text)
    {
        // Lines left over from an earlier step must not count as an answer, and an old echo answer
        // would end the wait too soon.
        pcLines.clear();
        pc.write("AT_IHIBINFO=\"7F000001," + text + "\"\r\n");
        return receivedBeforeEcho(pc, pcLines);
    }
    // What the PC has received (lines holds no echo answer yet) before the
    // answer to an echo it sends now, behind every posted event: the board
    // answers in order, so nothing it sent earlier is still on its way.
    Lines receivedBeforeEcho(QTcpSocket& socket, Lines& lines)
    {
        // The echo is command 0, so its reply reads 0,0,OK: no record, command 0, accepted.
        const QByteArray echoReply = reply("0,0,OK");
        if (!probeThrough([&] { socket.write("AT_IHIBINFO=\"7F000001,0\"\r\n"); },
                          [&] { return lines.contains(echoReply); }))
            return {"(no answer)"};
        // The echo's own OK stands right before its reply. After command 41 the list is OK,
        // 0,41,OK, OK, 0,0,OK; the echo reply has index 3, so the first two lines are returned.
        return lines.mid(0, lines.indexOf(echoReply) - 1); // without the echo's OK and reply
    }

    // A line addressed to the asking PC by its key.
    static QByteArray reply(const QByteArray& params) { return "_IHIBINFO: \"7F000001," + params + '"'; }
    // The same line under the key FFFFFFFF, which the board uses for what goes to every PC.
    static QByteArray broadcast(const QByteArray& params) { return "_IHIBINFO: \"FFFFFFFF," + params + '"'; }
    static Lines replies(const Lines& params)
    {
        Lines out;
        for (const QByteArray& p : params)
            out << reply(p);
        return out;
    }
    static Lines broadcasts(const Lines& params)
    {
        Lines out;
        for (const QByteArray& p : params)
            out << broadcast(p);
        return out;
    }

    CSatSim sim;
    QTcpSocket pc;
    Lines pcLines;
};

TEST_F(SimBoardLive, RequestsAreAnsweredWithTheRecordsAloneToTheAskingPc)
{
    // A copy of the model from which the expected records are built; requests must not change it.
    const Model m = board().model();
    const struct Case {
        const char* text;
        Lines records;
    } cases[] = {
        {"1,1", R::mesData(m)},   {"1,2,0,1", R::callLog(m, 0, 1)}, {"1,4,0", R::alarmPack(m, 0)},
        {"1,9", R::userTable(m)}, {"1,13", R::versions(m)},         {"1,14,3", R::profile(m, 3)},
        {"1,16,6", R::aca(m, 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // An empty record list would leave just the OK to compare and prove nothing about the
        // record.
        ASSERT_FALSE(c.records.isEmpty());
        // The whole exchange is compared, so an extra line after the records, such as a closing
        // 0,1,OK, would fail.
        EXPECT_EQ(str(exchange(c.text)), str(Lines{"OK"} + replies(c.records)));
    }
}

TEST_F(SimBoardLive, RequestsTheBoardCannotAnswerAreRefused)
{
    // In turn: no record number, a record that doesn't exist, a profile and a call log out of
    // range, a record number that is no number, and a field too many. The OK only confirms that
    // the line arrived; the refusal follows in the reply.
    for (const char* text : {"1", "1,17", "1,14,6", "1,2,7,0", "1,x", "1,6,1"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(str(exchange(text)), str({"OK", reply("0,1,NG")}));
    }
    // A scripted refusal also hits a request that is fine in itself, and its extra text is added
    // to the end of the reply.
    board().refuseCommand(1, "NG", "busy");
    EXPECT_EQ(str(exchange("1,6")), str({"OK", reply("0,1,NG,busy")}));
}

TEST_F(SimBoardLive, SetCommandsChangeWhatTheNextRequestReads)
{
    // A copy changed by direct calls; the board gets the same values as texts, and the requests
    // below must then read back the same records.
    Model expected = board().model();
    ASSERT_TRUE(expected.applySetup(2030, 2, 28, -8, false));
    ASSERT_TRUE(expected.setUser(7, "ALICE", "1234", 1, 6, true));

    EXPECT_EQ(str(exchange("16,2030,2,28,-8,0")), str({"OK", reply("0,16,OK")}));
    EXPECT_EQ(str(exchange("22,7,ALICE,1234,1,6,1")), str({"OK", reply("0,22,OK")}));
    EXPECT_EQ(str(exchange("41")), str({"OK", reply("0,41,OK")}));
    EXPECT_EQ(str(exchange("1,6")), str(Lines{"OK"} + replies(R::setup(expected))));
    EXPECT_EQ(str(exchange("1,9")), str(Lines{"OK"} + replies(R::userTable(expected))));
    // The board keeps the accepted set commands in the order they came, 41 included; the two read
    // requests are not among them.
    EXPECT_EQ(str(board().setCommands()), str({"16,2030,2,28,-8,0", "22,7,ALICE,1234,1,6,1", "41"}));
}

TEST_F(SimBoardLive, RefusedSetCommandsLeaveTheModelAlone)
{
    const struct Case {
        const char* name;
        const char* text;
        const char* reply;
    } cases[] = {
        {"malformed", "16,2030,2,28", "0,16,NG"},
        {"out of range", "11,360", "0,11,NG"},
        {"not a command of the board", "46,1", "0,46,NG"},
        {"scripted refusal of a good text", "11,90", "0,11,NG,locked"},
    };
    // Compared after all the cases, so a change made by any of them shows.
    const Lines before = allRecords(board().model());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Scripted only when its case comes up, because 11,360 before it uses the same command
        // number and must get the plain NG.
        if (c.reply == QByteArrayView("0,11,NG,locked"))
            board().refuseCommand(11, "NG", "locked");
        EXPECT_EQ(str(exchange(c.text)), str({"OK", reply(c.reply)}));
    }
    EXPECT_EQ(str(allRecords(board().model())), str(before));
    // Refused commands are not kept in the list, not even the well-formed one.
    EXPECT_TRUE(board().setCommands().isEmpty());

    // A scripted refusal of 14 holds back the event as well.
    board().refuseCommand(14);
    EXPECT_EQ(str(exchange("14")), str({"OK", reply("0,14,NG")}));
}

TEST_F(SimBoardLive, ClearedCallLogIsAnnouncedToEveryPcAfterTheReply)
{
    QTcpSocket other;
    Lines otherLines;
    connectPc(other, otherLines);
    // The log must hold something first, or the empty answer at the end would say nothing about
    // the clearing.
    ASSERT_FALSE(board().model().callLog(Model::Voice, Model::Both).isEmpty());

    // The asking PC gets its reply before the broadcast.
    EXPECT_EQ(str(exchange("14")), str({"OK", reply("0,14,OK"), broadcast(R::callLogClearedEvent())}));
    // The other PC sees the event alone, without the OK or the reply meant for the first.
    EXPECT_EQ(str(receivedBeforeEcho(other, otherLines)), str({broadcast(R::callLogClearedEvent())}));
    // With no calls left, the answer is the bare heading 1,2,0,2 with no entries behind it.
    EXPECT_EQ(str(exchange("1,2,0,2")), str({"OK", reply("1,2,0,2")}));
}

TEST_F(SimBoardLive, TickSendsAnEndedCallThenTheStatusToEveryPc)
{
    Model::CsCall call;
    call.number = "81354321234";
    // The ticks below add up to this: after 5 s the call is still running, and after 15 more it
    // has reached its 20 s and ends.
    call.plannedSeconds = 20;
    board().model().startCall(call);

    board().tick(5);
    // While the call is running, a tick sends the status and nothing else.
    EXPECT_EQ(str(receivedBeforeEcho(pc, pcLines)), str(broadcasts(R::mesData(board().model()))));
    EXPECT_TRUE(board().model().status.csCall.has_value());

    pcLines.clear();
    board().tick(15);
    const Lines received = receivedBeforeEcho(pc, pcLines);
    // Read after the tick, so the expected status is the one without the call.
    const Model& m = board().model();
    EXPECT_FALSE(m.status.csCall.has_value());
    // The newest entry comes first in the log.
    const Model::CallLogEntry ended = m.callLog(Model::Voice, Model::Sent).first();
    EXPECT_EQ(ended.text, QByteArray("81354321234"));
    EXPECT_EQ(ended.size, 20u);
    // The log entry goes out ahead of the status that no longer shows the call.
    EXPECT_EQ(str(received), str(broadcasts(Lines{R::newCallLogEntry(ended)} + R::mesData(m))));
}

TEST_F(SimBoardLive, StatusIntervalDrivesTheTickAndZeroStopsIt)
{
    board().model().status.csCall.reset(); // no call ends in between
    const Model::DateTime start = board().model().status.time;
    constexpr int kIntervalMs = 20;
    board().setStatusInterval(kIntervalMs);
    // Four lines are two ticks, enough to show that the timer repeats.
    ASSERT_TRUE(waitUntil([&] { return pcLines.size() >= 4; }));
    // Stopped before the clock is read, so no further tick can come between the clock and the line
    // count.
    board().setStatusInterval(0);
    // Each tick of a sub-second interval moves the clock one second and sends
    // the two parts of MES DATA.
    const qint64 ticks = start.toQDateTime().secsTo(board().model().status.time.toQDateTime());
    // pcLines is not cleared beforehand, so this returns every line since the interval was set,
    // including those still on their way.
    const Lines received = receivedBeforeEcho(pc, pcLines);
    // The number of ticks is taken from the clock because it depends on timing: a clock moved on
    // by 3 s must go with 6 lines.
    EXPECT_EQ(received.size(), 2 * ticks);
    EXPECT_EQ(str(received.mid(received.size() - 2)), str(broadcasts(R::mesData(board().model()))));

    // Stopped: a tick still due would fire before a probe timer of three
    // intervals, and its status come in before the answer to a later echo.
    pcLines.clear();
    QTimer probeTimer;
    probeTimer.setSingleShot(true);
    probeTimer.start(3 * kIntervalMs);
    // Waits with the event loop running; a plain sleep would hold back the very tick this is
    // looking for.
    ASSERT_TRUE(waitUntil([&] { return !probeTimer.isActive(); }));
    EXPECT_TRUE(receivedBeforeEcho(pc, pcLines).isEmpty());
}

TEST_F(SimBoardLive, ConsoleSendsEventsAndStatusAndSteersTheModel)
{
    EXPECT_EQ(sim.control(QStringLiteral("board reboot")), QStringLiteral("reboot event sent"));
    ASSERT_TRUE(waitUntil([&] { return pcLines.size() == 1; }));
    EXPECT_EQ(str(pcLines), str({broadcast(R::rebootEvent())}));

    pcLines.clear();
    EXPECT_EQ(sim.control(QStringLiteral("board heading 90")), QStringLiteral("heading 90"));
    EXPECT_EQ(sim.control(QStringLiteral("board heading 360")), QStringLiteral("heading is 0..359"));
    // The model keeps tenths of a degree, so 90 is stored as 900, and the refused 360 has left it
    // alone.
    EXPECT_EQ(board().model().status.heading, 900);
    EXPECT_EQ(sim.control(QStringLiteral("board txalarm 2")), QStringLiteral("TX alarm 2"));
    EXPECT_EQ(sim.control(QStringLiteral("board status")), QStringLiteral("status sent"));
    // Only the status command sends lines; setting the heading and the alarm changed the model
    // without telling the PC.
    ASSERT_TRUE(waitUntil([&] { return pcLines.size() == 2; }));
    EXPECT_EQ(str(pcLines), str(broadcasts(R::mesData(board().model()))));

    const Model::DateTime before = board().model().status.time;
    EXPECT_EQ(sim.control(QStringLiteral("board tick 7")), QStringLiteral("status moved on 7 s and sent"));
    // The difference is taken from the model's clock, so the test doesn't wait for seven real
    // seconds.
    EXPECT_EQ(before.toQDateTime().secsTo(board().model().status.time.toQDateTime()), 7);

    EXPECT_EQ(sim.control(QStringLiteral("board interval 250")), QStringLiteral("status sent every 250 ms"));
    EXPECT_EQ(board().statusInterval(), 250);
    EXPECT_EQ(sim.control(QStringLiteral("board interval 0")), QStringLiteral("status not sent unasked"));
    EXPECT_EQ(board().statusInterval(), 0);

    EXPECT_EQ(sim.control(QStringLiteral("board selftest ade fail")),
              QStringLiteral("self test: ADE fail, handset ok (sent at the next \"1,3\")"));
    // The two results are set one at a time and each keeps its value while the other changes.
    // Upper and lower case don't matter.
    EXPECT_EQ(sim.control(QStringLiteral("board selftest HANDSET Fail")),
              QStringLiteral("self test: ADE fail, handset fail (sent at the next \"1,3\")"));
    EXPECT_EQ(sim.control(QStringLiteral("board selftest ade ok")),
              QStringLiteral("self test: ADE ok, handset fail (sent at the next \"1,3\")"));
    EXPECT_TRUE(board().model().selfTest.adeCommOk);
    EXPECT_FALSE(board().model().selfTest.handsetCommOk);

    // Zero or non-numeric ticks, a negative interval, a missing or surplus word, a value above 255
    // and an unknown device or result. All of them get the general text that begins with "board
    // refuse", unlike the heading of 360 above, which has a message of its own.
    for (const char* bad :
         {"board tick 0", "board tick x", "board interval -5", "board heading", "board txalarm 256", "board reboot now",
          "board selftest ade", "board selftest gps fail", "board selftest handset broken"}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(sim.control(QString::fromLatin1(bad)).startsWith(QStringLiteral("board refuse")));
    }
}

TEST_F(SimBoardLive, ScenarioFilesLoadOverTheModelAndBadOnesChangeNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Writes a file into the temporary folder and returns its path. The file is closed when the
    // lambda ends, so its content is on disk before the board reads it.
    const auto write = [&](const char* name, const QByteArray& json) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
        return file.fileName();
    };
    const QString good = write("good.json", R"({"model": "MERA-S1", "users": [{"slot": 3, "name": "BOSUN",
                                                "code": "4321", "standard": 1, "streaming": 0, "multi": false}]})");
    // The JSON breaks off in the middle of the list, after a valid model name; that name must not
    // reach the model either.
    const QString broken = write("broken.json", R"({"model": "MERA-S1", "users": [)");

    const Lines before = allRecords(board().model());
    QString error;
    EXPECT_FALSE(board().loadScenarioFile(broken, &error));
    EXPECT_FALSE(error.isEmpty());
    // A file that doesn't exist fails in the same way as one that can't be parsed.
    EXPECT_FALSE(board().loadScenarioFile(dir.filePath(QStringLiteral("missing.json")), &error));
    EXPECT_TRUE(sim.control(QStringLiteral("board scenario ") + broken).contains(QStringLiteral("not loaded")));
    EXPECT_EQ(str(allRecords(board().model())), str(before));

    EXPECT_EQ(sim.control(QStringLiteral("board scenario ") + good), QStringLiteral("scenario %1 loaded").arg(good));
    EXPECT_EQ(board().model().modelName, QByteArray("MERA-S1"));
    // Slots count from 1 and the array from 0, so slot 3 is users[2].
    EXPECT_EQ(board().model().users[2].name, QByteArray("BOSUN"));
    // The default scenario has a user in slot 1. The file's list replaces the whole table, so that
    // slot is now free.
    EXPECT_FALSE(board().model().users[0].used);
    // The board answers from the loaded model at once, over the connection that was already open.
    EXPECT_EQ(str(exchange("1,13")), str(Lines{"OK"} + replies(R::versions(board().model()))));
}

} // namespace
