#include "ConnectionSettings.h"

#include "core/PasswordSealer.h"

#include <QFile>
#include <QSaveFile>

std::optional<quint8> ConnectionSettings::OctetValue(const QString& text)
{
    constexpr int kMaxRead = 7;
    if (text.isEmpty() || text.size() > kMaxRead)
        return std::nullopt;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    if (text == QLatin1String("0") || text == QLatin1String("00") || text == QLatin1String("000"))
        return quint8(0);
    const int value = text.toInt();
    if (value < 1 || value > 255)
        return std::nullopt;
    return quint8(value);
}

std::optional<quint32> ConnectionSettings::AddressOf(const std::array<QString, 4>& octets)
{
    quint32 address = 0;
    for (const QString& text : octets) {
        const std::optional<quint8> octet = OctetValue(text);
        if (!octet)
            return std::nullopt;
        address = (address << 8) | *octet;
    }
    return address;
}

bool ConnectionSettings::TextAllowed(const QString& text, int maxChars)
{
    if (text.size() > maxChars)
        return false;
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E || c == QLatin1Char('"'))
            return false;
    return true;
}

bool ConnectionSettings::Legal(const std::optional<std::array<QString, 4>>& lanOctets) const
{
    // What goes into a quoted AT parameter must not leave it; the APN text
    // is sent only when the operator gives it.
    const bool userApn = apnMode == ApnUser;
    if (userApn && (apn.isEmpty() || !TextAllowed(apn, kApnChars)))
        return false;
    if (!TextAllowed(user, kUserChars) || !TextAllowed(password, kPasswordChars))
        return false;
    if (ipMode != IpDynamic && !AddressOf(globalOctets))
        return false;
    return !lanOctets || AddressOf(*lanOctets);
}

int ConnectionSettings::RateOf(int index)
{
    return index >= 1 && index < kRates ? kRateValues[size_t(index)] : kRateValues[0];
}

int ConnectionSettings::RateIndexOf(QStringView value)
{
    for (int i = 0; i < kRates; ++i)
        if (value == QString::number(kRateValues[size_t(i)]))
            return i;
    return kNoSelection;
}

