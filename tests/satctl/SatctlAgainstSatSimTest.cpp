/*
 * Starts the satctl executable as a child process and drives it against a simulated terminal that
 * lives in the test process, then judges it by exit code, standard output and standard error. A
 * test calls the fixture's satctl() helper, which builds the command line from the simulator's
 * ports and hands back a SatctlRun; json() turns its output into an object for lookups. Because
 * the simulator is in the same process, tests also read and change its model directly, or script
 * faults through sim.control(), between runs. Those changes have to be in place before the run
 * that should see them.
 */
#include "SatSim.h"
#include "support/Wait.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

// satctl as a script runs it, against SatSim in this process on loopback:
// the output parsed back, the exit codes, the terminal's side checked in its
// model.
namespace {

// What is left of a finished satctl process. The two streams are kept apart because the tests
// check which one a text goes to: results on out, progress and errors on err.
struct SatctlRun {
    // Stays -1 when the process did not exit normally, so a crash matches none of the codes 0 to 3
    // that the tests expect.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// GoogleTest builds a new fixture for each TEST_F, so each test starts with its own simulator and
// its own empty folder. A fault set through sim.control() or a changed model value therefore lasts
// to the end of that test and does not reach the next one.
class SatctlAgainstSatSimTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test goes on without a
        // folder or a listening simulator.
        ASSERT_TRUE(home.isValid());
        CSatSim::Options options;
        // Port 0 lets the system pick a free port, so test processes running side by side do not
        // collide. The ports really in use are read back in satctl() from sim.cm() and sim.ib(),
        // which is why start() has to come first.
        options.cmPort = 0;
        options.ibPort = 0;
        ASSERT_TRUE(sim.start(options));
    }

    // Runs satctl with the terminal's address and ports, its own folders,
    // and `input` on standard input (the password); the event loop runs
    // meanwhile, so SatSim answers.
    SatctlRun satctl(QStringList arguments, const QByteArray& input = "1234\n", const QString& user = "CAPTAIN",
                     const QMap<QString, QString>& extraEnvironment = {})
    {
        // A test that brings its own --address keeps it, such as the one passing not.an.ip; the
        // others get loopback. The arguments are taken by value so that options can be appended
        // here without touching the caller's list.
        if (!arguments.contains(QStringLiteral("--address")))
            arguments << QStringLiteral("--address") << QStringLiteral("127.0.0.1");
        // These go after the test's own words, so satctl has to accept options behind the command
        // and its operands. --program-dir points at the temporary folder, which keeps the signal
        // history of a run inside it.
        arguments << QStringLiteral("--cm-port") << QString::number(sim.cm().port()) << QStringLiteral("--ib-port")
                  << QString::number(sim.ib().port()) << QStringLiteral("--program-dir") << home.path();
        // An empty user leaves --user out altogether. The history tests use this to show that
        // reading needs no login, and the last test to provoke the "no login" error.
        if (!user.isEmpty())
            arguments << QStringLiteral("--user") << user;
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The child inherits the developer's environment, so the variables that lead to personal
        // settings are turned to the temporary folder. Without this a run could pick up settings
        // from the machine it is tested on.
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        // A password left in the developer's shell would take the place of the one on standard
        // input, as PasswordFromTheEnvironment shows. It is removed before the extra variables go
        // in, so a test can still set it on purpose; the other order would wipe the test's value.
        environment.remove(QStringLiteral("SATCTL_PASSWORD"));
        for (auto it = extraEnvironment.begin(); it != extraEnvironment.end(); ++it)
            environment.insert(it.key(), it.value());
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(workingDir.isEmpty() ? home.path() : workingDir);
        process.start(QStringLiteral(SATCTL_EXECUTABLE), arguments);
        // EXPECT and not ASSERT, since GoogleTest's fatal assertions return without a value and
        // cannot be used in a function that returns one. After a failure here the helper carries
        // on and gives back whatever it could collect.
        EXPECT_TRUE(process.waitForStarted(10000));
        process.write(input);
        // Closing the channel sends end of file after the input, so a satctl that reads on gets an
        // end instead of blocking until the time limit.
        process.closeWriteChannel();
        // Waiting has to keep events flowing: the simulator answers from this same thread, so a
        // blocking waitForFinished() would leave satctl without replies. The limit is 120000 ms,
        // two minutes, and the message shows the command line that hung.
        EXPECT_TRUE(waitUntil([&] { return process.state() == QProcess::NotRunning; }, 120000))
            << "satctl did not end: " << arguments.join(' ').toStdString();
        SatctlRun run;
        // exitCode() means something only after a normal exit, so a crash is mapped to -1 instead
        // of passing on a number that could look like a real code.
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = process.readAllStandardOutput();
        run.err = process.readAllStandardError();
        return run;
    }
    // Parses standard output as one JSON object. Output that is not valid JSON fails the test here
    // but still returns an empty object, and lookups in it give defaults such as 0, false or an
    // empty array. Progress text that strayed to standard output would break the parse, so each
    // --json check also guards the split between the streams.
    static QJsonObject json(const SatctlRun& run)
    {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
        return document.object();
    }

