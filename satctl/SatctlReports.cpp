/*
 * Builds JSON reports from the in-memory stores and signal samples, and renders such objects as
 * indented text or as tab-separated fields for scripts. The builders turn out-of-range markers
 * into null and codes into words, so the renderers need to know nothing about the terminal.
 * Indented text recurses through AppendObject and AppendText, script output through AppendFields.
 * History also has a text form of its own, written straight from the samples. QJsonObject keeps
 * its keys sorted, so rendered fields come out in key order, not in the order they are written
 * here.
 */
#include "SatctlReports.h"

#include "SatctlCommandLine.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "ibproto/SatelliteName.h"
#include "sms/SmsCodec.h"
#include "texts/AlarmPackTexts.h"
#include "texts/CallLogTexts.h"
#include "texts/MesContTexts.h"

#include <QDateTime>
#include <QJsonArray>

namespace SatctlReports {
namespace {

// Null stands for "not known" and stays distinct from a real 0 in JSON. The text form shows it as
// "-", the terse form as nothing after the equals sign.
QJsonValue OrNull(bool known, const QJsonValue& value)
{
    return known ? value : QJsonValue(QJsonValue::Null);
}

// The terminal keeps its clock in UTC (its SETUP page adds the local
// offset for display): its times carry the zone.
QDateTime TerminalTime(int year, int month, int day, int hour, int minute, int second)
{
    // Numbers that make no real date or time, such as month 0, give an invalid QDateTime, whose
    // toString() is empty. CallLog tests for that and writes null; Status passes the empty string
    // on.
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

// The store keeps a message's time in UTC.
QDateTime Utc(QDateTime time)
{
    // This relabels the clock reading without converting it: 12:00 stays 12:00 and gains the UTC
    // mark, where toUTC() would shift a local time by its offset.
    time.setTimeSpec(Qt::UTC);
    return time;
}

QString ModelName(int model)
{
    switch (model) {
    case ModelMeraL1:
        return QStringLiteral("MERA-L1");
    case ModelMeraS1:
        return QStringLiteral("MERA-S1");
    case ModelOther:
        return QStringLiteral("other");
    default:
        return QStringLiteral("unknown");
    }
}

// Each row becomes an object with exactly the members label and value. AppendText recognises that
// shape and prints it on one line, so adding a third member here would change the text output.
QJsonArray Rows(const QList<AlarmPackTexts::Row>& rows)
{
    QJsonArray array;
    for (const AlarmPackTexts::Row& row : rows)
        array.append(QJsonObject{{QStringLiteral("label"), row.label.trimmed()}, {QStringLiteral("value"), row.value}});
    return array;
}

// A status outside the three listed ones is reported as "sent".
QString SmsStatusName(int status)
{
    switch (status) {
    case SmsMessage::ReceivedUnread:
        return QStringLiteral("unread");
    case SmsMessage::ReceivedRead:
        return QStringLiteral("read");
    case SmsMessage::StoredUnsent:
        return QStringLiteral("unsent");
    default:
        return QStringLiteral("sent");
    }
}

// Declared ahead because AppendObject and AppendText call each other.
void AppendText(QString& out, const QString& indent, const QString& key, const QJsonValue& value);

QString ScalarText(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return QStringLiteral("-");
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("yes") : QStringLiteral("no");
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // JSON numbers are doubles, so whole ones are printed through an integer to avoid a
        // fraction: 42 gives "42", while 3.14159 gives "3.14".
        return number == static_cast<qint64>(number) ? QString::number(static_cast<qint64>(number))
                                                     : QString::number(number, 'f', 2);
    }
    default:
        return value.toString();
    }
}

void AppendObject(QString& out, const QString& indent, const QJsonObject& object)
{
    for (auto it = object.begin(); it != object.end(); ++it)
        AppendText(out, indent, it.key(), it.value());
}

// Writes one member and whatever is nested in it, two more spaces of indent for each level. Each
// branch ends its output with a newline, which callers rely on when they append the next member.
void AppendText(QString& out, const QString& indent, const QString& key, const QJsonValue& value)
{
    if (value.isObject()) {
        out += indent + key + QStringLiteral(":\n");
        AppendObject(out, indent + QStringLiteral("  "), value.toObject());
        return;
    }
    if (!value.isArray()) {
        out += indent + key + QStringLiteral(": ") + ScalarText(value) + QLatin1Char('\n');
        return;
    }
    const QJsonArray array = value.toArray();
    if (array.isEmpty()) {
        // An empty list is spelled out as "none", so a reader can tell it from a heading whose
        // lines follow.
        out += indent + key + QStringLiteral(": none\n");
        return;
    }
    out += indent + key + QStringLiteral(":\n");
    for (const QJsonValue& element : array) {
        if (!element.isObject()) {
            out += indent + QStringLiteral("  - ") + ScalarText(element) + QLatin1Char('\n');
            continue;
        }
        const QJsonObject object = element.toObject();
        // A label/value pair prints as "label: value", using the label itself as the key. The size
        // test keeps larger objects that happen to have both members in the general form below.
        if (object.size() == 2 && object.contains(QStringLiteral("label")) &&
            object.contains(QStringLiteral("value"))) {
            out += indent + QStringLiteral("  ") + object.value(QStringLiteral("label")).toString() +
                   QStringLiteral(": ") + ScalarText(object.value(QStringLiteral("value"))) + QLatin1Char('\n');
            continue;
        }
        // The first member on the dash line, the others under it.
        QString block;
        AppendObject(block, indent + QStringLiteral("    "), element.toObject());
        // The block was written four spaces deeper than indent, so exactly that many characters
        // are swapped for a dash prefix of the same width. With an empty indent, "    apn: x"
        // becomes "  - apn: x" and the members below stay aligned with it.
        block.replace(0, indent.size() + 4, indent + QStringLiteral("  - "));
        out += block;
    }
}
} // namespace

