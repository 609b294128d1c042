#pragma once

#include "core/EventLog.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "support/RecordingShell.h"
#include "support/TestDirs.h"
#include "support/VirtualTimerService.h"

#include <QFile>
#include <QString>
#include <gtest/gtest.h>

// Record fields as the board writes them: upper-case hex of their width.
namespace RecordHex {
inline QString hexWord(int value)
{
    return QString::asprintf("%04X", value & 0xFFFF);
}
inline QString hexByte(int value)
{
    return QString::asprintf("%02X", value & 0xFF);
}
// n bytes, one character each, the rest filled with NUL.
inline QString hexText(const QString& text, int n)
{
    QString out;
    for (int i = 0; i < n; ++i)
        out += hexByte(i < text.size() ? text[i].unicode() : 0);
    return out;
}
inline QString hexChars(const QString& text)
{
    return hexText(text, static_cast<int>(text.size()));
}
} // namespace RecordHex

// The core a record decoder runs on, with the event log on so a test can read
// what the decoder wrote.
class CRecordsFixture : public ::testing::Test {
  protected:
    void SetUp() override
    {
        QFile(dir.filePath(QStringLiteral("LOGENABLE"))).open(QIODevice::WriteOnly);
        log.EnableIfMarked();
    }
    QByteArray logText() const
    {
        QFile file(log.currentFileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    CTestProgramDir dir;
    CEventLog log{dir.path()};
    CCmStore cmStore;
    CIbStore ibStore;
    CVirtualTimerService timers;
    CRecordingShell shell;
    CoreContext context{log, cmStore, ibStore, timers, shell, LinkSettings{dir.path(), 0, 0}};
};
