#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>

// Items the communication module reports over the CM channel.

struct ContextEntry {
    int cid = 0;          // equals the entry number while the module lists it
    bool active = false;  // from "+CGACT"
    int trafficClass = 0; // 3 background (standard), other values streaming
    int guaranteedRate = 0;
    QString apn;           // at most 49 characters
    QString lanAddress;    // the LAN address the context was opened for
    QString globalAddress; // "----" when the module reports none
    quint32 uplinkBytes = 0;
    quint32 downlinkBytes = 0;
};

struct PhonebookEntry {
    QString name;   // at most 10 characters
    QString number; // at most 20 characters
    bool isEmpty() const { return name.isEmpty() && number.isEmpty(); }
};

struct SmsMessage {
    enum Status { ReceivedUnread = 0, ReceivedRead = 1, StoredUnsent = 2, StoredSent = 3 };

    bool present = false;
    int status = 0;
    QString address;
    QDateTime time; // received messages only
    bool ucs2 = false;
    QByteArray codes; // 7-bit codes or 8-bit bytes
    QString ucs2Text;
    int length = 0;
};

struct SimStatus {
    bool simReadable = false;
    bool pinUsable = false;
    bool pinLockOn = false;
    int pinRetries = 0; // 0..3
    int pukRetries = 0; // 0..10
};

// Rules the module's packet-filter table holds, numbered 1 to 20.
inline constexpr int kPacketFilterCount = 20;

struct PacketFilter {
    bool present = false;
    int priority = 0;     // parameter 2, 0..255
    int action = 0;       // parameter 3, 0 or 1
    bool stored = false;  // the negation of parameter 9
    quint32 address1 = 0; // IPv4, first octet most significant
    quint32 address2 = 0;
    int protocol = -1; // -1 any
    int port1Low = 0;
    int port1High = 0;
    int port2Low = 0;
    int port2High = 0;
    quint16 errors = 0; // one bit per field that failed its check
};

// Bit n-1 of each word marks filter n's field as empty ("any").
struct FilterWildcards {
    quint32 address1 = 0; // word 3
    quint32 address2 = 0; // word 2
    quint32 ports1 = 0;   // word 1
    quint32 ports2 = 0;   // word 0
};

enum TerminalModel : int { ModelOther = 1, ModelMeraS1 = 2, ModelMeraL1 = 3 };
