#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The remote-login dialogue that restarts the OIU. Each data arrival from the
// OIU moves it one row on:
//   0  WONT terminal speed, terminal type, X display location, new environment
//   1  WONT echo, window size, remote flow control
//   2  (waits)   3  user name + CR LF
//   4  (waits)   5  password + CR LF
//   6  (waits)   7  "reboot" + CR LF
//   8  the dialogue has ended; 9 and later: nothing more.
// A waiting row stands for the prompt the next row answers. When that prompt
// has already come in the same arrival (the OIU's output was merged into one
// read), the waiting row does not wait for another arrival; the lines go out
// all the same, in the same order.
class COiuTelnetDialogue final {
  public:
    struct Action {
        QByteArray send;       // to write to the OIU now (may be empty)
        bool finished = false; // row 8 was reached with this arrival
    };

    COiuTelnetDialogue(QByteArray user, QByteArray password);

    void Reset() { m_step = 0; }
    int step() const { return m_step; }
    Action OnDataArrival(QByteArrayView received);

    static QByteArray FirstRefusals();  // 255 252 32, 255 252 24, 255 252 35, 255 252 39
    static QByteArray SecondRefusals(); // 255 252 1, 255 252 31, 255 252 33
    // The printable text of what the OIU sent, its telnet commands left out.
    static QByteArray WithoutTelnetCommands(QByteArrayView received);

  private:
    void DoRow(Action& action);
    static bool PromptOfRowArrived(int sendingRow, const QByteArray& text);

    QByteArray m_user;
    QByteArray m_password;
    int m_step = 0;
};