QJsonObject Status(const CCmStore& cmStore, const CIbStore& ibStore, const StatusExtras& extras)
{
    const MesStatus& s = ibStore.status;
    const QString satellite = SatelliteName(s.satelliteLongitude);
    QJsonArray satellites;
    // At most eight entries are read, whatever the count says. The first longitude without a
    // satellite name ends the list, so later ones are not shown even if they have a name.
    for (int i = 0; i < s.satelliteCount && i < 8; ++i) {
        const QString name = SatelliteName(s.satellites[i]);
        if (name.isEmpty())
            break;
        satellites.append(name);
    }
    const bool positionKnown = s.latitude >= -180 && s.latitude <= 180;
    QJsonObject position{{QStringLiteral("fix"), s.positionFix}};
    // Without a fix the coordinates are left out of the object altogether, so readers must check
    // fix, or that the keys exist, before using them.
    if (s.positionFix) {
        position.insert(QStringLiteral("latitude"), s.latitude);
        position.insert(QStringLiteral("longitude"), s.longitude);
    }

    QJsonArray calls;
    // The list holds one call or none. Its duration is folded into seconds, so 2 minutes 5 seconds
    // gives 125. The cause is printed as four hexadecimal digits, 16 becoming "0010", and a cause
    // of 0 becomes null.
    if (s.csCall.present) {
        const CsCall& c = s.csCall;
        calls.append(QJsonObject{
            {QStringLiteral("service"), MesContTexts::CsServiceText(c.service)},
            {QStringLiteral("port"), MesContTexts::CsPortText(c.port)},
            {QStringLiteral("seconds"), c.minutes * 60 + c.seconds},
            {QStringLiteral("cause"), OrNull(c.cause != 0, QString::asprintf("%04X", c.cause))},
        });
    }
    QJsonArray contexts;
    // One number serves as the slot, the reported cid and the index into the saturation flags.
    // Counting starts at 1, so index 0 is skipped in all three.
    for (int cid = 1; cid <= CCmStore::kContextSlots; ++cid) {
        const ContextEntry& c = cmStore.contexts[cid];
        if (!c.active)
            continue;
        const bool standard = c.trafficClass == 3;
        // Only a standard context counts its bytes; a saturated count is unknown.
        contexts.append(QJsonObject{
            {QStringLiteral("cid"), cid},
            {QStringLiteral("service"), standard ? QStringLiteral("standard") : QStringLiteral("streaming")},
            {QStringLiteral("apn"), c.apn},
            {QStringLiteral("lanAddress"), c.lanAddress},
            {QStringLiteral("globalAddress"), c.globalAddress},
            {QStringLiteral("uplinkBytes"),
             OrNull(standard && !s.uplinkSaturated[cid], static_cast<qint64>(c.uplinkBytes))},
            {QStringLiteral("downlinkBytes"),
             OrNull(standard && !s.downlinkSaturated[cid], static_cast<qint64>(c.downlinkBytes))},
        });
    }
    // Keys are matched to the version texts by position, so their order must follow that of texts.
    // If Count grew without a new key here, the added entries would be null pointers and their
    // texts would land under an empty key.
    static const char* const kVersionKeys[Versions::Count] = {"imei",    "serial",    "adeBoot", "adeMain",
                                                              "ibBoot",  "ibMain",    "cm",      "hs",
                                                              "oiuBoot", "oiuKernel", "oiuRfs",  "oiuMain"};
    QJsonObject versions{{QStringLiteral("system"), extras.systemVersion}};
    for (int i = 0; i < Versions::Count; ++i)
        versions.insert(QString::fromLatin1(kVersionKeys[i]), ibStore.versions.texts[static_cast<size_t>(i)]);

    // These keys appear unchanged in the JSON, terse and text output, so renaming one changes what
    // scripts have to look for.
    return QJsonObject{
        {QStringLiteral("address"), extras.address},
        {QStringLiteral("model"), ModelName(cmStore.model)},
        {QStringLiteral("status"), s.text.trimmed()},
        {QStringLiteral("ready"), s.ready},
        {QStringLiteral("time"),
         TerminalTime(s.year, s.month, s.day, s.hour, s.minute, s.second).toString(Qt::ISODate)},
        {QStringLiteral("registration"),
         QJsonObject{{QStringLiteral("cs"), cmStore.csRegistered}, {QStringLiteral("ps"), cmStore.psRegistered}}},
        {QStringLiteral("signal"),
         QJsonObject{
             {QStringLiteral("reported"), extras.signalPercent.has_value()},
             {QStringLiteral("rec"), OrNull(extras.signalPercent && cmStore.signalLevel >= 0, cmStore.signalLevel)},
             {QStringLiteral("percent"), OrNull(extras.signalPercent.has_value(), extras.signalPercent.value_or(0))}}},
        {QStringLiteral("spotBeam"), OrNull(cmStore.spotBeam >= 0, cmStore.spotBeam)},
        {QStringLiteral("satellite"),
         OrNull(!satellite.isEmpty(),
                QJsonObject{{QStringLiteral("name"), satellite}, {QStringLiteral("longitude"), s.satelliteLongitude}})},
        {QStringLiteral("satellites"), satellites},
        {QStringLiteral("position"), OrNull(positionKnown, position)},
        {QStringLiteral("heading"), OrNull(s.heading >= 0, s.heading)},
        {QStringLiteral("bearing"), OrNull(s.bearing >= 0, s.bearing)},
        {QStringLiteral("eirp"), OrNull(s.eirp >= 0, s.eirp)},
        {QStringLiteral("txAlarm"), s.txAlarm != 0},
        {QStringLiteral("calls"), calls},
        {QStringLiteral("contexts"), contexts},
        {QStringLiteral("versions"), versions},
    };
}

