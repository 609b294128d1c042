/*
 * These tests hold SetIniValue to changing one value in the bytes of a settings file and leaving
 * the others alone. The first compares whole files before and after, the second reads the written
 * value back through QSettings, and the third goes through CUpgraderSettings on a real file.
 * Together they tie the text written here to what Qt's own INI reader understands.
 */
#include "app/IniText.h"
#include "app/UpgraderSettings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The settings file is written back in the shape the operator gave it.
namespace {

struct IniCase {
    const char* name;
    QByteArray before;
    const char* section;
    const char* key;
    QString value;
    QByteArray after;
};

// Compares whole files, so a changed line end, blank or comment fails as surely as a wrong value.
TEST(IniTextTest, ValuesAreSetInPlaceAndTheRestIsKept)
{
    // In the second case OIU_IP stands before IP, so matching only the end of a key would change
    // the wrong line. A section that holds no key but a comment gets the new key directly under
    // its header, above the comment. In the byte order mark case the header must still be
    // recognised, or a second [NETWORK] would be added at the end.
    const IniCase cases[] = {
        {"new file", "", "NETWORK", "IP", "10.0.0.5", "[NETWORK]\r\nIP=10.0.0.5\r\n"},
        {"value replaced, comments, order and CR LF kept",
         "; terminal on the bridge\r\n[NETWORK]\r\nOIU_IP=192.168.128.1\r\n; the terminal\r\nIP=192.168.128.100\r\n"
         "\r\n[ACCOUNT]\r\nFTP_USER=marolink\r\n",
         "NETWORK", "IP", "10.0.0.5",
         "; terminal on the bridge\r\n[NETWORK]\r\nOIU_IP=192.168.128.1\r\n; the terminal\r\nIP=10.0.0.5\r\n"
         "\r\n[ACCOUNT]\r\nFTP_USER=marolink\r\n"},
        {"LF file stays LF", "[NETWORK]\nIP=1.1.1.1\n", "NETWORK", "IP", "2.2.2.2", "[NETWORK]\nIP=2.2.2.2\n"},
        {"blanks around = and a comment after the value kept", "[NETWORK]\r\nIP = 1.1.1.1   ; bridge\r\n", "NETWORK",
         "IP", "2.2.2.2", "[NETWORK]\r\nIP = 2.2.2.2   ; bridge\r\n"},
        {"missing key goes after the section's last key, before the blank line",
         "[NETWORK]\r\nIP=1.1.1.1\r\n\r\n; accounts\r\n[ACCOUNT]\r\nFTP_USER=x\r\n", "NETWORK", "OIU_IP", "10.0.0.6",
         "[NETWORK]\r\nIP=1.1.1.1\r\nOIU_IP=10.0.0.6\r\n\r\n; accounts\r\n[ACCOUNT]\r\nFTP_USER=x\r\n"},
        {"missing key in an empty section goes under its header", "[NETWORK]\r\n[ACCOUNT]\r\n", "NETWORK", "IP",
         "1.1.1.1", "[NETWORK]\r\nIP=1.1.1.1\r\n[ACCOUNT]\r\n"},
        {"missing section goes at the end, last line ended first", "[ACCOUNT]\r\nFTP_USER=x", "NETWORK", "IP",
         "1.1.1.1", "[ACCOUNT]\r\nFTP_USER=x\r\n[NETWORK]\r\nIP=1.1.1.1\r\n"},
        {"same key of another section untouched", "[OTHER]\r\nIP=9.9.9.9\r\n[NETWORK]\r\nIP=1.1.1.1\r\n", "NETWORK",
         "IP", "2.2.2.2", "[OTHER]\r\nIP=9.9.9.9\r\n[NETWORK]\r\nIP=2.2.2.2\r\n"},
        {"a commented-out key is not the key", "[NETWORK]\r\n;IP=3.3.3.3\r\n", "NETWORK", "IP", "1.1.1.1",
         "[NETWORK]\r\nIP=1.1.1.1\r\n;IP=3.3.3.3\r\n"},
        {"keys and sections match exactly", "[network]\r\nip=3.3.3.3\r\n", "NETWORK", "IP", "1.1.1.1",
         "[network]\r\nip=3.3.3.3\r\n[NETWORK]\r\nIP=1.1.1.1\r\n"},
        {"byte order mark kept", "\xEF\xBB\xBF[NETWORK]\r\nIP=1.1.1.1\r\n", "NETWORK", "IP", "2.2.2.2",
         "\xEF\xBB\xBF[NETWORK]\r\nIP=2.2.2.2\r\n"},
        {"value with a list comma is quoted", "[NETWORK]\r\nIP=1.1.1.1\r\n", "NETWORK", "IP", "a,b; \"c\"",
         "[NETWORK]\r\nIP=\"a,b; \\\"c\\\"\"\r\n"},
    };
    for (const IniCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SetIniValue(c.before, QString::fromLatin1(c.section), QString::fromLatin1(c.key), c.value), c.after);
    }
}

// QSettings splits an unquoted value at commas, starts a comment at a semicolon, trims outer
// blanks and treats a backslash as an escape, so these values survive only if they are quoted and
// escaped. The null string comes back as an empty one, which compares equal to it.
TEST(IniTextTest, WhatIsWrittenIsReadBackAsItWasSet)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("SatUpgrader.ini"));
    for (const QString& value : {QStringLiteral("10.0.0.5"), QStringLiteral("fe80::1%eth0"),
                                 QStringLiteral("a,b; \"c\" \\d"), QStringLiteral(" padded "), QString()}) {
        SCOPED_TRACE(value.toStdString());
        QFile file(path);
        // Truncating keeps the end of a longer earlier value from staying in the file.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(SetIniValue("; c\r\n[NETWORK]\r\nIP=x\r\n", QStringLiteral("NETWORK"), QStringLiteral("IP"), value));
        // Closing flushes the buffered bytes; QSettings opens the file by its path and would
        // otherwise find it incomplete.
        file.close();
        EXPECT_EQ(QSettings(path, QSettings::IniFormat).value(QStringLiteral("NETWORK/IP")).toString(), value);
    }
}

TEST(IniTextTest, TheUpgraderWritesItsAddressesBackIntoTheOperatorsFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("SatUpgrader.ini"));
    const QByteArray before = "; SatUpgrader settings\r\n[NETWORK]\r\nIP=192.168.128.100\r\n; OIU on the bridge\r\n"
                              "OIU_IP=192.168.128.1\r\nFTP_MODE=passive\r\n\r\n[ACCOUNT]\r\nFTP_USER=marolink\r\n";
    {
        // The block closes the file, so its contents are on disk before the settings object is
        // made.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    CUpgraderSettings settings(dir.path());
    settings.WriteAddress(QStringLiteral("10.0.0.5"));
    settings.WriteOiuAddress(QStringLiteral("10.0.0.6"));

    // The bytes are checked with the settings object still alive and no sync call, so each write
    // must have reached the file by the time it returned.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(),
              QByteArray("; SatUpgrader settings\r\n[NETWORK]\r\nIP=10.0.0.5\r\n; OIU on the bridge\r\n"
                         "OIU_IP=10.0.0.6\r\nFTP_MODE=passive\r\n\r\n[ACCOUNT]\r\nFTP_USER=marolink\r\n"));
    EXPECT_EQ(settings.ReadAddress(), QStringLiteral("10.0.0.5"));
    EXPECT_EQ(settings.ReadOiuAddress(), QStringLiteral("10.0.0.6"));
    EXPECT_EQ(settings.ReadFtpMode(), FtpTransferMode::Passive);
}

} // namespace
