/*
 * Simulates the AT interface of a communication module for several PC connections at once. execute
 * finds the command in a table, lets an injected failure or the SIM gate answer first, and
 * otherwise runs the entry, which answers from the module's fields or hands over to the SIM,
 * message, context or filter object. Report settings live in one Session per socket, while radio,
 * SIM and context state is shared between the sockets. State changes and two timers push
 * unsolicited lines through report to the sessions that asked for them. control changes the same
 * state from a text console.
 */
#include "SimCommModule.h"
#include "SimSmsConsole.h"

#include <QDateTime>
#include <QHostAddress>
#include <QTcpSocket>
#include <algorithm>

using SimAt::Form;

namespace {

// The reports a PC switches on with AT_IBNOTIFY="<name>",1.
const QByteArray kNotifyNames[] = {"+CGEV", "+CMTI", "_IGPS", "_IHPACKET"};

// In the numbering of +CREG, 1 is the home network and 5 is roaming; other values count as not
// registered, both for +CMGS and for +CGACT.
bool isRegistered(int stat)
{
    return stat == 1 || stat == 5;
}

// SIM access errors of the phonebook (+CME) in the numbering of the message service (+CMS).
int cmsOfCme(int cme)
{
    // A missing SIM, a required PIN and a required PUK have their own +CMS codes; whatever else
    // comes in is answered as a general SIM failure, 313.
    switch (cme) {
    case 10:
        return 310;
    case 11:
        return 311;
    case 12:
        return 316;
    default:
        return 313;
    }
}

// Serves the bare form alone: "AT+CGMI" gives the value, "AT+CGMI?" and "AT+CGMI=?" give ERROR.
void identity(SimAt::Reply& reply, const SimAt::Command& command, const QByteArray& value)
{
    if (command.form != Form::Action)
        return reply.fail(SimAt::kError);
    reply.lines << value;
}

// A switch "=0" or "=1"; no value (and the reply failed) otherwise.
std::optional<bool> onOff(const SimAt::Command& command, SimAt::Reply& reply)
{
    // Can be read before the form is checked, because arg(0) of a command without parameters is an
    // omitted one, for which number gives no value.
    const auto value = SimAt::number(command.arg(0), 0, 1);
    if (command.form != Form::Set || command.argCount() != 1 || !value) {
        reply.fail(SimAt::kError);
        return std::nullopt;
    }
    return *value == 1;
}

// The text for "modem help" and for an empty console command. The words themselves are parsed in
// control, so a new or changed verb needs an edit in both places.
const char kHelp[] = "modem commands:\n"
                     "  modem show                        the module's state\n"
                     "  modem model NAME                  what AT+CGMM answers (MERA-S1, MERA-L1)\n"
                     "  modem version TEXT                the SYS version\n"
                     "  modem apn TEXT                    the SIM's default APN\n"
                     "  modem ipaddr ADDRESS|peer         what AT_IHIPADDR? answers\n"
                     "  modem creg|cgreg STAT             circuit / packet registration (0-5), reported\n"
                     "  modem signal LEVEL [TYPE]         _ISIG level and satellite type (T025Q T1Q T1X T45X)\n"
                     "  modem beam N|none                 spot beam\n"
                     "  modem gps LAT LON [3D|2D|none]    position\n"
                     "  modem report [sig|beam|gps|packet|all]  send the periodic reports now\n"
                     "  modem interval MS                 period of the reports (0 stops them)\n"
                     "  modem cgev delay MS|manual        time from AT+CGACT to its +CGEV\n"
                     "  modem cgev now                    complete the pending activations now\n"
                     "  modem cgev reject                 the next activation is rejected\n"
                     "  modem drop CID                    the network ends a context\n"
                     "  modem traffic CID UP DOWN         add bytes to a context's counters\n"
                     "  modem sms [ucs2] [at YYYY-MM-DDTHH:MM:SS] NUMBER TEXT...\n"
                     "                                    a message arrives (+CMTI), stamped now or at the given\n"
                     "                                    UTC time (a zone +HH:MM may follow); ucs2 forces UCS2\n"
                     "                                    (text outside the GSM alphabet always is UCS2);\n"
                     "                                    \\n in TEXT is a line feed\n"
                     "  modem sms list                    the stored messages, decoded\n"
                     "  modem storage [N]                 SMS storage used/total; N (1-254) sets the SIM's\n"
                     "                                    capacity (messages above N are lost)\n"
                     "  modem pb INDEX NUMBER NAME...     a phonebook entry\n"
                     "  modem pin ready|pin|puk|locked|absent   SIM state\n"
                     "  modem pin codes PIN PUK | pin retries PIN PUK | pin lock on|off\n"
                     "  modem cmgl padded|plain           +CMGL status as \"00\" (default) or \"0\"\n"
                     "  modem fail [COUNT|always] NAME [RESULT]  the next COUNT (1) NAME commands fail with\n"
                     "                                    RESULT (ERROR): modem fail +CMGS +CMS ERROR: 500\n"
                     "  modem fail clear";

} // namespace

