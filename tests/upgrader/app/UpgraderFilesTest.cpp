#include "app/UpgraderLog.h"
#include "app/UpgraderOptions.h"
#include "app/UpgraderSettings.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The command line, the settings file and the log file.
namespace {

struct OptionsCase {
    const char* name;
    QStringList arguments;
    bool manualReset;
    bool startUnitInfo;
    std::optional<quint16> zingPort;
    std::optional<quint16> ftpPort;
    QString fallbackAddress;
    QString workingDirectory;
    bool error;
};

TEST(UpgraderOptionsTest, CommandLines)
{
    const QString factory = QStringLiteral("192.168.128.100");
    const std::vector<OptionsCase> cases = {
        {"empty", {}, false, false, {}, {}, factory, {}, 0},
        {"manual reset", {"-m"}, true, false, {}, {}, factory, {}, 0},
        {"unit info alone", {"/UnitInfo"}, false, true, {}, {}, factory, {}, 0},
        {"unit info with more is not the unit info line", {"/UnitInfo", "-m"}, true, false, {}, {}, factory, {}, 0},
        {"unit info in another case", {"/unitinfo"}, false, false, {}, {}, factory, {}, 0},
        {"ports and addresses",
         {"--zing-port", "4001", "--ftp-port", "2121", "--fallback-address", "127.0.0.1", "--workdir", "/tmp/w"},
         false,
         false,
         4001,
         2121,
         QStringLiteral("127.0.0.1"),
         QStringLiteral("/tmp/w"),
         0},
        {"value after an equals sign", {"--zing-port=4002", "-m"}, true, false, 4002, {}, factory, {}, 0},
        {"port out of range", {"--ftp-port", "70000"}, false, false, {}, {}, factory, {}, 1},
        {"port missing its value", {"-m", "--zing-port"}, false, false, {}, {}, factory, {}, 1},
        {"words without a dash are left alone", {"foo", "/x"}, false, false, {}, {}, factory, {}, 0},
        {"an unknown option is an error", {"-m", "-x"}, false, false, {}, {}, factory, {}, 1},
        {"an unknown long option is an error", {"--zing", "1"}, false, false, {}, {}, factory, {}, 1},
    };
    for (const OptionsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const UpgraderOptions options = ParseUpgraderOptions(c.arguments);
        EXPECT_EQ(options.manualReset, c.manualReset);
        EXPECT_EQ(options.startUnitInfo, c.startUnitInfo);
        EXPECT_EQ(options.zingPort, c.zingPort);
        EXPECT_EQ(options.ftpPort, c.ftpPort);
        EXPECT_EQ(options.fallbackAddress, c.fallbackAddress);
        EXPECT_EQ(options.workingDirectory, c.workingDirectory);
        EXPECT_EQ(options.action == CommandLineAction::Error, c.error);
        EXPECT_EQ(options.error.isEmpty(), !c.error);
    }
}

class UpgraderFilesTest : public ::testing::Test {
  protected:
    QByteArray read(const QString& name) const
    {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void write(const QString& name, const QByteArray& contents) const
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
    }
    QTemporaryDir dir;
};

TEST_F(UpgraderFilesTest, SettingsFallBackToTheFactoryValuesAndKeepWhatIsWritten)
{
    CUpgraderSettings settings(dir.path());
    EXPECT_EQ(settings.ReadAddress(), QStringLiteral("192.168.128.100"));
    EXPECT_EQ(settings.ReadOiuAddress(), QStringLiteral("192.168.128.1"));
    EXPECT_EQ(settings.ReadFtpAccount().user, QStringLiteral("marolink"));
    EXPECT_EQ(settings.ReadFtpAccount().password, QStringLiteral("quietfern"));
    EXPECT_EQ(settings.ReadOiuAccount().user, QStringLiteral("mera"));
    EXPECT_EQ(settings.ReadOiuAccount().password, QStringLiteral("mera"));

    settings.WriteAddress(QStringLiteral("127.0.0.1"));
    settings.WriteOiuAddress(QStringLiteral("10.1.2.3"));
    const QString ini = QString::fromLatin1(read(QStringLiteral("SatUpgrader.ini")));
    EXPECT_TRUE(ini.contains(QStringLiteral("[NETWORK]"))) << ini.toStdString();
    EXPECT_TRUE(ini.contains(QStringLiteral("IP=127.0.0.1"))) << ini.toStdString();
    EXPECT_TRUE(ini.contains(QStringLiteral("OIU_IP=10.1.2.3"))) << ini.toStdString();
    // The accounts are never written by the program.
    EXPECT_FALSE(ini.contains(QStringLiteral("quietfern")));
    EXPECT_FALSE(ini.contains(QStringLiteral("ACCOUNT")));
    EXPECT_EQ(CUpgraderSettings(dir.path()).ReadAddress(), QStringLiteral("127.0.0.1"));
}

TEST_F(UpgraderFilesTest, SettingsReadAnOperatorsFileWithOtherSectionsAndAccounts)
{
    write(QStringLiteral("SatUpgrader.ini"),
          "[NETWORK]\r\nIP=10.0.0.5\r\nOIU_IP=10.0.0.6\r\n[ACCOUNT]\r\nFTP_USER=service\r\nFTP_PASSWORD=s3cret\r\n"
          "[OTHER]\r\nKEEP=1\r\n");
    CUpgraderSettings settings(dir.path());
    EXPECT_EQ(settings.ReadAddress(), QStringLiteral("10.0.0.5"));
    EXPECT_EQ(settings.ReadOiuAddress(), QStringLiteral("10.0.0.6"));
    EXPECT_EQ(settings.ReadFtpAccount().user, QStringLiteral("service"));
    EXPECT_EQ(settings.ReadFtpAccount().password, QStringLiteral("s3cret"));
    settings.WriteAddress(QStringLiteral("127.0.0.1"));
    const QString ini = QString::fromLatin1(read(QStringLiteral("SatUpgrader.ini")));
    EXPECT_TRUE(ini.contains(QStringLiteral("KEEP=1")));
    EXPECT_TRUE(ini.contains(QStringLiteral("OIU_IP=10.0.0.6")));
    EXPECT_EQ(settings.ReadAddress(), QStringLiteral("127.0.0.1"));
}

TEST_F(UpgraderFilesTest, LogStartsWithItsBannerAndFramesItInStarsOnLaterRuns)
{
    const QRegularExpression banner(
        QStringLiteral("^SKYLAN Software Darudiza logging initilized: \\d{4}-\\d\\d-\\d\\d:\\d\\d:\\d\\d:\\d\\d$"));
    const QString stars(79, QLatin1Char('*'));
    {
        CUpgraderLog log(dir.path());
        log.InitLog();
        log.LogMsg(3, QStringLiteral("[ function call ] : Calling GetCurrentSoftwareVersion()"));
        log.LogMsg(2, QStringLiteral("below the threshold"));
        log.LogMsg(4, QStringLiteral("[ ERROR ] : something"));
    }
    CUpgraderLog(dir.path()).InitLog();

    const QStringList lines =
        QString::fromLatin1(read(QStringLiteral("SatUpgrader_Log.txt"))).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 7) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(banner.match(lines[0]).hasMatch()) << lines[0].toStdString();
    const QRegularExpression stamped(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d: (.*)$"));
    const auto entry = [&](const QString& line) { return stamped.match(line).captured(1); };
    EXPECT_EQ(entry(lines[1]), QStringLiteral("[ function call ] : Calling GetCurrentSoftwareVersion()"));
    EXPECT_EQ(entry(lines[2]), QStringLiteral("[ ERROR ] : something"));
    EXPECT_EQ(lines[3], stars);
    EXPECT_TRUE(banner.match(lines[4]).hasMatch());
    EXPECT_EQ(lines[5], stars);
    EXPECT_EQ(lines[6], QString()); // the file ends with a line end
}

} // namespace
