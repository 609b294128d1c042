/*
 * Ties the simulated devices together and runs the operator's console. The modem answers on the CM
 * channel and the interface board on the IB channel, while the command link and the OIU login
 * listen on ports of their own. start opens the ports, and afterwards control takes each typed
 * line, splits it into words and passes it by its first word to a helper or to the device's own
 * control, returning the text to print. The board's model is the common source for position and
 * voyage signal, which keeps the modem's reports in step with the board's. Traffic from all four
 * goes to one optional log callback.
 */
#include "SatSim.h"

#include "SimBoardRecords.h"
#include "SimTrafficLog.h"

#include <random>

namespace {
const QString kHelp = QStringLiteral(
    "commands:\n"
    "  close cm|ib|all              the terminal hangs up the connection\n"
    "  down cm|ib|all               the terminal is unreachable: hang up, accept nothing\n"
    "  up cm|ib|all                 reachable again, on the same port\n"
    "  reply PREFIX RESULT...       answer commands starting with PREFIX with these lines, the final\n"
    "                               result last, separated by '|': reply AT+CGMI KRO|OK\n"
    "  reply clear                  every command is answered OK again\n"
    "  whole cm|ib                  each reply in one write\n"
    "  split cm|ib MAXCHUNK [SEED]  replies cut into writes of 1..MAXCHUNK bytes\n"
    "  merge cm|ib COUNT            COUNT replies merged into one write\n"
    "  ib result PREFIX RESULT      the tunnel answers matching commands with RESULT (ERROR, +CME ERROR: 3)\n"
    "  ib silent PREFIX             the tunnel leaves matching commands unanswered\n"
    "  ib clear                     every tunnel command is answered OK again\n"
    "  ib report [plain] PARAMS     send \"_IHIBINFO: FFFFFFFF,PARAMS\" to every PC (plain: without quotes)\n"
    "  board status                 the interface board sends MES DATA to every PC now\n"
    "  board tick [SECONDS]         the board's status moves on (default: one interval) and is sent\n"
    "  board interval MS            MES DATA to every PC every MS milliseconds (default 5000, 0 never)\n"
    "  board reboot                 the board sends the reboot event to every PC\n"
    "  board heading DEGREES        the ship steers to 0..359\n"
    "  board txalarm N              the board raises TX alarm N (0 clears it)\n"
    "  board selftest ade|handset ok|fail  the self test finds that link working or failed\n"
    "  board scenario FILE          load a scenario (JSON) over the board's model\n"
    "  board refuse N [RESULT [EXTRA]] | board silent N | board accept N|all | board echo silent [COUNT] |\n"
    "  board echo answer\n"
    "  board sets                   the set commands the board applied so far\n"
    "  board reboot during TYPE N [rest]  the reboot event cuts the next answer to \"1,TYPE\" after N records\n"
    "  zing version TEXT            the command link reports this version text (V2.10.4 2024/05/17)\n"
    "  zing bootrom on|off          the terminal reports a BOOTROM version text (its boot loader runs)\n"
    "  zing silent | zing resume    commands on the command link are taken and not answered / answered\n"
    "  zing split BYTES | zing rest replies stop after BYTES bytes / the held rest goes out\n"
    "  zing whole                   replies go out whole again\n"
    "  zing close                   the terminal closes the command link's connections now\n"
    "  zing refuse | zing listen    the command link refuses connections / listens again, same port\n"
    "  oiu status                   the OIU's remote login: port, clients, restarts, failed logins\n"
    "  oiu silent | oiu resume      the OIU accepts connections and never sends anything / talks again\n"
    "  oiu refuse | oiu listen      the OIU refuses connections / listens again, same port\n"
    "  oiu account USER PASSWORD    the OIU's administrator account (mera mera)\n"
    "  status | help | quit\n"
    "faults:\n"
    "  hangup cm|ib at COMMAND [NTH]          hang up when the NTH (1) COMMAND arrives, unanswered; COMMAND is\n"
    "                                         a prefix on cm (AT+CMGS), a tunnel command on ib (1,9), * any line\n"
    "  hangup cm|ib after COMMAND BYTES [NTH] answer it with at most BYTES bytes, then hang up\n"
    "  hangup cm final COMMAND [NTH]          answer it up to its first final result (OK, ERROR, ...), then hang\n"
    "                                         up: it is done, nothing after its result goes out\n"
    "  stall cm|ib | resume cm|ib             stop answering (and sending anything) / answer again\n"
    "  inject cm|ib TEXT                      raw bytes, with \\r \\n \\t \\0 \\\\ \\xHH escapes\n"
    "  noise cm|ib COUNT [SEED]               COUNT random bytes\n"
    "  flood cm|ib COUNT                      COUNT unasked reports at once\n"
    "  flood cm RATE SECONDS                  RATE unasked reports a second for SECONDS, evenly spread\n"
    "  flood status                           how many reports the steady flood issued and sent");
}