CSimCommModule::CSimCommModule(QObject* parent) : QObject(parent)
{
    // The report timer repeats. Each tick advances the simulated traffic before the reports are
    // built, so the packet lines are made after that step. With the timer stopped this traffic
    // step rests too, and "modem report" sends its lines without it.
    m_reportTimer.setInterval(kDefaultReportInterval);
    connect(&m_reportTimer, &QTimer::timeout, this, [this] {
        m_contexts.simulateTraffic();
        sendReports(AllReports);
    });
    m_reportTimer.start();
    // One shot, because there is nothing to wait for without a pending activation;
    // scheduleCompletion starts it again when one appears.
    m_activationTimer.setSingleShot(true);
    connect(&m_activationTimer, &QTimer::timeout, this, [this] { completeActivations(); });
}

// ---- sessions and commands ----------------------------------------------------

void CSimCommModule::attach(QTcpSocket* client)
{
    Session& s = session(client);
    bool ok = false;
    const quint32 address = client->peerAddress().toIPv4Address(&ok);
    s.address = ok ? address : 0;
}

// The sessions are keyed by plain socket pointers, and report emits for each matching key, so a
// socket has to be detached before it is destroyed. Its report settings and modes go with it.
void CSimCommModule::detach(QTcpSocket* client)
{
    m_sessions.remove(client);
}

CSimCommModule::Session& CSimCommModule::session(QTcpSocket* client)
{
    // The index operator adds a default session for an unknown socket, so a command executed after
    // detach would enter that socket again.
    return m_sessions[client];
}

bool CSimCommModule::takesText(const SimAt::Command& command)
{
    return CSimSmsService::takesText(command);
}

