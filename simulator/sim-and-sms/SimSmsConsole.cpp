/*
 * Turns an operator's console words into a message to deliver, and renders the SMS storage as
 * text. parseDelivery consumes leading options, then takes one word as the number and the rest as
 * the text. In the other direction, listing puts storageLine first and adds one line per stored
 * PDU, decoded again from its hex text. Nothing here changes the storage or keeps state between
 * calls; failures travel back through an optional reason string.
 */
#include "SimSmsConsole.h"

#include <QRegularExpression>

namespace SimSmsConsole {

namespace {

bool fail(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
    return false;
}

// The form is checked first and the calendar second, so 2024-02-30 matches the pattern but is
// refused by QDate.
std::optional<QDateTime> parseTime(const QString& text)
{
    static const QRegularExpression kForm(
        QStringLiteral(R"(^(\d{4})-(\d\d)-(\d\d)T(\d\d):(\d\d):(\d\d)(Z|([+-])(\d\d):(\d\d))?$)"));
    const QRegularExpressionMatch m = kForm.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    auto field = [&m](int n) { return m.captured(n).toInt(); };
    const QDate date(field(1), field(2), field(3));
    const QTime clock(field(4), field(5), field(6));
    if (!date.isValid() || !clock.isValid())
        return std::nullopt;
    int offset = 0;
    // Group 8 is the sign and exists only for a numeric zone; with "Z" or no zone the offset stays
    // 0. "-05:30" gives (5 * 60 + 30) * 60 * -1 = -19800 seconds.
    if (m.hasCaptured(8))
        offset = (field(9) * 60 + field(10)) * 60 * (m.captured(8) == QLatin1String("-") ? -1 : 1);
    return QDateTime(date, clock, Qt::OffsetFromUTC, offset);
}

QString quotedText(const QString& text)
{
    QString out = text;
    // Backslashes are doubled first; done later, the ones inserted for CR and LF would be doubled
    // too.
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('\r'), QLatin1String("\\r"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString codingName(SimSmsPdu::Alphabet alphabet)
{
    switch (alphabet) {
    case SimSmsPdu::Alphabet::Ucs2:
        return QStringLiteral("UCS2");
    case SimSmsPdu::Alphabet::EightBit:
        return QStringLiteral("8BIT");
    default:
        return QStringLiteral("GSM7");
    }
}

template <typename Info> QString content(const Info& info)
{
    const QString body =
        info.alphabet == SimSmsPdu::Alphabet::EightBit ? SimSmsPdu::toHex(info.data) : quotedText(info.text);
    return codingName(info.alphabet) + QLatin1Char(' ') + body;
}

QString messageLine(int index, const CSimSmsService::Message& message)
{
    static const char* const kStatuses[] = {"REC UNREAD", "REC READ", "STO UNSENT", "STO SENT"};
    const bool received =
        message.status == CSimSmsService::ReceivedUnread || message.status == CSimSmsService::ReceivedRead;
    // The mask keeps the index inside the four names, whose order must match the numeric status
    // values.
    const QString head = QStringLiteral("%1 %2 ").arg(index).arg(QLatin1String(kStatuses[message.status & 3]));
    QString reason;
    if (received) {
        // A PDU that fails to decode leaves this branch without returning and reaches the last
        // line, which shows the reason instead.
        if (const auto info = SimSmsPdu::decodeDeliverHex(message.pdu, &reason))
            return head + info->originator + QLatin1Char(' ') + info->timestamp.toString(Qt::ISODate) +
                   QLatin1Char(' ') + content(*info);
    } else if (const auto info = SimSmsPdu::decodeSubmitHex(message.pdu, &reason)) {
        return head + info->destination + QLatin1Char(' ') + content(*info);
    }
    return head + QStringLiteral("undecodable PDU: ") + reason;
}

} // namespace

std::optional<Delivery> parseDelivery(const QStringList& words, const QDateTime& now, QString* reason)
{
    Delivery out;
    out.timestamp = now;
    qsizetype at = 0;
    // Options may come in any order and repeat, the last time winning; the first word that is no
    // option ends them.
    for (; at < words.size(); ++at) {
        const QString option = words[at].toLower();
        if (option == QLatin1String("ucs2")) {
            out.ucs2 = true;
        } else if (option == QLatin1String("at")) {
            // value() gives an empty string past the end, so a trailing "at" is reported as a bad
            // time.
            const auto time = parseTime(words.value(++at));
            if (!time) {
                fail(reason, QStringLiteral("the time \"%1\" is not YYYY-MM-DDTHH:MM:SS").arg(words.value(at)));
                return std::nullopt;
            }
            out.timestamp = *time;
        } else {
            break;
        }
    }
    if (words.size() - at < 2) {
        fail(reason, QStringLiteral("a number and a text are needed"));
        return std::nullopt;
    }
    out.number = words[at];
    out.text = words.mid(at + 1).join(QLatin1Char(' ')).replace(QLatin1String("\\n"), QLatin1String("\n"));
    return out;
}

QString storageLine(const CSimSmsService& sms)
{
    // A capacity below the number of stored messages also counts as full.
    const int used = int(sms.messages().size());
    return QStringLiteral("SMS storage %1/%2%3")
        .arg(used)
        .arg(sms.capacity())
        .arg(used >= sms.capacity() ? QStringLiteral(" (full)") : QString());
}

QString listing(const CSimSmsService& sms)
{
    QStringList lines{storageLine(sms)};
    for (auto it = sms.messages().begin(); it != sms.messages().end(); ++it)
        lines << messageLine(it.key(), it.value());
    return lines.join(QLatin1Char('\n'));
}

} // namespace SimSmsConsole