    QTemporaryDir home;
    QString workingDir; // empty: home
    // Declared after home and so destroyed before it: the simulator is gone by the time the folder
    // is deleted.
    CSatSim sim;
};

// Asks for the same status twice, once for people and once for scripts. Expected values come
// partly from the simulator's model, such as the IMEI, and partly from literals that match its
// start state, so a change to that state has to be followed here.
TEST_F(SatctlAgainstSatSimTest, StatusAsTextAndAsJson)
{
    const SatctlRun text = satctl({QStringLiteral("status")});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.contains("status: CS PS READY\n")) << text.out.toStdString();
    EXPECT_TRUE(text.out.contains("model: MERA-L1\n"));
    EXPECT_TRUE(text.out.contains("  imei: " + sim.board().model().versions.imei));

    const SatctlRun run = satctl({QStringLiteral("status"), QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject status = json(run);
    EXPECT_EQ(status[QStringLiteral("address")].toString(), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(status[QStringLiteral("ready")].toBool());
    // Chained lookups are harmless on a missing key: they give an undefined value, whose toBool()
    // is false, so a renamed key shows up as a failed check and not as a crash.
    EXPECT_TRUE(status[QStringLiteral("registration")][QStringLiteral("ps")].toBool());
    EXPECT_EQ(status[QStringLiteral("satellite")][QStringLiteral("name")].toString(), QStringLiteral("APAC E 143.5"));
    EXPECT_EQ(status[QStringLiteral("calls")].toArray().size(), 1); // SatSim's call in progress
    EXPECT_FALSE(status[QStringLiteral("versions")][QStringLiteral("system")].toString().isEmpty());
    // Never a secret: the password given does not come back.
    EXPECT_FALSE(run.out.contains("1234") || run.err.contains("1234"));
}

// The signal meter of a status comes from the board's current alarm entry
// when the module has sent no signal report, as the window's does.
TEST_F(SatctlAgainstSatSimTest, StatusCarriesTheSignalOfTheCurrentAlarmEntry)
{
    ASSERT_TRUE(sim.board().model().currentAlarm.has_value());
    // With a span of 51 to 60, a REC of 56 lies (56 - 51) / (60 - 51) = 5/9 of the way up, or 55.5
    // percent. The 55 expected below is that value cut down, not rounded to 56.
    sim.board().model().currentAlarm->rec = 56; // the T1X bearer's meter spans REC 51..60
    const SatctlRun run = satctl({QStringLiteral("status"), QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject signal = json(run)[QStringLiteral("signal")].toObject();
    EXPECT_EQ(signal[QStringLiteral("rec")].toInt(-1), 56) << run.out.toStdString();
    // toInt() falls back to 0 for a number that is not whole, so this also demands that the
    // percentage is written as an integer; 55.5 would read as 0 and fail.
    EXPECT_EQ(signal[QStringLiteral("percent")].toInt(), 55);
}

// Changes made by satctl are checked in the simulated SIM itself, and changes made in the
// simulator are checked through satctl's lists, so both directions are covered. The steps build on
// each other: the index from the add is used for the delete, and the message sent is expected in
// the later list.
TEST_F(SatctlAgainstSatSimTest, PhonebookAndSmsChangeTheSim)
{
    const SatctlRun added = satctl({QStringLiteral("phonebook"), QStringLiteral("add"), QStringLiteral("BRIDGE"),
                                    QStringLiteral("+4412345"), QStringLiteral("--json")});
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    const int index = json(added)[QStringLiteral("index")].toInt();
    // A missing index would read as 0, so this stops the test before 0 is used as a place in the
    // phonebook.
    ASSERT_GT(index, 0);
    EXPECT_EQ(sim.commModule().simCard().phonebook().value(index).text, QByteArray("BRIDGE"));

    const SatctlRun listed = satctl({QStringLiteral("phonebook"), QStringLiteral("list"), QStringLiteral("--json")});
    ASSERT_EQ(listed.exitCode, 0);
    const QJsonArray entries = json(listed)[QStringLiteral("entries")].toArray();
    // The one entry is the one just added, so this relies on the simulated SIM starting with an
    // empty phonebook.
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0][QStringLiteral("number")].toString(), QStringLiteral("+4412345"));

    ASSERT_EQ(satctl({QStringLiteral("phonebook"), QStringLiteral("delete"), QString::number(index)}).exitCode, 0);
    EXPECT_FALSE(sim.commModule().simCard().phonebook().contains(index));

    // The words Noon and report are separate arguments and are expected back below as the single
    // text "Noon report": satctl joins them with a space, so a script may leave the text unquoted.
    const SatctlRun sent = satctl({QStringLiteral("sms"), QStringLiteral("send"), QStringLiteral("+447700900123"),
                                   QStringLiteral("Noon"), QStringLiteral("report")});
    ASSERT_EQ(sent.exitCode, 0) << sent.err.toStdString();
    // Makes a message arrive from another number. The next list has to show it as unread beside
    // the sent one.
    sim.control(QStringLiteral("modem sms +447700900999 Pilot booked"));
    const SatctlRun inbox = satctl({QStringLiteral("sms"), QStringLiteral("list"), QStringLiteral("--json")});
    ASSERT_EQ(inbox.exitCode, 0) << inbox.err.toStdString();
    QStringList texts;
    int receivedIndex = 0;
    for (const QJsonValue& message : json(inbox)[QStringLiteral("messages")].toArray()) {
        texts << message[QStringLiteral("status")].toString() + QLatin1Char(' ') +
                     message[QStringLiteral("text")].toString();
        // The place the received message was stored in is looked up by its sender instead of
        // assumed, so the delete below hits that message and leaves the sent one.
        if (message[QStringLiteral("number")].toString() == QLatin1String("+447700900999"))
            receivedIndex = message[QStringLiteral("index")].toInt();
    }
    EXPECT_EQ(texts, (QStringList{QStringLiteral("sent Noon report"), QStringLiteral("unread Pilot booked")}))
        << texts.join('|').toStdString();

    ASSERT_EQ(satctl({QStringLiteral("sms"), QStringLiteral("delete"), QString::number(receivedIndex)}).exitCode, 0);
    const SatctlRun after = satctl({QStringLiteral("sms"), QStringLiteral("list"), QStringLiteral("--json")});
    EXPECT_EQ(json(after)[QStringLiteral("messages")].toArray().size(), 1);
}

// Reads two lists from the terminal. The call log's length is compared with the simulator's own
// log, and the ASSERT on a non-empty list keeps the look at entry 0 from passing over nothing.
TEST_F(SatctlAgainstSatSimTest, CallLogAndAlarmPack)
{
    const SatctlRun log = satctl(
        {QStringLiteral("calllog"), QStringLiteral("--direction"), QStringLiteral("recv"), QStringLiteral("--json")});
    ASSERT_EQ(log.exitCode, 0) << log.err.toStdString();
    const QJsonObject calls = json(log);
    EXPECT_EQ(calls[QStringLiteral("service")].toString(), QStringLiteral("voice"));
    EXPECT_EQ(calls[QStringLiteral("calls")].toArray().size(), sim.board().model().callLog(0, 0).size());
    ASSERT_FALSE(calls[QStringLiteral("calls")].toArray().isEmpty());
    EXPECT_EQ(calls[QStringLiteral("calls")][0][QStringLiteral("com")].toString(), QStringLiteral("RECV"));

    const SatctlRun alarms = satctl({QStringLiteral("alarms"), QStringLiteral("--json")});
    ASSERT_EQ(alarms.exitCode, 0) << alarms.err.toStdString();
    const QJsonObject pack = json(alarms);
    EXPECT_EQ(pack[QStringLiteral("current")].toArray().size(), 57);
    EXPECT_EQ(pack[QStringLiteral("versions")][0][QStringLiteral("label")].toString(), QStringLiteral("IMEI NO."));
}

// Takes a settings file through a full circle: export it, import it unchanged, then import it
// again while the simulator refuses one part. The later steps depend on the file written by the
// first.
TEST_F(SatctlAgainstSatSimTest, SettingsExportThenImportWithARefusal)
{
    const QString file = home.filePath(QStringLiteral("all.zld"));
    const SatctlRun exported = satctl({QStringLiteral("settings"), QStringLiteral("export"), file});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    EXPECT_TRUE(exported.err.contains("Written ")); // progress on standard error
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("[DATA VER]\r\n"));
    // The mask picks out the read bits for group and others, and the result must be empty: nobody
    // but the owner may read the exported settings.
    EXPECT_EQ(written.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());

    const SatctlRun imported =
        satctl({QStringLiteral("settings"), QStringLiteral("import"), file, QStringLiteral("--json")});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    EXPECT_TRUE(json(imported)[QStringLiteral("succeeded")].toBool());
    // Progress still goes to standard error with --json, which is what leaves standard output
    // parseable in the line above.
    EXPECT_TRUE(imported.err.contains("Start\n") && imported.err.contains("Complete\n"));

    // From here the simulator answers command 18 with NG and the reason BUSY. satctl has to tie
    // that answer to the section it belongs to: the PORT CTRL line carries both, and one refused
    // section is enough to turn the exit code to 1.
    sim.control(QStringLiteral("board refuse 18 NG BUSY"));
    const SatctlRun refused = satctl({QStringLiteral("settings"), QStringLiteral("import"), file});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.out.contains("PORT CTRL      NG [BUSY]")) << refused.out.toStdString();
    EXPECT_TRUE(refused.err.contains("Import failed.")) << refused.err.toStdString();
}