// Compares names exactly, so they have to come in upper case, as parseCommandLine delivers them.
// Gives nullptr for an unknown name, which the callers test. The pointer stays valid because the
// table is static.
const CSimCommModule::CommandEntry* CSimCommModule::find(const QByteArray& name)
{
    using G = Gate;
    // The functions capture nothing and reach the module, session, text and reply through Call, so
    // one table built on the first call serves all module objects. The gate in each entry tells
    // execute and checkText which SIM error numbering applies, if the command needs the SIM at
    // all.
    static const CommandEntry kCommands[] = {
        // identity
        {"+CGMI", G::None, [](Call& c) { identity(c.reply, c.command, c.module.m_manufacturer); }},
        {"+CGMM", G::None, [](Call& c) { identity(c.reply, c.command, c.module.m_model); }},
        {"+CGSN", G::None, [](Call& c) { identity(c.reply, c.command, c.module.m_serial); }},
        {"_IHREAD", G::None,
         [](Call& c) {
             // The parameter has to be quoted, in either case: "sys" passes, a bare SYS gives no
             // value here and so ERROR.
             const auto what = SimAt::string(c.command.arg(0));
             if (c.command.form != Form::Set || c.command.argCount() != 1 || !what || what->toUpper() != "SYS")
                 return c.reply.fail(SimAt::kError);
             c.reply.lines << "_IHREAD: \"SYS\"," + c.module.m_systemVersion;
         }},
        {"_IHIPADDR", G::None,
         [](Call& c) {
             if (c.command.form != Form::Read)
                 return c.reply.fail(SimAt::kError);
             c.reply.lines << "_IHIPADDR: " + c.module.pcAddress(c.session);
         }},
        {"_IHACA", G::None,
         [](Call& c) {
             if (c.command.form != Form::Read)
                 return c.reply.fail(SimAt::kError);
             c.reply.lines << "_IHACA: 0"; // no automatic activation running
         }},
        // registration
        {"+CREG", G::None,
         [](Call& c) {
             if (c.command.form == Form::Read) {
                 c.reply.lines << c.module.registrationLine(false, c.session.cregMode, true);
                 return;
             }
             // The mode is kept per session: 0 switches the reports off, 1 sends the status, 2
             // adds the location. One PC can therefore follow the registration while another on
             // the same module hears nothing.
             const auto mode = SimAt::number(c.command.arg(0), 0, 2);
             if (c.command.form != Form::Set || c.command.argCount() != 1 || !mode)
                 return c.reply.fail(SimAt::kError);
             c.session.cregMode = *mode;
         }},
        {"+CGREG", G::None,
         [](Call& c) {
             if (c.command.form == Form::Read) {
                 c.reply.lines << c.module.registrationLine(true, c.session.cgregMode, true);
                 return;
             }
             const auto mode = SimAt::number(c.command.arg(0), 0, 2);
             if (c.command.form != Form::Set || c.command.argCount() != 1 || !mode)
                 return c.reply.fail(SimAt::kError);
             c.session.cgregMode = *mode;
         }},
        // radio
        {"_ISIG", G::None,
         [](Call& c) {
             if (c.command.form == Form::Read) {
                 c.reply.lines << c.module.signalLine();
                 return;
             }
             if (const auto on = onOff(c.command, c.reply))
                 c.session.signalReports = *on;
         }},
        {"_IHBEAM", G::None,
         [](Call& c) {
             if (c.command.form == Form::Read) {
                 c.reply.lines << c.module.beamLine();
                 return;
             }
             if (const auto on = onOff(c.command, c.reply))
                 c.session.beamReports = *on;
         }},
        {"_IGPS", G::None,
         [](Call& c) {
             if (c.command.form != Form::Read)
                 return c.reply.fail(SimAt::kError);
             c.reply.lines << c.module.gpsLine();
         }},
        {"_IBNOTIFY", G::None,
         [](Call& c) {
             if (c.command.form == Form::Read) {
                 for (const QByteArray& name : kNotifyNames)
                     c.reply.lines << "_IBNOTIFY: " + SimAt::quoted(name) + ',' +
                                          (c.session.notify.contains(name) ? "1" : "0");
                 return;
             }
             // An omitted name gives an empty text rather than no value; it fails below because it
             // is not among kNotifyNames.
             const auto name = SimAt::string(c.command.arg(0));
             const auto on = SimAt::number(c.command.arg(1), 0, 1);
             if (c.command.form != Form::Set || c.command.argCount() != 2 || !name || !on ||
                 std::find(std::begin(kNotifyNames), std::end(kNotifyNames), name->toUpper()) == std::end(kNotifyNames))
                 return c.reply.fail(SimAt::kError);
             // Stored in upper case, since the report filters look for the exact spelling in
             // kNotifyNames. Switching on twice keeps one entry, and switching off an absent name
             // changes nothing.
             if (*on)
                 c.session.notify.insert(name->toUpper());
             else
                 c.session.notify.remove(name->toUpper());
         }},
        // SIM and phonebook
        {"_IHPIN", G::None, [](Call& c) { c.module.m_sim.ihPin(c.command, c.reply); }},
        {"+CPIN", G::None, [](Call& c) { c.module.m_sim.cpin(c.command, c.reply); }},
        {"+CLCK", G::None, [](Call& c) { c.module.m_sim.clck(c.command, c.reply); }},
        {"+CPWD", G::None, [](Call& c) { c.module.m_sim.cpwd(c.command, c.reply); }},
        {"+CPBS", G::SimCme, [](Call& c) { c.module.m_sim.cpbs(c.command, c.reply); }},
        {"+CPBR", G::SimCme, [](Call& c) { c.module.m_sim.cpbr(c.command, c.reply); }},
        {"+CPBW", G::SimCme, [](Call& c) { c.module.m_sim.cpbw(c.command, c.reply); }},
        {"+CRSM", G::SimCme, [](Call& c) { c.module.m_sim.crsm(c.command, c.reply); }},
        // short messages
        {"+CSMS", G::None, [](Call& c) { c.module.m_sms.csms(c.command, c.reply); }},
        {"+CGSMS", G::None, [](Call& c) { c.module.m_sms.cgsms(c.command, c.reply); }},
        {"+CNMI", G::None, [](Call& c) { c.module.m_sms.cnmi(c.command, c.reply); }},
        {"+CMGF", G::None, [](Call& c) { c.module.m_sms.cmgf(c.command, c.reply); }},
        {"+CPMS", G::SimCms, [](Call& c) { c.module.m_sms.cpms(c.command, c.reply); }},
        {"+CMGL", G::SimCms, [](Call& c) { c.module.m_sms.cmgl(c.command, c.reply); }},
        {"+CMGD", G::SimCms, [](Call& c) { c.module.m_sms.cmgd(c.command, c.reply); }},
        {"+CSCA", G::SimCms, [](Call& c) { c.module.m_sms.csca(c.command, c.reply); }},
        {"+CMGW", G::SimCms, [](Call& c) { c.module.m_sms.cmgw(c.command, c.text, c.reply); }},
        {"+CMGS", G::SimCms,
         [](Call& c) { c.module.m_sms.cmgs(c.command, c.text, isRegistered(c.module.m_csRegistration), c.reply); }},
        // packet data
        {"+CGDCONT", G::None, [](Call& c) { c.module.m_contexts.cgdcont(c.command, c.session.address, c.reply); }},
        {"+CGEQREQ", G::None, [](Call& c) { c.module.m_contexts.cgeqreq(c.command, c.reply); }},
        {"+CGEQMIN", G::None, [](Call& c) { c.module.m_contexts.cgeqmin(c.command, c.reply); }},
        {"+CGACT", G::None,
         [](Call& c) {
             // An activation may be left pending by this call, with its +CGEV to follow later. The
             // scheduling after it can run for all forms and for failed commands too, as it does
             // nothing without a pending activation.
             c.module.m_contexts.cgact(c.command, isRegistered(c.module.m_psRegistration), c.reply);
             c.module.scheduleCompletion();
         }},
        // packet filter
        {"_IHFILTER", G::None, [](Call& c) { c.module.m_filters.ihFilter(c.command, c.reply); }},
        {"_IHINIT", G::None, [](Call& c) { c.module.m_filters.ihInit(c.command, c.reply); }},
    };
    for (const CommandEntry& entry : kCommands)
        if (name == entry.name)
            return &entry;
    return nullptr;
}

// Fails the reply when the SIM cannot be used, in the numbering the command belongs to: access
// error 10 becomes "+CME ERROR: 10" for +CPBR but "+CMS ERROR: 310" for +CMGL. Commands with
// Gate::None do not ask the SIM, so the PIN can still be entered while it is locked.
bool CSimCommModule::gateOpen(Gate gate, SimAt::Reply& reply) const
{
    const int error = gate == Gate::None ? 0 : m_sim.accessError();
    if (error != 0)
        reply.fail(gate == Gate::SimCme ? SimAt::cmeError(error) : SimAt::cmsError(cmsOfCme(error)));
    return error == 0;
}

