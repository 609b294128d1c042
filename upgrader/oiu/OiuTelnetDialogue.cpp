#include "oiu/OiuTelnetDialogue.h"

#include <optional>

namespace {
constexpr char kIac = char(255);
constexpr char kWont = char(252);
constexpr unsigned char kSe = 240;
constexpr unsigned char kSb = 250;
constexpr unsigned char kWill = 251;
constexpr unsigned char kDont = 254;

QByteArray refusals(std::initializer_list<int> options)
{
    QByteArray bytes;
    for (int option : options) {
        bytes += kIac;
        bytes += kWont;
        bytes += static_cast<char>(option);
    }
    return bytes;
}

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

bool isWaitingRow(int row)
{
    return row == 2 || row == 4 || row == 6;
}

std::optional<OiuPrompt> promptOfRow(int sendingRow)
{
    switch (sendingRow) {
    case 3:
        return OiuPrompt::Login;
    case 5:
        return OiuPrompt::Password;
    case 7:
        return OiuPrompt::Shell;
    default:
        return std::nullopt;
    }
}

QByteArray promptText(OiuPrompt prompt)
{
    return prompt == OiuPrompt::Login ? QByteArrayLiteral("login:") : QByteArrayLiteral("password:");
}

bool isSpaceOrLineEnd(char c)
{
    return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\0';
}

// Where the telnet command at command (an IAC) ends, one past its last byte;
// none when the bytes end first.
std::optional<qsizetype> telnetCommandEnd(QByteArrayView bytes, qsizetype command)
{
    if (command + 1 >= bytes.size())
        return std::nullopt;
    const auto verb = static_cast<unsigned char>(bytes[command + 1]);
    if (verb >= kWill && verb <= kDont)
        return command + 2 < bytes.size() ? std::optional<qsizetype>(command + 3) : std::nullopt;
    if (verb != kSb)
        return command + 2; // a two-byte command, or an escaped 255
    // A subnegotiation runs to IAC SE; inside it IAC IAC is a data 255.
    for (qsizetype at = command + 2; at + 1 < bytes.size(); ++at) {
        if (static_cast<unsigned char>(bytes[at]) != 255)
            continue;
        const auto next = static_cast<unsigned char>(bytes[at + 1]);
        if (next == kSe)
            return at + 2;
        if (next == 255)
            ++at;
    }
    return std::nullopt;
}
} // namespace

OiuLoginText ReadOiuLoginText(OiuLoginText before, QByteArrayView received)
{
    const QByteArray bytes = before.pending + received.toByteArray();
    OiuLoginText read{std::move(before.text), {}};
    for (qsizetype i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) != 255) {
            read.text += bytes[i++];
            continue;
        }
        const auto end = telnetCommandEnd(bytes, i);
        if (!end) {
            read.pending = bytes.mid(i);
            // An endless subnegotiation: its start and its latest bytes,
            // which may hold the start of its IAC SE.
            if (read.pending.size() > kOiuLoginTextKept)
                read.pending = read.pending.left(2) + read.pending.right(kOiuLoginTextKept - 2);
            break;
        }
        if (*end == i + 2 && static_cast<unsigned char>(bytes[i + 1]) == 255)
            read.text += bytes[i + 1];
        i = *end;
    }
    if (read.text.size() > kOiuLoginTextKept)
        read.text = read.text.right(kOiuLoginTextKept);
    return read;
}

bool OiuPromptArrived(OiuPrompt prompt, QByteArrayView text)
{
    if (prompt != OiuPrompt::Shell)
        return text.toByteArray().toLower().contains(promptText(prompt));
    qsizetype end = text.size();
    while (end > 0 && isSpaceOrLineEnd(text[end - 1]))
        --end;
    return end > 0 && (text[end - 1] == '#' || text[end - 1] == '$');
}

bool OiuLoginAskedFor(QByteArrayView text)
{
    qsizetype end = text.size();
    while (end > 0 && isSpaceOrLineEnd(text[end - 1]))
        --end;
    return text.first(end).toByteArray().toLower().endsWith(promptText(OiuPrompt::Login));
}

bool OiuPromptOnItsWay(OiuPrompt prompt, QByteArrayView text)
{
    if (prompt == OiuPrompt::Shell)
        return false;
    constexpr qsizetype kShortest = 3;
    const QByteArray whole = promptText(prompt);
    const QByteArray lower = text.toByteArray().toLower();
    for (qsizetype length = kShortest; length < whole.size(); ++length) {
        if (lower.endsWith(whole.left(length)))
            return true;
    }
    return false;
}

COiuTelnetDialogue::COiuTelnetDialogue(QByteArray user, QByteArray password)
    : m_user(std::move(user)), m_password(std::move(password))
{
}

QByteArray COiuTelnetDialogue::FirstRefusals()
{
    return refusals({32, 24, 35, 39});
}

QByteArray COiuTelnetDialogue::SecondRefusals()
{
    return refusals({1, 31, 33});
}

QByteArray COiuTelnetDialogue::WithoutTelnetCommands(QByteArrayView received)
{
    return ReadOiuLoginText({}, received).text;
}

bool COiuTelnetDialogue::PromptOfRowArrived(int sendingRow) const
{
    const auto prompt = promptOfRow(sendingRow);
    return prompt && OiuPromptArrived(*prompt, m_read.text);
}

bool COiuTelnetDialogue::PromptOfRowOnItsWay(int sendingRow) const
{
    const auto prompt = promptOfRow(sendingRow);
    return prompt && !OiuPromptArrived(*prompt, m_read.text) && OiuPromptOnItsWay(*prompt, m_read.text);
}

void COiuTelnetDialogue::DoRow(Action& action)
{
    switch (m_step) {
    case 0:
        action.send += FirstRefusals();
        break;
    case 1:
        action.send += SecondRefusals();
        break;
    case 3:
        action.send += m_user + kLineEnd;
        m_read.text.clear();
        break;
    case 5:
        action.send += m_password + kLineEnd;
        m_read.text.clear();
        break;
    case 7:
        action.send += QByteArrayLiteral("reboot") + kLineEnd;
        m_read.text.clear();
        break;
    case 8:
        action.finished = true;
        break;
    default: // the waiting rows, and everything after the end
        break;
    }
    if (m_step <= 8)
        ++m_step;
}

COiuTelnetDialogue::Action COiuTelnetDialogue::OnDataArrival(QByteArrayView received)
{
    Action action;
    if (m_step > 8)
        return action;
    m_read = ReadOiuLoginText(std::move(m_read), received);
    // The text read since the password went out.
    if ((m_step == 6 || m_step == 7) && OiuLoginAskedFor(m_read.text)) {
        m_step = 9;
        action.loginRefused = true;
        return action;
    }
    // The prompt this waiting row stands for is already here.
    if (isWaitingRow(m_step) && PromptOfRowArrived(m_step + 1))
        ++m_step;
    // The rest of the prompt this row answers is still coming.
    if (PromptOfRowOnItsWay(m_step))
        return action;
    DoRow(action);
    // The data that asked for this row also holds the next prompt.
    if (isWaitingRow(m_step) && PromptOfRowArrived(m_step + 1)) {
        ++m_step;
        DoRow(action);
    }
    return action;
}