// The diff against the terminal as it is now, and an import of only some
// sections; diff's exit codes: 0 equal, 1 different, 2 trouble, 3 no terminal.
TEST_F(SatctlAgainstSatSimTest, SettingsDiffAgainstTheTerminalAndImportOfSomeSections)
{
    const QString file = home.filePath(QStringLiteral("all.zld"));
    ASSERT_EQ(satctl({QStringLiteral("settings"), QStringLiteral("export"), file}).exitCode, 0);
    const SatctlRun equal = satctl({QStringLiteral("settings"), QStringLiteral("diff"), file});
    EXPECT_EQ(equal.exitCode, 0) << equal.err.toStdString();
    EXPECT_EQ(equal.out, "no differences\n");

    CSimBoardModel& model = sim.board().model();
    // Kept before the change, because the exported file still holds it: the diff has to show it as
    // old, and the partial import has to bring it back.
    const int year = model.setup.deliveryYear;
    model.setup.deliveryYear = 2031;
    // A second change in another section. It gives the diff two rows and later shows that --only
    // setup leaves the other sections alone.
    model.autoDisconnect.handset = 200;
    const SatctlRun terse = satctl({QStringLiteral("settings"), QStringLiteral("diff"), file, QStringLiteral("-t")});
    EXPECT_EQ(terse.exitCode, 1) << terse.err.toStdString();
    const QList<QByteArray> lines = terse.out.split('\n');
    // Splitting after the final line end yields an empty last piece, so one verdict and two rows
    // make 1 + 2 + 1 = 4.
    ASSERT_EQ(lines.size(), 4) << terse.out.toStdString(); // the verdict, two rows and the last line end
    EXPECT_EQ(lines[0], "equal=false");
    const QByteArray was = QByteArray::number(year);
    // In terse form a row is one line: the list's name, then key=value fields parted by tabs, in
    // alphabetical order of the keys. Old is the file's value and new is the terminal's, so 2031
    // stands under new.
    EXPECT_EQ(lines[1],
              "rows\tfield=DELIVERY DATE year\tnew=2031\tnewRaw=2031\told=" + was + "\toldRaw=" + was + "\tpage=SETUP");
    EXPECT_TRUE(lines[2].startsWith("rows\tfield=Handset min\tnew=200\tnewRaw=200\told=") &&
                lines[2].endsWith("\tpage=AUTO DISCONNECT"))
        << lines[2].toStdString();

    const SatctlRun only = satctl({QStringLiteral("settings"), QStringLiteral("import"), file, QStringLiteral("--only"),
                                   QStringLiteral("setup")});
    ASSERT_EQ(only.exitCode, 0) << only.err.toStdString();
    // The year is back to the file's value while the handset limit keeps the 200 set above, so one
    // of the two differences remains for the next diff.
    EXPECT_EQ(model.setup.deliveryYear, year);
    EXPECT_EQ(model.autoDisconnect.handset, 200);
    const SatctlRun one = satctl({QStringLiteral("settings"), QStringLiteral("diff"), file, QStringLiteral("--json")});
    EXPECT_EQ(one.exitCode, 1);
    EXPECT_EQ(json(one)[QStringLiteral("rows")].toArray().size(), 1) << one.out.toStdString();

    // Remembers how many commands the board has had so far, so the loop below looks only at those
    // that arrived during the refused run. Other commands may be among them; a text of 41 may not.
    const qsizetype sent = sim.board().received().size();
    const SatctlRun filters = satctl({QStringLiteral("settings"), QStringLiteral("import"), file,
                                      QStringLiteral("--only"), QStringLiteral("filters")});
    EXPECT_EQ(filters.exitCode, 2) << "refused before anything was sent";
    EXPECT_TRUE(filters.err.contains("renumber the rest")) << filters.err.toStdString();
    for (qsizetype i = sent; i < sim.board().received().size(); ++i)
        EXPECT_NE(sim.board().received()[i].text, "41");

    // Two files need no terminal; a file that cannot be read is trouble.
    const SatctlRun files = satctl({QStringLiteral("settings"), QStringLiteral("diff"), file, file});
    EXPECT_EQ(files.exitCode, 0);
    const SatctlRun missing =
        satctl({QStringLiteral("settings"), QStringLiteral("diff"), file, home.filePath(QStringLiteral("none.zld"))});
    EXPECT_EQ(missing.exitCode, 2);
    const SatctlRun usage = satctl({QStringLiteral("settings"), QStringLiteral("diff")});
    EXPECT_EQ(usage.exitCode, 2);

    // A refused login is trouble and a terminal that is not there is 3,
    // never 1 ("different").
    const SatctlRun refused = satctl({QStringLiteral("settings"), QStringLiteral("diff"), file}, "9999\n");
    EXPECT_EQ(refused.exitCode, 2) << refused.err.toStdString();
    // Takes the simulator off the network, so this has to stay the last step that needs it.
    sim.control(QStringLiteral("down all"));
    const SatctlRun away = satctl(
        {QStringLiteral("settings"), QStringLiteral("diff"), file, QStringLiteral("--timeout"), QStringLiteral("2")});
    EXPECT_EQ(away.exitCode, 3) << away.err.toStdString();
}