// Checks a command that takes a text before that text is there. Injected failures are neither
// looked at nor counted down here; they strike when execute runs the command.
SimAt::Reply CSimCommModule::checkText(QTcpSocket*, const SimAt::Command& command)
{
    SimAt::Reply reply;
    const CommandEntry* entry = find(command.name);
    if (!entry || !takesText(command))
        reply.fail(SimAt::kError);
    else if (gateOpen(entry->gate, reply))
        m_sms.checkText(command, reply);
    return reply;
}

SimAt::Reply CSimCommModule::execute(QTcpSocket* client, const SimAt::Command& command, const QByteArray& text)
{
    SimAt::Reply reply;
    const CommandEntry* entry = find(command.name);
    if (!entry) {
        reply.fail(SimAt::kError);
        return reply;
    }
    // Comes after the lookup, so an unknown name is a plain ERROR and uses up no failure. Comes
    // before the SIM gate, so an injected result wins over a SIM error and the command itself has
    // no effect.
    if (const auto failure = takeFailure(command)) {
        reply.fail(*failure);
        return reply;
    }
    if (!gateOpen(entry->gate, reply))
        return reply;
    // The entry writes its lines and result into the local reply through this Call. A reply starts
    // as "OK", so an entry that has nothing to add just returns.
    Call call{*this, client, session(client), command, text, reply};
    entry->run(call);
    return reply;
}

// ---- fault injection ------------------------------------------------------------

void CSimCommModule::failCommand(const QByteArray& name, const QByteArray& result, int times)
{
    // Brings the name to the form parseCommandLine produces. "at+cgact=?" becomes "+CGACT=?" here,
    // and then the name "+CGACT" with the Test form below.
    QByteArray key = name.trimmed().toUpper();
    if (key.startsWith("AT") && key.size() > 2 && (key[2] == '+' || key[2] == '_'))
        key.remove(0, 2);
    // Without a suffix the form stays empty, and takeFailure then matches the command in all its
    // forms.
    Failure failure{key, std::nullopt, result.isEmpty() ? SimAt::kError : result, times};
    // Has to come before the test for a plain '?', which "=?" also ends with; that branch would
    // leave "+CGACT=" as a name no command has.
    if (key.endsWith("=?")) {
        failure.form = Form::Test;
        failure.name.chop(2);
    } else if (key.endsWith('?')) {
        failure.form = Form::Read;
        failure.name.chop(1);
    } else if (key.endsWith('=')) {
        failure.form = Form::Set;
        failure.name.chop(1);
    }
    // A count of 0 adds nothing. A negative count stays in the list until the failures are
    // cleared, since takeFailure counts down positive ones alone.
    if (times != 0)
        m_failures.append(failure);
}

std::optional<QByteArray> CSimCommModule::takeFailure(const SimAt::Command& command)
{
    // The oldest match wins, so two failures for one command take effect one after the other. One
    // without a limit hides later ones for the same name and form.
    for (qsizetype i = 0; i < m_failures.size(); ++i) {
        Failure& failure = m_failures[i];
        if (failure.name != command.name || (failure.form && *failure.form != command.form))
            continue;
        // Copied before the entry may be removed, because removeAt ends the life of what the
        // reference points to.
        const QByteArray result = failure.result;
        if (failure.times > 0 && --failure.times == 0)
            m_failures.removeAt(i);
        return result;
    }
    return std::nullopt;
}

// ---- registration, radio, reports -------------------------------------------------

template <typename Wants> int CSimCommModule::report(Wants wants, const QByteArray& line)
{
    // Collected first: a receiver may drop its connection while being told.
    QList<QTcpSocket*> receivers;
    for (auto it = m_sessions.cbegin(); it != m_sessions.cend(); ++it)
        if (wants(it.value()))
            receivers << it.key();
    for (QTcpSocket* client : receivers)
        emit unsolicited(client, line);
    // The number of sessions that wanted the line; 0 means that no PC has this report switched on.
    return int(receivers.size());
}

// A query also shows the mode, a report does not. With mode 2 and status 1 the answer to AT+CREG?
// is +CREG: 2,1,"0001","00000001" and the report is +CREG: 1,"0001","00000001". Without
// registration the location is left out.
QByteArray CSimCommModule::registrationLine(bool packet, int mode, bool query) const
{
    const int stat = packet ? m_psRegistration : m_csRegistration;
    QByteArray line = packet ? "+CGREG: " : "+CREG: ";
    if (query)
        line += QByteArray::number(mode) + ',';
    line += QByteArray::number(stat);
    if (mode == 2 && isRegistered(stat))
        line += ",\"0001\",\"00000001\""; // location area and cell of the spot beam
    return line;
}

void CSimCommModule::reportRegistration(bool packet)
{
    // One pass per mode, because the text differs between 1 and 2. Sessions in mode 0 match
    // neither pass and hear nothing.
    for (int mode : {1, 2})
        report([&](const Session& s) { return (packet ? s.cgregMode : s.cregMode) == mode; },
               registrationLine(packet, mode, false));
}

