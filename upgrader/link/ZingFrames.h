#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The frames of the terminal's command link (TCP 1827): the PC sends a
// command number, the terminal answers with a reply code and a payload.
namespace ZingFrames {

constexpr quint16 kDefaultPort = 1827;
constexpr quint32 kReplyVersion = 4100;
constexpr quint32 kReplyCheckDisk = 4146;
// The reply code and four bytes nobody reads come before the payload.
constexpr qsizetype kReplyCodeSize = 4;
constexpr qsizetype kPayloadOffset = 8;
// What one reply may bring: a version text is a few dozen characters, the
// rest of an over-long reply is dropped.
constexpr qsizetype kMaxReplyBytes = 4096;
constexpr qsizetype kMaxVersionText = 256;

// The command number as a 32-bit big-endian integer whose upper half is 0.
QByteArray CommandFrame(int command);

struct ZingReply {
    bool hasCode = false;   // at least the four bytes of the reply code arrived
    quint32 code = 0;       // big-endian from bytes 0..3
    QByteArray payloadText; // from byte 8 to the first 0 byte or the end (capped)
};

ZingReply ParseZingReply(QByteArrayView bytes);

// Of the part before the first space (the whole text when there is no space),
// only the digits and dots, in order: "V2.10.4 2024/05/17" gives "2.10.4".
QString ExtractVersionDigits(const QString& text);
// A terminal still in its boot loader reports a text with "BOOTROM" in it.
bool IsBootromText(const QString& text);
// The CM version shown to the operator: "BOOTROM MODE" or the version digits.
QString CmVersionOf(const QString& text);
// The CM version as it goes into file names: dots become underscores.
QString VersionTag(const QString& cmVersion);

} // namespace ZingFrames