// The import is over when the filter table is stored, not when the board
// has answered its end: the program waits for it, and its exit code says
// whether the filters were written.
TEST_F(SatctlAgainstSatSimTest, SettingsImportWaitsForTheFilterTableAndReportsIt)
{
    QByteArray text = "[DATA VER]\r\nNETWORK=V11.00\r\n[NETWORK]\r\n";
    // Writes 20 filters with three lines each. For n = 1 these are Filter01=enable, Filter01
    // Pri=11 and Filter01 PNo=17; the priorities run from 11 to 30, so no two filters share one.
    for (int n = 1; n <= 20; ++n)
        text += QString::asprintf("Filter%02d=enable\r\nFilter%02d Pri=%d\r\nFilter%02d PNo=17\r\n", n, n, n + 10, n)
                    .toLatin1();
    text += "[END]\r\n";
    const QString file = home.filePath(QStringLiteral("filters.zld"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
    // Closing flushes the buffered text to disk; satctl is another process and would otherwise
    // read a short or empty file.
    out.close();

    const SatctlRun imported =
        satctl({QStringLiteral("settings"), QStringLiteral("import"), file, QStringLiteral("--json")});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    // Counted as soon as the process has ended: 0 would mean it left too early, 2 that the table
    // was stored twice.
    EXPECT_EQ(sim.modem().received().count("AT_IHINIT=\"STORE\",1"), 1) << "satctl ended before the table was stored";
    for (int n = 1; n <= 20; ++n)
        EXPECT_TRUE(sim.commModule().packetFilters().filters()[size_t(n - 1)]) << n;
    EXPECT_TRUE(json(imported)[QStringLiteral("results")].toArray().contains(QStringLiteral("PACKET FILTER  OK")));

    // Only the storing step fails now. The import still has to exit with 1 and report the filter
    // section as an error, although the rest of the run went through.
    sim.control(QStringLiteral("modem fail always AT_IHINIT"));
    const SatctlRun unstored = satctl({QStringLiteral("settings"), QStringLiteral("import"), file});
    EXPECT_EQ(unstored.exitCode, 1);
    EXPECT_TRUE(unstored.out.contains("PACKET FILTER  ERROR [1 refused]")) << unstored.out.toStdString();
    EXPECT_TRUE(unstored.err.contains("Import failed.")) << unstored.err.toStdString();
}

// Goes through the ways a command can fail at the terminal. A refusal, a missing right or a wrong
// password gives 1, a connection lost on the way gives 3. The faults set here stay in force, so
// each later step uses a command that they do not touch.
TEST_F(SatctlAgainstSatSimTest, RefusalsRightsAndLogins)
{
    sim.control(QStringLiteral("modem fail always AT+CPBW"));
    const SatctlRun refused =
        satctl({QStringLiteral("phonebook"), QStringLiteral("add"), QStringLiteral("X"), QStringLiteral("123")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.startsWith("satctl: [")) << refused.err.toStdString();
    EXPECT_TRUE(refused.out.isEmpty());

    // A channel that goes away under a command fails it, whatever was read:
    // the terminal was lost, as when it cannot be reached.
    sim.control(QStringLiteral("hangup ib at 1,2"));
    const SatctlRun cut = satctl({QStringLiteral("calllog")});
    EXPECT_EQ(cut.exitCode, 3);
    EXPECT_TRUE(cut.err.contains("[0005]")) << cut.err.toStdString();
    // Entries read before the cut must not be printed: a script would take a partial call log for
    // the whole one.
    EXPECT_TRUE(cut.out.isEmpty());

    // CHIEF is a user of the table without the settings pages.
    const SatctlRun notAllowed =
        satctl({QStringLiteral("settings"), QStringLiteral("export"), home.filePath(QStringLiteral("x.zld"))}, "2468\n",
               QStringLiteral("CHIEF"));
    EXPECT_EQ(notAllowed.exitCode, 1);
    EXPECT_TRUE(notAllowed.err.contains("may not")) << notAllowed.err.toStdString();
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("x.zld"))));
    // The same user and password work for status, which shows that the export above failed for
    // want of the right and not at the login.
    EXPECT_EQ(satctl({QStringLiteral("status")}, "2468\n", QStringLiteral("CHIEF")).exitCode, 0);

    const SatctlRun wrong = satctl({QStringLiteral("status")}, "9999\n");
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_TRUE(wrong.err.contains("[0999]")) << wrong.err.toStdString();
    // Works beside the check above because the error code [0999] has only three nines in a row;
    // four would mean the password was echoed.
    EXPECT_FALSE(wrong.err.contains("9999"));

    // The password from a file.
    QFile password(home.filePath(QStringLiteral("pw")));
    ASSERT_TRUE(password.open(QIODevice::WriteOnly));
    // The file ends its line with CR LF, as an editor on Windows would save it. The login succeeds
    // only if both characters are stripped from the password.
    password.write("1234\r\n");
    password.close();
    EXPECT_EQ(satctl({QStringLiteral("status"), QStringLiteral("--password-file"), password.fileName()}, "").exitCode,
              0);
}

