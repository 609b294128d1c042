#pragma once

#include <QString>
#include <array>

// The terminal's LAN settings as the Ethernet command carries them.
struct EthernetValues {
    std::array<int, 4> address{};
    int prefixLength = 0;
    bool dhcp = false;
    int dhcpBase = 0; // last octet of the first address handed out
    int dhcpCount = 0;

    bool operator==(const EthernetValues&) const = default;
};

// What the Ethernet SET reads off the PORT page, and what the terminal last
// reported.
struct EthernetInput {
    std::array<QString, 4> ip;
    std::array<QString, 3> mask; // octets 2..4; octet 1 is always 255
    bool dhcpOn = false;
    QString baseLast; // BASE IP octet 4
    QString count;
    EthernetValues recorded;
};

struct EthernetCheck {
    enum Outcome {
        Refused,   // an illegal input: notice 1, nothing sent
        Unchanged, // what the terminal already has: nothing sent, nothing asked
        Send,      // ask for the reboot, then send command
    };
    Outcome outcome = Refused;
    EthernetValues command;
};

// Checks the page's Ethernet entries: a private address, a contiguous mask
// /8../30, a host address that is neither the network nor the broadcast
// address and, with DHCP on, a range of at most 254 addresses inside the
// address's network whose last octets run from base to at most .254 (base +
// count at most 255, whatever the mask). Every entry must be a number 0..255: the terminal takes
// 8-bit values, so a larger one is refused rather than cut down.
EthernetCheck CheckEthernetSettings(const EthernetInput& input);

// The text of mask octet k (2..4) of a prefix length; octet 1 is always 255.
QString MaskOctetText(int prefixLength, int octet);
