/*
 * Answers the context commands from a fixed table and moves contexts through Inactive, Activating,
 * Active and Deactivating. cgact() merely marks the wanted change; completePending() later carries
 * it out, assigns or clears the address and returns the report lines for the caller to send. Byte
 * counters grow while a context is active() and go out through packetLine(), both in the periodic
 * reports and in the closing totals. The set commands check their arguments before they touch the
 * table, so a refused command leaves the stored contexts as they were.
 */
#include "SimPdpContexts.h"

using SimAt::cmeError;
using SimAt::Form;

namespace {

constexpr int kNotAllowed = 3;
constexpr int kNoNetworkService = 30;
constexpr int kMaxRate = 256000; // kbit/s

// Dynamic addresses handed out by the network: 10.8.0.11 for context 1, ...
quint32 dynamicAddress(int cid)
{
    // The first octet is the highest byte, so cid 11 gives 10.8.0.21. Different cids give
    // different addresses.
    return (10u << 24) | (8u << 16) | quint32(10 + cid);
}

// The two figures after the cid are 0,1 for closing totals and 1,0 for a periodic report. Downlink
// goes before uplink, the reverse of addTraffic(): context 2 with 2048 bytes up and 16384 down
// gives "_IHPACKET: 2,1,0,16384,2048".
QByteArray packetLine(const CSimPdpContexts::Context& context, bool closing)
{
    return "_IHPACKET: " + QByteArray::number(context.cid) + (closing ? ",0,1," : ",1,0,") +
           QByteArray::number(context.downlinkBytes) + ',' + QByteArray::number(context.uplinkBytes);
}

// Serves activation and both kinds of deactivation. The rejection line in completePending() is
// built separately, as it carries no cid.
QByteArray event(const char* what, quint32 address, int cid)
{
    return QByteArray("+CGEV: ") + what + " \"IP\"," + SimAt::quoted(SimAt::ipv4Text(address)) + ',' +
           QByteArray::number(cid);
}

} // namespace

const std::optional<CSimPdpContexts::Context>& CSimPdpContexts::context(int cid) const
{
    // The result is a reference, so an out-of-range cid needs an empty optional that outlives the
    // call. Cid 0 or 12 therefore looks the same to the caller as an undefined context.
    static const std::optional<Context> kNone;
    return cid >= 1 && cid <= kCount ? m_contexts[size_t(cid - 1)] : kNone;
}

QList<CSimPdpContexts::Context> CSimPdpContexts::defined() const
{
    QList<Context> list;
    for (const auto& context : m_contexts)
        if (context)
            list << *context;
    return list;
}

bool CSimPdpContexts::hasPending() const
{
    for (const auto& context : m_contexts)
        if (context && (context->state == State::Activating || context->state == State::Deactivating))
            return true;
    return false;
}

// The counters are left standing after the closing totals; the next activation zeroes them in
// completePending().
void CSimPdpContexts::deactivated(Context& context, const QByteArray& eventLine, Reports& reports)
{
    reports.events << eventLine;
    reports.packets << packetLine(context, true);
    context.state = State::Inactive;
    context.address = 0;
}

// Walks the slots in cid order, so the reports come in that order. One pass settles whatever is
// pending, and a second call straight afterwards returns empty lists.
CSimPdpContexts::Reports CSimPdpContexts::completePending()
{
    Reports reports;
    for (auto& context : m_contexts) {
        if (!context)
            continue;
        if (context->state == State::Activating) {
            // The flag works once, and the lowest activating cid takes it: with 2 and 3 both
            // activating, 2 is rejected and 3 becomes active in the same pass. A deactivation does
            // not use it up.
            if (m_rejectNext) {
                m_rejectNext = false;
                context->state = State::Inactive;
                // No address has been assigned yet, so the line quotes the static one from the
                // definition, which is 0 for a dynamic context. There is no packet line, as no
                // traffic was counted.
                reports.events << "+CGEV: REJECT \"IP\"," + SimAt::quoted(SimAt::ipv4Text(context->staticAddress));
                continue;
            }
            context->state = State::Active;
            context->address = context->staticAddress ? context->staticAddress : dynamicAddress(context->cid);
            // Zeroed at the start rather than at the end, so the totals cover one activation and
            // can still be read after it.
            context->uplinkBytes = 0;
            context->downlinkBytes = 0;
            reports.events << event("ME ACTIV", context->address, context->cid);
        } else if (context->state == State::Deactivating) {
            // The event line is built before the call, while the address is still there;
            // deactivated() clears it.
            deactivated(*context, event("ME DEACT", context->address, context->cid), reports);
        }
    }
    return reports;
}