// The launcher owns the signal history: a run adds to it only when asked,
// each row saying it came from satctl, and a run's start (registration not
// reported yet) is no registration lost. Reading it needs no terminal.
TEST_F(SatctlAgainstSatSimTest, HistoryIsRecordedOnlyWhenAskedAndTellsNoFalseLosses)
{
    const SatctlRun none = satctl({QStringLiteral("history")}, "", QString());
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.err.contains("no signal history")) << none.err.toStdString();
    ASSERT_EQ(satctl({QStringLiteral("status")}).exitCode, 0);
    EXPECT_EQ(satctl({QStringLiteral("history")}, "", QString()).exitCode, 1); // still none

    // Several runs are recorded, so the file holds the start of more than one run. That is where a
    // registration not yet reported could be mistaken for one that was lost.
    for (int run = 0; run < 4; ++run)
        ASSERT_EQ(satctl({QStringLiteral("status"), QStringLiteral("--record")}).exitCode, 0);
    sim.control(QStringLiteral("down all")); // the history is read without the terminal
    const SatctlRun history =
        satctl({QStringLiteral("history"), QStringLiteral("--format"), QStringLiteral("json")}, "", QString());
    ASSERT_EQ(history.exitCode, 0) << history.err.toStdString();
    const QJsonArray samples = json(history)[QStringLiteral("samples")].toArray();
    ASSERT_FALSE(samples.isEmpty());
    for (const QJsonValue& value : samples) {
        const QJsonObject row = value.toObject();
        EXPECT_EQ(row[QStringLiteral("source")].toString(), QStringLiteral("satctl"));
        // Only an explicit false fails. A null, for a state not reported yet, passes just as true
        // does.
        EXPECT_NE(row[QStringLiteral("csRegistered")], QJsonValue(false))
            << row[QStringLiteral("time")].toString().toStdString();
        EXPECT_NE(row[QStringLiteral("psRegistered")], QJsonValue(false))
            << row[QStringLiteral("time")].toString().toStdString();
        EXPECT_TRUE(row[QStringLiteral("time")].toString().endsWith(QLatin1Char('Z')));
    }
    const QJsonObject last = samples.last().toObject();
    EXPECT_EQ(last[QStringLiteral("spotBeam")].toInt(), 12);
    EXPECT_TRUE(last[QStringLiteral("csRegistered")].toBool());
    // The model counts in tenths: a stored 215 would have to come out as 21.5.
    EXPECT_DOUBLE_EQ(last[QStringLiteral("eirp")].toDouble(), sim.board().model().status.eirp / 10.0);
    // Tenths stay tenths: no binary fraction's tail.
    EXPECT_FALSE(QString::fromUtf8(history.out).contains(QRegularExpression(QStringLiteral("\\.\\d{6,}"))))
        << history.out.toStdString();

    // The same file named, as CSV.
    QDirIterator found(home.path(), {QStringLiteral("history.sqlite")}, QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(found.hasNext());
    const QString file = found.next();
    const SatctlRun csv = satctl({QStringLiteral("history"), QStringLiteral("--format"), QStringLiteral("csv"),
                                  QStringLiteral("--since"), QStringLiteral("1h"), QStringLiteral("--file"), file},
                                 "", QString());
    ASSERT_EQ(csv.exitCode, 0) << csv.err.toStdString() << file.toStdString();
    EXPECT_TRUE(csv.out.startsWith("time,signal,rec,eirp,")) << csv.out.left(80).toStdString();
    // One header line and one line per sample, each ended by CR LF: 4 samples give 5 line ends. It
    // also shows that naming the file and asking for the last hour finds the same rows as before.
    EXPECT_EQ(csv.out.count("\r\n"), samples.size() + 1);
    const SatctlRun elsewhere =
        satctl({QStringLiteral("history"), QStringLiteral("--file"), home.filePath(QStringLiteral("nowhere.sqlite"))},
               "", QString());
    EXPECT_EQ(elsewhere.exitCode, 1);
    const SatctlRun future = satctl({QStringLiteral("history"), QStringLiteral("--json"), QStringLiteral("--since"),
                                     QStringLiteral("2999-01-01T00:00:00Z")},
                                    "", QString());
    // A span without samples still has to print valid JSON with an empty list, which json() checks
    // on the way.
    EXPECT_TRUE(json(future)[QStringLiteral("samples")].toArray().isEmpty());
}

