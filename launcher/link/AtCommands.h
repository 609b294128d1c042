#pragma once

#include <QString>
#include <QStringView>

struct PacketFilter;
struct FilterWildcards;

// Command ids of the AT command set: each picks the response handler and is
// reported back with the final result.
enum AtId : int {
    AT_CGACT_SET = 1,
    AT_CGACT_QUERY = 2,
    AT_CGDCONT_SET = 3,
    AT_CGDCONT_REMOVE = 4,
    AT_CGDCONT_QUERY = 5,
    AT_CGEQMIN_SET = 6,
    AT_CGEQMIN_QUERY = 7,
    AT_CGEQREQ_SET = 8,
    AT_CGMI = 9,
    AT_CGMM = 10,
    AT_CGREG_ON = 11,
    AT_CGREG_QUERY = 12,
    AT_CGSN = 13,
    AT_CMGD = 14,
    AT_CMGS = 15,
    AT_CMGW = 16,
    AT_CPBR = 18,
    AT_CPBS = 19,
    AT_CPBW = 20,
    AT_CSCA = 21,
    AT_CMGL = 22,
    AT_CREG_ON = 23,
    AT_CREG_QUERY = 24,
    AT_CRSM = 25,
    AT_IBNOTIFY = 26,
    AT_IGPS_QUERY = 27,
    AT_IHBEAM_ON = 28,
    AT_IHBEAM_QUERY = 29,
    AT_IHREAD = 30,
    AT_ISIG_ON = 31,
    AT_IHPIN_QUERY = 32,
    AT_CPIN = 33,
    AT_CLCK_QUERY = 34,
    AT_CLCK_SET = 35,
    AT_CPWD = 36,
    AT_IHACA_QUERY = 37,
    AT_IHFILTER_QUERY = 39,
    AT_IHFILTER_SET = 40,
    AT_IHINIT_STORE = 41,
    AT_BLANK_SHOT = 42,
    AT_IHIPADDR_QUERY = 43,
    // Keep last: one past the highest id, so a new id always has a handler slot.
    AT_ID_END
};

// Sequence tags: which sequence of the CM controller sent a command.
enum SeqTag : int {
    TAG_NONE = 0, // belongs to no sequence: only its response lines count
    TAG_INITIAL = 1,
    TAG_CONNECTION = 2,
    TAG_PHONEBOOK = 3,
    TAG_SMS = 4,
    TAG_SIM = 5,
    TAG_CONTEXT_POLL = 6,
    TAG_PACKET_FILTER = 8,
};

// A command as sent, and as the event log shows it (secrets masked).
struct AtText {
    QString text;
    QString logText;
};

// The command texts, CR LF included.
namespace AtCommands {
constexpr const char* kMask = "****";

QString Plain(AtId id); // the commands without parameters
QString Cgact(int state, int cid);
// Without static address when staticAddress is 0; user and password left
// out when empty. Both are masked in the log text.
AtText CgdcontOwn(int cid, const QString& apn, quint32 staticAddress, const QString& user, const QString& password);
// The form for a connection opened for another LAN address.
AtText CgdcontForAddress(int cid, const QString& apn, quint32 staticAddress, const QString& user,
                         const QString& password, quint32 lanAddress);
QString CgdcontRemove(int cid);
QString Cgeqmin(int cid, int trafficClass, int rate);
QString Cgeqreq(int cid, int trafficClass, int rate);
QString Cmgd(int index, int flag);
QString Cmgs(int tpduLength, const QString& pdu);
QString Cmgw(int tpduLength, int status, const QString& pdu);
QString Cpbr(int capacity);
QString CpbwWrite(int index, const QString& number, const QString& name);
QString CpbwErase(int index);
QString CscaSet(const QString& number, int type);
QString Ibnotify(const char* report);
AtText Cpin(const QString& code1, const QString& code2);
QString ClckQuery();
AtText ClckSet(int state, const QString& pin);
AtText Cpwd(const QString& oldPin, const QString& newPin);
QString IhfilterRemove(int number);
QString IhfilterSet(int number, const PacketFilter& filter, const FilterWildcards& wildcards);

QString DottedAddress(quint32 address);
} // namespace AtCommands
