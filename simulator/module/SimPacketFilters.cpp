/*
 * Keeps a fixed set of numbered packet filters in two copies, the working one and the stored one.
 * ihFilter lists, adds and removes in the working copy only, and ihInit then copies that whole set
 * over the stored one. setFilter bypasses the command checks and writes both copies at once. The
 * field helpers turn arguments into nested optionals and back into text, so that "any" and
 * "malformed" stay apart.
 */
#include "SimPacketFilters.h"

using SimAt::Form;

namespace {

constexpr int kNotAllowed = 3;
constexpr int kTcp = 6;
constexpr int kUdp = 17;

// A field given as empty: "any". Built in place, so that no empty value is
// copied (which GCC takes for a read of an unset one).
template <typename T> std::optional<std::optional<T>> anyValue()
{
    // The outer optional says whether the field was well formed, the inner one whether it names a
    // value. Returning std::nullopt instead would mean malformed.
    std::optional<std::optional<T>> any;
    any.emplace();
    return any;
}

// An address field: empty for any, else a quoted dotted address. No value
// when malformed.
std::optional<std::optional<quint32>> addressField(const SimAt::Arg& arg)
{
    if (arg.omitted())
        return anyValue<quint32>();
    const auto text = SimAt::string(arg);
    if (!text)
        return std::nullopt;
    const auto address = SimAt::parseIpv4(*text);
    if (!address)
        return std::nullopt;
    return std::optional<quint32>(*address);
}

// Takes a single port or a range: "80" gives 80 to 80, "1000-2000" gives both ends, while
// "2000-1000" and "1-2-3" are malformed.
std::optional<std::optional<CSimPacketFilters::PortRange>> portField(const SimAt::Arg& arg)
{
    using Range = CSimPacketFilters::PortRange;
    if (arg.omitted())
        return anyValue<Range>();
    const auto text = SimAt::string(arg);
    if (!text)
        return std::nullopt;
    const QList<QByteArray> parts = text->split('-');
    if (parts.size() > 2)
        return std::nullopt;
    // With a single port, first and last are the same part, so low equals high.
    const auto low = SimAt::number(SimAt::Arg{parts.first()}, 0, 65535);
    const auto high = SimAt::number(SimAt::Arg{parts.last()}, 0, 65535);
    if (!low || !high || *high < *low)
        return std::nullopt;
    return std::optional<Range>(Range{*low, *high});
}

QByteArray addressText(const std::optional<quint32>& address)
{
    return address ? SimAt::quoted(SimAt::ipv4Text(*address)) : QByteArray();
}

QByteArray portText(const std::optional<CSimPacketFilters::PortRange>& ports)
{
    if (!ports)
        return {};
    QByteArray text = QByteArray::number(ports->low);
    // A range of one port is written as the plain number, the form portField reads back to the
    // same range.
    if (ports->high != ports->low)
        text += '-' + QByteArray::number(ports->high);
    return SimAt::quoted(text);
}

} // namespace

bool CSimPacketFilters::setFilter(int number, const Filter& filter)
{
    // Numbers count from 1, the arrays from 0.
    if (number < 1 || number > kCount)
        return false;
    m_filters[size_t(number - 1)] = filter;
    m_stored[size_t(number - 1)] = filter;
    return true;
}

QByteArray CSimPacketFilters::line(int number, const Filter& filter)
{
    // Fields that are "any" become empty text but keep their commas. Filter 1 with priority 10,
    // direction 0, protocol 6, destination port 80 and pass set gives 1,10,0,,,6,"80",,1 after the
    // name.
    return "_IHFILTER: " + QByteArray::number(number) + ',' + QByteArray::number(filter.priority) + ',' +
           QByteArray::number(filter.direction) + ',' + addressText(filter.destination) + ',' +
           addressText(filter.source) + ',' + (filter.protocol ? QByteArray::number(*filter.protocol) : QByteArray()) +
           ',' + portText(filter.destinationPorts) + ',' + portText(filter.sourcePorts) + ',' +
           QByteArray::number(filter.pass ? 1 : 0);
}

void CSimPacketFilters::ihFilter(const SimAt::Command& command, SimAt::Reply& reply)
{
    if (command.form == Form::Read) {
        for (int n = 1; n <= kCount; ++n)
            if (const auto& filter = m_filters[size_t(n - 1)])
                reply.lines << line(n, *filter);
        return;
    }
    const auto number = SimAt::number(command.arg(0), 1, kCount);
    // One argument removes a filter and nine define one; other counts and the test form fail.
    if (command.form != Form::Set || !number || (command.argCount() != 1 && command.argCount() != 9))
        return reply.fail(SimAt::kError);
    std::optional<Filter>& slot = m_filters[size_t(*number - 1)];
    if (command.argCount() == 1) {
        slot.reset(); // removing a free number is no error
        return;
    }

    const auto priority = SimAt::number(command.arg(1), 0, 255);
    const auto direction = SimAt::number(command.arg(2), 0, 1);
    const auto destination = addressField(command.arg(3));
    const auto source = addressField(command.arg(4));
    // -1 stands for an omitted protocol, so that an empty optional can still mean malformed.
    const auto protocol = command.has(5) ? SimAt::number(command.arg(5), 0, 255) : std::optional<int>(-1);
    const auto destinationPorts = portField(command.arg(6));
    const auto sourcePorts = portField(command.arg(7));
    const auto pass = SimAt::number(command.arg(8), 0, 1);
    // Tests only the outer optionals: a field left as "any" passes.
    if (!priority || !direction || !destination || !source || !protocol || !destinationPorts || !sourcePorts || !pass)
        return reply.fail(SimAt::kError);
    const bool hasPorts = *protocol == kTcp || *protocol == kUdp;
    // Here the inner optionals count. Ports need protocol 6 or 17, so a port given with protocol
    // 1, or with the protocol omitted, is refused.
    if (!hasPorts && (*destinationPorts || *sourcePorts))
        return reply.fail(SimAt::kError);

    // A number in use is not overwritten: the filter has to be removed before it can be defined
    // anew.
    if (slot)
        return reply.fail(SimAt::cmeError(kNotAllowed));
    // Priorities are unique in the working set. The slot being filled is empty by now, so it
    // cannot clash with itself.
    for (const auto& other : m_filters)
        if (other && other->priority == *priority)
            return reply.fail(SimAt::cmeError(kNotAllowed));
    // Built aside and assigned last, after every check, so a refused command leaves the set
    // unchanged.
    Filter filter;
    filter.priority = *priority;
    filter.direction = *direction;
    filter.destination = *destination;
    filter.source = *source;
    if (*protocol >= 0)
        filter.protocol = *protocol;
    filter.destinationPorts = *destinationPorts;
    filter.sourcePorts = *sourcePorts;
    filter.pass = *pass == 1;
    slot = filter;
}

void CSimPacketFilters::ihInit(const SimAt::Command& command, SimAt::Reply& reply)
{
    const auto what = SimAt::string(command.arg(0));
    // A missing or out-of-range second argument yields no value, which also compares unequal to 1.
    // The keyword matches in either case.
    if (command.form != Form::Set || command.argCount() != 2 || !what || what->toUpper() != "STORE" ||
        SimAt::number(command.arg(1), 1, 1) != 1)
        return reply.fail(SimAt::kError);
    // Copies empty slots too, so filters removed since the last store disappear from the stored
    // set.
    m_stored = m_filters;
}