// What a script sees: the output in each format and the exit code, a value
// refused before anything goes to the terminal among them.
TEST_F(SatctlAgainstSatSimTest, CommandLinesTheirOutputsAndExitCodes)
{
    // Marks where the modem's log stands, so that the check after the loop sees only what these
    // command lines caused.
    const qsizetype sentBefore = sim.modem().received().size();
    // One row per command line. The output parts are searched for and not compared in full, so a
    // row pins just the piece that matters to it. A new row has to be a command that ends by
    // itself, since satctl() waits for the process to finish.
    const struct {
        const char* name;
        QStringList arguments;
        int exitCode;
        const char* outPart; // on standard output
        const char* errPart; // on standard error
    } cases[] = {
        {"text", {"status"}, 0, "registration:\n  cs: yes\n", ""},
        {"terse", {"-t", "status"}, 0, "\nregistration.cs=true\n", ""},
        {"terse list", {"phonebook", "list", "-t"}, 0, "capacity=250\n", ""},
        {"json", {"status", "-J"}, 0, "\"txAlarm\": false", ""},
        {"json numbers in the call log", {"calllog", "-J", "--direction", "recv"}, 0, "\"no\": 1,", ""},
        {"json times with their zone", {"calllog", "--json"}, 0, "Z\",", ""},
        {"bad number", {"sms", "send", "12ab", "hello"}, 2, "", "not a telephone number"},
        {"no address", {"status", "--address", "not.an.ip"}, 2, "", "--address needs an IPv4"},
        {"unknown option", {"status", "--verbose"}, 2, "", "unknown option --verbose\nUsage: satctl [options] COMMAND"},
        {"command help", {"help", "sms"}, 0, "sms delete INDEX|all", ""},
        {"exporter help", {"exporter", "--help"}, 0, "--listen ADDRESS:PORT", ""},
        {"exporter on a host name", {"exporter", "--listen", "localhost:9817"}, 2, "", "--listen takes"},
        {"exporter on an address not of this host",
         {"exporter", "--listen", "192.0.2.1:9817"},
         2,
         "",
         "cannot listen on 192.0.2.1:9817"},
    };
    for (const auto& c : cases) {
        // Adds the row's name to each failure message; without it a failure in the loop would not
        // say which command line it came from.
        SCOPED_TRACE(c.name);
        const SatctlRun run = satctl(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(c.outPart)) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(c.errPart)) << run.err.toStdString();
        if (c.exitCode == 2) {
            // A wrong command line may print an error and a short usage, at most three lines, so
            // that the reason is not buried under the full help.
            EXPECT_LE(run.err.count('\n'), 3) << "one usage line, not the help: " << run.err.toStdString();
        }
    }
    // AT+CMGS is the standard modem command that sends a message. The row with the number 12ab
    // must be turned down by satctl itself, so none may have reached the modem.
    for (const QByteArray& command : sim.modem().received().mid(sentBefore))
        EXPECT_FALSE(command.startsWith("AT+CMGS")) << "a refused message went out";
}

