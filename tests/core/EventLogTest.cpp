#include "core/EventLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QDateTime kMarch3 = QDateTime(QDate(2021, 3, 3), QTime(14, 5, 9, 123));

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class EventLogTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QDateTime now = kMarch3;
    std::vector<int> notices;

    std::unique_ptr<CEventLog> makeLog(QString directory = {})
    {
        auto log = std::make_unique<CEventLog>(directory.isEmpty() ? dir.path() : directory, [this] { return now; });
        log->setNoticePoster([this](int code) { notices.push_back(code); });
        return log;
    }
    QString logPath(const QDateTime& at) const { return dir.filePath(CEventLog::FileNameFor(at)); }
    QStringList logFiles() const { return QDir(dir.path()).entryList({QStringLiteral("*.log")}, QDir::Files); }
};

TEST_F(EventLogTest, StaysOffWithoutTheMarkerFile)
{
    auto log = makeLog();
    log->EnableIfMarked();
    log->Write(LOG_HIGH, QStringLiteral("nothing"));
    EXPECT_FALSE(log->isOn());
    EXPECT_TRUE(logFiles().isEmpty());
}

TEST_F(EventLogTest, MarkerStartsTheFileWithStartEntry)
{
    QFile(dir.filePath(QStringLiteral("LOGENABLE"))).open(QIODevice::WriteOnly);
    auto log = makeLog();
    log->EnableIfMarked();
    ASSERT_TRUE(log->isOn());
    EXPECT_EQ(CEventLog::FileNameFor(kMarch3), QStringLiteral("2021-3-3-14-5-9.log"));
    EXPECT_EQ(readAll(logPath(kMarch3)), QByteArray("2021-03-03 14:05:09:123: [NORMAL] START\r\n"));
    EXPECT_TRUE(notices.empty());
}

TEST_F(EventLogTest, MarkerInAnyOfTheGivenFoldersWritesIntoTheLogFolder)
{
    // Installed, the marker may be in the configuration or the log folder;
    // the file is always created in the log folder.
    QTemporaryDir settings;
    QTemporaryDir elsewhere;
    {
        auto log = makeLog();
        log->EnableIfMarked({elsewhere.path(), settings.path()});
        EXPECT_FALSE(log->isOn());
    }
    QFile(QDir(settings.path()).filePath(QStringLiteral("LOGENABLE"))).open(QIODevice::WriteOnly);
    auto log = makeLog();
    log->EnableIfMarked({elsewhere.path(), settings.path()});
    ASSERT_TRUE(log->isOn());
    EXPECT_EQ(readAll(logPath(kMarch3)), QByteArray("2021-03-03 14:05:09:123: [NORMAL] START\r\n"));
    EXPECT_TRUE(QDir(settings.path()).entryList({QStringLiteral("*.log")}).isEmpty());
}