// The board connects to its channel inside its own constructor, so m_ib has to exist before
// m_board. C++ builds members in the order the class declares them, whatever the order of this
// list.
CSatSim::CSatSim(QObject* parent)
    : QObject(parent), m_cm(QStringLiteral("CM"), this), m_ib(QStringLiteral("IB"), this), m_modem(m_cm, this),
      m_board(m_ib, this), m_zing(this), m_oiu(this)
{
    attachLog(m_cm);
    attachLog(m_ib);
    const auto log = [this](const QString& line) {
        // The callback is tested at each line and not once at connection time, so it may be set
        // after construction.
        if (m_log)
            m_log(line);
    };
    connect(&m_zing, &CSimZingLink::traffic, this, log);
    connect(&m_oiu, &CSimOiuTelnet::traffic, this, log);
    // The modem's GPS reports and the board's status record give one position.
    m_modem.module().attachPosition(
        [this] {
            // Read at each call, so the modem gets the board's present position and needs no copy
            // that could go stale.
            const CSimBoardModel::Status& s = m_board.model().status;
            // The board keeps coordinates in 3600ths of a degree and the modem works in degrees;
            // 174600 becomes 48.5. The floating-point divisor keeps the fraction.
            return CSimCommModule::Position{s.positionFix, s.latitude / 3600.0, s.longitude / 3600.0};
        },
        [this](const CSimCommModule::Position& p) {
            CSimBoardModel::Status& s = m_board.model().status;
            s.positionFix = p.fix;
            // The reverse conversion rounds to the nearest unit, since plain truncation could lose
            // one unit on each round trip.
            s.latitude = qRound(p.latitude * 3600);
            s.longitude = qRound(p.longitude * 3600);
        });
    // Follows each step of the board's status, whether the timer or the console caused it.
    connect(&m_board, &CSimInterfaceBoard::statusMoved, this, &CSatSim::followVoyage);
}

void CSatSim::followVoyage()
{
    const std::optional<int> level = m_board.model().voyageSignalLevel();
    // No level means the voyage does not dictate a signal, and the modem's current one is left
    // alone.
    if (!level)
        return;
    CSimCommModule& module = commModule();
    // setSignal takes level and satellite type together, so the present type is passed back in to
    // keep it unchanged.
    module.setSignal(*level, module.satelliteType());
    module.sendReports(CSimCommModule::SignalReport);
}

void CSatSim::attachLog(CSimChannelServer& channel)
{
    // The name is copied into each handler, which therefore needs no reference to the channel.
    const QString name = channel.name();
    connect(&channel, &CSimChannelServer::clientConnected, this, [this, name] {
        if (m_log)
            m_log(name + QStringLiteral(" connected"));
    });
    connect(&channel, &CSimChannelServer::clientDisconnected, this, [this, name] {
        if (m_log)
            m_log(name + QStringLiteral(" disconnected"));
    });
    // The board connected to this signal in its constructor, before this handler was attached, and
    // Qt calls slots in order of connection; an IB line is thus logged after the board has dealt
    // with it.
    connect(&channel, &CSimChannelServer::lineReceived, this, [this, name](QTcpSocket*, const QByteArray& line) {
        // Secrets are masked before the text reaches the callback, so a new log line for received
        // data must go through the same call. Latin-1 maps every byte to one character, which lets
        // binary input be shown without decoding errors.
        if (m_log)
            m_log(name + QStringLiteral(" < ") + QString::fromLatin1(SimTrafficLog::withSecretsMasked(line)));
    });
    connect(&channel, &CSimChannelServer::lineIgnored, this, [this, name](const QByteArray& line) {
        if (m_log)
            m_log(name + QStringLiteral(" < ") + QString::fromLatin1(SimTrafficLog::withSecretsMasked(line)) +
                  QStringLiteral(" (not answered)"));
    });
    connect(&channel, &CSimChannelServer::hungUp, this, [this, name] {
        if (m_log)
            m_log(name + QStringLiteral(" hangs up"));
    });
}

