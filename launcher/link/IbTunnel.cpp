#include "IbTunnel.h"

#include "link/Tokenizer.h"

#include <QHostAddress>

namespace IbTunnel {

QString KeyFor(const QString& localAddress)
{
    QHostAddress address;
    quint32 value = 0;
    if (address.setAddress(localAddress) && address.protocol() == QAbstractSocket::IPv4Protocol)
        value = address.toIPv4Address();
    return QString::asprintf("%08X", value);
}

int FrameCommand(const QByteArray& key, QStringView text, char* out)
{
    int n = 0;
    for (const char c : QByteArrayView("AT_IHIBINFO=\""))
        out[n++] = c;
    for (const char c : key)
        if (n < kMaxOpeningAndText)
            out[n++] = c;
    if (n < kMaxOpeningAndText)
        out[n++] = ',';
    for (qsizetype i = 0; i < text.size() && n < kMaxOpeningAndText; ++i)
        out[n++] = static_cast<char>(text[i].unicode() & 0xFF);
    out[n++] = '"';
    out[n++] = '\r';
    out[n++] = '\n';
    return n;
}

} // namespace IbTunnel

QString IbTunnel::ReceivedLogText(QStringView line)
{
    QString text = line.toString();
    CTokens t;
    Tokenize(line, QuoteMode::Strip, t);
    // Class 1, type 9, as the tunnel dispatches it: a user record. Its header
    // (two words), user number (byte) and name (11 bytes) come before the
    // code's four bytes.
    if (t[0] != u"_IHIBINFO" || t.count < 5 || TokenToInt(t[2]) != 1 || TokenToInt(t[3]) != 9)
        return text;
    constexpr qsizetype kCodeOffset = 8 + 2 + 22;
    constexpr qsizetype kCodeLength = 8;
    const QStringView record = t[4];
    const qsizetype recordAt = record.data() - line.data(); // the tokens are views into the line
    for (qsizetype i = kCodeOffset; i < kCodeOffset + kCodeLength && i < record.size(); ++i)
        text[recordAt + i] = u'*';
    return text;
}