// Lists the occupied slots in slot order. The index is the slot number, not a running count: with
// slots 2 and 5 filled, the messages carry 2 and 5.
QJsonObject SmsList(const CCmStore& cmStore)
{
    QJsonArray messages;
    for (int index = 1; index <= CCmStore::kSmsSlots; ++index) {
        const SmsMessage& m = cmStore.sms[index];
        if (!m.present)
            continue;
        // Only a received message is given a time. Unsent and sent ones get null, even if the
        // store holds a valid time for them.
        const bool received = m.status == SmsMessage::ReceivedUnread || m.status == SmsMessage::ReceivedRead;
        messages.append(QJsonObject{
            {QStringLiteral("index"), index},
            {QStringLiteral("status"), SmsStatusName(m.status)},
            {QStringLiteral("number"), m.address},
            {QStringLiteral("time"), OrNull(received && m.time.isValid(), Utc(m.time).toString(Qt::ISODate))},
            {QStringLiteral("text"), SmsCodec::SmsToDisplayText(m.ucs2, m.ucs2Text, m.codes)},
        });
    }
    // The counts are asked of the store, not taken from the loop, so they need not equal the
    // length of the messages list.
    return QJsonObject{{QStringLiteral("used"), cmStore.SmsUsedForReaders()},
                       {QStringLiteral("total"), cmStore.SmsTotalForReaders()},
                       {QStringLiteral("serviceCentre"), cmStore.serviceCentre},
                       {QStringLiteral("messages"), messages}};
}

