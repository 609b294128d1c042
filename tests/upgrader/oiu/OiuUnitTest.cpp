#include "oiu/OiuUnit.h"
#include "OiuFtpServer.h"
#include "SatSim.h"
#include "core/OiuShell.h"
#include "core/TimerIds.h"
#include "core/UpgraderShell.h"
#include "core/UpgraderState.h"
#include "ftp/CurlMultiDriver.h"
#include "ftp/FtpRoutines.h"
#include "oiu/OiuImageFile.h"
#include "support/VirtualOneShotTimers.h"
#include "support/Wait.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <vector>

using oiutest::COiuFtpServer;

namespace {

const QString kHost = QStringLiteral("127.0.0.1");
const QString kVersionRetrieved = QStringLiteral("System version was retrieved!");
const QString kImageFileMissing = QStringLiteral("Image ver file of OIU does not exists on terminal");

// Records what the OIU asks of the window.
class COiuRecordingShell final : public IUpgraderShell, public IOiuShell {
  public:
    struct Message {
        QString text;
        MessageIcon icon;
    };

    void LogMsg(int level, const QString& text) override { logs << QString::number(level) + u'|' + text; }
    void SetBusy(bool on) override { busy = on; }
    void EnableControls(bool on) override { controlsEnabled = on; }
    void SetStatusLed(bool ok) override { led = ok ? 1 : 0; }
    void SetStatus(const QString& text) override
    {
        statuses << text;
        if (onStatus)
            onStatus(text);
    }
    void AddLogBox(const QString&) override {}
    void ShowMessage(const QString& text, MessageIcon icon, const QString&) override
    {
        messages.push_back({text, icon});
    }
    void SetProgressRange(qint64) override {}
    void SetProgressValue(qint64) override {}
    QString TerminalAddressText() const override { return kHost; }
    void SetTerminalAddressText(const QString&) override {}
    void SetCurrentVersion(int index, const QString& version) override { versions[index] = version; }
    void EndProgram() override { ++ended; }

    void ShowOiuAddress(bool show) override { oiuAddressShown.push_back(show); }
    QString OiuAddressText() const override { return oiuAddress; }
    void WriteOiuAddressSetting(const QString& address) override { oiuAddressSettings << address; }
    bool AskYesNo(const QString& text) override
    {
        questions << text;
        return answerYes;
    }

    QStringList logs;
    QStringList statuses;
    std::vector<Message> messages;
    std::map<int, QString> versions;
    bool busy = true; // the flow turned it on before contacting the OIU
    bool controlsEnabled = false;
    int led = -1; // -1: never set
    int ended = 0;
    std::vector<bool> oiuAddressShown;
    QString oiuAddress = QStringLiteral(" 127.0.0.1 ");
    QStringList oiuAddressSettings;
    QStringList questions;
    bool answerYes = true;
    std::function<void(const QString&)> onStatus;
};

class CRecordingFtpFailures final : public IFtpFailureSink {
  public:
    void OccureError(const QString& text) override { texts << text; }
    QStringList texts;
};

quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

QString successAndSwUpdateText()
{
    return QStringLiteral(
        "Upload Successful, exiting Skylan Darudiza. \r\n\r\nHandset indicates \"SW UPDATE\" during updating.\r\n"
        "Please wait and not power-off terminal during indicating \"SW UPDATE\".\r\nWhen upgrading is completed, "
        "terminal is rebooted automatically.\r\nThe new versions can be checked from Handset menu \r\n<1>Status-<5>"
        "Unit Info-<2>Mainte No.");
}

QString cannotConnectToOiuText()
{
    return QStringLiteral(
        "Cannot connect to OIU.\r\n\r\nCheck the network connection on your PC or\r\nOIU IP address of terminal. If "
        "OIU IP address is incorrect,\r\nset correct OIU IP address to the text box and then\r\nretry [Tool]-[Get "
        "System Version] in Darudiza menu.\r\nIf error repeats, close and restart Darudiza\r\nor restart terminal.");
}

class OiuUnitTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_local.isValid());
        CSatSim::Options options;
        options.cmPort = 0;
        options.ibPort = 0;
        options.oiuPort = 0;
        QString error;
        ASSERT_TRUE(m_sim.start(options, &error)) << error.toStdString();
        m_state.oiuExpected = true;
        // Left over from an earlier download; the OIU's read must not be
        // decided by them.
        m_state.downloadFailed = true;
        m_state.downloadConnectFailed = true;
    }

    COiuUnit& makeUnit(quint16 ftpPort, const OiuAccount& account = {})
    {
        OiuUnitSettings settings;
        settings.telnetPort = m_sim.oiu().port();
        settings.ftpPort = ftpPort;
        settings.localDirectory = m_local.path();
        m_unit = std::make_unique<COiuUnit>(m_timers, m_shell, m_shell, m_state, m_driver, m_failures, settings);
        m_unit->setAccount(account);
        m_timers.setSink([this](int id) { m_unit->OnTimer(id); });
        return *m_unit;
    }

    // Mode 0 up to its end: everything after the connection runs in one go.
    void readVersion()
    {
        m_unit->ConnectOiu(IOiuUnit::kModeReadVersion);
        ASSERT_TRUE(waitUntil([&] { return !m_shell.oiuAddressSettings.isEmpty(); }));
    }

    QString localFile(const QString& name, const QByteArray& content)
    {
        const QString path = m_local.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
        return path;
    }

    QTemporaryDir m_local;
    CSatSim m_sim;
    COiuRecordingShell m_shell;
    CRecordingFtpFailures m_failures;
    UpgraderState m_state;
    CVirtualOneShotTimers m_timers;
    CCurlMultiDriver m_driver;
    std::unique_ptr<COiuUnit> m_unit;
};

