#include "IbTunnel.h"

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
    static const QLatin1String kReport("_IHIBINFO:");
    if (!line.startsWith(kReport))
        return text;
    // key, class, type, then the record: header (two words), user number
    // (byte) and name (11 bytes) come before the code's four bytes.
    constexpr int kCodeOffset = 8 + 2 + 22;
    constexpr int kCodeLength = 8;
    qsizetype at = kReport.size();
    QStringView fields[3];
    for (QStringView& field : fields) {
        while (at < text.size() && (text[at] == u' ' || text[at] == u'"'))
            ++at;
        const qsizetype comma = text.indexOf(u',', at);
        if (comma < 0)
            return text;
        field = QStringView(text).mid(at, comma - at);
        at = comma + 1;
    }
    if (fields[1] != u"1" || fields[2] != u"9")
        return text;
    for (qsizetype i = at + kCodeOffset; i < at + kCodeOffset + kCodeLength && i < text.size(); ++i) {
        if (text[i] == u',' || text[i] == u'"')
            break;
        text[i] = u'*';
    }
    return text;
}
