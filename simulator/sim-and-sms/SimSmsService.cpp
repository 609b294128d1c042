#include "SimSmsService.h"

#include <algorithm>

using SimAt::cmsError;
using SimAt::Form;

namespace {

// CMS error codes of 3GPP TS 27.005.
constexpr int kNotSupported = 303;
constexpr int kInvalidPdu = 304;
constexpr int kInvalidIndex = 321;
constexpr int kMemoryFull = 322;
constexpr int kNoNetwork = 331;

bool isServiceCentre(const QByteArray& number)
{
    const QByteArray digits = number.startsWith('+') ? number.mid(1) : number;
    return !digits.isEmpty() && digits.size() <= 20 &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

QString pduText(const QByteArray& text)
{
    QByteArray hex = text;
    hex.replace(' ', QByteArray()).replace('\r', QByteArray()).replace('\n', QByteArray());
    return QString::fromLatin1(hex).toUpper();
}

} // namespace

void CSimSmsService::setCapacity(int capacity)
{
    m_capacity = std::clamp(capacity, 1, kMaxCapacity);
    m_messages.removeIf([this](QMap<int, Message>::iterator it) { return it.key() > m_capacity; });
}

int CSimSmsService::store(int status, const QString& pdu)
{
    for (int index = 1; index <= m_capacity; ++index) {
        if (!m_messages.contains(index)) {
            m_messages.insert(index, Message{status, pdu.toUpper()});
            return index;
        }
    }
    return 0;
}

int CSimSmsService::deliver(SimSmsPdu::Deliver message, QString* reason)
{
    if (message.serviceCentre.isEmpty())
        message.serviceCentre = QString::fromLatin1(m_serviceCentre);
    const auto pdu = SimSmsPdu::encodeDeliver(message, reason);
    if (!pdu)
        return 0;
    const int index = store(ReceivedUnread, *pdu);
    if (index == 0 && reason)
        *reason = QStringLiteral("the message storage is full");
    return index;
}

void CSimSmsService::setServiceCentre(const QByteArray& number, int type)
{
    m_serviceCentre = number;
    m_serviceCentreType = type ? type : (number.startsWith('+') ? 145 : 129);
}

void CSimSmsService::cpms(const SimAt::Command& command, SimAt::Reply& reply) const
{
    const QByteArray used = QByteArray::number(m_messages.size());
    const QByteArray total = QByteArray::number(m_capacity);
    if (command.form == Form::Read) {
        const QByteArray one = "\"SM\"," + used + ',' + total;
        reply.lines << "+CPMS: " + one + ',' + one + ',' + one;
        return;
    }
    if (command.form != Form::Set || command.argCount() < 1 || command.argCount() > 3)
        return reply.fail(SimAt::kError);
    for (const SimAt::Arg& arg : command.args) {
        const auto storage = SimAt::string(arg);
        if (!storage || storage->isEmpty())
            return reply.fail(SimAt::kError);
        if (storage->toUpper() != "SM")
            return reply.fail(cmsError(kNotSupported));
    }
    const QByteArray one = used + ',' + total;
    reply.lines << "+CPMS: " + one + ',' + one + ',' + one;
}

void CSimSmsService::cmgf(const SimAt::Command& command, SimAt::Reply& reply) const
{
    if (command.form == Form::Read) {
        reply.lines << "+CMGF: 0";
        return;
    }
    const auto mode = SimAt::number(command.arg(0), 0, 1);
    if (command.form != Form::Set || command.argCount() != 1 || !mode)
        return reply.fail(SimAt::kError);
    if (*mode != 0)
        reply.fail(cmsError(kNotSupported)); // PDU mode only
}

void CSimSmsService::cmgl(const SimAt::Command& command, SimAt::Reply& reply)
{
    std::optional<int> wanted = ReceivedUnread;
    if (command.form == Form::Set)
        wanted = command.argCount() == 1 ? SimAt::number(command.arg(0), 0, 4) : std::nullopt;
    else if (command.form != Form::Action)
        return reply.fail(SimAt::kError);
    if (!wanted)
        return reply.fail(cmsError(kInvalidPdu));
    for (auto it = m_messages.begin(); it != m_messages.end(); ++it) {
        if (*wanted != 4 && it->status != *wanted)
            continue;
        const QByteArray status =
            m_plainListStatus ? QByteArray::number(it->status) : QByteArray::number(it->status).rightJustified(2, '0');
        reply.lines << "+CMGL: " + QByteArray::number(it.key()) + ',' + status + ",," +
                           QByteArray::number(SimSmsPdu::tpduLength(it->pdu));
        reply.lines << it->pdu.toLatin1();
        if (it->status == ReceivedUnread)
            it->status = ReceivedRead; // listing reads it
    }
}

void CSimSmsService::cmgd(const SimAt::Command& command, SimAt::Reply& reply)
{
    const auto index = SimAt::number(command.arg(0), 0, 99999);
    const auto flag = SimAt::numberOr(command.arg(1), 0, 4, 0);
    if (command.form != Form::Set || command.argCount() > 2 || !index || !flag)
        return reply.fail(SimAt::kError);
    if (*flag == 0) {
        if (!m_messages.remove(*index))
            reply.fail(cmsError(kInvalidIndex));
        return;
    }
    // The index is not looked at: 1 the read messages, 2 also the sent ones,
    // 3 also the unsent ones, 4 all.
    m_messages.removeIf([flag](QMap<int, Message>::iterator it) {
        switch (it->status) {
        case ReceivedRead:
            return true;
        case StoredSent:
            return *flag >= 2;
        case StoredUnsent:
            return *flag >= 3;
        default:
            return *flag == 4;
        }
    });
}

void CSimSmsService::csca(const SimAt::Command& command, SimAt::Reply& reply)
{
    if (command.form == Form::Read) {
        reply.lines << "+CSCA: " + SimAt::quoted(m_serviceCentre) + ',' + QByteArray::number(m_serviceCentreType);
        return;
    }
    const auto number = SimAt::string(command.arg(0));
    if (command.form != Form::Set || command.argCount() > 2 || !number || !isServiceCentre(*number))
        return reply.fail(SimAt::kError);
    const auto type = SimAt::numberOr(command.arg(1), 128, 255, number->startsWith('+') ? 145 : 129);
    if (!type)
        return reply.fail(SimAt::kError);
    m_serviceCentre = *number;
    m_serviceCentreType = *type;
}

void CSimSmsService::csms(const SimAt::Command& command, SimAt::Reply& reply)
{
    if (command.form == Form::Read) {
        reply.lines << "+CSMS: " + QByteArray::number(m_service) + ",1,1,1";
        return;
    }
    const auto service = SimAt::number(command.arg(0), 0, 1);
    if (command.form != Form::Set || command.argCount() != 1 || !service)
        return reply.fail(SimAt::kError);
    m_service = *service;
    reply.lines << "+CSMS: 1,1,1";
}

void CSimSmsService::cgsms(const SimAt::Command& command, SimAt::Reply& reply)
{
    if (command.form == Form::Read) {
        reply.lines << "+CGSMS: " + QByteArray::number(m_bearer);
        return;
    }
    const auto bearer = SimAt::number(command.arg(0), 0, 3);
    if (command.form != Form::Set || command.argCount() != 1 || !bearer)
        return reply.fail(SimAt::kError);
    m_bearer = *bearer;
}

void CSimSmsService::cnmi(const SimAt::Command& command, SimAt::Reply& reply)
{
    if (command.form == Form::Read) {
        QByteArray line = "+CNMI: ";
        for (size_t i = 0; i < m_indication.size(); ++i)
            line += (i ? "," : "") + QByteArray::number(m_indication[i]);
        reply.lines << line;
        return;
    }
    // Syntax ranges of <mode>, <mt>, <bm>, <ds>, <bfr>, and what this module supports.
    static constexpr int kSyntax[] = {3, 3, 3, 2, 1};
    static constexpr int kSupported[] = {2, 1, 0, 0, 1};
    if (command.form != Form::Set || command.argCount() > 5)
        return reply.fail(SimAt::kError);
    std::array<int, 5> values{};
    for (int i = 0; i < 5; ++i) {
        const auto value = SimAt::numberOr(command.arg(i), 0, kSyntax[i], 0);
        if (!value)
            return reply.fail(SimAt::kError);
        if (*value > kSupported[i])
            return reply.fail(cmsError(kNotSupported));
        values[size_t(i)] = *value;
    }
    m_indication = values;
}

bool CSimSmsService::takesText(const SimAt::Command& command)
{
    return command.form == Form::Set && (command.name == "+CMGS" || command.name == "+CMGW");
}

void CSimSmsService::checkText(const SimAt::Command& command, SimAt::Reply& reply) const
{
    const bool write = command.name == "+CMGW";
    const auto length = SimAt::number(command.arg(0), 1, 255);
    const auto status = SimAt::numberOr(command.arg(1), 0, 3, StoredUnsent);
    if (!length || !status || command.argCount() > (write ? 2 : 1))
        return reply.fail(SimAt::kError);
    if (write && *status != StoredUnsent && *status != StoredSent)
        reply.fail(cmsError(kInvalidPdu)); // only outgoing messages are written
}

std::optional<SimSmsPdu::SubmitInfo> CSimSmsService::submitPdu(int length, const QString& pdu,
                                                               SimAt::Reply& reply) const
{
    std::optional<SimSmsPdu::SubmitInfo> submit;
    if (SimSmsPdu::tpduLength(pdu) == length)
        submit = SimSmsPdu::decodeSubmitHex(pdu);
    if (!submit)
        reply.fail(cmsError(kInvalidPdu));
    return submit;
}

void CSimSmsService::cmgw(const SimAt::Command& command, const QByteArray& text, SimAt::Reply& reply)
{
    checkText(command, reply);
    if (!reply.ok())
        return;
    const QString pdu = pduText(text);
    if (!submitPdu(*SimAt::number(command.arg(0), 1, 255), pdu, reply))
        return;
    const int index = store(*SimAt::numberOr(command.arg(1), 0, 3, StoredUnsent), pdu);
    if (index == 0)
        return reply.fail(cmsError(kMemoryFull));
    reply.lines << "+CMGW: " + QByteArray::number(index);
}

void CSimSmsService::cmgs(const SimAt::Command& command, const QByteArray& text, bool registered, SimAt::Reply& reply)
{
    checkText(command, reply);
    if (!reply.ok())
        return;
    const QString pdu = pduText(text);
    const auto submit = submitPdu(*SimAt::number(command.arg(0), 1, 255), pdu, reply);
    if (!submit)
        return;
    if (!registered)
        return reply.fail(cmsError(kNoNetwork));
    const int reference = m_nextReference++;
    m_sent.append(SentMessage{reference, pdu, *submit});
    reply.lines << "+CMGS: " + QByteArray::number(reference);
}