void CSatSim::flood(CSimChannelServer& channel, int count)
{
    // The channels are told apart by address, as they are of the same class.
    if (&channel == &m_cm) {
        static constexpr int kKinds[] = {CSimCommModule::SignalReport, CSimCommModule::BeamReport,
                                         CSimCommModule::GpsReport};
        for (int i = 0; i < count; ++i)
            commModule().sendReports(kKinds[i % 3]);
        return;
    }
    // Built once, so all reports of the burst repeat the same snapshot of the model.
    const QList<QByteArray> parts = SimBoardRecords::mesData(m_board.model());
    // The test for an empty list sits in the loop condition because the modulo below would
    // otherwise divide by zero.
    for (int i = 0; i < count && !parts.isEmpty(); ++i)
        m_board.broadcastReport(parts[i % parts.size()]);
}

namespace {
constexpr int kFloodTickMs = 5;
constexpr int kFloodKinds[] = {CSimCommModule::SignalReport, CSimCommModule::BeamReport, CSimCommModule::GpsReport};
} // namespace

void CSatSim::floodSteadily(int perSecond, int seconds)
{
    m_floodRate = perSecond;
    // Widened before multiplying: the largest flood the console accepts, 1000000 a second for 3600
    // s, is 3600000000 reports and does not fit a 32-bit int.
    m_floodTotal = qint64(perSecond) * seconds;
    // A flood started while another runs replaces it: counters and clock begin again, and what was
    // left of the first is dropped.
    m_floodIssued = 0;
    m_floodLines = 0;
    m_floodClock.start();
    // Precise ticks keep the reports evenly spread; late ones would still reach the right total,
    // but in larger bursts.
    m_floodTimer.setTimerType(Qt::PreciseTimer);
    m_floodTimer.setInterval(kFloodTickMs);
    // Unique because this runs for every flood; a repeated plain connection would call floodTick
    // several times per timeout.
    m_floodTimer.callOnTimeout(this, &CSatSim::floodTick, Qt::UniqueConnection);
    m_floodTimer.start();
}

// Each tick catches up with the reports due by now, so a late tick does not
// lower the rate.
void CSatSim::floodTick()
{
    // Works out the total due since the start and not a share per tick, so the rounding loss does
    // not add up. At 300 a second, 12 ms give 3600 / 1000 = 3 reports, and the dropped 0.6 counts
    // again in the next tick. The minimum stops the last tick from overshooting.
    const qint64 due = qMin(m_floodTotal, m_floodClock.elapsed() * m_floodRate / 1000);
    // Reports and lines are counted apart, since the number of lines comes from what sendReports
    // returns for each report.
    for (; m_floodIssued < due; ++m_floodIssued)
        m_floodLines += commModule().sendReports(kFloodKinds[m_floodIssued % 3]);
    // Equality is enough here, because due never exceeds the total and the loop ends exactly at
    // due.
    if (m_floodIssued == m_floodTotal)
        m_floodTimer.stop();
}

QString CSatSim::floodStatus() const
{
    return QStringLiteral("flood: %1 of %2 report(s) issued, %3 line(s) sent, %4")
        .arg(m_floodIssued)
        .arg(m_floodTotal)
        .arg(m_floodLines)
        .arg(m_floodTimer.isActive() ? QStringLiteral("running") : QStringLiteral("done"));
}

QByteArray CSatSim::RandomBytes(int count, quint32 seed)
{
    // The generator starts from the given seed at every call, so the same seed and count repeat
    // the same noise and a failure can be reproduced.
    std::mt19937 random(seed);
    // The standard does not allow char as the type of this distribution, so ints are drawn and
    // cast.
    std::uniform_int_distribution<int> byte(0, 255);
    // A negative count gives an empty array.
    QByteArray bytes(qMax(0, count), '\0');
    for (char& b : bytes)
        b = static_cast<char>(byte(random));
    return bytes;
}

