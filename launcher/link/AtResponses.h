#pragma once

#include "data/CmData.h"
#include "link/Tokenizer.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The response lines of the AT commands, parsed from their tokens (quotes
// kept, as the CM channel cuts them). Each parser checks token 0 and the token
// count first and gives nullopt for a line its command does not use; it only
// reads the tokens, storing and logging are the caller's.
namespace AtResponses {

// The final result that ends the outstanding command: "OK", "ERROR", or
// "+CME ERROR: n" / "+CMS ERROR: n".
struct FinalResult {
    bool ok = false;
    int code = -1; // -1 for "ERROR", else the number of the CME or CMS error
};
std::optional<FinalResult> ParseFinalResult(const CTokens& t);

// "+CGACT: cid,state" for a context 1..11.
struct ContextActivation {
    int cid = 0;
    int state = 0; // as reported; not 0 is active
};
std::optional<ContextActivation> ParseCgact(const CTokens& t);

// "+CGDCONT: cid,"IP","apn","global",d,h,,,"lan"" for a context 1..11.
struct ContextDefinition {
    int cid = 0;
    QString apn;
    QString globalAddress; // "----" when the module reports none or 0.0.0.0
    QString lanAddress;
};
std::optional<ContextDefinition> ParseCgdcont(const CTokens& t);

// "+CGEQMIN: cid,class,maxUp,maxDown,guaranteedUp,..." for a context 1..11.
struct ContextQos {
    int cid = 0;
    int trafficClass = 0;
    int guaranteedRate = 0; // the guaranteed uplink rate, 0 when the line ends before it
};
std::optional<ContextQos> ParseCgeqmin(const CTokens& t);

// The model name that AT+CGMM answers with a line of its own; every line
// names some model, so there is no line it cannot use.
TerminalModel ParseModel(const CTokens& t);

// "+CREG: mode,stat" and "+CGREG: mode,stat" in reply to a query; stat 1
// (home) and 5 (roaming) count as registered.
struct Registration {
    bool registered = false;
};
std::optional<Registration> ParseCreg(const CTokens& t);
std::optional<Registration> ParseCgreg(const CTokens& t);

// The same states reported unasked: "+CREG: stat" and "+CGREG: stat", with
// exactly one parameter (a report with location and cell is not used).
std::optional<Registration> ParseCregReport(const CTokens& t);
std::optional<Registration> ParseCgregReport(const CTokens& t);

// "+CPBR: index,"number",type,"name"" for a slot 1..256; the quotes are
// dropped wherever they stand and both texts cut to their slot.
struct PhonebookLine {
    int index = 0;
    QString name;
    QString number;
};
std::optional<PhonebookLine> ParseCpbr(const CTokens& t);

// "+CPBS: "SM",used,total": the total, held within 0..256.
struct PhonebookStorage {
    int capacity = 0;
};
std::optional<PhonebookStorage> ParseCpbs(const CTokens& t);

// "+CSCA: "number",type": the number without quotes, at most 20 characters
// (empty when the line has no parameters).
struct ServiceCentre {
    QString number;
};
std::optional<ServiceCentre> ParseCsca(const CTokens& t);

// "+CPMS: used,total,...": missing counts are 0.
struct SmsCounts {
    int used = 0;
    int total = 0;
};
std::optional<SmsCounts> ParseCpms(const CTokens& t);

// "+CMGL: index,status,,length", the header of the PDU line that follows.
// Only "00" is received unread (a bare "0" or text is not understood); a
// header with such a status, one above 4 or an index outside 1..254 is not
// usable, and its PDU line is skipped.
struct SmsListHeader {
    int index = 0;   // 1..254; 0 when the header is not usable
    int status = -1; // SmsMessage::Status; -1 when not understood
};
std::optional<SmsListHeader> ParseCmglHeader(const CTokens& t);

// The PDU line under a usable header: its bytes, for the SMS codec. nullopt
// when the line is empty, of odd length, holds a character that is not a
// hexadecimal digit or is longer than 512 bytes.
std::optional<QByteArray> ParseSmsPdu(const CTokens& t);

// "+CRSM: sw1,sw2,hex": the SIM's default APN, one character per pair of
// upper-case hexadecimal digits up to the first pair that is 00 or FF (the
// file's padding) or is not hexadecimal, at most 255 characters.
struct SimApn {
    QString apn;
};
std::optional<SimApn> ParseCrsm(const CTokens& t);

// "_IHREAD: "SYS",version": the system version as the terminal prints it.
struct SystemVersion {
    QString text;
};
std::optional<SystemVersion> ParseIhread(const CTokens& t);

// "_IHPIN: pin,puk": attempts left; a PIN count outside 0..3 is taken as 3,
// a PUK count outside 0..10 as 10 (a missing count is 0).
struct PinRetries {
    int pin = 0;
    int puk = 0;
};
std::optional<PinRetries> ParseIhpin(const CTokens& t);

// "+CPIN: READY" and the other SIM states.
enum class SimState { Ready = 0, PinRequired = 1, PukRequired = 2, Unusable = 3 };
std::optional<SimState> ParseCpin(const CTokens& t);

// "+CLCK: status": 0 the PIN lock is off, 1 on; any other status says nothing.
struct PinLock {
    bool on = false;
};
std::optional<PinLock> ParseClck(const CTokens& t);

// Bits of PacketFilter::errors, one per field that failed its check.
enum FilterError : quint16 {
    FilterErrorNumber = 2,
    FilterErrorPriority = 4,
    FilterErrorAction = 8,
    FilterErrorAddress1 = 16,
    FilterErrorAddress2 = 32,
    FilterErrorProtocol = 64,
    FilterErrorPorts1 = 128,
    FilterErrorPorts2 = 0x100,
    FilterErrorStored = 0x200,
};

// "_IHFILTER: n,priority,action,"addr1","addr2",protocol,"ports1","ports2",p9"
// (empty fields mean any). A field that fails its check sets its bit in
// filter.errors and keeps what was read of it: an unreadable address is
// 0xFFFFFFFF, an unreadable number or port range its initial value, a range
// whose high end is below its low end as read.
struct FilterLine {
    int number = 0; // 1..20; 0 when the line names no such filter
    PacketFilter filter;
    // The fields left empty ("any"), for the wildcard words.
    bool address1Any = false;
    bool address2Any = false;
    bool ports1Any = false;
    bool ports2Any = false;
};
std::optional<FilterLine> ParseIhfilter(const CTokens& t);

// "_IHIPADDR: a.b.c.d": the address the terminal sees this PC at. The line
// must have exactly one parameter; legal is false when it is not a dotted
// IPv4 address.
struct PcAddressLine {
    bool legal = false;
    QString address; // only when legal
};
std::optional<PcAddressLine> ParseIhipaddr(const CTokens& t);

// The reports the module sends unasked, beside the registration ones above.

// "_IHBEAM: beam": the spot beam the terminal is in; -1 when the line has no
// parameter or the beam is neither "0" nor starts with a non-zero number.
struct SpotBeam {
    int beam = -1;
};
std::optional<SpotBeam> ParseIhbeam(const CTokens& t);

// "_IGPS: latitude,longitude,fix": a "3D" or "2D" fix gives the position;
// any other fix gives none, at 0,0. nullopt when the fix is missing.
struct PositionReport {
    int fix = 0; // 0 none, 1 2D, 2 3D
    double latitude = 0;
    double longitude = 0;
};
std::optional<PositionReport> ParseIgps(const CTokens& t);

// "_ISIG: level,"type"": the satellite type 1 "T025Q", 2 "T1Q", 3 "T1X",
// 4 "T45X" (quotes and case exact), 0 any other. nullopt when the type is
// missing.
struct SignalReport {
    int level = 0;
    int satelliteType = 0;
};
std::optional<SignalReport> ParseIsig(const CTokens& t);

// "+CGEV: ME ACTIV "IP",...", "+CGEV: ME DEACT "IP",..." and
// "+CGEV: REJECT "IP",...": whether the context was activated. nullopt for
// any other event.
struct ContextEvent {
    bool activated = false;
};
std::optional<ContextEvent> ParseCgev(const CTokens& t);

// "_IHPACKET: cid,p2,kind,down,up": a context's byte counters, only from a
// report of kind 0. The counters read their leading digits, held at
// 0xFFFFFFFF. A line with fewer than five parameters is Short; one of another
// kind is NotCounters (whatever its cid); a cid outside 1..11 IllegalContext.
struct PacketCounters {
    enum class Use { Counters, Short, NotCounters, IllegalContext };
    Use use = Use::Counters;
    int cid = 0;
    quint32 uplinkBytes = 0;
    quint32 downlinkBytes = 0;
};
std::optional<PacketCounters> ParseIhpacket(const CTokens& t);

} // namespace AtResponses
