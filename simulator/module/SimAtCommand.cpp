/*
 * Turns an AT command line into Command values and builds or reads pieces of a module's output.
 * parseCommandLine strips the "AT", splits the rest at semicolons outside quotes and hands each
 * piece to parseCommand, which picks the form and lets parseArgs split the parameters of a set
 * command. One malformed piece rejects the whole line, so a caller gets no partial list. The
 * functions keep no state between calls, and the parsers report failure by an empty optional.
 */
#include "SimAtCommand.h"

namespace SimAt {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t';
}

QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && isSpace(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isSpace(text.back()))
        text.chop(1);
    return text;
}

bool isNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '_' ||
           c == '&' || c == '%' || c == '$';
}

// The longest run of name characters is the name, and what follows it decides the form:
// "+CPBR=1,250" leaves "=1,250", a Set with two parameters.
std::optional<Command> parseCommand(QByteArrayView text)
{
    text = trimmed(text);
    qsizetype end = 0;
    while (end < text.size() && isNameChar(text[end]))
        ++end;
    if (end == 0)
        return std::nullopt;
    Command command;
    command.name = text.first(end).toByteArray().toUpper();
    const QByteArrayView rest = trimmed(text.sliced(end));
    if (rest.isEmpty()) {
        command.form = Form::Action;
    } else if (rest == "?") {
        command.form = Form::Read;
    } else if (rest == "=?") {
        // Has to be tested before the plain '=' below, which would take "=?" as a Set with the
        // parameter "?".
        command.form = Form::Test;
    } else if (rest.front() == '=') {
        command.form = Form::Set;
        auto args = parseArgs(rest.sliced(1));
        if (!args)
            return std::nullopt;
        command.args = std::move(*args);
    } else {
        return std::nullopt;
    }
    return command;
}

} // namespace

QByteArray cmeError(int code)
{
    return "+CME ERROR: " + QByteArray::number(code);
}

QByteArray cmsError(int code)
{
    return "+CMS ERROR: " + QByteArray::number(code);
}

// Each pass reads one parameter and ends on a comma or the end of the text. A trailing comma
// causes one more pass, so "1," gives two parameters, the second omitted, and an empty text gives
// one omitted parameter.
std::optional<QList<Arg>> parseArgs(QByteArrayView text)
{
    QList<Arg> args;
    qsizetype at = 0;
    while (true) {
        while (at < text.size() && isSpace(text[at]))
            ++at;
        Arg arg;
        if (at < text.size() && text[at] == '"') {
            // There is no escape for a quote: the next one closes the text, and commas before it
            // belong to the parameter.
            const qsizetype close = text.indexOf('"', at + 1);
            if (close < 0)
                return std::nullopt;
            arg.text = text.sliced(at + 1, close - at - 1).toByteArray();
            arg.quoted = true;
            at = close + 1;
            while (at < text.size() && isSpace(text[at]))
                ++at;
            if (at < text.size() && text[at] != ',')
                return std::nullopt;
        } else {
            qsizetype comma = text.indexOf(',', at);
            if (comma < 0)
                comma = text.size();
            arg.text = trimmed(text.sliced(at, comma - at)).toByteArray();
            at = comma;
        }
        args.append(arg);
        if (at >= text.size())
            return args;
        ++at; // the comma
    }
}

std::optional<QList<Command>> parseCommandLine(QByteArrayView line)
{
    line = trimmed(line);
    if (line.size() < 2 || (line[0] != 'A' && line[0] != 'a') || (line[1] != 'T' && line[1] != 't'))
        return std::nullopt;
    const QByteArrayView body = line.sliced(2);
    QList<Command> commands;
    if (trimmed(body).isEmpty())
        return commands;
    // Split at the semicolons outside quotes.
    qsizetype start = 0;
    bool inQuotes = false;
    // Runs one step past the last character so that the end closes the last piece as a ';' would.
    for (qsizetype i = 0; i <= body.size(); ++i) {
        if (i < body.size() && body[i] == '"')
            inQuotes = !inQuotes;
        if (i < body.size() && (inQuotes || body[i] != ';'))
            continue;
        if (inQuotes)
            return std::nullopt;
        const QByteArrayView piece = body.sliced(start, i - start);
        start = i + 1;
        // Blank is allowed just after the last ';' and once a command was read: "AT+CGMI;" passes,
        // "AT;" and "AT+CGMI;;" fail.
        if (trimmed(piece).isEmpty() && i == body.size() && !commands.isEmpty())
            break; // a closing ';'
        auto command = parseCommand(piece);
        if (!command)
            return std::nullopt;
        commands.append(std::move(*command));
    }
    return commands;
}

std::optional<int> number(const Arg& arg, int min, int max)
{
    // Nine digits at most keep the sum below within int (999999999); leading zeros count as
    // digits.
    if (arg.quoted || arg.text.isEmpty() || arg.text.size() > 9)
        return std::nullopt;
    int value = 0;
    for (const char c : arg.text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < min || value > max)
        return std::nullopt;
    return value;
}

std::optional<int> numberOr(const Arg& arg, int min, int max, int fallback)
{
    if (arg.omitted())
        return fallback;
    return number(arg, min, max);
}

std::optional<QByteArray> string(const Arg& arg)
{
    if (!arg.quoted && !arg.text.isEmpty())
        return std::nullopt;
    return arg.text;
}

QByteArray quoted(QByteArrayView text)
{
    return '"' + text.toByteArray() + '"';
}

std::optional<quint32> parseIpv4(QByteArrayView text)
{
    quint32 address = 0;
    int parts = 0;
    qsizetype at = 0;
    while (parts < 4) {
        qsizetype end = at;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9')
            ++end;
        if (end == at || end - at > 3)
            return std::nullopt;
        const int octet = text.sliced(at, end - at).toInt();
        if (octet > 255)
            return std::nullopt;
        address = (address << 8) | quint32(octet);
        ++parts;
        if (parts < 4) {
            if (end >= text.size() || text[end] != '.')
                return std::nullopt;
            at = end + 1;
        } else if (end != text.size()) {
            return std::nullopt;
        }
    }
    return address;
}

QByteArray ipv4Text(quint32 address)
{
    return QByteArray::number(address >> 24) + '.' + QByteArray::number((address >> 16) & 0xFF) + '.' +
           QByteArray::number((address >> 8) & 0xFF) + '.' + QByteArray::number(address & 0xFF);
}

// Looks at whole lines, so a result whose line end has not arrived yet gives -1. For "\r\nOK\r\n"
// the empty first line is passed over and the answer is 6.
qsizetype finalResultEnd(QByteArrayView output)
{
    qsizetype start = 0;
    while (start < output.size()) {
        const qsizetype end = output.indexOf("\r\n", start);
        if (end < 0)
            return -1;
        const QByteArrayView line = output.sliced(start, end - start);
        if (line == kOk || line == kError || line.startsWith("+CME ERROR:") || line.startsWith("+CMS ERROR:"))
            return end + 2;
        start = end + 2;
    }
    return -1;
}

} // namespace SimAt