QByteArray CSatSim::Unescape(const QString& text)
{
    const QByteArray in = text.toLatin1();
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (in[i] != '\\' || i + 1 == in.size()) {
            out += in[i];
            continue;
        }
        // Steps onto the character after the backslash, so the loop's own increment then moves
        // past the whole escape.
        const char c = in[++i];
        switch (c) {
        case 'r':
            out += '\r';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case '0':
            out += '\0';
            break;
        case 'x': {
            bool ok = false;
            const int value = in.mid(i + 1, 2).toInt(&ok, 16);
            // Two digits are required. \x41 gives the byte 0x41; in a text ending in \x4 the size
            // test fails although 4 converts, so "\x" is put out literally and the 4 follows as an
            // ordinary character.
            if (ok && i + 2 < in.size()) {
                out += static_cast<char>(value);
                i += 2;
            } else {
                out += "\\x";
            }
            break;
        }
        default:
            // Any other escaped character stands for itself, which is how a double backslash
            // becomes a single one.
            out += c;
            break;
        }
    }
    return out;
}

bool CSatSim::start(const Options& options, QString* error)
{
    // Remembered for "up" and the "listen" commands, which reopen ports long after the options are
    // gone.
    m_address = options.address;
    // CM and IB are required, and the first port that fails ends the start with its own message.
    // Nothing here closes a port opened before the failure.
    for (auto [channel, port] : {std::pair{&m_cm, options.cmPort}, std::pair{&m_ib, options.ibPort}}) {
        if (!channel->listen(options.address, port)) {
            if (error)
                *error = QStringLiteral("%1 port %2: %3").arg(channel->name()).arg(port).arg(channel->errorString());
            return false;
        }
    }
    // An unset port leaves the command link closed and is not an error; the OIU below is handled
    // alike.
    if (options.zingPort && !m_zing.listen(options.address, *options.zingPort)) {
        if (error)
            *error = QStringLiteral("ZING port %1: %2").arg(*options.zingPort).arg(m_zing.errorString());
        return false;
    }
    if (options.oiuPort && !m_oiu.listen(options.address, *options.oiuPort)) {
        if (error)
            *error = QStringLiteral("OIU port %1: %2").arg(*options.oiuPort).arg(m_oiu.errorString());
        return false;
    }
    m_zing.setFlashDir(options.flashDir);
    return true;
}

// Expects a name already in lower case. "all" is not a channel and gives null, so callers that
// accept it test for it themselves.
CSimChannelServer* CSatSim::channelNamed(const QString& name)
{
    if (name == QLatin1String("cm"))
        return &m_cm;
    if (name == QLatin1String("ib"))
        return &m_ib;
    return nullptr;
}

QString CSatSim::control(const QString& command)
{
    // Simplifying folds runs of spaces, which suits the parsing of words but would damage free
    // text. Helpers that take such text therefore also get the original command.
    const QStringList words = command.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    const QString verb = words[0].toLower();
    const QString target = words.value(1).toLower();
    if (verb == QLatin1String("close") && words.size() == 2) {
        if (target == QLatin1String("all")) {
            m_cm.closeClients();
            m_ib.closeClients();
            return QStringLiteral("closed all");
        }
        // An unknown target falls through all the tests below and ends as an unknown command.
        if (CSimChannelServer* channel = channelNamed(target)) {
            channel->closeClients();
            return QStringLiteral("closed %1").arg(target);
        }
    }
    if ((verb == QLatin1String("down") || verb == QLatin1String("up")) && words.size() == 2)
        return controlReachable(verb == QLatin1String("up"), target);
    if (verb == QLatin1String("reply"))
        return controlReply(words, command);
    if (verb == QLatin1String("whole") || verb == QLatin1String("split") || verb == QLatin1String("merge"))
        return controlShaping(words);
    if (verb == QLatin1String("board"))
        return m_board.control(words);
    if (verb == QLatin1String("ib"))
        return controlBoard(words, command);
    // The modem's control gets the words after "modem", whereas the board's above expects its own
    // name at index 0.
    if (verb == QLatin1String("modem"))
        return m_modem.module().control(words.mid(1));
    // Must come before the general flood case, where "status" would be taken for a channel name
    // and rejected.
    if (verb == QLatin1String("flood") && target == QLatin1String("status") && words.size() == 2)
        return floodStatus();
    if (verb == QLatin1String("hangup") || verb == QLatin1String("stall") || verb == QLatin1String("resume") ||
        verb == QLatin1String("inject") || verb == QLatin1String("noise") || verb == QLatin1String("flood"))
        return controlFault(words, command);
    if (verb == QLatin1String("zing"))
        return controlZing(words, command);
    if (verb == QLatin1String("oiu"))
        return controlOiu(words);
    if (verb == QLatin1String("status")) {
        QString status = QStringLiteral("CM port %1, %2 client(s); IB port %3, %4 client(s)")
                             .arg(m_cm.port())
                             .arg(m_cm.clientCount())
                             .arg(m_ib.port())
                             .arg(m_ib.clientCount());
        // The command link is listed only while it listens, the OIU as long as it has a port
        // number.
        if (m_zing.isListening())
            status += QStringLiteral("; ZING port %1, %2 client(s)").arg(m_zing.port()).arg(m_zing.clientCount());
        if (m_oiu.port() != 0)
            status += QStringLiteral("; ") + m_oiu.statusText();
        return status;
    }
    if (verb == QLatin1String("help"))
        return kHelp;
    return QStringLiteral("unknown command: %1 (try help)").arg(command.trimmed());
}

