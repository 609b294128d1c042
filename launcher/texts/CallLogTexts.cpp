#include "texts/CallLogTexts.h"
#include "data/IbStore.h"

#include "ibproto/SatelliteName.h"
#include "util/ParseUtils.h"
#include "util/TerminalText.h"

#include <algorithm>

namespace CallLogTexts {

namespace {

const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// The TERM column's sort order; other texts come after all of these.
const char* const kTermOrder[] = {"HS", "TEL1", "TEL2", "TEL3", "TEL4", "TEL5", "TEL6", "ISDN", "USB", "ETH"};

bool isDataService(int service)
{
    return service == Standard || service == Streaming;
}

int sign(qint64 value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// The value of the leading digits of `text`; 0 when there are none.
qint64 leadingNumber(QStringView text)
{
    return ParseUtils::LeadingDecimal(text, Q_INT64_C(1) << 40);
}

int monthPosition(QStringView name)
{
    for (int i = 0; i < int(std::size(kMonths)); ++i)
        if (name == QLatin1String(kMonths[i]))
            return i;
    return int(std::size(kMonths)); // "---" after DEC
}

// "DD/MON/YYYY HH:MM:SS" by year, month, day, then the time as text. The
// fields are found by their separators, so a value wider than its field
// cannot shift the others.
int compareStartTimes(const QString& a, const QString& b)
{
    struct Parts {
        qint64 year = 0;
        int month = 0;
        qint64 day = 0;
        QStringView time;
    };
    const auto split = [](const QString& text) {
        Parts p;
        const QStringView all(text);
        const qsizetype slash1 = all.indexOf(u'/');
        const qsizetype slash2 = slash1 < 0 ? -1 : all.indexOf(u'/', slash1 + 1);
        if (slash2 < 0) {
            p.month = int(std::size(kMonths));
            p.time = all;
            return p;
        }
        p.day = leadingNumber(all.first(slash1));
        p.month = monthPosition(all.sliced(slash1 + 1, slash2 - slash1 - 1));
        const QStringView rest = all.sliced(slash2 + 1);
        p.year = leadingNumber(rest);
        const qsizetype space = rest.indexOf(u' ');
        p.time = space < 0 ? QStringView() : rest.sliced(space + 1);
        return p;
    };
    const Parts x = split(a);
    const Parts y = split(b);
    if (x.year != y.year)
        return sign(x.year - y.year);
    if (x.month != y.month)
        return sign(x.month - y.month);
    if (x.day != y.day)
        return sign(x.day - y.day);
    return sign(x.time.compare(y.time));
}

// Sizes ("1234567") before durations ("1m01s", "59s").
int compareTimesOrSizes(const QString& a, const QString& b)
{
    const bool aDuration = a.contains(u's');
    const bool bDuration = b.contains(u's');
    if (aDuration != bDuration)
        return aDuration ? 1 : -1;
    if (!aDuration)
        return sign(leadingNumber(a) - leadingNumber(b));
    const auto minutesAndSeconds = [](const QString& text) {
        const qsizetype m = text.indexOf(u'm');
        const qint64 minutes = m < 0 ? 0 : leadingNumber(text);
        const qint64 seconds =
            leadingNumber(QStringView(text).sliced(m + 1).first(std::min<qsizetype>(2, text.size() - m - 1)));
        return std::pair{minutes, seconds};
    };
    const auto [aMinutes, aSeconds] = minutesAndSeconds(a);
    const auto [bMinutes, bSeconds] = minutesAndSeconds(b);
    if (aMinutes != bMinutes)
        return sign(aMinutes - bMinutes);
    return sign(aSeconds - bSeconds);
}

int termPosition(const QString& text)
{
    for (int i = 0; i < int(std::size(kTermOrder)); ++i)
        if (text == QLatin1String(kTermOrder[i]))
            return i;
    return int(std::size(kTermOrder));
}

// "32k" by 32; texts without "k" after all that have one.
int compareQos(const QString& a, const QString& b)
{
    const bool aRate = a.contains(u'k');
    const bool bRate = b.contains(u'k');
    if (aRate != bRate)
        return aRate ? -1 : 1;
    if (!aRate)
        return 0;
    return sign(leadingNumber(a) - leadingNumber(b));
}

// A cell of the export: a tab or line end inside a cell would shift the
// columns or start a row, so control characters become spaces.
QString exportCell(QString text)
{
    for (QChar& c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u' ';
    return text;
}

} // namespace

QStringList ServiceNames()
{
    return {QStringLiteral("VOICE"), QStringLiteral("FAX"), QStringLiteral("STANDARD"), QStringLiteral("STREAMING"),
            QStringLiteral("SMS"),   QStringLiteral("UDI"), QStringLiteral("RDI")};
}

QStringList DirectionNames()
{
    return {QStringLiteral("RECV"), QStringLiteral("SEND"), QStringLiteral("BOTH")};
}

QStringList ColumnTitles()
{
    return {QStringLiteral("NO."), QStringLiteral("START TIME"), QStringLiteral("CALLED NO."),
            QStringLiteral("SAT"), QStringLiteral("TIME/SIZE"),  QStringLiteral("NAME"),
            QStringLiteral("COM"), QStringLiteral("TERM"),       QStringLiteral("Qos"),
            QStringLiteral("CODE")};
}

std::array<int, kColumns> ColumnWidths()
{
    return {40, 150, 200, 100, 90, 120, 50, 60, 60, 60};
}

QString MonthName(int month)
{
    if (month < 1 || month > 12)
        return QStringLiteral("---");
    return QLatin1String(kMonths[month - 1]);
}

QString StartTimeText(const Entry& entry)
{
    return QString::asprintf("%02d/%s/%04d %02d:%02d:%02d", entry.day, qPrintable(MonthName(entry.month)), entry.year,
                             entry.hour, entry.minute, entry.second);
}

QString CutAtF(const QString& text)
{
    const qsizetype f = text.indexOf(u'F');
    return f < 0 ? text : text.left(f);
}

QString CalledNumberText(int service, const QString& text)
{
    return isDataService(service) ? text : CutAtF(text);
}

QString SatelliteText(int tenths)
{
    // Divided rather than multiplied by 0.1: 259 must be 25.9 exactly to
    // fall inside a satellite's window.
    const double longitude = tenths / 10.0;
    const QString name = SatelliteName(longitude);
    return name.isEmpty() ? QString::asprintf("%.1f", longitude) : name;
}

QString TimeOrSizeText(int service, quint32 value)
{
    if (service == Standard)
        return QString::number(value);
    const quint32 minutes = value / 60;
    const quint32 seconds = value % 60;
    if (minutes > 0)
        return QString::asprintf("%um%02us", minutes, seconds);
    return QString::asprintf("%02us", seconds);
}

QString NameText(int service, quint32 value, const Users* users)
{
    if (isDataService(service))
        return QString::asprintf("%u.%u.%u.%u", value >> 24, (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
    if (value == 0 || users == nullptr)
        return QStringLiteral("----");
    for (int n = 1; n <= CIbStore::kUserSlots; ++n) {
        const CIbStore::UserSlot& user = (*users)[size_t(n)];
        if (user.level == 0)
            continue;
        bool ok = false;
        const uint code = user.code.toUInt(&ok, 10);
        if (ok && code == value)
            return TerminalText::Shown(user.name);
    }
    return QStringLiteral("Unknown");
}

QString ComText(int entryDirection)
{
    return entryDirection == 0 ? QStringLiteral("RECV") : QStringLiteral("SEND");
}

QString TermText(int terminalCode)
{
    switch (terminalCode) {
    case 1:
        return QStringLiteral("TEL1");
    case 2:
        return QStringLiteral("TEL2");
    case 3:
        return QStringLiteral("HS");
    case 4:
        return QStringLiteral("ISDN");
    case 5:
        return QStringLiteral("USB");
    case 6:
        return QStringLiteral("ETH");
    case 7:
    case 8:
    case 9:
    case 10:
        return QStringLiteral("TEL%1").arg(terminalCode - 4);
    default:
        return QStringLiteral("----");
    }
}

QString QosText(int service, int qosCode)
{
    if (service != Streaming)
        return QStringLiteral("----");
    switch (qosCode) {
    case 1:
        return QStringLiteral("32k");
    case 2:
        return QStringLiteral("64k");
    case 3:
        return QStringLiteral("128k");
    case 4:
        return QStringLiteral("256k");
    case 5:
        return QStringLiteral("8k");
    case 6:
        return QStringLiteral("16k");
    default:
        return QStringLiteral("----");
    }
}

QString CodeText(quint16 cause)
{
    return QString::asprintf("%04X", unsigned(cause));
}

QStringList RowTexts(int number, int service, const Entry& entry, const Users* users)
{
    return {QString::number(number),
            StartTimeText(entry),
            TerminalText::Shown(CalledNumberText(service, entry.text)),
            SatelliteText(entry.satelliteTenths),
            TimeOrSizeText(service, entry.durationOrSize),
            NameText(service, entry.userCodeOrAddress, users),
            ComText(entry.direction),
            TermText(entry.terminalCode),
            QosText(service, entry.qos),
            CodeText(entry.cause)};
}

int ShownCount(const List& list)
{
    int count = 0;
    while (count < CIbStore::kCallLogEntries && list.entries[size_t(count)].valid)
        ++count;
    return count;
}

QByteArray ExportText(int service, int direction, const List& list, const Users* users)
{
    QString text = QStringLiteral("CALL LOG\n");
    text += QStringLiteral("SERVICE TYPE : ") + ServiceNames().value(service) + QLatin1Char('\n');
    text += QStringLiteral("COMM DIRECT  : ") + DirectionNames().value(direction) + QLatin1Char('\n');
    text += ColumnTitles().join(QLatin1Char('\t')) + QLatin1Char('\n');
    const int count = ShownCount(list);
    for (int i = 0; i < count; ++i) {
        QStringList cells = RowTexts(i + 1, service, list.entries[size_t(i)], users);
        // The file cuts every called number at its padding, data calls too.
        cells[CalledNo] = CutAtF(list.entries[size_t(i)].text);
        for (QString& cell : cells)
            cell = exportCell(cell);
        text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return text.toLatin1();
}

int Compare(int column, const QString& a, const QString& b)
{
    switch (column) {
    case No:
        return sign(leadingNumber(a) - leadingNumber(b));
    case StartTime:
        return compareStartTimes(a, b);
    case TimeSize:
        return compareTimesOrSizes(a, b);
    case Term:
        return sign(termPosition(a) - termPosition(b));
    case Qos:
        return compareQos(a, b);
    default:
        return sign(a.compare(b));
    }
}

} // namespace CallLogTexts
