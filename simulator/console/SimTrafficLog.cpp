#include "SimTrafficLog.h"

#include "SimAtCommand.h"

#include <QList>
#include <algorithm>

namespace SimTrafficLog {

namespace {

constexpr QByteArrayView kMask = "****";
constexpr QByteArrayView kBoardCommand = "AT_IHIBINFO=";
constexpr char kCtrlZ = 26;
constexpr char kEscape = 27;

// A piece of the line, [from, to).
struct Span {
    qsizetype from = 0;
    qsizetype to = 0;
    bool isEmpty() const { return from >= to; }
};

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '_' ||
           c == '&' || c == '%' || c == '$';
}

Span trimmed(QByteArrayView line, Span s)
{
    while (!s.isEmpty() && isSpace(line[s.from]))
        ++s.from;
    while (!s.isEmpty() && isSpace(line[s.to - 1]))
        --s.to;
    return s;
}

// The pieces of s cut at `separator` outside double quotes; an unclosed quote
// runs to the end.
QList<Span> split(QByteArrayView line, Span s, char separator)
{
    QList<Span> pieces;
    qsizetype start = s.from;
    bool inQuotes = false;
    for (qsizetype i = s.from; i < s.to; ++i) {
        if (line[i] == '"')
            inQuotes = !inQuotes;
        else if (line[i] == separator && !inQuotes) {
            pieces.append({start, i});
            start = i + 1;
        }
    }
    pieces.append({start, s.to});
    return pieces;
}

// What of an AT parameter is secret: the text inside its quotes, or the
// whole parameter when it is not one quoted text.
Span secretOfParameter(QByteArrayView line, Span parameter)
{
    parameter = trimmed(line, parameter);
    if (parameter.to - parameter.from >= 2 && line[parameter.from] == '"' && line[parameter.to - 1] == '"')
        return {parameter.from + 1, parameter.to - 1};
    return parameter;
}

// The parameters (counted from 0) of the commands that carry codes.
QList<int> secretParameters(const QByteArray& name)
{
    if (name == "+CPIN")
        return {0, 1};
    if (name == "+CPWD")
        return {1, 2};
    if (name == "+CLCK")
        return {2};
    if (name == "+CGDCONT")
        return {6, 7};
    return {};
}

void addCommandSecrets(QByteArrayView line, Span command, QList<Span>& secrets)
{
    command = trimmed(line, command);
    qsizetype at = command.from;
    while (at < command.to && isNameChar(line[at]))
        ++at;
    const QList<int> wanted = secretParameters(line.sliced(command.from, at - command.from).toByteArray().toUpper());
    const Span rest = trimmed(line, {at, command.to});
    if (wanted.isEmpty() || rest.isEmpty() || line[rest.from] != '=')
        return;
    const Span text = trimmed(line, {rest.from + 1, rest.to});
    if (text.to - text.from == 1 && line[text.from] == '?')
        return; // the test form, "=?"
    const QList<Span> parameters = split(line, text, ',');
    for (const int i : wanted)
        if (i < parameters.size())
            secrets.append(secretOfParameter(line, parameters[i]));
}

// A command line: "AT" and commands joined with ';'.
void addCommandLineSecrets(QByteArrayView line, Span s, QList<Span>& secrets)
{
    s = trimmed(line, s);
    if (s.to - s.from < 2 || line.sliced(s.from, 2).compare("AT", Qt::CaseInsensitive) != 0)
        return;
    for (const Span command : split(line, {s.from + 2, s.to}, ';'))
        addCommandSecrets(line, command, secrets);
}

// The module takes each CR-ended piece of a line as a command line; while it
// reads a message text, a command line may follow the Ctrl-Z or ESC that ends
// the text. Reading a command line from each of those places masks the
// commands whichever state the module is in.
void addAtSecrets(QByteArrayView line, QList<Span>& secrets)
{
    qsizetype start = 0;
    for (qsizetype end = 0; end <= line.size(); ++end) {
        if (end < line.size() && line[end] != '\r')
            continue;
        addCommandLineSecrets(line, {start, end}, secrets);
        for (qsizetype i = start; i < end; ++i)
            if (line[i] == kCtrlZ || line[i] == kEscape)
                addCommandLineSecrets(line, {i + 1, end}, secrets);
        start = end + 1;
    }
}

bool isNumber(QByteArrayView text, int value)
{
    bool ok = false;
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           text.toInt(&ok) == value && ok;
}

// Board commands are plain comma-separated fields. The launcher keeps commas
// out of them; should one slip in, the secret is taken as everything between
// the fields in front of it and the fixed fields behind it.
void addBoardSecrets(QByteArrayView line, QList<Span>& secrets)
{
    Span body = trimmed(line, {0, line.size()});
    if (body.to - body.from < kBoardCommand.size() ||
        line.sliced(body.from, kBoardCommand.size()).compare(kBoardCommand, Qt::CaseInsensitive) != 0)
        return;
    body.from += kBoardCommand.size();
    if (!body.isEmpty() && line[body.from] == '"')
        ++body.from;
    if (!body.isEmpty() && line[body.to - 1] == '"')
        --body.to;
    QList<Span> fields; // the key, the command number, its fields
    qsizetype start = body.from;
    for (qsizetype i = body.from; i <= body.to; ++i) {
        if (i == body.to || line[i] == ',') {
            fields.append({start, i});
            start = i + 1;
        }
    }
    fields.removeFirst();
    const qsizetype n = fields.size();
    if (n == 0)
        return;
    const Span head = trimmed(line, fields[0]);
    const QByteArrayView number = line.sliced(head.from, head.to - head.from);
    qsizetype first = -1;
    qsizetype last = -1;
    if (isNumber(number, 22) && n >= 4) {
        // "22,slot,name,code,std,str,multi"; "22,slot" deletes.
        first = 3;
        last = std::max<qsizetype>(first, n - 4);
    } else if (isNumber(number, 44) && n >= 5) {
        // "44,n,apnType,user,password[,a.b.c.d]"; "44,n,name" names the profile.
        first = 4;
        last = n - 1;
        const Span address = fields[last];
        if (n >= 6 && SimAt::parseIpv4(line.sliced(address.from, address.to - address.from)))
            --last;
    } else {
        return;
    }
    secrets.append({fields[first].from, fields[last].to});
}

} // namespace

QByteArray withSecretsMasked(QByteArrayView line)
{
    QList<Span> secrets;
    addBoardSecrets(line, secrets);
    addAtSecrets(line, secrets);
    secrets.removeIf([](const Span& s) { return s.isEmpty(); });
    std::sort(secrets.begin(), secrets.end(), [](const Span& a, const Span& b) { return a.from < b.from; });

    QByteArray out;
    out.reserve(line.size());
    qsizetype at = 0;
    for (qsizetype i = 0; i < secrets.size();) {
        // Overlapping secrets (a line read both ways) make one.
        Span s = secrets[i++];
        while (i < secrets.size() && secrets[i].from < s.to)
            s.to = std::max(s.to, secrets[i++].to);
        out += line.sliced(at, s.from - at);
        out += kMask;
        at = s.to;
    }
    out += line.sliced(at);
    return out;
}

} // namespace SimTrafficLog