QString CSatSim::controlReachable(bool up, const QString& target)
{
    QList<CSimChannelServer*> channels;
    if (target == QLatin1String("all"))
        channels = {&m_cm, &m_ib};
    else if (CSimChannelServer* channel = channelNamed(target))
        channels = {channel};
    else
        return QStringLiteral("usage: down|up cm|ib|all");
    QStringList done;
    for (CSimChannelServer* channel : channels) {
        // Reopening depends on port() still giving the old number after stopListening(), so that
        // clients find the terminal where it was.
        const quint16 port = channel->port();
        if (up) {
            // A channel that is already listening is skipped and reported as up. With "all", a
            // failure on CM returns before IB is tried.
            if (!channel->isListening() && !channel->listen(m_address, port))
                return QStringLiteral("%1 port %2: %3").arg(channel->name()).arg(port).arg(channel->errorString());
        } else {
            // Listening stops first; otherwise a client that reconnects as soon as it is hung up
            // could get in again.
            channel->stopListening();
            channel->closeClients();
        }
        done << channel->name();
    }
    return QStringLiteral("%1 %2").arg(done.join(QLatin1Char(' ')), up ? QStringLiteral("up") : QStringLiteral("down"));
}

QString CSatSim::controlFault(const QStringList& words, const QString& command)
{
    const QString verb = words[0].toLower();
    const QString target = words.value(1).toLower();
    CSimChannelServer* channel = channelNamed(target);
    if (!channel)
        return QStringLiteral("usage: %1 cm|ib ... (try help)").arg(verb);
    bool ok = true;
    if (verb == QLatin1String("stall") || verb == QLatin1String("resume")) {
        channel->setStalled(verb == QLatin1String("stall"));
        return QStringLiteral("%1 %2").arg(target, channel->isStalled() ? QStringLiteral("stalled")
                                                                        : QStringLiteral("answers again"));
    }
    if (verb == QLatin1String("inject") && words.size() >= 3) {
        // The text keeps its own spacing: everything after the channel name.
        const QString trimmed = command.trimmed();
        // The search begins behind the verb, and the extra 1 skips a single separator, so further
        // spaces belong to the text. In "inject cm AT" the name is found at 7 and the text starts
        // at 7 + 2 + 1 = 10. Spaces at the end are trimmed away and have to be written as \x20.
        const qsizetype start = trimmed.indexOf(words[1], words[0].size()) + words[1].size() + 1;
        const QByteArray bytes = Unescape(trimmed.mid(start));
        channel->inject(bytes);
        return QStringLiteral("%1 byte(s) to %2").arg(bytes.size()).arg(target);
    }
    if (verb == QLatin1String("noise") && (words.size() == 3 || words.size() == 4)) {
        const int count = words[2].toInt(&ok);
        // The seed is converted only after a valid count, because a good seed would set ok back to
        // true and hide the bad count. Without a seed the noise is the same each time.
        const quint32 seed = ok && words.size() == 4 ? words[3].toUInt(&ok) : 1;
        if (!ok || count < 0)
            return QStringLiteral("usage: noise cm|ib COUNT [SEED]");
        channel->inject(RandomBytes(count, seed));
        return QStringLiteral("%1 random byte(s) to %2").arg(count).arg(target);
    }
    // The number of words tells the two floods apart: three words send a burst at once, four start
    // the steady flood, which only CM supports.
    if (verb == QLatin1String("flood") && words.size() == 3) {
        const int count = words[2].toInt(&ok);
        if (!ok || count < 0)
            return QStringLiteral("usage: flood cm|ib COUNT");
        flood(*channel, count);
        return QStringLiteral("%1 report(s) to %2").arg(count).arg(target);
    }
    if (verb == QLatin1String("flood") && words.size() == 4) {
        const int rate = words[2].toInt(&ok);
        // Converted only if the rate was valid, so that ok still reports the first failure.
        const int seconds = ok ? words[3].toInt(&ok) : 0;
        if (channel != &m_cm || !ok || rate < 1 || rate > 1000000 || seconds < 1 || seconds > 3600)
            return QStringLiteral("usage: flood cm RATE SECONDS (1..1000000 a second, 1..3600 s)");
        floodSteadily(rate, seconds);
        return QStringLiteral("cm flooded with %1 report(s) a second for %2 s").arg(rate).arg(seconds);
    }
    const QString how = words.value(2).toLower();
    if (verb == QLatin1String("hangup") && how == QLatin1String("final")) {
        const int nth = words.size() > 4 ? words[4].toInt(&ok) : 1;
        if (channel != &m_cm || words.size() < 4 || words.size() > 5 || !ok || nth < 1)
            return QStringLiteral("usage: hangup cm final COMMAND [NTH]");
        m_modem.hangUpAfterFinalResult(words[3].toLatin1(), nth);
        return QStringLiteral("cm hangs up after the final result to %1 #%2").arg(words[3]).arg(nth);
    }
    if (verb == QLatin1String("hangup") && words.size() >= 4 &&
        (how == QLatin1String("at") || how == QLatin1String("after"))) {
        const bool after = how == QLatin1String("after");
        // -1 asks for the hang-up before any answer. For "after", a missing byte count fails to
        // convert and leads to the usage text.
        const int replyBytes = after ? words.value(4).toInt(&ok) : -1;
        // The byte count shifts NTH by one place: in "hangup cm after AT+CMGS 20 2" the 2 is at
        // index 5, in "hangup cm at AT+CMGS 2" at index 4.
        const int nthAt = after ? 5 : 4;
        const int nth = ok && words.size() > nthAt ? words[nthAt].toInt(&ok) : 1;
        if (!ok || nth < 1 || replyBytes < -1 || words.size() > nthAt + 1 || (after && words.size() < 5))
            return QStringLiteral("usage: hangup cm|ib at COMMAND [NTH] | hangup cm|ib after COMMAND BYTES [NTH]");
        const QByteArray pattern = words[3].toLatin1();
        // "*" goes straight to the channel and counts each line it tests. The board's own matcher
        // would count only lines that parse as tunnel commands.
        if (pattern == "*")
            channel->hangUpAt([](const QByteArray&) { return true; }, nth, replyBytes);
        else if (channel == &m_cm)
            m_modem.hangUpAt(pattern, nth, replyBytes);
        else
            m_board.hangUpAt(pattern, nth, replyBytes);
        return after ? QStringLiteral("%1 hangs up after %2 byte(s) of the answer to %3 #%4")
                           .arg(target)
                           .arg(replyBytes)
                           .arg(words[3])
                           .arg(nth)
                     : QStringLiteral("%1 hangs up at %2 #%3").arg(target, words[3]).arg(nth);
    }
    return QStringLiteral("usage: %1 cm|ib ... (try help)").arg(verb);
}

