#pragma once

#include "SimAtCommand.h"

#include <QByteArray>
#include <QMap>

// The terminal's SIM card as the communication module presents it: PIN and
// PUK with their retry counters and the PIN lock ("SC"), the phonebook "SM",
// and the elementary file holding the default APN (read with +CRSM).
//
// The card follows the rules of a real SIM: a wrong PIN costs one attempt and
// after the last one the card asks for its PUK; a wrong PUK costs one of ten
// attempts and after the last one the card is locked for good. The PIN can
// only be changed while the lock is on, and the lock cannot be switched to
// the state it is already in (neither costs an attempt).
class CSimSimCard final {
  public:
    enum class State {
        Ready,       // "+CPIN: READY"
        PinRequired, // "+CPIN: SIM PIN"
        PukRequired, // "+CPIN: SIM PUK"
        Locked,      // "+CPIN: SIM LOCKED": the PUK attempts are used up
        Absent,      // no card: "+CME ERROR: 10"
    };
    static constexpr int kPinAttempts = 3;
    static constexpr int kPukAttempts = 10;
    static constexpr int kNumberLength = 20; // digits of a phonebook number, '+' not counted
    static constexpr int kTextLength = 14;   // characters of a phonebook name

    struct Entry {
        QByteArray number;
        int type = 129;
        QByteArray text;
    };

    // ---- state, for tests and the console -------------------------------
    State state() const { return m_state; }
    // Ready and PinRequired keep the counters; PukRequired sets the PIN
    // attempts to 0, Locked both to 0.
    void setState(State state);
    const QByteArray& pin() const { return m_pin; }
    const QByteArray& puk() const { return m_puk; }
    void setCodes(const QByteArray& pin, const QByteArray& puk);
    int pinAttempts() const { return m_pinAttempts; }
    int pukAttempts() const { return m_pukAttempts; }
    void setAttempts(int pin, int puk);
    bool lockOn() const { return m_lockOn; }
    void setLockOn(bool on) { m_lockOn = on; }

    // 0 when the card can be used, else the +CME ERROR code that tells why not
    // (10 absent, 11 PIN required, 12 PUK required, 13 locked).
    int accessError() const;

    int phonebookCapacity() const { return m_capacity; }
    void setPhonebookCapacity(int capacity);
    const QMap<int, Entry>& phonebook() const { return m_entries; }
    // False when the index is outside the phonebook.
    bool addPhonebookEntry(int index, const QByteArray& number, const QByteArray& text, int type = 0);

    const QByteArray& defaultApn() const { return m_defaultApn; }
    void setDefaultApn(const QByteArray& apn) { m_defaultApn = apn.left(255); }

    // ---- AT commands ------------------------------------------------------
    void ihPin(const SimAt::Command& command, SimAt::Reply& reply) const; // _IHPIN?
    void cpin(const SimAt::Command& command, SimAt::Reply& reply);
    void clck(const SimAt::Command& command, SimAt::Reply& reply);
    void cpwd(const SimAt::Command& command, SimAt::Reply& reply);
    // The phonebook and +CRSM are reached only while accessError() is 0.
    void cpbs(const SimAt::Command& command, SimAt::Reply& reply) const;
    void cpbr(const SimAt::Command& command, SimAt::Reply& reply) const;
    void cpbw(const SimAt::Command& command, SimAt::Reply& reply);
    void crsm(const SimAt::Command& command, SimAt::Reply& reply) const;

  private:
    // Compares a presented PIN, counting a wrong one; fails the reply then.
    bool verifyPin(const QByteArray& code, SimAt::Reply& reply);
    void erase(int index) { m_entries.remove(index); }

    State m_state = State::Ready;
    QByteArray m_pin = "1234";
    QByteArray m_puk = "12345678";
    int m_pinAttempts = kPinAttempts;
    int m_pukAttempts = kPukAttempts;
    bool m_lockOn = false;
    int m_capacity = 250;
    QMap<int, Entry> m_entries;
    QByteArray m_defaultApn = "internet";
};
