#include "ftp/FtpUrl.h"

#include <QHostAddress>

namespace {
bool isUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

std::optional<QByteArray> hostPart(const QString& host)
{
    QHostAddress address;
    if (address.setAddress(host)) {
        if (address.protocol() == QAbstractSocket::IPv6Protocol)
            return "[" + address.toString().toLatin1() + "]";
        return address.toString().toLatin1();
    }
    if (host.isEmpty() || host.size() > 253)
        return std::nullopt;
    for (const QChar c : host) {
        const bool ok =
            (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
        if (!ok)
            return std::nullopt;
    }
    return host.toLatin1();
}

QByteArray encodePath(const QByteArray& path)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(path.size() * 3);
    for (const char c : path) {
        if (isUnreserved(c) || c == '/') {
            out += c;
        } else {
            const auto b = static_cast<unsigned char>(c);
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 0x0F];
        }
    }
    return out;
}
} // namespace

bool IsSafeFtpArgument(const QString& text)
{
    return !text.contains(u'\r') && !text.contains(u'\n') && !text.contains(QChar(0));
}

std::optional<QByteArray> FtpUrl(const QString& host, quint16 port, const QString& path)
{
    if (!IsSafeFtpArgument(path))
        return std::nullopt;
    const auto hostText = hostPart(host);
    if (!hostText)
        return std::nullopt;
    QByteArray url = "ftp://" + *hostText + ":" + QByteArray::number(port) + "/";
    const QByteArray bytes = path.toUtf8();
    if (bytes.startsWith('/'))
        url += "%2F" + encodePath(bytes.mid(1));
    else
        url += encodePath(bytes);
    return url;
}