QString CSatSim::controlReply(const QStringList& words, const QString& command)
{
    // Only the two-word form clears; with more words "clear" is treated as a prefix like any
    // other.
    if (words.size() == 2 && words[1].toLower() == QLatin1String("clear")) {
        m_modem.clearReplies();
        return QStringLiteral("replies cleared");
    }
    if (words.size() < 3)
        return QStringLiteral("usage: reply PREFIX LINE|LINE|RESULT");
    // Everything after the prefix, spaces included, is the reply.
    const QString simplified = command.simplified();
    const qsizetype start = simplified.indexOf(words[1]) + words[1].size() + 1;
    QList<QByteArray> lines;
    // Trimming allows spaces around the bar, so "KRO | OK" gives the lines KRO and OK. Runs of
    // spaces inside a line have already been folded, unlike with inject, and two bars in a row
    // give an empty line.
    for (const QString& line : simplified.mid(start).split(QLatin1Char('|')))
        lines << line.trimmed().toLatin1();
    m_modem.setReply(words[1].toLatin1(), lines);
    return QStringLiteral("%1 answered with %2 line(s)").arg(words[1]).arg(lines.size());
}

QString CSatSim::controlShaping(const QStringList& words)
{
    CSimChannelServer* channel = channelNamed(words.value(1).toLower());
    if (!channel)
        return QStringLiteral("usage: whole|split|merge cm|ib ...");
    // Starts from defaults each time, so nothing of an earlier split or merge survives. "whole"
    // matches neither branch below and simply applies these defaults.
    CSimChannelServer::Shaping shaping;
    const QString verb = words[0].toLower();
    bool ok = true;
    if (verb == QLatin1String("split")) {
        shaping.mode = CSimWriteShaper::Mode::Split;
        // Without a number, replies are split into single bytes; the merge below defaults to two
        // replies.
        shaping.maxChunk = words.value(2, QStringLiteral("1")).toInt(&ok);
        if (ok && words.size() > 3)
            shaping.seed = words[3].toUInt(&ok);
    } else if (verb == QLatin1String("merge")) {
        shaping.mode = CSimWriteShaper::Mode::Merge;
        shaping.mergeCount = words.value(2, QStringLiteral("2")).toInt(&ok);
    }
    // Checked before the shaping is applied, so a mistyped number leaves the channel's current
    // shaping in force.
    if (!ok)
        return QStringLiteral("numbers expected");
    channel->setShaping(shaping);
    return QStringLiteral("%1 %2").arg(verb, channel->name());
}