namespace ConnectionSettingsFile {
namespace {
// The file's lines as a C runtime reads them in text mode: CR LF becomes LF,
// and a line longer than the buffer comes out in several pieces. Every CR at
// a line's end goes, not only the one before the LF: a value the writer
// writes back then reads back as it was.
QList<QByteArray> linesOf(QByteArray content)
{
    content.replace("\r\n", "\n");
    QList<QByteArray> lines;
    qsizetype at = 0;
    while (at < content.size()) {
        const qsizetype newline = content.indexOf('\n', at);
        const qsizetype lineEnd = newline < 0 ? content.size() : newline + 1;
        const qsizetype pieceEnd = std::min(lineEnd, at + kLineBuffer - 1);
        QByteArray line = content.mid(at, pieceEnd - at);
        at = pieceEnd;
        if (line.endsWith('\n'))
            line.chop(1);
        while (line.endsWith('\r'))
            line.chop(1);
        lines.append(line);
    }
    return lines;
}

// "static=a.b.c.d": piece k fills octet k once its closing dot is found; the
// fourth piece only when no further dot follows it.
void applyStaticAddress(QStringView value, std::array<QString, 4>& octets)
{
    const QList<QStringView> pieces = value.split(QLatin1Char('.'));
    for (qsizetype k = 0; k < 3 && k + 1 < pieces.size(); ++k)
        octets[size_t(k)] = pieces[k].toString();
    if (pieces.size() == 4)
        octets[3] = pieces[3].toString();
}

QString valueAfter(const QString& line, QLatin1String key)
{
    return line.mid(key.size());
}
} // namespace

void Parse(const QByteArray& content, ConnectionSettings& settings, std::optional<QString>& passwordField)
{
    for (const QByteArray& raw : linesOf(content)) {
        const QString line = QString::fromLatin1(raw);
        if (line.startsWith(QLatin1String("apn="))) {
            const QString value = valueAfter(line, QLatin1String("apn="));
            settings.apnMode = value == QLatin1String("network") ? ConnectionSettings::ApnNetwork
                               : value == QLatin1String("user")  ? ConnectionSettings::ApnUser
                                                                 : ConnectionSettings::ApnSimDefault;
        } else if (line.startsWith(QLatin1String("apnstr="))) {
            settings.apn = valueAfter(line, QLatin1String("apnstr="));
        } else if (line.startsWith(QLatin1String("user="))) {
            settings.user = valueAfter(line, QLatin1String("user="));
        } else if (line.startsWith(QLatin1String("pass="))) {
            passwordField = valueAfter(line, QLatin1String("pass="));
        } else if (line.startsWith(QLatin1String("ip="))) {
            settings.ipMode = valueAfter(line, QLatin1String("ip=")) == QLatin1String("static")
                                  ? ConnectionSettings::IpStatic
                                  : ConnectionSettings::IpDynamic;
        } else if (line.startsWith(QLatin1String("static="))) {
            applyStaticAddress(QStringView(line).mid(7), settings.globalOctets);
        } else if (line.startsWith(QLatin1String("desired="))) {
            settings.desiredRate = ConnectionSettings::RateIndexOf(QStringView(line).mid(8));
        } else if (line.startsWith(QLatin1String("minimum="))) {
            settings.minimumRate = ConnectionSettings::RateIndexOf(QStringView(line).mid(8));
        }
    }
}

QByteArray Format(const ConnectionSettings& settings, const QString& protectedPassword, Kind kind)
{
    const char* apnMode = settings.apnMode == ConnectionSettings::ApnNetwork ? "network"
                          : settings.apnMode == ConnectionSettings::ApnUser  ? "user"
                                                                             : "sim";
    QString text;
    text += QStringLiteral("apn=%1\r\n").arg(QLatin1String(apnMode));
    text += QStringLiteral("apnstr=%1\r\n").arg(settings.apn);
    text += QStringLiteral("user=%1\r\n").arg(settings.user);
    text += QStringLiteral("pass=%1\r\n").arg(protectedPassword);
    text += settings.ipMode == ConnectionSettings::IpDynamic ? QStringLiteral("ip=dynamic\r\n")
                                                             : QStringLiteral("ip=static\r\n");
    const auto& o = settings.globalOctets;
    text += QStringLiteral("static=%1.%2.%3.%4\r\n").arg(o[0], o[1], o[2], o[3]);
    if (kind == Kind::Streaming) {
        text += QStringLiteral("desired=%1\r\n").arg(ConnectionSettings::RateOf(settings.desiredRate));
        text += QStringLiteral("minimum=%1\r\n").arg(ConnectionSettings::RateOf(settings.minimumRate));
    }
    return text.toLatin1();
}

bool Load(const QString& path, const CPasswordSealer& sealer, ConnectionSettings& settings)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    std::optional<QString> passwordField;
    Parse(file.readAll(), settings, passwordField);
    if (passwordField) {
        QString opened;
        settings.password = sealer.Open(*passwordField, opened) ? opened : *passwordField;
    }
    return true;
}

SealedFileSave Save(const QString& path, const CPasswordSealer& sealer, const ConnectionSettings& settings, Kind kind)
{
    QString sealed;
    if (!settings.password.isEmpty()) {
        sealed = sealer.Seal(settings.password);
        if (sealed.isEmpty())
            return {SealedFileSave::PasswordNotStored};
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {SealedFileSave::FileNotWritten};
    file.write(Format(settings, sealed, kind));
    return {file.commit() ? SealedFileSave::Saved : SealedFileSave::FileNotWritten};
}
} // namespace ConnectionSettingsFile
