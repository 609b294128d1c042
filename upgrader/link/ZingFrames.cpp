#include "link/ZingFrames.h"

namespace ZingFrames {

QByteArray CommandFrame(int command)
{
    const quint16 number = static_cast<quint16>(command);
    QByteArray frame(4, '\0');
    frame[2] = static_cast<char>(number >> 8);
    frame[3] = static_cast<char>(number & 0xFF);
    return frame;
}

ZingReply ParseZingReply(QByteArrayView bytes)
{
    ZingReply reply;
    if (bytes.size() < kReplyCodeSize)
        return reply;
    reply.hasCode = true;
    for (qsizetype i = 0; i < kReplyCodeSize; ++i)
        reply.code = (reply.code << 8) | static_cast<quint8>(bytes[i]);
    if (bytes.size() <= kPayloadOffset)
        return reply;
    QByteArrayView payload = bytes.sliced(kPayloadOffset);
    const qsizetype end = payload.indexOf('\0');
    if (end >= 0)
        payload = payload.first(end);
    reply.payloadText = payload.first(qMin(payload.size(), kMaxVersionText)).toByteArray();
    return reply;
}

QString ExtractVersionDigits(const QString& text)
{
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    const QStringView head = space < 0 ? QStringView(text) : QStringView(text).first(space);
    QString digits;
    for (QChar c : head) {
        if ((c >= u'0' && c <= u'9') || c == u'.')
            digits += c;
    }
    return digits;
}

bool IsBootromText(const QString& text)
{
    return text.contains(QLatin1String("BOOTROM"));
}

QString CmVersionOf(const QString& text)
{
    return IsBootromText(text) ? QStringLiteral("BOOTROM MODE") : ExtractVersionDigits(text);
}

QString VersionTag(const QString& cmVersion)
{
    QString tag = cmVersion;
    tag.replace(QLatin1Char('.'), QLatin1Char('_'));
    return tag;
}

} // namespace ZingFrames