QString CSatSim::controlBoard(const QStringList& words, const QString& command)
{
    const QString what = words.value(1).toLower();
    if (what == QLatin1String("clear")) {
        m_board.clearTunnelResults();
        return QStringLiteral("tunnel answers OK");
    }
    if (what == QLatin1String("silent") && words.size() == 3) {
        // The empty result is what makes onLine send nothing at all for these commands.
        m_board.setTunnelResult(words[2].toLatin1(), {});
        return QStringLiteral("tunnel silent for %1").arg(words[2]);
    }
    if (what == QLatin1String("result") && words.size() >= 4) {
        const QString simplified = command.simplified();
        // Takes all that follows the prefix, since a result may contain spaces. In "ib result 1,9
        // +CME ERROR: 3" the prefix is found at 10 and the result starts at 10 + 3 + 1 = 14.
        const QString result =
            simplified.mid(simplified.indexOf(words[2], simplified.indexOf(words[1]) + 1) + words[2].size() + 1);
        m_board.setTunnelResult(words[2].toLatin1(), result.toLatin1());
        return QStringLiteral("tunnel answers %1 with %2").arg(words[2], result);
    }
    if (what == QLatin1String("report") && words.size() >= 3) {
        const bool plain = words[2].toLower() == QLatin1String("plain");
        const QString params = words.mid(plain ? 3 : 2).join(QLatin1Char(' '));
        // Reached by "ib report plain" with nothing after it, where the flag has used up the only
        // word.
        if (params.isEmpty())
            return QStringLiteral("usage: ib report [plain] PARAMS");
        m_board.broadcastReport(params.toLatin1(), !plain);
        return QStringLiteral("report sent");
    }
    return QStringLiteral("usage: ib result PREFIX RESULT | ib silent PREFIX | ib clear | ib report [plain] PARAMS");
}