TEST_F(EventLogTest, EntryLines)
{
    struct Case {
        const char* name;
        int type;
        QString text;
        bool valued;
        qint32 value;
        QByteArray expected;
    };
    const Case cases[] = {
        {"normal", LOG_NORMAL, QStringLiteral("CM is connected."), false, 0,
         "2021-03-03 14:05:09:123: [NORMAL] CM is connected.\r\n"},
        {"valued -1", LOG_HIGH, QStringLiteral("illegal cid"), true, -1,
         "2021-03-03 14:05:09:123: [HIGH] illegal cid -1(H'FFFFFFFF)\r\n"},
        {"valued 26", LOG_INFO, QStringLiteral("v"), true, 26, "2021-03-03 14:05:09:123: [INFO] v 26(H'0000001A)\r\n"},
        {"AT command keeps its CR LF, then an empty line", LOG_AT_S, QStringLiteral("AT+CGMI\r\n"), false, 0,
         "2021-03-03 14:05:09:123: [AT-S] AT+CGMI\r\n\r\n"},
        {"unknown type", 42, QStringLiteral("x"), false, 0, "2021-03-03 14:05:09:123: [UNKNOWN] x\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir caseDir;
        CEventLog log(caseDir.path(), [this] { return now; });
        log.Enable(1);
        const QByteArray start = readAll(caseDir.filePath(CEventLog::FileNameFor(now)));
        if (c.valued)
            log.Write(c.type, c.text, c.value);
        else
            log.Write(c.type, c.text);
        EXPECT_EQ(readAll(caseDir.filePath(CEventLog::FileNameFor(now))).mid(start.size()), c.expected);
    }
}

TEST_F(EventLogTest, EveryTagAndThreshold)
{
    const char* tags[] = {"[INFO] ", "[LOW] ",  "[NORMAL] ", "[HIGH] ", "[URGENCY] ",
                          "[IB-S] ", "[IB-R] ", "[AT-S] ",   "[AT-R] "};
    for (int type = 1; type <= 9; ++type)
        EXPECT_EQ(CEventLog::TagOf(type), QString::fromLatin1(tags[type - 1])) << type;
    EXPECT_EQ(CEventLog::TagOf(0), QStringLiteral("[UNKNOWN] "));

    auto log = makeLog();
    log->Enable(LOG_HIGH);
    log->Write(LOG_NORMAL, QStringLiteral("below"));
    log->Write(LOG_HIGH, QStringLiteral("at"));
    const QByteArray text = readAll(logPath(kMarch3));
    EXPECT_FALSE(text.contains("below"));
    EXPECT_TRUE(text.contains("[HIGH] at\r\n"));
    log->Enable(1); // already on: no second file, no second START
    EXPECT_EQ(readAll(logPath(kMarch3)).count("START"), 1);
}

// The size check runs after every piece, so the file changes inside the entry
// that crosses the limit: its line feed lands in the new file after START.
TEST_F(EventLogTest, RotatesInsideTheEntryThatReachesTheLimit)
{
    auto log = makeLog();
    log->Enable(1);
    const QDateTime first = now;
    const int startEntry = 40;  // "<stamp> [NORMAL] START\n"
    const int headOfEntry = 32; // "<stamp> [INFO] "
    const QString filler(int(CEventLog::kRotateAt) - startEntry - headOfEntry, QLatin1Char('x'));
    now = now.addSecs(1);
    log->Write(LOG_INFO, filler);

    const QByteArray old = readAll(logPath(first));
    EXPECT_TRUE(old.endsWith("xxx"));
    EXPECT_EQ(old.size(), qsizetype(CEventLog::kRotateAt) + 1); // the START line's CR
    EXPECT_EQ(readAll(logPath(now)), QByteArray("2021-03-03 14:05:10:123: [NORMAL] START\r\n\r\n"));
    EXPECT_EQ(log->currentFileName(), logPath(now));
}

TEST_F(EventLogTest, RotationsInTheSameSecondReuseAndTruncateTheName)
{
    auto log = makeLog();
    log->Enable(1);
    const QString half(int(CEventLog::kRotateAt) / 2, QLatin1Char('y'));
    for (int i = 0; i < 5; ++i)
        log->Write(LOG_INFO, half);
    log->Write(LOG_NORMAL, QStringLiteral("last"));
    EXPECT_EQ(logFiles(), QStringList{CEventLog::FileNameFor(kMarch3)});
    const QByteArray content = readAll(logPath(kMarch3));
    EXPECT_LT(content.size(), qsizetype(CEventLog::kRotateAt));
    EXPECT_TRUE(content.startsWith("2021-03-03 14:05:09:123: [NORMAL] START\r\n"));
    EXPECT_TRUE(content.endsWith("[NORMAL] last\r\n"));
}

TEST_F(EventLogTest, FilesAreTheUsersAlone)
{
    // A file of the same name left readable by everyone is reused tightened.
    QFile earlier(logPath(kMarch3));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.close();
    ASSERT_TRUE(earlier.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                       QFileDevice::ReadOther));
    const QDateTime later = kMarch3.addSecs(1);
    auto log = makeLog();
    log->Enable(1);
    now = later;
    log->Write(LOG_INFO, QString(int(CEventLog::kRotateAt), QLatin1Char('x'))); // a new file
    for (const QString& path : {logPath(kMarch3), logPath(later)}) {
        SCOPED_TRACE(path.toStdString());
        const QFile::Permissions permissions = QFile(path).permissions();
        EXPECT_EQ(permissions & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

TEST_F(EventLogTest, FileThatCannotBeCreatedPostsNotice9003AndDropsEntries)
{
    auto log = makeLog(dir.filePath(QStringLiteral("no/such/folder")));
    log->Enable(1);
    EXPECT_EQ(notices, std::vector<int>{9003});
    EXPECT_TRUE(log->isOn());
    log->Write(LOG_HIGH, QStringLiteral("dropped"));
    EXPECT_TRUE(log->currentFileName().isEmpty());
    EXPECT_EQ(notices.size(), 1u);
}

} // namespace