// As with messages, the index is the slot number and empty slots leave gaps: entries in slots 1
// and 4 are listed as 1 and 4.
QJsonObject Phonebook(const CCmStore& cmStore)
{
    QJsonArray entries;
    for (int index = 1; index <= CCmStore::kPhonebookSlots; ++index) {
        const PhonebookEntry& e = cmStore.phonebook[index];
        if (e.isEmpty())
            continue;
        entries.append(QJsonObject{
            {QStringLiteral("index"), index}, {QStringLiteral("name"), e.name}, {QStringLiteral("number"), e.number}});
    }
    return QJsonObject{{QStringLiteral("capacity"), cmStore.PhonebookCapacityForReaders()},
                       {QStringLiteral("entries"), entries}};
}

// Service and direction are the request's numbers and together pick one stored list. The same
// numbers pick the names at the end, so service 0 with direction 1 is reported as "voice" and
// "send". The order of the name lists must therefore agree with the numbering.
QJsonObject CallLog(const CIbStore& ibStore, int service, int direction)
{
    const CIbStore::CallLogList& list = ibStore.callLog[CIbStore::CallLogIndex(service, direction)];
    // The user table is handed on only in its committed state. In any other state RowTexts gets a
    // null pointer in its place.
    const CallLogTexts::Users* users = ibStore.userRegState == CIbStore::kCommitted ? &ibStore.users : nullptr;
    const bool bytes = service == CallLogTexts::Standard; // a standard data call counts bytes, the others seconds
    QJsonArray calls;
    const int shown = CallLogTexts::ShownCount(list);
    for (int i = 0; i < shown; ++i) {
        const CIbStore::CallLogEntry& e = list.entries[static_cast<size_t>(i)];
        // The cells are the texts of the row for display. Fields that scripts may want to
        // calculate with, such as the start time and the duration, are taken from the entry
        // itself.
        const QStringList cells = CallLogTexts::RowTexts(i + 1, service, e, users);
        const QDateTime start = TerminalTime(e.year, e.month, e.day, e.hour, e.minute, e.second);
        // The last character of the cell is dropped before parsing, so a text such as "64k" gives
        // 64. An empty cell is left as it is and parses to 0, as does text that is not a number;
        // the 0 then becomes null.
        const int qos =
            cells.value(CallLogTexts::Qos).chopped(cells.value(CallLogTexts::Qos).isEmpty() ? 0 : 1).toInt();
        // Exactly one of seconds and bytes carries durationOrSize, and the other is null, so a
        // size cannot be read as a duration. The longitude is stored in tenths: 1435 becomes
        // 143.5.
        calls.append(QJsonObject{
            {QStringLiteral("no"), i + 1},
            {QStringLiteral("startTime"), OrNull(start.isValid(), start.toString(Qt::ISODate))},
            {QStringLiteral("calledNo"), cells.value(CallLogTexts::CalledNo)},
            {QStringLiteral("satellite"), cells.value(CallLogTexts::Sat)},
            {QStringLiteral("satelliteLongitude"), e.satelliteTenths / 10.0},
            {QStringLiteral("seconds"), OrNull(!bytes, static_cast<qint64>(e.durationOrSize))},
            {QStringLiteral("bytes"), OrNull(bytes, static_cast<qint64>(e.durationOrSize))},
            {QStringLiteral("name"), cells.value(CallLogTexts::Name)},
            {QStringLiteral("com"), cells.value(CallLogTexts::Com)},
            {QStringLiteral("term"), cells.value(CallLogTexts::Term)},
            {QStringLiteral("qosKbps"), OrNull(qos > 0, qos)},
            {QStringLiteral("code"), cells.value(CallLogTexts::Code)},
        });
    }
    return QJsonObject{{QStringLiteral("service"), CallLogServiceNames().value(service)},
                       {QStringLiteral("direction"), CallLogDirectionNames().value(direction)},
                       {QStringLiteral("calls"), calls}};
}

