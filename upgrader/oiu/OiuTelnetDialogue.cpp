#include "oiu/OiuTelnetDialogue.h"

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
} // namespace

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
    QByteArray text;
    for (qsizetype i = 0; i < received.size(); ++i) {
        const auto c = static_cast<unsigned char>(received[i]);
        if (c != 255) {
            text += static_cast<char>(c);
            continue;
        }
        if (i + 1 >= received.size())
            break;
        const auto command = static_cast<unsigned char>(received[i + 1]);
        if (command == 255) { // an escaped 255 is data
            text += static_cast<char>(255);
            ++i;
        } else if (command >= kWill && command <= kDont) {
            i += 2; // IAC, verb, option
        } else if (command == kSb) {
            // A subnegotiation runs to IAC SE.
            qsizetype end = i + 2;
            while (end + 1 < received.size() && !(static_cast<unsigned char>(received[end]) == 255 &&
                                                  static_cast<unsigned char>(received[end + 1]) == kSe))
                ++end;
            i = end + 1;
        } else {
            ++i; // a two-byte command
        }
    }
    return text;
}

bool COiuTelnetDialogue::PromptOfRowArrived(int sendingRow, const QByteArray& text)
{
    switch (sendingRow) {
    case 3:
        return text.toLower().contains("login:");
    case 5:
        return text.toLower().contains("password:");
    case 7: {
        const QByteArray end = text.trimmed();
        return end.endsWith('#') || end.endsWith('$');
    }
    default:
        return false;
    }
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
        break;
    case 5:
        action.send += m_password + kLineEnd;
        break;
    case 7:
        action.send += QByteArrayLiteral("reboot") + kLineEnd;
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
    const QByteArray text = WithoutTelnetCommands(received);
    // The prompt this waiting row stands for is already here.
    if (isWaitingRow(m_step) && PromptOfRowArrived(m_step + 1, text))
        ++m_step;
    DoRow(action);
    // The data that asked for this row also holds the next prompt.
    if (isWaitingRow(m_step) && PromptOfRowArrived(m_step + 1, text)) {
        ++m_step;
        DoRow(action);
    }
    return action;
}
