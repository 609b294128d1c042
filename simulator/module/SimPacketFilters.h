#pragma once

#include "SimAtCommand.h"

#include <array>
#include <optional>

// The terminal's packet filter: 20 numbered rules that pass or ignore IP
// traffic by direction, addresses, protocol and ports ("_IHFILTER"), and the
// copy made permanent with "AT_IHINIT=\"STORE\",1".
//
// "_IHFILTER: <n>,<priority>,<direction>,<destination>,<source>,<protocol>,
// <destination ports>,<source ports>,<pass>": direction 0 outgoing, 1
// incoming; addresses and ports in quotes ("10.0.0.1", "80", "1000-2000");
// an empty field matches everything; ports only for TCP (6) and UDP (17);
// pass 1 passes the traffic, 0 ignores it. A rule is written into a free
// number only, and no two rules share a priority.
class CSimPacketFilters final {
  public:
    static constexpr int kCount = 20;

    struct PortRange {
        int low = 0;
        int high = 0;
        bool operator==(const PortRange&) const = default;
    };
    struct Filter {
        int priority = 0;
        int direction = 0;
        std::optional<quint32> destination; // none: any
        std::optional<quint32> source;
        std::optional<int> protocol; // none: any
        std::optional<PortRange> destinationPorts;
        std::optional<PortRange> sourcePorts;
        bool pass = true;
        bool operator==(const Filter&) const = default;
    };
    using Table = std::array<std::optional<Filter>, kCount>;

    const Table& filters() const { return m_filters; }
    const Table& storedFilters() const { return m_stored; }
    // Puts a rule in place, as if it had been written and stored; false
    // outside 1 to 20.
    bool setFilter(int number, const Filter& filter);
    // The report line of rule `number`.
    static QByteArray line(int number, const Filter& filter);

    // "_IHFILTER?", "_IHFILTER=<n>" (removes rule n) and the full set form.
    void ihFilter(const SimAt::Command& command, SimAt::Reply& reply);
    // "_IHINIT=\"STORE\",1".
    void ihInit(const SimAt::Command& command, SimAt::Reply& reply);

  private:
    Table m_filters;
    Table m_stored;
};
