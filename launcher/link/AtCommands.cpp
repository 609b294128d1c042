/*
 * Builds the text of modem commands from ids, numbers and strings; nothing here sends them or
 * keeps state between calls. Parameterless commands come from one switch over the ids, the others
 * from a function each. Commands that carry a PIN, user name or password return a pair: the same
 * builder runs once with the real values and once with masked ones, so the log line keeps the
 * shape of the sent line. Optional fields are left empty with their commas kept, because the modem
 * reads parameters by position.
 */
#include "AtCommands.h"

#include "data/CmData.h"

namespace AtCommands {

namespace {
const QString kMaskText = QString::fromLatin1(kMask);

// An empty secret stays empty, so the log still shows that none was given; any other becomes the
// fixed mask, which also hides its length.
QString masked(const QString& secret)
{
    return secret.isEmpty() ? secret : kMaskText;
}

// ",\"user\",\"password\"" and its shorter forms.
QString credentials(const QString& user, const QString& password)
{
    // Trailing fields may be dropped, but a password without a user needs the empty user field
    // before it: ",,\"pw\"".
    if (!user.isEmpty() && !password.isEmpty())
        return QStringLiteral(",\"%1\",\"%2\"\r\n").arg(user, password);
    if (!user.isEmpty())
        return QStringLiteral(",\"%1\",\r\n").arg(user);
    if (!password.isEmpty())
        return QStringLiteral(",,\"%1\"\r\n").arg(password);
    return QStringLiteral("\r\n");
}

QString quotedOrNothing(const QString& text)
{
    return text.isEmpty() ? QString() : QStringLiteral("\"%1\"").arg(text);
}

// Yields one port field with its trailing comma: a bare comma for a wildcard, "80", for 80 to 80,
// and "80-90", for 80 to 90.
QString portRange(bool wildcard, int low, int high)
{
    if (wildcard)
        return QStringLiteral(",");
    if (low == high)
        return QStringLiteral("\"%1\",").arg(low);
    return QStringLiteral("\"%1-%2\",").arg(low).arg(high);
}
} // namespace

// The highest byte comes first: 0xC0A80001 gives 192.168.0.1.
QString DottedAddress(quint32 a)
{
    return QStringLiteral("%1.%2.%3.%4").arg(a >> 24).arg((a >> 16) & 0xFF).arg((a >> 8) & 0xFF).arg(a & 0xFF);
}

QString Plain(AtId id)
{
    switch (id) {
    case AT_CGACT_QUERY:
        return QStringLiteral("AT+CGACT?\r\n");
    case AT_CGDCONT_QUERY:
        return QStringLiteral("AT+CGDCONT?\r\n");
    case AT_CGEQMIN_QUERY:
        return QStringLiteral("AT+CGEQMIN?\r\n");
    case AT_CGMI:
        return QStringLiteral("AT+CGMI\r\n");
    case AT_CGMM:
        return QStringLiteral("AT+CGMM\r\n");
    case AT_CGREG_ON:
        return QStringLiteral("AT+CGREG=1\r\n");
    case AT_CGREG_QUERY:
        return QStringLiteral("AT+CGREG?\r\n");
    case AT_CGSN:
        return QStringLiteral("AT+CGSN\r\n");
    case AT_CPBS:
        return QStringLiteral("AT+CPBS=\"SM\";+CPBS?\r\n");
    case AT_CSCA:
        // Semicolons chain several commands in one line, so they run in this order and end in a
        // single final result.
        return QStringLiteral("AT+CSMS=0;+CGSMS=1;+CNMI=1,1,0,0,0;+CSCA?\r\n");
    case AT_CMGL:
        // PDU mode (+CMGF=0) has to be set before the listing, since the numeric status 4, all
        // messages, belongs to that mode.
        return QStringLiteral("AT+CPMS=\"SM\";+CMGF=0;+CMGL=4\r\n");
    case AT_CREG_ON:
        return QStringLiteral("AT+CREG=1\r\n");
    case AT_CREG_QUERY:
        return QStringLiteral("AT+CREG?\r\n");
    case AT_CRSM:
        return QStringLiteral("AT+CRSM=176,36614,0,0,0\r\n");
    case AT_IGPS_QUERY:
        return QStringLiteral("AT_IGPS?\r\n");
    case AT_IHBEAM_ON:
        return QStringLiteral("AT_IHBEAM=1\r\n");
    case AT_IHBEAM_QUERY:
        return QStringLiteral("AT_IHBEAM?\r\n");
    case AT_IHREAD:
        return QStringLiteral("AT_IHREAD=\"SYS\"\r\n");
    case AT_ISIG_ON:
        return QStringLiteral("AT_ISIG=1\r\n");
    case AT_IHPIN_QUERY:
        return QStringLiteral("AT_IHPIN?;+CPIN?\r\n");
    case AT_IHACA_QUERY:
        return QStringLiteral("AT_IHACA?\r\n");
    case AT_IHFILTER_QUERY:
        return QStringLiteral("AT_IHFILTER?\r\n");
    case AT_IHINIT_STORE:
        return QStringLiteral("AT_IHINIT=\"STORE\",1\r\n");
    case AT_IHIPADDR_QUERY:
        return QStringLiteral("AT_IHIPADDR?\r\n");
    case AT_BLANK_SHOT:
        // Unlike the other texts, this one has neither an AT prefix nor a line end.
        return QStringLiteral("Blank Shot");
    default:
        // Ids whose commands take parameters end up here and give an empty string.
        return {};
    }
}

QString Cgact(int state, int cid)
{
    return QStringLiteral("AT+CGACT=%1,%2\r\n").arg(state).arg(cid);
}

AtText CgdcontOwn(int cid, const QString& apn, quint32 staticAddress, const QString& user, const QString& password)
{
    QString head = QStringLiteral("AT+CGDCONT=%1,\"IP\",\"%2\",").arg(cid).arg(apn);
    // Without an address its field stays empty: cid 1 and APN "net" give =1,"IP","net",,0,0 before
    // the credentials.
    if (staticAddress != 0)
        head += QStringLiteral("\"%1\",0,0").arg(DottedAddress(staticAddress));
    else
        head += QStringLiteral(",0,0");
    return {head + credentials(user, password), head + credentials(masked(user), masked(password))};
}

AtText CgdcontForAddress(int cid, const QString& apn, quint32 staticAddress, const QString& user,
                         const QString& password, quint32 lanAddress)
{
    const QString apnPart = quotedOrNothing(apn);
    const QString staticPart =
        staticAddress != 0 ? QStringLiteral("\"%1\"").arg(DottedAddress(staticAddress)) : QString();
    const QString lanPart = QStringLiteral("\"%1\"").arg(DottedAddress(lanAddress));
    auto build = [&](const QString& u, const QString& p) {
        // The strings go in through one multi-argument call, so a user or password containing
        // something like %5 is not taken for a placeholder.
        return QStringLiteral("AT+CGDCONT=%1,\"IP\",%2,%3,0,0,%4,%5,%6\r\n")
            .arg(cid)
            .arg(apnPart, staticPart, quotedOrNothing(u), quotedOrNothing(p), lanPart);
    };
    return {build(user, password), build(masked(user), masked(password))};
}

// A cid with no further parameters deletes that context definition.
QString CgdcontRemove(int cid)
{
    return QStringLiteral("AT+CGDCONT=%1\r\n").arg(cid);
}

// The marker %3 occurs four times and one arg() fills them all, so the same rate lands in four
// consecutive fields.
QString Cgeqmin(int cid, int trafficClass, int rate)
{
    return QStringLiteral("AT+CGEQMIN=%1,%2,%3,%3,%3,%3,2,0,\"0E0\",\"0E0\",3,500,0\r\n")
        .arg(cid)
        .arg(trafficClass)
        .arg(rate);
}

QString Cgeqreq(int cid, int trafficClass, int rate)
{
    return QStringLiteral("AT+CGEQREQ=%1,%2,%3,%3,%3,%3,2,0,\"0E0\",\"0E0\",3,500,0\r\n")
        .arg(cid)
        .arg(trafficClass)
        .arg(rate);
}

QString Cmgd(int index, int flag)
{
    return QStringLiteral("AT+CMGD=%1,%2\r\n").arg(index).arg(flag);
}

// The carriage return ends the command part, the PDU follows, and character 26 (Ctrl-Z) closes it.
// The length comes from the caller and is not checked against the PDU.
QString Cmgs(int tpduLength, const QString& pdu)
{
    return QStringLiteral("AT+CMGS=%1\r%2%3\r\n").arg(tpduLength).arg(pdu).arg(QChar(26));
}

QString Cmgw(int tpduLength, int status, const QString& pdu)
{
    return QStringLiteral("AT+CMGW=%1,%2\r%3%4\r\n").arg(tpduLength).arg(status).arg(pdu).arg(QChar(26));
}

QString Cpbr(int capacity)
{
    return QStringLiteral("AT+CPBS=\"SM\";+CPBR=1,%1\r\n").arg(capacity);
}

QString CpbwWrite(int index, const QString& number, const QString& name)
{
    // Address type 145 marks an international number, 129 any other; the plus sign also stays in
    // the number.
    const int type = number.startsWith(QLatin1Char('+')) ? 145 : 129;
    return QStringLiteral("AT+CPBS=\"SM\";+CPBW=%1,\"%2\",%3,\"%4\"\r\n").arg(index).arg(number).arg(type).arg(name);
}

QString CpbwErase(int index)
{
    return QStringLiteral("AT+CPBS=\"SM\";+CPBW=%1,\"\",129,\"\"\r\n").arg(index);
}

QString CscaSet(const QString& number, int type)
{
    return QStringLiteral("AT+CSCA=\"%1\",%2\r\n").arg(number).arg(type);
}

QString Ibnotify(const char* report)
{
    return QStringLiteral("AT_IBNOTIFY=\"%1\",1\r\n").arg(QLatin1String(report));
}

AtText Cpin(const QString& code1, const QString& code2)
{
    auto build = [](const QString& a, const QString& b) {
        return QStringLiteral("AT+CPIN=\"%1\",\"%2\"\r\n").arg(a, b);
    };
    return {build(code1, code2), build(masked(code1), masked(code2))};
}

// Mode 2 asks for the state of the SIM lock and changes nothing, so no PIN is needed.
QString ClckQuery()
{
    return QStringLiteral("AT+CLCK=\"SC\",2\r\n");
}

AtText ClckSet(int state, const QString& pin)
{
    auto build = [state](const QString& p) { return QStringLiteral("AT+CLCK=\"SC\",%1,\"%2\"\r\n").arg(state).arg(p); };
    return {build(pin), build(masked(pin))};
}

AtText Cpwd(const QString& oldPin, const QString& newPin)
{
    auto build = [](const QString& a, const QString& b) {
        return QStringLiteral("AT+CPWD=\"SC\",\"%1\",\"%2\"\r\n").arg(a, b);
    };
    return {build(oldPin, newPin), build(masked(oldPin), masked(newPin))};
}

QString IhfilterRemove(int number)
{
    return QStringLiteral("AT_IHFILTER=%1\r\n").arg(number);
}

QString IhfilterSet(int n, const PacketFilter& f, const FilterWildcards& w)
{
    // Filter n owns bit n - 1 of each wildcard mask, so filter 3 tests 0x4. Outside 1 to 32 the
    // bit is 0, which avoids an invalid shift and makes no field a wildcard.
    const quint32 bit = n >= 1 && n <= 32 ? 1u << (n - 1) : 0;
    QString text = QStringLiteral("AT_IHFILTER=%1,%2,%3,").arg(n).arg(f.priority).arg(f.action);
    text += (w.address1 & bit) ? QStringLiteral(",") : QStringLiteral("\"%1\",").arg(DottedAddress(f.address1));
    text += (w.address2 & bit) ? QStringLiteral(",") : QStringLiteral("\"%1\",").arg(DottedAddress(f.address2));
    // A negative protocol means any, sent as an empty field.
    text += f.protocol < 0 ? QStringLiteral(",") : QStringLiteral("%1,").arg(f.protocol);
    // Only TCP (6) and UDP (17) have ports; other protocols still send two empty port fields to
    // keep the last one in place.
    if (f.protocol == 6 || f.protocol == 17) {
        text += portRange(w.ports1 & bit, f.port1Low, f.port1High);
        text += portRange(w.ports2 & bit, f.port2Low, f.port2High);
    } else {
        text += QStringLiteral(",,");
    }
    // The final field is the inverse of the flag: 0 for a stored filter, 1 otherwise.
    text += QStringLiteral("%1\r\n").arg(f.stored ? 0 : 1);
    return text;
}

} // namespace AtCommands