// Text outside the GSM alphabet goes as UCS2 and arrives as it was written;
// a multi-line message stays on one line of the terse list.
TEST_F(SatctlAgainstSatSimTest, SmsOutsideTheGsmAlphabetGoesAsUcs2)
{
    // 14 characters, none of the letters in the GSM alphabet, so the message cannot go out in the
    // default coding.
    const QString cyrillic = QStringLiteral("Привет, мостик");
    const SatctlRun sent =
        satctl({QStringLiteral("sms"), QStringLiteral("send"), QStringLiteral("+447700900123"), cyrillic, "--json"});
    ASSERT_EQ(sent.exitCode, 0) << sent.err.toStdString();
    EXPECT_TRUE(json(sent)[QStringLiteral("ucs2")].toBool());
    ASSERT_EQ(satctl({QStringLiteral("sms"), QStringLiteral("send"), QStringLiteral("+447700900123"),
                      QStringLiteral("ETA 0600\nPilot at 0700")})
                  .exitCode,
              0);

    const SatctlRun listed = satctl({QStringLiteral("sms"), QStringLiteral("list"), QStringLiteral("--json")});
    QStringList texts;
    for (const QJsonValue& message : json(listed)[QStringLiteral("messages")].toArray())
        texts << message[QStringLiteral("text")].toString();
    EXPECT_TRUE(texts.contains(cyrillic)) << texts.join('|').toStdString();

    const SatctlRun terse = satctl({QStringLiteral("sms"), QStringLiteral("list"), QStringLiteral("-t")});
    const QList<QByteArray> lines = terse.out.split('\n');
    // Each message row starts with the list's name and a tab, so this counts messages: the
    // Cyrillic one and the two-line one.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const QByteArray& l) { return l.startsWith("messages\t"); }),
              2)
        << terse.out.toStdString();
    // The line break was sent as a plain LF and comes back as CR LF. In terse form it is printed
    // as the visible characters \r\n, which keeps the message on its row; the tab shows that
    // another field follows the text.
    EXPECT_TRUE(terse.out.contains("text=ETA 0600\\r\\nPilot at 0700\t")) << terse.out.toStdString();

    // Longer than one UCS2 message: refused, not cut.
    const SatctlRun tooLong =
        satctl({QStringLiteral("sms"), QStringLiteral("send"), QStringLiteral("+447700900123"), cyrillic.repeated(6)});
    EXPECT_EQ(tooLong.exitCode, 2);
    EXPECT_TRUE(tooLong.err.contains("at most 70 characters in UCS2")) << tooLong.err.toStdString();
}

