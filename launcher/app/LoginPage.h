#pragma once

#include "app/Page.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// The page shown while nobody is logged in: credentials, and the state of the
// two terminal channels.
class CLoginPage final : public CPage {
    Q_OBJECT
  public:
    static constexpr int kMaxFieldChars = 16;

    explicit CLoginPage(QWidget* parent);

    // CM: "Connected" / "Not connected"; IB: "Connected" when the terminal is
    // ready, "Initialize" while it is not, "Not connected" until the user table
    // has arrived. The IP button is usable only while the CM channel is down.
    void UpdateLoginStatus(bool cmUp, bool ibUp, bool userTableReceived, bool terminalReady);

    QLineEdit* userNameEdit() const { return m_userName; }
    QCheckBox* saveCheck() const { return m_save; }
    QLineEdit* passwordEdit() const { return m_password; }
    QPushButton* loginButton() const { return m_login; }
    QPushButton* ipButton() const { return m_ip; }
    QLineEdit* cmConnectionEdit() const { return m_cmState; }
    QLineEdit* ibConnectionEdit() const { return m_ibState; }

  signals:
    void loginRequested();
    void enterPressed();
    void ipRequested();

  protected:
    // Enter anywhere on the page presses the default button, LOGIN; on a
    // focused push button it presses that button.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QLineEdit* m_userName;
    QLineEdit* m_password;
    QCheckBox* m_save;
    QPushButton* m_login;
    QPushButton* m_ip;
    QLineEdit* m_cmState;
    QLineEdit* m_ibState;
};
