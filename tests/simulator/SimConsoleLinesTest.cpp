#include "SimConsoleLines.h"

#include <gtest/gtest.h>

namespace {

// A pipe hands over what was written in pieces of its own choosing: a burst of
// commands comes as reads that end in the middle of a line.
TEST(SimConsoleLines, LinesCutBetweenReadsComeOutWhole)
{
    QByteArray burst;
    QStringList written;
    for (int i = 0; i < 300; ++i) {
        const QByteArray line = "ib report 0," + QByteArray::number(i) + ",NG";
        burst += line + '\n';
        written << QString::fromLatin1(line);
    }
    for (const qsizetype piece : {qsizetype(1), qsizetype(7), qsizetype(511), qsizetype(512)}) {
        SCOPED_TRACE(piece);
        CSimConsoleLines lines;
        QStringList taken;
        for (qsizetype at = 0; at < burst.size(); at += piece)
            taken += lines.take(burst.constData() + at, qMin(piece, burst.size() - at));
        EXPECT_EQ(taken, written);
        EXPECT_TRUE(lines.rest().isEmpty());
    }
}

TEST(SimConsoleLines, BlankLinesAreSkippedAndALastLineWithoutItsEndIsKept)
{
    CSimConsoleLines lines;
    EXPECT_EQ(lines.take("\n  \r\nstatus\r\n\nclose c", 21), QStringList{QStringLiteral("status")});
    EXPECT_EQ(lines.rest(), QStringLiteral("close c"));
    EXPECT_EQ(lines.take("m", 1), QStringList{});
    EXPECT_EQ(lines.rest(), QStringLiteral("close cm"));
}

} // namespace