CSimPdpContexts::Reports CSimPdpContexts::networkDeactivate(int cid)
{
    Reports reports;
    // The range test must come first, since slot() indexes without a check. active() includes
    // Deactivating, so the network can overtake a requested deactivation: the report says NW
    // DEACT, and completePending() then finds nothing to do for that context. An Activating
    // context is left alone and the reports stay empty.
    if (cid >= 1 && cid <= kCount && slot(cid) && slot(cid)->active())
        deactivated(*slot(cid), event("NW DEACT", slot(cid)->address, cid), reports);
    return reports;
}

bool CSimPdpContexts::addTraffic(int cid, quint64 uplink, quint64 downlink)
{
    // A context waiting for its deactivation still counts traffic, which then shows in its closing
    // totals.
    if (cid < 1 || cid > kCount || !slot(cid) || !slot(cid)->active())
        return false;
    slot(cid)->uplinkBytes += uplink;
    slot(cid)->downlinkBytes += downlink;
    return true;
}

// Adds fixed amounts per call, so three calls give an active context 6144 bytes up and 49152 down.
void CSimPdpContexts::simulateTraffic()
{
    for (auto& context : m_contexts) {
        if (context && context->active()) {
            context->uplinkBytes += 2048;
            context->downlinkBytes += 16384;
        }
    }
}

// Reporting does not reset the counters, so successive lines show running totals since activation.
QList<QByteArray> CSimPdpContexts::packetReports() const
{
    QList<QByteArray> lines;
    for (const auto& context : m_contexts)
        if (context && context->active())
            lines << packetLine(*context, false);
    return lines;
}