// ---- mode 0: the OIU's version ---------------------------------------------

struct ReadCase {
    const char* name;
    std::optional<QByteArray> imageFile; // none: /home/image.txt does not exist
    const char* version;
    bool found;
    bool failureBox;
};

class OiuReadVersionTest : public OiuUnitTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(OiuReadVersionTest, EndsReadyWithTheOiuUpdatePending)
{
    const ReadCase& c = GetParam();
    COiuFtpServer ftp(QStringLiteral("mera"), QStringLiteral("mera"));
    ASSERT_TRUE(ftp.running()) << ftp.errors().toStdString();
    if (c.imageFile)
        ftp.put(QStringLiteral("home/image.txt"), *c.imageFile);
    makeUnit(ftp.port());

    readVersion();

    EXPECT_EQ(m_shell.oiuAddressSettings, QStringList{kHost});
    EXPECT_FALSE(m_timers.IsActive(TMR_CONNECT_OIU));
    EXPECT_EQ(m_shell.statuses.value(0), QStringLiteral("Connecting to OIU..."));
    EXPECT_EQ(m_shell.statuses.value(1), QStringLiteral("Downloading image ver file of OIU to PC..."));
    EXPECT_EQ(m_shell.statuses.last(), c.found ? kVersionRetrieved : kImageFileMissing);
    EXPECT_EQ(m_shell.versions[4], QString::fromLatin1(c.version));
    EXPECT_EQ(m_unit->currentVersion(), QString::fromLatin1(c.version));
    EXPECT_EQ(m_unit->oiuImageFound(), c.found);
    EXPECT_EQ(m_failures.texts, c.failureBox ? QStringList{QStringLiteral("Download file failed.")} : QStringList{});
    EXPECT_TRUE(m_state.oiuUpdatePending);
    EXPECT_EQ(m_shell.led, 1);
    EXPECT_FALSE(m_shell.busy);
    EXPECT_TRUE(m_shell.controlsEnabled);
    EXPECT_EQ(m_shell.oiuAddressShown, (std::vector<bool>{true, false}));
    EXPECT_TRUE(m_shell.logs.contains(QStringLiteral("3|[ status ] : OIU IP address = 127.0.0.1")));
}

