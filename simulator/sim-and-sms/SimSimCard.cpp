/*
 * Simulates a SIM card with a PIN and PUK state machine, a numbered phonebook and one readable
 * file that holds the default APN. cpin(), clck() and cpwd() share verifyPin(), which spends or
 * restores PIN attempts, while cpin() alone accepts the PUK. Wrong codes lead from PIN entry to
 * PUK entry and then to Locked, which no command here leaves; setState() can. The phonebook
 * commands work on m_entries, whose keys are kept between 1 and m_capacity.
 */
#include "SimSimCard.h"

#include <algorithm>

using SimAt::cmeError;
using SimAt::Form;

namespace {

// CME error codes of 3GPP TS 27.007.
constexpr int kNotAllowed = 3;
constexpr int kNotSupported = 4;
constexpr int kNotInserted = 10;
constexpr int kPukRequired = 12;
constexpr int kSimFailure = 13;
constexpr int kIncorrectPassword = 16;
constexpr int kMemoryFull = 20;
constexpr int kInvalidIndex = 21;
constexpr int kTextTooLong = 24;
constexpr int kDialStringTooLong = 26;
constexpr int kInvalidDialString = 27;

// The elementary file that holds the default APN as plain text padded with FF.
constexpr int kReadBinary = 176;
constexpr int kApnFile = 36614;
constexpr int kApnFileSize = 32;

// The length test is what refuses an empty code when minLength is above 0, since all_of is true
// for an empty range.
bool isPinText(const QByteArray& code, int minLength, int maxLength)
{
    return code.size() >= minLength && code.size() <= maxLength &&
           std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The status bytes are printed in decimal, so 0x94, 0x04 becomes "+CRSM: 148,4". Data follows as
// upper-case hex without quotes, and without data its comma is left out too.
QByteArray simResponse(int sw1, int sw2, const QByteArray& data = {})
{
    QByteArray line = "+CRSM: " + QByteArray::number(sw1) + ',' + QByteArray::number(sw2);
    if (!data.isEmpty())
        line += ',' + data.toHex().toUpper();
    return line;
}

} // namespace

// Brings the counters and the lock into line with the forced state: a blocked PIN has no attempts
// left, a locked card has no PUK attempts either, and a card that asks for a PIN must have its
// lock on. Ready and Absent change neither.
void CSimSimCard::setState(State state)
{
    m_state = state;
    if (state == State::PukRequired || state == State::Locked) {
        m_pinAttempts = 0;
        m_lockOn = true;
    }
    if (state == State::Locked)
        m_pukAttempts = 0;
    if (state == State::PinRequired)
        m_lockOn = true;
}

void CSimSimCard::setCodes(const QByteArray& pin, const QByteArray& puk)
{
    m_pin = pin;
    m_puk = puk;
}

// Sets the counters without touching the state. With the PIN count at 0, the card moves to
// PukRequired on the next wrong PIN, not here.
void CSimSimCard::setAttempts(int pin, int puk)
{
    m_pinAttempts = std::clamp(pin, 0, kPinAttempts);
    m_pukAttempts = std::clamp(puk, 0, kPukAttempts);
}

// Gives the CME error for a card that is not ready, or 0 when it is. clck() and cpwd() call it
// after letting PinRequired through, because both can work with the PIN they are given.
int CSimSimCard::accessError() const
{
    switch (m_state) {
    case State::Ready:
        return 0;
    case State::PinRequired:
        return 11;
    case State::PukRequired:
        return kPukRequired;
    case State::Locked:
        return kSimFailure;
    case State::Absent:
        return kNotInserted;
    }
    return kSimFailure;
}

// Shrinking deletes the entries above the new limit for good; growing again does not bring them
// back. This keeps the stored keys within the range that cpbr() and cpbw() accept.
void CSimSimCard::setPhonebookCapacity(int capacity)
{
    m_capacity = std::clamp(capacity, 1, 999);
    m_entries.removeIf([this](QMap<int, Entry>::iterator it) { return it.key() > m_capacity; });
}

// Type 0 means that the number decides: 145 with a leading '+', otherwise 129. An entry already at
// this index is replaced.
bool CSimSimCard::addPhonebookEntry(int index, const QByteArray& number, const QByteArray& text, int type)
{
    if (index < 1 || index > m_capacity)
        return false;
    m_entries[index] = Entry{number, type ? type : (number.startsWith('+') ? 145 : 129), text};
    return true;
}

// Also used on a Ready card by clck() and cpwd(), so wrong codes there can block the PIN as well.
// On failure the reply is already filled in and the caller just stops.
bool CSimSimCard::verifyPin(const QByteArray& code, SimAt::Reply& reply)
{
    if (code == m_pin) {
        m_pinAttempts = kPinAttempts;
        if (m_state == State::PinRequired)
            m_state = State::Ready;
        return true;
    }
    // With one attempt left, a wrong code brings the count to 0 and the card to PukRequired. That
    // attempt is still answered as an incorrect password; the new state shows from the next
    // command on.
    if (--m_pinAttempts <= 0) {
        m_pinAttempts = 0;
        m_state = State::PukRequired;
    }
    reply.fail(cmeError(kIncorrectPassword));
    return false;
}

void CSimSimCard::ihPin(const SimAt::Command& command, SimAt::Reply& reply) const
{
    if (command.form != Form::Read)
        return reply.fail(SimAt::kError);
    if (m_state == State::Absent)
        return reply.fail(cmeError(kNotInserted));
    reply.lines << "_IHPIN: " + QByteArray::number(m_pinAttempts) + ',' + QByteArray::number(m_pukAttempts);
}

void CSimSimCard::cpin(const SimAt::Command& command, SimAt::Reply& reply)
{
    if (command.form == Form::Read) {
        // Indexed by the state's numeric value, so the texts must follow the order of the
        // enumerators. Absent has no text and is turned away before the lookup.
        static const char* const kStates[] = {"READY", "SIM PIN", "SIM PUK", "SIM LOCKED"};
        if (m_state == State::Absent)
            return reply.fail(cmeError(kNotInserted));
        reply.lines << QByteArray("+CPIN: ") + kStates[int(m_state)];
        return;
    }
    const auto code = SimAt::string(command.arg(0));
    const auto newPin = SimAt::string(command.arg(1));
    if (command.form != Form::Set || command.argCount() > 2 || !code || code->isEmpty() || !newPin)
        return reply.fail(SimAt::kError);
    switch (m_state) {
    case State::Absent:
        return reply.fail(cmeError(kNotInserted));
    case State::Locked:
        return reply.fail(cmeError(kSimFailure));
    case State::Ready:
        return reply.fail(cmeError(kNotAllowed));
    // The PIN alone matters here; a second argument is ignored.
    case State::PinRequired:
        verifyPin(*code, reply);
        return;
    // Leaves the switch for the unblocking steps below, the one case that does.
    case State::PukRequired:
        break;
    }
    // Unblocking: the PUK and the PIN to use from now on.
    if (newPin->isEmpty())
        return reply.fail(cmeError(kPukRequired));
    // The new PIN is checked before the PUK, so a badly formed one costs no PUK attempt.
    if (!isPinText(*newPin, 4, 8))
        return reply.fail(cmeError(kNotAllowed));
    if (*code != m_puk) {
        if (--m_pukAttempts <= 0) {
            m_pukAttempts = 0;
            m_state = State::Locked;
        }
        return reply.fail(cmeError(kIncorrectPassword));
    }
    // The right PUK restores both counters, turns the lock on and opens the card directly, with no
    // separate PIN entry.
    m_pin = *newPin;
    m_pinAttempts = kPinAttempts;
    m_pukAttempts = kPukAttempts;
    m_lockOn = true;
    m_state = State::Ready;
}

void CSimSimCard::clck(const SimAt::Command& command, SimAt::Reply& reply)
{
    const auto facility = SimAt::string(command.arg(0));
    const auto mode = SimAt::number(command.arg(1), 0, 2);
    const auto password = SimAt::string(command.arg(2));
    if (command.form != Form::Set || !facility || !mode || !password)
        return reply.fail(SimAt::kError);
    if (facility->toUpper() != "SC")
        return reply.fail(cmeError(kNotSupported));
    if (m_state != State::Ready && m_state != State::PinRequired)
        return reply.fail(cmeError(accessError()));
    // A query needs no password and spends no attempt, and it is answered while the card still
    // waits for its PIN.
    if (*mode == 2) {
        reply.lines << "+CLCK: " + QByteArray::number(m_lockOn ? 1 : 0);
        return;
    }
    if (password->isEmpty())
        return reply.fail(SimAt::kError);
    const bool wanted = *mode == 1;
    // Asking for the setting already in force is refused before the password is looked at, so it
    // costs no attempt.
    if (wanted == m_lockOn)
        return reply.fail(cmeError(kNotAllowed));
    // On a card in PinRequired, the right PIN also makes it Ready, so switching the lock off opens
    // the card in the same step.
    if (verifyPin(*password, reply))
        m_lockOn = wanted;
}

void CSimSimCard::cpwd(const SimAt::Command& command, SimAt::Reply& reply)
{
    const auto facility = SimAt::string(command.arg(0));
    const auto oldPin = SimAt::string(command.arg(1));
    const auto newPin = SimAt::string(command.arg(2));
    if (command.form != Form::Set || command.argCount() != 3 || !facility || !oldPin || !newPin)
        return reply.fail(SimAt::kError);
    if (facility->toUpper() != "SC")
        return reply.fail(cmeError(kNotSupported));
    if (m_state != State::Ready && m_state != State::PinRequired)
        return reply.fail(cmeError(accessError()));
    // Both conditions are tested before verifyPin(), so a refusal here spends no attempt. The PIN
    // can be changed only while the lock is on.
    if (!m_lockOn || !isPinText(*newPin, 4, 8))
        return reply.fail(cmeError(kNotAllowed));
    if (verifyPin(*oldPin, reply))
        m_pin = *newPin;
}

void CSimSimCard::cpbs(const SimAt::Command& command, SimAt::Reply& reply) const
{
    if (command.form == Form::Read) {
        reply.lines << "+CPBS: \"SM\"," + QByteArray::number(m_entries.size()) + ',' + QByteArray::number(m_capacity);
        return;
    }
    const auto storage = SimAt::string(command.arg(0));
    if (command.form != Form::Set || command.argCount() != 1 || !storage || storage->isEmpty())
        return reply.fail(SimAt::kError);
    // "SM" is the one storage, so selecting it succeeds with nothing to remember.
    if (storage->toUpper() != "SM")
        reply.fail(cmeError(kNotSupported));
}

void CSimSimCard::cpbr(const SimAt::Command& command, SimAt::Reply& reply) const
{
    // The parse limit is wider than the largest capacity of 999, so an index such as 1000 reaches
    // the check below and gets the invalid index error instead of the general one.
    const auto first = SimAt::number(command.arg(0), 0, 99999);
    const auto last = SimAt::numberOr(command.arg(1), 0, 99999, first.value_or(0));
    if (command.form != Form::Set || command.argCount() > 2 || !first || !last)
        return reply.fail(SimAt::kError);
    if (*first < 1 || *first > m_capacity || *last < *first || *last > m_capacity)
        return reply.fail(cmeError(kInvalidIndex));
    // The map is sorted by index, so the walk starts at the first used entry of the range and
    // skips gaps. A range without entries gives no lines and no error.
    for (auto it = m_entries.lowerBound(*first); it != m_entries.end() && it.key() <= *last; ++it)
        reply.lines << "+CPBR: " + QByteArray::number(it.key()) + ',' + SimAt::quoted(it->number) + ',' +
                           QByteArray::number(it->type) + ',' + SimAt::quoted(it->text);
}

void CSimSimCard::cpbw(const SimAt::Command& command, SimAt::Reply& reply)
{
    if (command.form != Form::Set || command.argCount() > 4)
        return reply.fail(SimAt::kError);
    // 0 stands for no index given and is not a usable index, since they start at 1.
    int index = 0;
    if (command.has(0)) {
        const auto given = SimAt::number(command.arg(0), 0, 99999);
        if (!given)
            return reply.fail(SimAt::kError);
        if (*given < 1 || *given > m_capacity)
            return reply.fail(cmeError(kInvalidIndex));
        index = *given;
    }
    const auto number = SimAt::string(command.arg(1));
    const auto text = SimAt::string(command.arg(3));
    if (!number || !text)
        return reply.fail(SimAt::kError);
    if (number->isEmpty() && text->isEmpty()) {
        // Number and text both empty means delete, which needs an explicit index.
        if (index == 0)
            return reply.fail(SimAt::kError);
        erase(index);
        return;
    }
    // The '+' is allowed in first place only and does not count towards the length limit. It is
    // stripped for the checks; the entry keeps the number as sent.
    const QByteArray digits = number->startsWith('+') ? number->mid(1) : *number;
    if (!std::all_of(digits.begin(), digits.end(),
                     [](char c) { return (c >= '0' && c <= '9') || c == '*' || c == '#'; }))
        return reply.fail(cmeError(kInvalidDialString));
    if (digits.size() > kNumberLength)
        return reply.fail(cmeError(kDialStringTooLong));
    if (text->size() > kTextLength)
        return reply.fail(cmeError(kTextTooLong));
    const auto type = SimAt::numberOr(command.arg(2), 128, 255, number->startsWith('+') ? 145 : 129);
    if (!type)
        return reply.fail(SimAt::kError);
    if (index == 0) {
        // Takes the lowest free index: with 1, 2 and 4 in use, the entry goes to 3. The search
        // runs after the other checks, so a full phonebook is reported only for an otherwise valid
        // entry.
        for (int i = 1; i <= m_capacity && index == 0; ++i)
            if (!m_entries.contains(i))
                index = i;
        if (index == 0)
            return reply.fail(cmeError(kMemoryFull));
    }
    m_entries[index] = Entry{*number, *type, *text};
}

// The card's refusals are returned as status words in an ordinary result line; the command itself
// fails only on malformed arguments.
void CSimSimCard::crsm(const SimAt::Command& command, SimAt::Reply& reply) const
{
    const auto instruction = SimAt::number(command.arg(0), 0, 255);
    const auto file = SimAt::numberOr(command.arg(1), 0, 65535, 0);
    const auto p1 = SimAt::numberOr(command.arg(2), 0, 255, 0);
    const auto p2 = SimAt::numberOr(command.arg(3), 0, 255, 0);
    const auto p3 = SimAt::numberOr(command.arg(4), 0, 255, 0);
    if (command.form != Form::Set || !instruction || !file || !p1 || !p2 || !p3)
        return reply.fail(SimAt::kError);
    if (*instruction != kReadBinary) {
        reply.lines << simResponse(0x6D, 0x00); // instruction not supported
        return;
    }
    if (*file != kApnFile) {
        reply.lines << simResponse(0x94, 0x04); // file not found
        return;
    }
    QByteArray content = m_defaultApn;
    // An 8-character APN is followed by 24 bytes of FF. A longer APN than the file size is not
    // cut, so the checks below use the real content size.
    if (content.size() < kApnFileSize)
        content += QByteArray(kApnFileSize - content.size(), char(0xFF));
    // P1 is the high byte of the offset and P2 the low one, so 1 and 2 give 258.
    const int offset = *p1 * 256 + *p2;
    if (offset >= content.size()) {
        reply.lines << simResponse(0x6B, 0x00); // offset outside the file
        return;
    }
    // A length of 0 asks for the rest of the file: offset 8 in 32 bytes reads 24.
    const int length = *p3 == 0 ? int(content.size()) - offset : *p3;
    if (offset + length > content.size()) {
        // Asking for 32 bytes at offset 8 of a 32-byte file returns "+CRSM: 103,24", and the
        // caller can repeat the read with 24.
        reply.lines << simResponse(0x67, int(content.size()) - offset); // wrong length, the right one
        return;
    }
    reply.lines << simResponse(0x90, 0x00, content.mid(offset, length));
}