void CSimPdpContexts::cgdcont(const SimAt::Command& command, quint32 clientAddress, SimAt::Reply& reply)
{
    if (command.form == Form::Read) {
        for (const auto& context : m_contexts) {
            if (!context)
                continue;
            // A dynamic context has 0 as its static address, so the assigned one is shown while it
            // is active.
            const quint32 address = context->active() ? context->address : context->staticAddress;
            // User and password are not shown.
            reply.lines << "+CGDCONT: " + QByteArray::number(context->cid) + ",\"IP\"," + SimAt::quoted(context->apn) +
                               ',' + SimAt::quoted(SimAt::ipv4Text(address)) + ',' +
                               QByteArray::number(context->dataCompression) + ',' +
                               QByteArray::number(context->headerCompression) + ",,," +
                               SimAt::quoted(SimAt::ipv4Text(context->lanAddress));
        }
        return;
    }
    const auto cid = SimAt::number(command.arg(0), 1, kCount);
    if (command.form != Form::Set || !cid || command.argCount() > 9)
        return reply.fail(SimAt::kError);
    // A pending activation blocks this too. Because the slot is Inactive from here on, it can be
    // replaced below without losing an address in use.
    if (slot(*cid) && slot(*cid)->state != State::Inactive)
        return reply.fail(cmeError(kNotAllowed));
    if (command.argCount() == 1) {
        slot(*cid).reset(); // with its quality of service
        return;
    }

    const auto type = SimAt::string(command.arg(1));
    const auto apn = SimAt::string(command.arg(2));
    const auto address = SimAt::string(command.arg(3));
    const auto dataCompression = SimAt::numberOr(command.arg(4), 0, 3, 0);
    const auto headerCompression = SimAt::numberOr(command.arg(5), 0, 4, 0);
    const auto user = SimAt::string(command.arg(6));
    const auto password = SimAt::string(command.arg(7));
    const auto lan = SimAt::string(command.arg(8));
    if (!type || type->toUpper() != "IP" || !apn || apn->size() > 100 || !address || !dataCompression ||
        !headerCompression || !user || user->size() > 127 || !password || password->size() > 127 || !lan)
        return reply.fail(SimAt::kError);
    // An empty field gives a present value, 0 here and the sender's address for the LAN field. An
    // empty optional means that the text was not accepted as an address, and the command fails.
    const auto staticAddress = address->isEmpty() ? std::optional<quint32>(0) : SimAt::parseIpv4(*address);
    const auto lanAddress = lan->isEmpty() ? std::optional<quint32>(clientAddress) : SimAt::parseIpv4(*lan);
    if (!staticAddress || !lanAddress)
        return reply.fail(SimAt::kError);

    Context context;
    // The profiles written by qos() live inside the context, so they are carried over; otherwise a
    // new APN would drop them. State, address and counters start from their initial values.
    if (slot(*cid)) {
        context.requested = slot(*cid)->requested;
        context.minimum = slot(*cid)->minimum;
    }
    context.cid = *cid;
    context.apn = *apn;
    context.staticAddress = *staticAddress;
    context.user = *user;
    context.password = *password;
    context.lanAddress = *lanAddress;
    context.dataCompression = *dataCompression;
    context.headerCompression = *headerCompression;
    slot(*cid) = context;
}

// One body for both commands: the flag picks the reply name and which of the two profiles is used.
// The context's state is not consulted, so a profile can change while the context is active.
void CSimPdpContexts::qos(const SimAt::Command& command, bool minimum, SimAt::Reply& reply)
{
    const QByteArray name = minimum ? "+CGEQMIN: " : "+CGEQREQ: ";
    if (command.form == Form::Read) {
        for (const auto& context : m_contexts) {
            if (!context)
                continue;
            const std::optional<Qos>& qos = minimum ? context->minimum : context->requested;
            if (!qos)
                continue;
            // The fields follow the order of the set form: seven numbers, two quoted ratios, three
            // numbers.
            QByteArray line = name + QByteArray::number(context->cid);
            for (int value : {qos->trafficClass, qos->maxUplink, qos->maxDownlink, qos->guaranteedUplink,
                              qos->guaranteedDownlink, qos->deliveryOrder, qos->maxSduSize})
                line += ',' + QByteArray::number(value);
            line += ',' + SimAt::quoted(qos->sduErrorRatio) + ',' + SimAt::quoted(qos->residualBitErrorRatio);
            for (int value : {qos->erroneousSdus, qos->transferDelay, qos->handlingPriority})
                line += ',' + QByteArray::number(value);
            reply.lines << line;
        }
        return;
    }
    const auto cid = SimAt::number(command.arg(0), 1, kCount);
    if (command.form != Form::Set || !cid || command.argCount() > 13)
        return reply.fail(SimAt::kError);
    if (!slot(*cid))
        return reply.fail(cmeError(kNotAllowed)); // a profile belongs to a defined context
    // Refers to the profile in the table. It is assigned at the very end, so a bad argument leaves
    // the previous profile in place.
    std::optional<Qos>& target = minimum ? slot(*cid)->minimum : slot(*cid)->requested;
    // The cid alone removes this one profile; the context and its other profile stay.
    if (command.argCount() == 1) {
        target.reset();
        return;
    }
    const Qos defaults;
    Qos qos;
    struct Field {
        int* value;
        int max;
        int fallback;
    };
    // The rows must stay in argument order, because the loop pairs them with arguments 1 to 7 by
    // position. The arguments after them are read by fixed numbers from 8 on, so a new row would
    // shift those as well.
    const Field fields[] = {
        {&qos.trafficClass, 4, defaults.trafficClass},
        {&qos.maxUplink, kMaxRate, 0},
        {&qos.maxDownlink, kMaxRate, 0},
        {&qos.guaranteedUplink, kMaxRate, 0},
        {&qos.guaranteedDownlink, kMaxRate, 0},
        {&qos.deliveryOrder, 2, defaults.deliveryOrder},
        {&qos.maxSduSize, 1520, defaults.maxSduSize},
    };
    int at = 1;
    for (const Field& field : fields) {
        const auto value = SimAt::numberOr(command.arg(at++), 0, field.max, field.fallback);
        if (!value)
            return reply.fail(SimAt::kError);
        *field.value = *value;
    }
    const auto sduErrorRatio = SimAt::string(command.arg(8));
    const auto residualBitErrorRatio = SimAt::string(command.arg(9));
    const auto erroneous = SimAt::numberOr(command.arg(10), 0, 3, defaults.erroneousSdus);
    const auto delay = SimAt::numberOr(command.arg(11), 0, 4100, defaults.transferDelay);
    const auto priority = SimAt::numberOr(command.arg(12), 0, 3, defaults.handlingPriority);
    if (!sduErrorRatio || !residualBitErrorRatio || !erroneous || !delay || !priority)
        return reply.fail(SimAt::kError);
    // An empty ratio takes the default; other text is kept as sent.
    qos.sduErrorRatio = sduErrorRatio->isEmpty() ? defaults.sduErrorRatio : *sduErrorRatio;
    qos.residualBitErrorRatio =
        residualBitErrorRatio->isEmpty() ? defaults.residualBitErrorRatio : *residualBitErrorRatio;
    qos.erroneousSdus = *erroneous;
    qos.transferDelay = *delay;
    qos.handlingPriority = *priority;
    target = qos;
}

