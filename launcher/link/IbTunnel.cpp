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