void CSimCommModule::setCsRegistration(int stat)
{
    // Setting the same status again is silent, so a PC sees one report per change.
    if (stat == m_csRegistration)
        return;
    m_csRegistration = stat;
    reportRegistration(false);
}

void CSimCommModule::setPsRegistration(int stat)
{
    if (stat == m_psRegistration)
        return;
    m_psRegistration = stat;
    reportRegistration(true);
}

// Sends nothing by itself: the new level goes out with the next periodic report, with "modem
// report" or in answer to AT_ISIG?.
void CSimCommModule::setSignal(int level, const QByteArray& satelliteType)
{
    m_signalLevel = level;
    m_satelliteType = satelliteType;
}

void CSimCommModule::setBeam(int beam)
{
    // All negative numbers become -1, so that going from one to another does not count as a
    // change. Unlike the signal level, a new beam is reported at once.
    beam = beam < 0 ? -1 : beam;
    if (beam == m_beam)
        return;
    m_beam = beam;
    sendReports(BeamReport);
}

void CSimCommModule::setGps(GpsFix fix, double latitude, double longitude)
{
    // A Position tells whether there is a fix but not its kind, so the kind is kept here. Losing
    // the fix leaves it alone, and a fix that returns through the attached position is shown with
    // the last kind set.
    if (fix != GpsFix::None)
        m_fixKind = fix;
    m_writePosition(Position{fix != GpsFix::None, latitude, longitude});
}

// Connects the module to a position kept elsewhere. gpsLine and setGps call these functions
// without a test, so neither may be empty.
void CSimCommModule::attachPosition(std::function<Position()> read, std::function<void(const Position&)> write)
{
    m_readPosition = std::move(read);
    m_writePosition = std::move(write);
}

QByteArray CSimCommModule::signalLine() const
{
    return "_ISIG: " + QByteArray::number(m_signalLevel) + ',' + SimAt::quoted(m_satelliteType);
}

QByteArray CSimCommModule::beamLine() const
{
    return "_IHBEAM: " + (m_beam < 0 ? QByteArray("NONE") : QByteArray::number(m_beam));
}

QByteArray CSimCommModule::gpsLine() const
{
    // Read anew on each call, so a position changed outside this class shows in the next line.
    // Latitude 52.5 and longitude 13.25 with a 3D fix give "_IGPS: 52.5000,13.2500,3D".
    const Position position = m_readPosition();
    if (!position.fix)
        return "_IGPS: 0.0000,0.0000,NO FIX";
    return "_IGPS: " + QByteArray::number(position.latitude, 'f', 4) + ',' +
           QByteArray::number(position.longitude, 'f', 4) + (m_fixKind == GpsFix::Fix3D ? ",3D" : ",2D");
}

QByteArray CSimCommModule::pcAddress(const Session& session) const
{
    // A fixed text from "modem ipaddr" holds for all sessions; while it is empty, each PC is told
    // its own peer address.
    return m_pcAddressView.isEmpty() ? SimAt::ipv4Text(session.address) : m_pcAddressView;
}

// The kinds are bits and can be combined. The result counts lines sent, not PCs: a session with
// signal and beam reports on adds 2.
int CSimCommModule::sendReports(int kinds)
{
    int sent = 0;
    if (kinds & SignalReport)
        sent += report([](const Session& s) { return s.signalReports; }, signalLine());
    if (kinds & BeamReport)
        sent += report([](const Session& s) { return s.beamReports; }, beamLine());
    if (kinds & GpsReport)
        sent += report([](const Session& s) { return s.notify.contains("_IGPS"); }, gpsLine());
    if (kinds & PacketReport)
        for (const QByteArray& line : m_contexts.packetReports())
            sent += report([](const Session& s) { return s.notify.contains("_IHPACKET"); }, line);
    return sent;
}

void CSimCommModule::setReportInterval(int ms)
{
    // Stopped first, so that 0 or a negative period leaves it off and a new period counts from
    // now.
    m_reportTimer.stop();
    if (ms > 0) {
        m_reportTimer.setInterval(ms);
        m_reportTimer.start();
    }
}

// ---- contexts and messages ----------------------------------------------------------

void CSimCommModule::setActivationDelay(int ms)
{
    m_activationDelay = ms;
    // scheduleCompletion leaves a running timer alone, so it has to be stopped for the new delay
    // to apply to activations already pending. With a negative delay they stay pending until
    // completeActivations is called.
    m_activationTimer.stop();
    scheduleCompletion();
}

void CSimCommModule::scheduleCompletion()
{
    // A running timer is not restarted, so later activations share its timeout: with a delay of
    // 500 ms, one asked for at 0 ms and one at 300 ms are both handled at 500 ms.
    if (m_activationDelay >= 0 && m_contexts.hasPending() && !m_activationTimer.isActive())
        m_activationTimer.start(m_activationDelay);
}

// The +CGEV lines go out before the packet lines, each kind to the sessions that switched it on
// with AT_IBNOTIFY.
void CSimCommModule::sendContextReports(const CSimPdpContexts::Reports& reports)
{
    for (const QByteArray& line : reports.events)
        report([](const Session& s) { return s.notify.contains("+CGEV"); }, line);
    for (const QByteArray& line : reports.packets)
        report([](const Session& s) { return s.notify.contains("_IHPACKET"); }, line);
}