void CSimPdpContexts::cgact(const SimAt::Command& command, bool registered, SimAt::Reply& reply)
{
    if (command.form == Form::Read) {
        for (const auto& context : m_contexts)
            if (context)
                reply.lines << "+CGACT: " + QByteArray::number(context->cid) + ',' +
                                   QByteArray::number(context->active() ? 1 : 0);
        return;
    }
    const auto state = SimAt::number(command.arg(0), 0, 1);
    if (command.form != Form::Set || !state)
        return reply.fail(SimAt::kError);
    // The cids are collected first and applied after the last check. With 1 defined and 2 not,
    // "1,1,2" fails on 2 and leaves context 1 unchanged.
    QList<int> cids;
    for (int i = 1; i < command.argCount(); ++i) {
        const auto cid = SimAt::number(command.arg(i), 1, kCount);
        if (!cid)
            return reply.fail(SimAt::kError);
        if (!slot(*cid))
            return reply.fail(cmeError(kNotAllowed));
        cids << *cid;
    }
    if (command.argCount() == 1) // every defined context
        for (const auto& context : m_contexts)
            if (context)
                cids << context->cid;
    // Deactivation needs no registration. The list has been checked by now, so a bad cid is
    // reported ahead of the missing network.
    if (*state == 1 && !registered)
        return reply.fail(cmeError(kNoNetworkService));
    // An opposite request cancels a pending one at once and without a report: Deactivating returns
    // to Active with its address and counters kept, and Activating falls back to Inactive. A
    // request that matches the current or pending state meets no branch, so a repeated cid does no
    // harm.
    for (int cid : cids) {
        Context& context = *slot(cid);
        if (*state == 1 && context.state == State::Inactive)
            context.state = State::Activating;
        else if (*state == 1 && context.state == State::Deactivating)
            context.state = State::Active;
        else if (*state == 0 && context.state == State::Active)
            context.state = State::Deactivating;
        else if (*state == 0 && context.state == State::Activating)
            context.state = State::Inactive;
    }
}