INSTANTIATE_TEST_SUITE_P(
    ImageFiles, OiuReadVersionTest,
    ::testing::Values(ReadCase{"Versioned", QByteArray("RE500_OIU_app-01.02.tar.gz\r\n"), "01.02", true, false},
                      ReadCase{"FactoryPackage", QByteArray("RE500_OIU_app.tar.gz"), "Unknown", true, false},
                      ReadCase{"Missing", std::nullopt, "Unknown", false, true},
                      ReadCase{"Empty", QByteArray(), "Unknown", false, false},
                      ReadCase{"NameLeavingHome", QByteArray("../RE500_OIU_app-06.66.tar.gz"), "Unknown", false,
                               false}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST_F(OiuUnitTest, OiuFtpUnreachableStopsWithoutTheUpdate)
{
    makeUnit(closedPort());
    readVersion();

    EXPECT_TRUE(m_state.downloadConnectFailed);
    EXPECT_EQ(m_failures.texts, QStringList{QStringLiteral("Download file failed.")});
    EXPECT_EQ(m_shell.statuses.last(), kImageFileMissing);
    EXPECT_FALSE(m_state.oiuUpdatePending);
    EXPECT_EQ(m_shell.led, -1);
}

// ---- the connection time-out and the operator's question -------------------

struct QuestionCase {
    const char* name;
    bool yes;
};

class OiuConnectTimeoutTest : public OiuUnitTest, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(OiuConnectTimeoutTest, AsksWhetherThereIsAnOiu)
{
    const bool yes = GetParam().yes;
    m_shell.answerYes = yes;
    makeUnit(closedPort());
    ASSERT_EQ(m_sim.control(QStringLiteral("oiu refuse")), QStringLiteral("oiu refuses connections"));

    m_unit->ConnectOiu(IOiuUnit::kModeReadVersion);
    // The refusal alone asks nothing: only the 5 s guard does.
    ASSERT_TRUE(waitUntil([&] { return m_shell.logs.filter(QStringLiteral("sckOIU_Error()")).size() == 1; }));
    m_timers.advance(kConnectOiuMs - 1);
    EXPECT_TRUE(m_shell.questions.isEmpty());
    m_timers.advance(1);

    EXPECT_EQ(m_shell.questions, QStringList{QStringLiteral("Is your terminal connected with MERA-L1 OIU?")});
    EXPECT_FALSE(m_shell.busy);
    EXPECT_TRUE(m_shell.controlsEnabled);
    EXPECT_TRUE(m_shell.oiuAddressSettings.isEmpty());
    EXPECT_FALSE(m_state.oiuUpdatePending);
    if (yes) {
        ASSERT_EQ(m_shell.messages.size(), 1u);
        EXPECT_EQ(m_shell.messages[0].text, cannotConnectToOiuText());
        EXPECT_EQ(m_shell.messages[0].icon, MessageIcon::Warning);
        EXPECT_EQ(m_shell.statuses.last(), QStringLiteral("Connection of OIU failed."));
        EXPECT_EQ(m_shell.led, 0);
        EXPECT_TRUE(m_state.oiuExpected);
        EXPECT_EQ(m_shell.oiuAddressShown, std::vector<bool>{true}); // left for the operator to correct
    } else {
        EXPECT_TRUE(m_shell.messages.empty());
        EXPECT_EQ(m_shell.statuses.last(), kVersionRetrieved);
        EXPECT_EQ(m_shell.led, 1);
        EXPECT_FALSE(m_state.oiuExpected);
        EXPECT_EQ(m_shell.oiuAddressShown, (std::vector<bool>{true, false}));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, OiuConnectTimeoutTest,
                         ::testing::Values(QuestionCase{"Yes", true}, QuestionCase{"No", false}),
                         [](const ::testing::TestParamInfo<QuestionCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(OiuUnitTest, ConnectionStillPendingAtTheTimeOutIsDropped)
{
    m_shell.answerYes = false;
    makeUnit(closedPort());
    m_unit->ConnectOiu(IOiuUnit::kModeReadVersion);
    m_timers.advance(kConnectOiuMs); // before the event loop could complete the connection

    ASSERT_EQ(m_shell.questions.size(), 1);
    settleEvents();
    EXPECT_TRUE(m_shell.oiuAddressSettings.isEmpty());
    EXPECT_TRUE(m_failures.texts.isEmpty());
}

// ---- mode 1: the restart over the remote login ------------------------------

TEST_F(OiuUnitTest, RestartLogsInAndRebootsTheOiu)
{
    const OiuAccount account{QStringLiteral("oper"), QStringLiteral("s3cretpw")};
    m_sim.oiu().setAccount("oper", "s3cretpw");
    makeUnit(closedPort(), account);
    m_timers.Start(TMR_RESPONSE, kResponseMs);

    m_unit->ConnectOiu(IOiuUnit::kModeRestart);
    ASSERT_TRUE(waitUntil([&] { return m_shell.ended == 1 && m_sim.oiu().restarts() == 1; }));

    EXPECT_EQ(m_sim.oiu().lastSessionBytes(), QByteArray::fromHex("fffc20fffc18fffc23fffc27") +
                                                  QByteArray::fromHex("fffc01fffc1ffffc21") +
                                                  "oper\r\ns3cretpw\r\nreboot\r\n");
    EXPECT_EQ(m_sim.oiu().failedLogins(), 0);
    EXPECT_EQ(m_unit->telnetStep(), 9);
    EXPECT_EQ(m_shell.statuses,
              (QStringList{QStringLiteral("Connecting to OIU..."), QStringLiteral("Resetting OIU...")}));
    ASSERT_EQ(m_shell.messages.size(), 1u);
    EXPECT_EQ(m_shell.messages[0].text, successAndSwUpdateText());
    EXPECT_EQ(m_shell.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(m_shell.oiuAddressShown, (std::vector<bool>{true, false}));
    EXPECT_EQ(m_shell.oiuAddressSettings, QStringList{kHost});
    EXPECT_FALSE(m_timers.IsActive(TMR_RESPONSE));
    EXPECT_FALSE(m_timers.IsActive(TMR_CONNECT_OIU));
    EXPECT_FALSE(m_timers.IsActive(TMR_OIU_LOGIN));
    EXPECT_TRUE(m_shell.logs.filter(QStringLiteral("s3cretpw")).isEmpty());
    EXPECT_TRUE(m_sim.control(QStringLiteral("status")).contains(QStringLiteral("1 restart(s)")));

    // The OIU goes down: nothing more happens.
    ASSERT_TRUE(waitUntil([&] { return !m_shell.logs.filter(QStringLiteral("sckOIU_Close()")).isEmpty(); }));
    EXPECT_EQ(m_shell.ended, 1);
}

struct LoginFailureCase {
    const char* name;
    bool silent;            // SatSim's OIU accepts and never sends anything
    QByteArray simPassword; // the OIU's password; the upgrader logs in with "mera"
    const char* logged;     // the error written to the log
};

void PrintTo(const LoginFailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class OiuLoginFailureTest : public OiuUnitTest, public ::testing::WithParamInterface<LoginFailureCase> {};

TEST_P(OiuLoginFailureTest, EndsInTheOiuFailureBoxWithoutARestart)
{
    const LoginFailureCase& c = GetParam();
    if (c.silent) {
        ASSERT_EQ(m_sim.control(QStringLiteral("oiu silent")), QStringLiteral("oiu silent"));
    }
    m_sim.oiu().setAccount("mera", c.simPassword);
    makeUnit(closedPort());

    m_unit->ConnectOiu(IOiuUnit::kModeRestart);
    ASSERT_TRUE(waitUntil([&] { return m_shell.statuses.contains(QStringLiteral("Resetting OIU...")); }));
    if (c.silent) {
        settleEvents(20);
        m_timers.advance(kOiuLoginMs - 1);
        EXPECT_TRUE(m_shell.messages.empty());
        m_timers.advance(1);
    } else {
        // A refused login is told at once, not at the limit.
        ASSERT_TRUE(waitUntil([&] { return !m_shell.messages.empty() || m_sim.oiu().restarts() > 0; }));
        settleEvents(20);
    }

    ASSERT_EQ(m_shell.messages.size(), 1u);
    EXPECT_EQ(m_shell.messages[0].text, cannotConnectToOiuText());
    EXPECT_EQ(m_shell.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(m_shell.statuses.last(), QStringLiteral("OIU not restarted: terminal upgraded and reset."));
    EXPECT_EQ(m_shell.led, 0);
    EXPECT_FALSE(m_shell.busy);
    EXPECT_TRUE(m_shell.controlsEnabled);
    EXPECT_EQ(m_shell.ended, 0);
    EXPECT_EQ(m_sim.oiu().restarts(), 0);
    EXPECT_FALSE(m_timers.IsActive(TMR_OIU_LOGIN));
    EXPECT_TRUE(waitUntil([&] { return m_sim.oiu().clientCount() == 0; }));
    EXPECT_TRUE(m_shell.logs.contains(QStringLiteral("4|") + QString::fromLatin1(c.logged)))
        << m_shell.logs.join(u'\n').toStdString();
    // What was done and what was not.
    EXPECT_TRUE(m_shell.logs.contains(QStringLiteral("3|[ status ] : Terminal upgraded and reset; the OIU was not "
                                                     "restarted")));
}

INSTANTIATE_TEST_SUITE_P(
    Logins, OiuLoginFailureTest,
    ::testing::Values(LoginFailureCase{"SilentOiu", true, "mera",
                                       "[ ERROR ] : OIU remote login did not end within 30 s (step 0)"},
                      LoginFailureCase{"WrongPassword", false, "other", "[ ERROR ] : OIU refused the login"}),
    [](const ::testing::TestParamInfo<LoginFailureCase>& info) { return std::string(info.param.name); });

// ---- replacing the OIU's package -------------------------------------------

struct UpdateCase {
    const char* name;
    std::optional<QByteArray> installedImageFile;
    const char* newFileName;
    bool bootrom;
    bool replaced;
    const char* deletedName; // the installed package the update removes
};

class OiuUpdateTest : public OiuUnitTest, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(OiuUpdateTest, ReplacesThePackageOnlyWhenItDiffers)
{
    const UpdateCase& c = GetParam();
    COiuFtpServer ftp(QStringLiteral("mera"), QStringLiteral("mera"));
    ASSERT_TRUE(ftp.running()) << ftp.errors().toStdString();
    const QByteArray oldImageFile = c.installedImageFile.value_or(QByteArray());
    if (c.installedImageFile)
        ftp.put(QStringLiteral("home/image.txt"), oldImageFile);
    ftp.put(QStringLiteral("home/") + QString::fromLatin1(c.deletedName), "old package");
    ftp.put(QStringLiteral("home/keep.conf"), "settings");
    ftp.put(QStringLiteral("RE500_OIU_app-06.66.tar.gz"), "outside /home");
    makeUnit(ftp.port());
    readVersion();
    ASSERT_TRUE(m_state.oiuUpdatePending);

    const QString newName = QString::fromLatin1(c.newFileName);
    const QByteArray newPackage = QByteArray("new package ").repeated(50);
    m_unit->setPackage({newName, localFile(newName, newPackage), OiuVersionOfImageName(newName)});
    m_state.bootromMode = c.bootrom;
    m_state.uploadFailed = false;
    m_failures.texts.clear();
    m_unit->UpdateOIUSoftware();

    EXPECT_FALSE(m_state.uploadFailed);
    EXPECT_TRUE(m_failures.texts.isEmpty()) << m_failures.texts.join(u'|').toStdString();
    EXPECT_TRUE(ftp.exists(QStringLiteral("home/keep.conf")));
    EXPECT_TRUE(ftp.exists(QStringLiteral("RE500_OIU_app-06.66.tar.gz")));
    EXPECT_EQ(m_shell.oiuAddressShown.back(), false);
    if (c.replaced) {
        EXPECT_EQ(ftp.get(QStringLiteral("home/") + newName), newPackage);
        EXPECT_EQ(ftp.get(QStringLiteral("home/image.txt")), newName.toLatin1());
        if (QString::fromLatin1(c.deletedName) != newName) {
            EXPECT_FALSE(ftp.exists(QStringLiteral("home/") + QString::fromLatin1(c.deletedName)));
        }
        // The old package goes only once the new one and its image file are
        // there; one of the same name was overwritten.
        QStringList expected{QStringLiteral("Uploading OIU file..."), QStringLiteral("Uploading image ver file...")};
        if (QString::fromLatin1(c.deletedName) != newName)
            expected << QStringLiteral("Deleting OIU file...");
        EXPECT_EQ(m_shell.statuses.mid(m_shell.statuses.size() - expected.size()), expected);
    } else {
        EXPECT_EQ(ftp.get(QStringLiteral("home/") + QString::fromLatin1(c.deletedName)), QByteArray("old package"));
        EXPECT_EQ(ftp.get(QStringLiteral("home/image.txt")), oldImageFile);
        EXPECT_EQ(m_shell.statuses.last(), kVersionRetrieved);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Versions, OiuUpdateTest,
    ::testing::Values(UpdateCase{"NewerVersion", QByteArray("RE500_OIU_app-01.02.tar.gz"), "RE500_OIU_app-01.03.tar.gz",
                                 false, true, "RE500_OIU_app-01.02.tar.gz"},
                      UpdateCase{"EqualVersion", QByteArray("RE500_OIU_app-01.02.tar.gz\r\n"),
                                 "RE500_OIU_app-01.02.tar.gz", false, false, "RE500_OIU_app-01.02.tar.gz"},
                      UpdateCase{"EqualVersionInBootrom", QByteArray("RE500_OIU_app-01.02.tar.gz"),
                                 "RE500_OIU_app-01.02.tar.gz", true, true, "RE500_OIU_app-01.02.tar.gz"},
                      UpdateCase{"NoImageFile", std::nullopt, "RE500_OIU_app-01.03.tar.gz", false, true,
                                 "RE500_OIU_app.tar.gz"},
                      UpdateCase{"ImageNameLeavingHome", QByteArray("../RE500_OIU_app-06.66.tar.gz"),
                                 "RE500_OIU_app-01.03.tar.gz", false, true, "RE500_OIU_app.tar.gz"}),
    [](const ::testing::TestParamInfo<UpdateCase>& info) { return std::string(info.param.name); });

TEST_F(OiuUnitTest, FailedPackageUploadLeavesTheOiuImageFileAlone)
{
    COiuFtpServer ftp(QStringLiteral("mera"), QStringLiteral("mera"));
    ASSERT_TRUE(ftp.running()) << ftp.errors().toStdString();
    ftp.put(QStringLiteral("home/image.txt"), "RE500_OIU_app-01.02.tar.gz");
    makeUnit(ftp.port());
    readVersion();

    const QString newName = QStringLiteral("RE500_OIU_app-01.03.tar.gz");
    m_unit->setPackage({newName, m_local.filePath(QStringLiteral("no-such-package.tar.gz")), QStringLiteral("01.03")});
    m_unit->UpdateOIUSoftware();

    EXPECT_TRUE(m_state.uploadFailed);
    EXPECT_EQ(m_failures.texts, QStringList{QStringLiteral("Upload file failed.")});
    EXPECT_EQ(ftp.get(QStringLiteral("home/image.txt")), QByteArray("RE500_OIU_app-01.02.tar.gz"));
    EXPECT_FALSE(m_shell.statuses.contains(QStringLiteral("Uploading image ver file...")));
}

TEST_F(OiuUnitTest, UpdateCutBeforeTheImageFileKeepsThePackageItNames)
{
    COiuFtpServer ftp(QStringLiteral("mera"), QStringLiteral("mera"));
    ASSERT_TRUE(ftp.running()) << ftp.errors().toStdString();
    ftp.put(QStringLiteral("home/image.txt"), "RE500_OIU_app-01.02.tar.gz");
    ftp.put(QStringLiteral("home/RE500_OIU_app-01.02.tar.gz"), "old package");
    makeUnit(ftp.port());
    readVersion();
    ASSERT_TRUE(m_state.oiuUpdatePending);

    const QString newName = QStringLiteral("RE500_OIU_app-01.03.tar.gz");
    const QByteArray newPackage = QByteArray("new package ").repeated(50);
    m_unit->setPackage({newName, localFile(newName, newPackage), QStringLiteral("01.03")});
    m_state.uploadFailed = false;
    m_failures.texts.clear();
    // The OIU goes away once its package is there, before its image file.
    m_shell.onStatus = [&](const QString& text) {
        if (text == QStringLiteral("Uploading image ver file..."))
            ftp.stop();
    };
    m_unit->UpdateOIUSoftware();

    EXPECT_TRUE(m_state.uploadFailed);
    EXPECT_EQ(m_failures.texts, QStringList{QStringLiteral("Upload file failed.")});
    // image.txt still names the old package, and the old package is there.
    EXPECT_EQ(ftp.get(QStringLiteral("home/image.txt")), QByteArray("RE500_OIU_app-01.02.tar.gz"));
    EXPECT_EQ(ftp.get(QStringLiteral("home/RE500_OIU_app-01.02.tar.gz")), QByteArray("old package"));
    EXPECT_EQ(ftp.get(QStringLiteral("home/") + newName), newPackage);
    EXPECT_FALSE(m_shell.statuses.contains(QStringLiteral("Deleting OIU file...")));
}

} // namespace
