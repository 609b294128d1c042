#include "link/TerminalAddressFile.h"
#include "support/TestDirs.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

TEST(TerminalAddressFile, ReadsTheFirstLine)
{
    struct Case {
        const char* name;
        QByteArray content;
        const char* expected;
    };
    const Case cases[] = {
        {"CR LF ended", "10.0.0.1\r\n", "10.0.0.1"},
        {"LF ended, second line ignored", "127.0.0.1\n10.9.9.9\n", "127.0.0.1"},
        {"no line end", "192.168.1.20", "192.168.1.20"},
        {"bare CR", "10.0.0.1\rjunk", "10.0.0.1"},
        {"cut to 19 characters", "1234567890123456789012345", "1234567890123456789"},
        {"not validated", "not-an-address", "not-an-address"},
        {"empty first line", "\r\n10.0.0.1", ""},
        {"empty file", "", "192.168.128.100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTestProgramDir dir(c.content);
        EXPECT_EQ(TerminalAddressFile::Read(dir.path()), QString::fromLatin1(c.expected));
    }
}

TEST(TerminalAddressFile, MissingFileGivesTheFactoryAddress)
{
    CTestProgramDir dir;
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("cmip.conf"))));
    EXPECT_EQ(TerminalAddressFile::Read(dir.path()), QStringLiteral("192.168.128.100"));
}

TEST(TerminalAddressFile, SaveWritesOneLineWithoutLineEnd)
{
    CTestProgramDir dir("old address\r\nsecond line\r\n");
    ASSERT_TRUE(TerminalAddressFile::Save(dir.path(), 10, 1, 2, 3));
    QFile file(dir.filePath(QStringLiteral("cmip.conf")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("10.1.2.3"));
    EXPECT_EQ(TerminalAddressFile::Read(dir.path()), QStringLiteral("10.1.2.3"));
}

TEST(TerminalAddressFile, SaveReportsAFileThatCannotBeCreated)
{
    CTestProgramDir dir;
    EXPECT_FALSE(TerminalAddressFile::Save(dir.path() + QStringLiteral("missing/"), 10, 0, 0, 1));
}