int CSimCommModule::completeActivations()
{
    // Also reached from "modem cgev now", where the timer may still be running and would otherwise
    // fire again for activations dealt with here. The result counts the context events, whether or
    // not a PC listens.
    m_activationTimer.stop();
    const CSimPdpContexts::Reports reports = m_contexts.completePending();
    sendContextReports(reports);
    return int(reports.events.size());
}

void CSimCommModule::networkDeactivate(int cid)
{
    sendContextReports(m_contexts.networkDeactivate(cid));
}

int CSimCommModule::deliverSms(const SimSmsPdu::Deliver& message, QString* reason)
{
    // An index of 0 means that the message was not stored, with the cause in reason. A +CMTI needs
    // two switches: the message service has to announce new messages, and the session has to have
    // the report on. The index is returned in either case.
    const int index = m_sms.deliver(message, reason);
    if (index > 0 && m_sms.announcesNewMessages())
        report([](const Session& s) { return s.notify.contains("+CMTI"); },
               "+CMTI: \"SM\"," + QByteArray::number(index));
    return index;
}

// ---- console ------------------------------------------------------------------------

QString CSimCommModule::showState() const
{
    // Indexed by the value of CSimSimCard::State, so the texts have to follow the order of that
    // enum. The same holds for kStates below and the state of a context.
    static const char* const kSimStates[] = {"ready", "PIN required", "PUK required", "locked", "absent"};
    QStringList out;
    out << QStringLiteral("model %1, SYS %2, CREG %3, CGREG %4, signal %5 %6, beam %7")
               .arg(QString::fromLatin1(m_model), QString::fromLatin1(m_systemVersion))
               .arg(m_csRegistration)
               .arg(m_psRegistration)
               .arg(m_signalLevel)
               .arg(QString::fromLatin1(m_satelliteType))
               .arg(m_beam);
    out << QStringLiteral("SIM %1, PIN attempts %2, PUK attempts %3, lock %4, phonebook %5/%6, SMS %7/%8")
               .arg(QLatin1String(kSimStates[int(m_sim.state())]))
               .arg(m_sim.pinAttempts())
               .arg(m_sim.pukAttempts())
               .arg(m_sim.lockOn() ? QStringLiteral("on") : QStringLiteral("off"))
               .arg(m_sim.phonebook().size())
               .arg(m_sim.phonebookCapacity())
               .arg(m_sms.messages().size())
               .arg(m_sms.capacity());
    static const char* const kStates[] = {"inactive", "activating", "active", "deactivating"};
    for (const auto& context : m_contexts.defined())
        out << QStringLiteral("context %1 \"%2\" for %3: %4, %5 up / %6 down")
                   .arg(context.cid)
                   .arg(QString::fromLatin1(context.apn), QString::fromLatin1(SimAt::ipv4Text(context.lanAddress)),
                        QLatin1String(kStates[int(context.state)]))
                   .arg(context.uplinkBytes)
                   .arg(context.downlinkBytes);
    // Filters are numbered from 1 but stored from 0; empty places are left out of the listing.
    for (int n = 1; n <= CSimPacketFilters::kCount; ++n)
        if (const auto& filter = m_filters.filters()[size_t(n - 1)])
            out << QString::fromLatin1(CSimPacketFilters::line(n, *filter));
    return out.join(QLatin1Char('\n'));
}