QJsonObject Alarms(const CCmStore& cmStore, const CIbStore& ibStore, const QString& systemVersion)
{
    QJsonArray logged;
    // The count limits how many stored snapshots are reported. They are numbered from 1 in stored
    // order, so snapshot 1 is element 0.
    const int count = AlarmPackTexts::LoggedCount(ibStore.alarmPackLogged);
    for (int i = 0; i < count; ++i)
        logged.append(QJsonObject{
            {QStringLiteral("snapshot"), i + 1},
            {QStringLiteral("values"),
             Rows(AlarmPackTexts::ParameterRows(ibStore.alarmPackLogged[static_cast<size_t>(i)], cmStore.model))}});
    // The row builders are given the model from the CM store while the values come from the IB
    // store, so this report depends on both.
    return QJsonObject{
        {QStringLiteral("versions"),
         Rows(AlarmPackTexts::ListedVersionRows(ibStore.versions, systemVersion, cmStore.model))},
        {QStringLiteral("current"), Rows(AlarmPackTexts::ParameterRows(ibStore.alarmPackCurrent, cmStore.model))},
        {QStringLiteral("logged"), logged},
    };
}

namespace {
// UTC, with milliseconds only where the time has them.
QString IsoMs(qint64 timeMs)
{
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(timeMs, Qt::UTC);
    // For example, 2000 gives 1970-01-01T00:00:02Z and 1500 gives 1970-01-01T00:00:01.500Z.
    return time.toString(timeMs % 1000 == 0 ? Qt::ISODate : Qt::ISODateWithMs);
}
} // namespace

namespace {
// The Json overloads write a missing reading as null, so it is not confused with a reading of 0 or
// false.
QJsonValue Json(const std::optional<int>& v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}
// Rounding happens on the number itself, so the JSON still holds a number and not a formatted
// string.
QJsonValue Json(const std::optional<double>& v, int decimals)
{
    return v ? QJsonValue(Rounded(*v, decimals)) : QJsonValue(QJsonValue::Null);
}
QJsonValue Json(const std::optional<bool>& v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}
} // namespace

// Keeps the samples in the order given; an empty vector gives an empty list.
QJsonObject History(const std::vector<SignalSample>& samples)
{
    QJsonArray array;
    for (const SignalSample& s : samples) {
        QJsonObject row{
            {QStringLiteral("time"), IsoMs(s.timeMs)},
            {QStringLiteral("source"), SourceName(s.source)},
        };
        // A row holds either an event or readings. Event rows have none of the reading keys, not
        // even as null, so readers tell the two kinds apart by whether "event" is present.
        if (s.isEvent()) {
            row.insert(QStringLiteral("event"), LinkEventName(s.event));
        } else {
            row.insert(QStringLiteral("signal"), Json(s.signal));
            row.insert(QStringLiteral("rec"), Json(s.rec));
            row.insert(QStringLiteral("eirp"), Json(s.eirp, 1));
            row.insert(QStringLiteral("spotBeam"), Json(s.spotBeam));
            row.insert(QStringLiteral("satellite"), Json(s.satellite, 1));
            row.insert(QStringLiteral("latitude"), Json(s.latitude, 5));
            row.insert(QStringLiteral("longitude"), Json(s.longitude, 5));
            row.insert(QStringLiteral("heading"), Json(s.heading, 1));
            row.insert(QStringLiteral("bearing"), Json(s.bearing, 1));
            // Computed from the sample here, not read from a field of it, and null when
            // RelativeBearing gives no value.
            row.insert(QStringLiteral("relativeBearing"), Json(RelativeBearing(s), 1));
            row.insert(QStringLiteral("csRegistered"), Json(s.csRegistered));
            row.insert(QStringLiteral("psRegistered"), Json(s.psRegistered));
        }
        array.append(row);
    }
    return QJsonObject{{QStringLiteral("samples"), array}};
}