// A terminal that has sent no signal report: the status says so, not a
// meter at 0.
TEST_F(SatctlAgainstSatSimTest, StatusWithoutASignalReportSaysSo)
{
    // The meter has two sources, the current alarm entry and the modem's signal reports. Both have
    // to be cut off, or the status would still find a value.
    sim.board().model().currentAlarm.reset();
    sim.control(QStringLiteral("modem fail always AT_ISIG")); // its signal reports stay off
    const SatctlRun run = satctl({QStringLiteral("status"), QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject signal = json(run)[QStringLiteral("signal")].toObject();
    // The default of true makes a missing key fail as well: the output has to say false itself.
    EXPECT_FALSE(signal[QStringLiteral("reported")].toBool(true)) << run.out.toStdString();
    // A missing key would be undefined and not null, so the percentage must be present and
    // explicitly null.
    EXPECT_TRUE(signal[QStringLiteral("percent")].isNull()) << run.out.toStdString();
}

// The password from the environment, standard input left alone.
TEST_F(SatctlAgainstSatSimTest, PasswordFromTheEnvironment)
{
    EXPECT_EQ(satctl({QStringLiteral("status")}, "", QStringLiteral("CAPTAIN"),
                     {{QStringLiteral("SATCTL_PASSWORD"), QStringLiteral("1234")}})
                  .exitCode,
              0);
    // Standard input holds the right password and the environment a wrong one. The refused login
    // shows that the environment wins.
    const SatctlRun wrong = satctl({QStringLiteral("status")}, "1234\n", QStringLiteral("CAPTAIN"),
                                   {{QStringLiteral("SATCTL_PASSWORD"), QStringLiteral("9999")}});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_TRUE(wrong.err.contains("[0999]")) << wrong.err.toStdString();
    // The exporter takes it the same way: refused at its login, it serves nothing.
    const SatctlRun exporter =
        satctl({QStringLiteral("exporter"), QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")}, "1234\n",
               QStringLiteral("CAPTAIN"), {{QStringLiteral("SATCTL_PASSWORD"), QStringLiteral("9999")}});
    EXPECT_EQ(exporter.exitCode, 1);
    EXPECT_TRUE(exporter.err.contains("[0999]")) << exporter.err.toStdString();
}

// Started from elsewhere (a checkout's top folder), a run keeps the history
// in the program folder, where the launcher pointed at it keeps its own.
TEST_F(SatctlAgainstSatSimTest, HistoryStaysInTheProgramFolderWhereverSatctlIsStarted)
{
    QTemporaryDir elsewhere;
    // Changes the folder the child is started in for the rest of this test, while --program-dir
    // still names home. The two differ here, so a file written relative to the working folder
    // would turn up in the wrong one.
    workingDir = elsewhere.path();
    ASSERT_EQ(satctl({QStringLiteral("status"), QStringLiteral("--record")}).exitCode, 0);
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("history.sqlite"))));
    EXPECT_FALSE(QFile::exists(elsewhere.filePath(QStringLiteral("history.sqlite"))));
    // Reads back without --file and still from the other folder, so reading and recording have to
    // agree on the same place.
    const SatctlRun history = satctl({QStringLiteral("history"), QStringLiteral("--json")}, "", QString());
    ASSERT_EQ(history.exitCode, 0) << history.err.toStdString();
    EXPECT_FALSE(json(history)[QStringLiteral("samples")].toArray().isEmpty());
}

// Two mistakes in the call itself, an unknown command and a missing login, give 2, whereas a
// terminal that does not answer gives 3. A script can thus tell what is worth trying again later.
TEST_F(SatctlAgainstSatSimTest, UsageAndAnUnreachableTerminal)
{
    const SatctlRun usage = satctl({QStringLiteral("reboot")});
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_TRUE(usage.err.contains("Usage: satctl")) << usage.err.toStdString();

    const SatctlRun noLogin = satctl({QStringLiteral("status")}, "", QString());
    EXPECT_EQ(noLogin.exitCode, 2);
    EXPECT_TRUE(noLogin.err.contains("no login")) << noLogin.err.toStdString();

    sim.control(QStringLiteral("down all"));
    // Started just before the run, so it also counts the start of the process. The limit of 20
    // seconds leaves ample room above the --timeout of 2 for a slow machine.
    QElapsedTimer elapsed;
    elapsed.start();
    const SatctlRun down = satctl({QStringLiteral("status"), QStringLiteral("--timeout"), QStringLiteral("2")});
    EXPECT_EQ(down.exitCode, 3);
    EXPECT_TRUE(down.err.contains("not reachable at 127.0.0.1")) << down.err.toStdString();
    // It gives up after its connect time, not after the operations' limits.
    EXPECT_LT(elapsed.elapsed(), 20000);
}

} // namespace