QString CSatSim::controlZing(const QStringList& words, const QString& command)
{
    const QString what = words.value(1).toLower();
    if (what == QLatin1String("version") && words.size() >= 3) {
        // The text keeps its own spacing: everything after "version".
        const QString trimmed = command.trimmed();
        // Found in the same way as the text of inject, so double spaces inside the version are
        // kept.
        const QString text = trimmed.mid(trimmed.indexOf(words[1], words[0].size()) + words[1].size() + 1);
        m_zing.setVersionText(text.toLatin1());
        return QStringLiteral("zing version text: ") + text;
    }
    if (what == QLatin1String("bootrom") && words.size() == 3 &&
        (words[2] == QLatin1String("on") || words[2] == QLatin1String("off"))) {
        m_zing.setBootrom(words[2] == QLatin1String("on"));
        // Read back from the link after the change, so the console shows the text it will really
        // report.
        return QStringLiteral("zing reports ") + QString::fromLatin1(m_zing.versionText());
    }
    if ((what == QLatin1String("silent") || what == QLatin1String("resume")) && words.size() == 2) {
        m_zing.setSilent(what == QLatin1String("silent"));
        return what == QLatin1String("silent") ? QStringLiteral("zing silent") : QStringLiteral("zing answers again");
    }
    if (what == QLatin1String("split") && words.size() == 3) {
        bool ok = false;
        const int bytes = words[2].toInt(&ok);
        // Negative counts are refused because -1 is the value "zing whole" uses to switch
        // splitting off.
        if (!ok || bytes < 0)
            return QStringLiteral("usage: zing split BYTES");
        m_zing.setSplit(bytes);
        return QStringLiteral("zing replies stop after %1 byte(s) until zing rest").arg(bytes);
    }
    if (what == QLatin1String("whole") && words.size() == 2) {
        m_zing.setSplit(-1);
        return QStringLiteral("zing replies whole");
    }
    if (what == QLatin1String("rest") && words.size() == 2) {
        m_zing.sendRest();
        return QStringLiteral("zing rest sent");
    }
    if (what == QLatin1String("close") && words.size() == 2) {
        m_zing.closeClients();
        return QStringLiteral("zing closed");
    }
    if (what == QLatin1String("refuse") && words.size() == 2) {
        // Only new connections are turned away by this command; unlike "down", it does not also
        // call closeClients().
        m_zing.stopListening();
        return QStringLiteral("zing refuses connections");
    }
    if (what == QLatin1String("listen") && words.size() == 2) {
        // A link that already listens is left alone. Otherwise the port number it still holds is
        // opened again on the address given to start.
        if (!m_zing.isListening() && !m_zing.listen(m_address, m_zing.port()))
            return QStringLiteral("ZING port %1: %2").arg(m_zing.port()).arg(m_zing.errorString());
        return QStringLiteral("zing listening on port %1").arg(m_zing.port());
    }
    return QStringLiteral("usage: zing version TEXT | zing bootrom on|off | zing silent | zing resume | "
                          "zing split BYTES | zing rest | zing whole | zing close | zing refuse | zing listen");
}

QString CSatSim::controlOiu(const QStringList& words)
{
    const QString what = words.value(1).toLower();
    // Port 0 means the OIU was never opened. After "oiu refuse" the port number is still needed by
    // "oiu listen", so it is tested here and not isListening().
    if (what == QLatin1String("status") && words.size() == 2)
        return m_oiu.port() != 0 ? m_oiu.statusText() : QStringLiteral("OIU not listening");
    if ((what == QLatin1String("silent") || what == QLatin1String("resume")) && words.size() == 2) {
        m_oiu.setSilent(what == QLatin1String("silent"));
        return what == QLatin1String("silent") ? QStringLiteral("oiu silent") : QStringLiteral("oiu talks again");
    }
    if (what == QLatin1String("refuse") && words.size() == 2) {
        m_oiu.stopListening();
        return QStringLiteral("oiu refuses connections");
    }
    if (what == QLatin1String("listen") && words.size() == 2) {
        if (!m_oiu.isListening() && !m_oiu.listen(m_address, m_oiu.port()))
            return QStringLiteral("OIU port %1: %2").arg(m_oiu.port()).arg(m_oiu.errorString());
        return QStringLiteral("oiu listening on port %1").arg(m_oiu.port());
    }
    // Exactly four words are required, so neither the user name nor the password can contain a
    // space.
    if (what == QLatin1String("account") && words.size() == 4) {
        m_oiu.setAccount(words[2].toLatin1(), words[3].toLatin1());
        // The answer names the user but leaves out the password, so it is not repeated on the
        // console.
        return QStringLiteral("oiu account set for user ") + words[2];
    }
    return QStringLiteral("usage: oiu status | oiu silent | oiu resume | oiu refuse | oiu listen | "
                          "oiu account USER PASSWORD");
}