// Writes one line per sample, with link events in a shorter form that names their source. No
// samples give an empty string.
QString HistoryText(const std::vector<SignalSample>& samples)
{
    QString text;
    const auto shown = [](const std::optional<double>& v, int decimals) {
        return v ? QString::fromLatin1(NumberText(*v, decimals)) : QStringLiteral("-");
    };
    const auto whole = [](const std::optional<int>& v) { return v ? QString::number(*v) : QStringLiteral("-"); };
    // Three states need three texts: "CS" for registered, "--" for not registered and "?CS" for
    // not known.
    const auto flag = [](const std::optional<bool>& v, const QString& name) {
        return !v ? QStringLiteral("?") + name : *v ? name : QStringLiteral("--");
    };
    for (const SignalSample& s : samples) {
        if (s.isEvent()) {
            text += QStringLiteral("%1  %2  (%3)\n").arg(IsoMs(s.timeMs), LinkEventName(s.event), SourceName(s.source));
            continue;
        }
        // The ten texts go into a single arg() call, which replaces the markers in one pass. With
        // chained calls, the percent sign in a signal text such as "80%" could be taken for part
        // of a marker.
        text +=
            QStringLiteral("%1  signal %2  REC %3  EIRP %4  beam %5  heading %6  bearing %7  relative %8  %9 %10\n")
                .arg(IsoMs(s.timeMs), s.signal ? QString::number(*s.signal) + QLatin1Char('%') : QStringLiteral("-"),
                     whole(s.rec), shown(s.eirp, 1), whole(s.spotBeam), shown(s.heading, 1), shown(s.bearing, 1),
                     shown(RelativeBearing(s), 1), flag(s.csRegistered, QStringLiteral("CS")),
                     flag(s.psRegistered, QStringLiteral("PS")));
    }
    return text;
}

// Keeps a value inside its field and a record on its line, since tabs separate fields and newlines
// end records. The backslash is doubled so that the escaping can be undone: a real tab becomes \t,
// while a backslash followed by the letter t becomes \\t.
QString TerseEscape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

namespace {
// The script form of a leaf value. Null gives empty text, so it looks the same as an empty string
// here; scripts that must tell them apart need the JSON output.
QString TerseScalar(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return {};
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // Up to 12 significant digits are kept, unlike the two decimals of the text form, so a
        // latitude of 35.12345 comes through whole.
        return number == static_cast<qint64>(number) ? QString::number(static_cast<qint64>(number))
                                                     : QString::number(number, 'g', 12);
    }
    default:
        return TerseEscape(value.toString());
    }
}

// key=value fields of a value: an object or a list spread under "key.",
// "key.1." (lists counted from 1).
void AppendFields(QStringList& fields, const QString& key, const QJsonValue& value)
{
    // The prefix is empty at the top level, so names there get no leading dot. An object {"a":
    // {"b": [5, 6]}} gives a.b.1=5 and a.b.2=6. An empty object or list has no leaf and so
    // produces no field at all.
    const QString prefix = key.isEmpty() ? QString() : key + QLatin1Char('.');
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            AppendFields(fields, prefix + it.key(), it.value());
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i)
            AppendFields(fields, prefix + QString::number(i + 1), array[i]);
    } else {
        fields << key + QLatin1Char('=') + TerseScalar(value);
    }
}
} // namespace

// Puts the whole record on one line, nested lists included, for example contexts.1.cid=1. The
// monitor uses it because each of its events must stay on a single line.
QString TerseLine(const QJsonObject& record)
{
    QStringList fields;
    AppendFields(fields, QString(), record);
    return fields.join(QLatin1Char('\t'));
}

// Works in two passes: values that are not lists come first, one field per line, and lists follow
// with one line per element. Each element line starts with the name of its list, so a script can
// select records by their first column. A phonebook gives its capacity line, then lines starting
// with "entries". An empty list prints nothing.
QString Terse(const QJsonObject& report)
{
    QString out;
    QStringList lists;
    for (auto it = report.begin(); it != report.end(); ++it) {
        if (it.value().isArray()) {
            lists << it.key();
            continue;
        }
        QStringList fields;
        AppendFields(fields, it.key(), it.value());
        for (const QString& field : fields)
            out += field + QLatin1Char('\n');
    }
    for (const QString& key : lists) {
        for (const QJsonValue& element : report.value(key).toArray()) {
            QStringList fields;
            // An element that is not an object has no key of its own, so it is printed under the
            // fixed key "value".
            if (element.isObject())
                AppendFields(fields, QString(), element);
            else
                fields << QStringLiteral("value=") + TerseScalar(element);
            out += key + QLatin1Char('\t') + fields.join(QLatin1Char('\t')) + QLatin1Char('\n');
        }
    }
    return out;
}

// Starts at an empty indent, so the top-level members begin in the first column. An empty report
// gives an empty string.
QString Text(const QJsonObject& report)
{
    QString out;
    AppendObject(out, QString(), report);
    return out;
}

} // namespace SatctlReports
