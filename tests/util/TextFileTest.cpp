/*
 * Checks that each line feed gains a carriage return, both in memory and on disk, and that a write
 * replaces old content or returns false when the folder does not exist.
 */
#include "util/TextFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(TextFile, LineFeedsBecomeCrLf)
{
    const struct {
        QByteArray text;
        QByteArray bytes;
    } cases[] = {
        {"", ""},
        {"no line end", "no line end"},
        {"a\tb\n", "a\tb\r\n"},
        {"\n\n", "\r\n\r\n"},
        {"one\ntwo\n\xE9\n", "one\r\ntwo\r\n\xE9\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextFile::WithCrLf(c.text), c.bytes) << c.text.toStdString();
}

TEST(TextFile, WriteReplacesTheFileAndReportsAFolderItCannotWriteIn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.txt"));
    ASSERT_TRUE(TextFile::Write(path, "a much longer first text\n"));
    // This text is shorter than the first, so bytes left over from an untruncated file would show
    // in the read below.
    ASSERT_TRUE(TextFile::Write(path, "x\n"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("x\r\n"));

    EXPECT_FALSE(TextFile::Write(dir.filePath(QStringLiteral("missing/export.txt")), "x\n"));
}
