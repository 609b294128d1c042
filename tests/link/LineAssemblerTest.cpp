#include "link/LineAssembler.h"

#include <QStringList>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Feeds reads into an assembler the way the channel does and collects lines.
struct Feeder {
    CLineAssembler assembler;
    QStringList lines;
    int discarded = 0;

    void read(const QByteArray& bytes)
    {
        qsizetype at = 0;
        while (at < bytes.size()) {
            const int n = static_cast<int>(qMin<qsizetype>(assembler.readSpace(), bytes.size() - at));
            std::memcpy(assembler.readTarget(), bytes.constData() + at, static_cast<size_t>(n));
            at += n;
            if (assembler.commit(n, [&](QStringView line) { lines << line.toString(); }) ==
                CLineAssembler::Outcome::OverlongDiscarded)
                ++discarded;
        }
    }
};

const QByteArray kReply = "\r\n+CGMI: KRO\r\n\r\n+CGMM: MERA-L1\r\n\r\nOK\r\n";
const QStringList kReplyLines = {"+CGMI: KRO", "+CGMM: MERA-L1", "OK"};

TEST(LineAssembler, EverySplitOfAReplyGivesTheSameLines)
{
    for (qsizetype first = 0; first <= kReply.size(); ++first) {
        for (qsizetype second = first; second <= kReply.size(); ++second) {
            Feeder f;
            f.read(kReply.left(first));
            f.read(kReply.mid(first, second - first));
            f.read(kReply.mid(second));
            ASSERT_EQ(f.lines, kReplyLines) << "cut at " << first << " and " << second;
            EXPECT_EQ(f.assembler.keptBytes(), 0);
        }
    }
}

TEST(LineAssembler, ByteByByte)
{
    Feeder f;
    for (char c : kReply)
        f.read(QByteArray(1, c));
    EXPECT_EQ(f.lines, kReplyLines);
}

TEST(LineAssembler, BytesAfterTheLastLineEndWaitForTheNextRead)
{
    Feeder f;
    f.read("OK\r\n> ");
    EXPECT_EQ(f.lines, QStringList{"OK"});
    EXPECT_EQ(f.assembler.keptBytes(), 2);
    f.read("text\r\n");
    EXPECT_EQ(f.lines, (QStringList{"OK", "> text"}));
}

TEST(LineAssembler, ZeroByteEndsTheReadsData)
{
    Feeder f;
    f.read(QByteArray("AB\0CD\r\nEF\r\n", 11));
    EXPECT_TRUE(f.lines.isEmpty());
    EXPECT_EQ(f.assembler.keptBytes(), 2);
    f.read("GH\r\n");
    EXPECT_EQ(f.lines, QStringList{"ABGH"});
}

TEST(LineAssembler, BytesAreWidenedUnchanged)
{
    Feeder f;
    f.read("caf\xE9\xFF\r\n");
    ASSERT_EQ(f.lines.size(), 1);
    EXPECT_EQ(f.lines[0], QString(QStringLiteral("caf") + QChar(0xE9) + QChar(0xFF)));
}

TEST(LineAssembler, LongestLineFitsAndALongerOneIsDiscarded)
{
    Feeder fits;
    fits.read(QByteArray(CLineAssembler::kBufferSize - 2, 'x') + "\r\n");
    ASSERT_EQ(fits.lines.size(), 1);
    EXPECT_EQ(fits.lines[0].size(), CLineAssembler::kBufferSize - 2);
    EXPECT_EQ(fits.discarded, 0);

    Feeder overlong;
    overlong.read(QByteArray(3000, 'y') + "\r\nOK\r\n");
    EXPECT_EQ(overlong.discarded, 1);
    EXPECT_EQ(overlong.lines, QStringList{"OK"}); // the rest of the long line went with it
    overlong.read(QByteArray(5000, 'z'));
    overlong.read("\r\n+CREG: 0,1\r\n");
    EXPECT_EQ(overlong.discarded, 2);
    EXPECT_EQ(overlong.lines, (QStringList{"OK", "+CREG: 0,1"}));
}

} // namespace