QString CSimCommModule::control(const QStringList& words)
{
    // value() gives an empty string for a missing word, so the tests below need no size check
    // first. The verb and lower1 are for comparing; arg1 keeps its case for values that are
    // stored.
    const QString verb = words.value(0).toLower();
    const QString arg1 = words.value(1);
    const QString lower1 = arg1.toLower();
    // Used inside the conditions below: it writes the number and tells whether the whole text was
    // one. A failed conversion leaves 0 in the variable.
    auto integer = [](const QString& text, int& value) {
        bool ok = false;
        value = text.toInt(&ok);
        return ok;
    };
    const QString usage = QStringLiteral("usage: see modem help");
    int a = 0;
    int b = 0;
    int c = 0;

    if (verb.isEmpty() || verb == QLatin1String("help"))
        return QString::fromLatin1(kHelp);
    if (verb == QLatin1String("show"))
        return showState();
    if ((verb == QLatin1String("model") || verb == QLatin1String("version") || verb == QLatin1String("apn")) &&
        words.size() >= 2) {
        // The words after the verb are joined with single spaces, so a model or version may hold
        // several words.
        const QByteArray value = words.mid(1).join(QLatin1Char(' ')).toLatin1();
        if (verb == QLatin1String("model"))
            setModel(value);
        else if (verb == QLatin1String("version"))
            setSystemVersion(value);
        else
            m_sim.setDefaultApn(value);
        return QStringLiteral("%1 %2").arg(verb, QString::fromLatin1(value));
    }
    if (verb == QLatin1String("ipaddr") && words.size() == 2) {
        // "peer" is stored as an empty text, which pcAddress takes as the session's own address.
        setPcAddressView(lower1 == QLatin1String("peer") ? QByteArray() : arg1.toLatin1());
        return QStringLiteral("AT_IHIPADDR? answers %1").arg(lower1 == QLatin1String("peer") ? lower1 : arg1);
    }
    if ((verb == QLatin1String("creg") || verb == QLatin1String("cgreg")) && words.size() == 2 && integer(arg1, a) &&
        a >= 0 && a <= 5) {
        verb == QLatin1String("creg") ? setCsRegistration(a) : setPsRegistration(a);
        return QStringLiteral("%1 %2").arg(verb).arg(a);
    }
    if (verb == QLatin1String("signal") && words.size() >= 2 && integer(arg1, a)) {
        // Without a TYPE the present satellite type stays.
        setSignal(a, words.size() > 2 ? words[2].toLatin1() : m_satelliteType);
        return QString::fromLatin1(signalLine());
    }
    if (verb == QLatin1String("beam") && words.size() == 2 && (lower1 == QLatin1String("none") || integer(arg1, a))) {
        setBeam(lower1 == QLatin1String("none") ? -1 : a);
        return QString::fromLatin1(beamLine());
    }
    if (verb == QLatin1String("gps") && words.size() >= 3) {
        bool okLat = false;
        bool okLon = false;
        const double latitude = words[1].toDouble(&okLat);
        const double longitude = words[2].toDouble(&okLon);
        // The fix may be left out and is then 3D. Both coordinates have to be numbers even for
        // "none", because setGps passes them on along with the missing fix.
        const QString fix = words.value(3, QStringLiteral("3D")).toUpper();
        if (okLat && okLon &&
            (fix == QLatin1String("3D") || fix == QLatin1String("2D") || fix == QLatin1String("NONE"))) {
            setGps(fix == QLatin1String("3D")   ? GpsFix::Fix3D
                   : fix == QLatin1String("2D") ? GpsFix::Fix2D
                                                : GpsFix::None,
                   latitude, longitude);
            return QString::fromLatin1(gpsLine());
        }
        return usage;
    }
    if (verb == QLatin1String("report")) {
        static const std::pair<const char*, int> kKinds[] = {{"sig", SignalReport},
                                                             {"beam", BeamReport},
                                                             {"gps", GpsReport},
                                                             {"packet", PacketReport},
                                                             {"all", AllReports}};
        for (const auto& [name, kind] : kKinds) {
            // Without a second word the first pass matches already and sends all kinds in one
            // call; otherwise the loop looks for the named kind.
            if (words.size() == 1 || lower1 == QLatin1String(name)) {
                sendReports(words.size() == 1 ? AllReports : kind);
                return QStringLiteral("reports sent");
            }
        }
        return usage;
    }
    if (verb == QLatin1String("interval") && words.size() == 2 && integer(arg1, a) && a >= 0) {
        setReportInterval(a);
        return a ? QStringLiteral("reports every %1 ms").arg(a) : QStringLiteral("periodic reports off");
    }
    if (verb == QLatin1String("cgev")) {
        if (lower1 == QLatin1String("now"))
            return QStringLiteral("%1 context event(s)").arg(completeActivations());
        if (lower1 == QLatin1String("reject")) {
            m_contexts.rejectNextActivation();
            return QStringLiteral("the next activation is rejected");
        }
        if (lower1 == QLatin1String("delay") && words.size() == 3) {
            if (words[2].toLower() == QLatin1String("manual")) {
                // A negative delay stands for manual completion, which is why the numeric branch
                // below accepts nothing under 0. A delay of 0 still goes through the timer, so the
                // +CGEV follows after the +CGACT call has returned.
                setActivationDelay(-1);
                return QStringLiteral("activations complete on \"modem cgev now\"");
            }
            if (integer(words[2], a) && a >= 0) {
                setActivationDelay(a);
                return QStringLiteral("activations complete after %1 ms").arg(a);
            }
        }
        return usage;
    }
    if (verb == QLatin1String("drop") && words.size() == 2 && integer(arg1, a)) {
        networkDeactivate(a);
        return QStringLiteral("context %1 dropped").arg(a);
    }
    // The counts are read as int, so one command can add up to 2147483647 bytes in each direction.
    if (verb == QLatin1String("traffic") && words.size() == 4 && integer(arg1, a) && integer(words[2], b) &&
        integer(words[3], c) && b >= 0 && c >= 0)
        return m_contexts.addTraffic(a, quint64(b), quint64(c)) ? QStringLiteral("traffic added")
                                                                : QStringLiteral("context %1 is not active").arg(a);
    // Has to come before the delivery below, which would try to read "list" as the start of a
    // message.
    if (verb == QLatin1String("sms") && words.size() == 2 && lower1 == QLatin1String("list"))
        return SimSmsConsole::listing(m_sms);
    if (verb == QLatin1String("sms")) {
        QString reason;
        // The current UTC time is passed in for a message that names no time of its own. On
        // failure, reason says what was wrong and becomes part of the usage line.
        const auto delivery = SimSmsConsole::parseDelivery(words.mid(1), QDateTime::currentDateTimeUtc(), &reason);
        if (!delivery)
            return QStringLiteral("usage: modem sms [ucs2] [at YYYY-MM-DDTHH:MM:SS] NUMBER TEXT... (%1)").arg(reason);
        SimSmsPdu::Deliver message;
        message.originator = delivery->number;
        message.text = delivery->text;
        message.timestamp = delivery->timestamp;
        message.coding = delivery->ucs2 ? SimSmsPdu::TextCoding::Ucs2 : SimSmsPdu::TextCoding::Auto;
        const int index = deliverSms(message, &reason);
        return index ? QStringLiteral("stored at %1").arg(index) : QStringLiteral("not stored: %1").arg(reason);
    }
    if (verb == QLatin1String("storage") && words.size() == 1)
        return SimSmsConsole::storageLine(m_sms);
    // The three storage branches depend on their order: no number shows the state, a number in
    // range sets the capacity, and whatever is left gets the usage text.
    if (verb == QLatin1String("storage") && words.size() == 2 && integer(arg1, a) && a >= 1 &&
        a <= CSimSmsService::kMaxCapacity) {
        // The number of messages lost is the difference in size around setCapacity.
        const qsizetype before = m_sms.messages().size();
        m_sms.setCapacity(a);
        const qsizetype lost = before - m_sms.messages().size();
        return SimSmsConsole::storageLine(m_sms) +
               (lost ? QStringLiteral(", %1 message(s) above %2 removed").arg(lost).arg(a) : QString());
    }
    if (verb == QLatin1String("storage"))
        return QStringLiteral("usage: modem storage [N], N from 1 to %1").arg(CSimSmsService::kMaxCapacity);
    if (verb == QLatin1String("pb") && words.size() >= 3 && integer(arg1, a)) {
        // The name may be missing: "modem pb 5 12345" passes an empty one.
        const QByteArray name = words.mid(3).join(QLatin1Char(' ')).toLatin1();
        return m_sim.addPhonebookEntry(a, words[2].toLatin1(), name) ? QStringLiteral("entry %1 written").arg(a)
                                                                     : QStringLiteral("no entry %1").arg(a);
    }
    if (verb == QLatin1String("pin")) {
        static const std::pair<const char*, CSimSimCard::State> kStates[] = {{"ready", CSimSimCard::State::Ready},
                                                                             {"pin", CSimSimCard::State::PinRequired},
                                                                             {"puk", CSimSimCard::State::PukRequired},
                                                                             {"locked", CSimSimCard::State::Locked},
                                                                             {"absent", CSimSimCard::State::Absent}};
        for (const auto& [name, state] : kStates) {
            // The two-word check lets the longer forms, such as "pin lock on", through to the
            // branches below.
            if (words.size() == 2 && lower1 == QLatin1String(name)) {
                m_sim.setState(state);
                return QStringLiteral("SIM %1").arg(lower1);
            }
        }
        if (lower1 == QLatin1String("codes") && words.size() == 4) {
            m_sim.setCodes(words[2].toLatin1(), words[3].toLatin1());
            return QStringLiteral("PIN and PUK set");
        }
        if (lower1 == QLatin1String("retries") && words.size() == 4 && integer(words[2], a) && integer(words[3], b)) {
            m_sim.setAttempts(a, b);
            // Read back from the SIM, so the answer shows the counts it now holds rather than the
            // ones typed.
            return QStringLiteral("attempts left: PIN %1, PUK %2").arg(m_sim.pinAttempts()).arg(m_sim.pukAttempts());
        }
        if (lower1 == QLatin1String("lock") && words.size() == 3) {
            // Words other than "on" switch the lock off; the answer shows the state the SIM
            // reports afterwards.
            m_sim.setLockOn(words[2].toLower() == QLatin1String("on"));
            return QStringLiteral("PIN lock %1").arg(m_sim.lockOn() ? QStringLiteral("on") : QStringLiteral("off"));
        }
        return usage;
    }
    if (verb == QLatin1String("cmgl") && (lower1 == QLatin1String("plain") || lower1 == QLatin1String("padded"))) {
        m_sms.setPlainListStatus(lower1 == QLatin1String("plain"));
        return QStringLiteral("+CMGL status %1").arg(lower1);
    }
    if (verb == QLatin1String("fail") && words.size() >= 2) {
        if (lower1 == QLatin1String("clear")) {
            clearFailures();
            return QStringLiteral("no command fails");
        }
        // The index of the command name, moved on by one when a count or "always" stands before
        // it. "fail 2 +CMGS +CMS ERROR: 500" gives times 2, the name at index 2 and the joined
        // rest "+CMS ERROR: 500" as result. Without a result failCommand uses ERROR.
        int at = 1;
        int times = 1;
        if (lower1 == QLatin1String("always")) {
            times = -1;
            ++at;
        } else if (integer(arg1, a) && a > 0) {
            times = a;
            ++at;
        }
        if (at >= words.size())
            return usage;
        const QByteArray result = words.mid(at + 1).join(QLatin1Char(' ')).toLatin1();
        failCommand(words[at].toLatin1(), result, times);
        return QStringLiteral("%1 fails with %2 (%3)")
            .arg(words[at], result.isEmpty() ? QStringLiteral("ERROR") : QString::fromLatin1(result),
                 times < 0 ? QStringLiteral("always") : QStringLiteral("%1 time(s)").arg(times));
    }
    // Also reached by a known verb whose words fit no branch: "modem creg 9" fails the range check
    // above and is answered as unknown.
    return QStringLiteral("unknown modem command: %1 (try modem help)").arg(words.join(QLatin1Char(' ')));
}
