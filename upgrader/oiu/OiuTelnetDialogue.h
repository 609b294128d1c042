#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The OIU's login text, read across the reads it arrives in. Pure functions
// over any bytes, however they are cut.

// How much of the text, and of a telnet command cut by a read, is kept.
constexpr qsizetype kOiuLoginTextKept = 256;

struct OiuLoginText {
    // The printable text read so far, telnet commands left out (an escaped
    // 255 is text); the latest kOiuLoginTextKept bytes.
    QByteArray text;
    // The start of a telnet command the last read cut off, read again in
    // front of the next one. A subnegotiation that does not end keeps only
    // its start and its latest bytes.
    QByteArray pending;
};
// Adds one read to what was read before.
OiuLoginText ReadOiuLoginText(OiuLoginText before, QByteArrayView received);

enum class OiuPrompt { Login, Password, Shell };
// "login:" or "password:" anywhere in the text (in any case); the shell's
// "#" or "$" as the text's last character, spaces and line ends after it
// aside.
bool OiuPromptArrived(OiuPrompt prompt, QByteArrayView text);
// The text ends in a login prompt, spaces and line ends aside: the OIU waits
// for a user name (unlike a "Last login: ..." line after a login).
bool OiuLoginAskedFor(QByteArrayView text);
// The text ends in the first three or more characters of "login:" or
// "password:" (in any case) but not the whole: the rest is still coming.
// Never for the shell's one-character prompt.
bool OiuPromptOnItsWay(OiuPrompt prompt, QByteArrayView text);

// The remote-login dialogue that restarts the OIU. Each data arrival from the
// OIU moves it one row on:
//   0  WONT terminal speed, terminal type, X display location, new environment
//   1  WONT echo, window size, remote flow control
//   2  (waits)   3  user name + CR LF
//   4  (waits)   5  password + CR LF
//   6  (waits)   7  "reboot" + CR LF
//   8  the dialogue has ended; 9 and later: nothing more.
// A waiting row stands for the prompt the next row answers. When that prompt
// is already in the text read since the last line went out (the OIU's output
// was merged into one read, or a prompt cut across reads is complete), the
// waiting row does not wait for another arrival; and a row that sends a line
// holds it while the text ends in the start of its prompt. The lines go out
// all the same, in the same order.
class COiuTelnetDialogue final {
  public:
    struct Action {
        QByteArray send;       // to write to the OIU now (may be empty)
        bool finished = false; // row 8 was reached with this arrival
        // The OIU asked for the login again after the password: it refused
        // the account. The dialogue has ended; "reboot" never goes out.
        bool loginRefused = false;
    };

    COiuTelnetDialogue(QByteArray user, QByteArray password);

    void Reset()
    {
        m_step = 0;
        m_read = {};
    }
    int step() const { return m_step; }
    Action OnDataArrival(QByteArrayView received);

    static QByteArray FirstRefusals();  // 255 252 32, 255 252 24, 255 252 35, 255 252 39
    static QByteArray SecondRefusals(); // 255 252 1, 255 252 31, 255 252 33
    // The printable text of one read, its telnet commands left out.
    static QByteArray WithoutTelnetCommands(QByteArrayView received);

  private:
    void DoRow(Action& action);
    bool PromptOfRowArrived(int sendingRow) const;
    bool PromptOfRowOnItsWay(int sendingRow) const;

    QByteArray m_user;
    QByteArray m_password;
    int m_step = 0;
    OiuLoginText m_read; // since the last line went out
};
