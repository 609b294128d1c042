#include "IbTunnel.h"

#include "link/Tokenizer.h"

#include <QHostAddress>

namespace IbTunnel {

QString KeyFor(const QString& localAddress)
{
    QHostAddress address;
    quint32 value = 0;
    if (address.setAddress(localAddress) && address.protocol() == QAbstractSocket::IPv4Protocol)
        value = address.toIPv4Address();
    return QString::asprintf("%08X", value);
}

int FrameCommand(const QByteArray& key, QStringView text, char* out)
{
    int n = 0;
    for (const char c : QByteArrayView("AT_IHIBINFO=\""))
        out[n++] = c;
    for (const char c : key)
        if (n < kMaxOpeningAndText)
            out[n++] = c;
    if (n < kMaxOpeningAndText)
        out[n++] = ',';
    for (qsizetype i = 0; i < text.size() && n < kMaxOpeningAndText; ++i)
        out[n++] = static_cast<char>(text[i].unicode() & 0xFF);
    out[n++] = '"';
    out[n++] = '\r';
    out[n++] = '\n';
    return n;
}

} // namespace IbTunnel

namespace {
constexpr int kCallLogType = 2;
constexpr int kUserTableType = 9;
constexpr int kProfileType = 14;

// The header's part number, the record's first word; a header that cannot
// be read counts as a first part.
bool isFirstPart(QStringView record)
{
    bool ok = false;
    const int part = record.first(qMin<qsizetype>(4, record.size())).toInt(&ok, 16);
    return !ok || record.size() < 4 || part == 1;
}

// A call's 32-bit value is the address of a data call (STANDARD, STREAMING)
// and the code of the user who made any other call. The service is in the
// list asked for and in the high nibble of the type byte after the header.
bool isDataCall(int listService, QStringView record)
{
    constexpr int kStandard = 2;
    constexpr int kStreaming = 3;
    const auto isData = [](int service) { return service == kStandard || service == kStreaming; };
    bool ok = false;
    const int typeByte = record.size() >= 10 ? record.sliced(8, 2).toInt(&ok, 16) : 0;
    return ok && isData(listService) && isData(typeByte >> 4);
}

// Where a record's secret lies, in hexadecimal characters from the start of
// the record data: offset and length; length 0 for none.
struct SecretField {
    qsizetype offset = 0;
    qsizetype length = 0;
};

SecretField secretOf(int type, int listService, QStringView record)
{
    constexpr qsizetype kHeader = 8; // part and total, a word each
    switch (type) {
    case kCallLogType: // type byte, date (6 bytes), terminal (byte), satellite, cause (words), duration
        return isDataCall(listService, record) ? SecretField{} : SecretField{kHeader + 2 + 12 + 2 + 4 + 4 + 8, 8};
    case kUserTableType: // user number (byte) and name (11 bytes) before the code's four bytes
        return {kHeader + 2 + 22, 8};
    case kProfileType: // the first part: number and APN type (bytes), name (11), user (21), password (21)
        return isFirstPart(record) ? SecretField{kHeader + 2 + 2 + 22 + 42, 42} : SecretField{};
    default:
        return {};
    }
}
} // namespace

QString IbTunnel::ReceivedLogText(QStringView line)
{
    QString text = line.toString();
    CTokens t;
    Tokenize(line, QuoteMode::Strip, t);
    // Class 1 reports carry the record type and the record data; a call log
    // report has the list's service and direction in between.
    if (t[0] != u"_IHIBINFO" || t.count < 5 || TokenToInt(t[2]) != 1)
        return text;
    const int type = TokenToInt(t[3]);
    const QStringView record = type == kCallLogType ? t[6] : t[4];
    if (record.isEmpty())
        return text;
    const SecretField secret = secretOf(type, TokenToInt(t[4]), record);
    const qsizetype recordAt = record.data() - line.data(); // the tokens are views into the line
    for (qsizetype i = secret.offset; i < secret.offset + secret.length && i < record.size(); ++i)
        text[recordAt + i] = u'*';
    return text;
}
