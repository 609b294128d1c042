#include "LoginPage.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kConnected = QStringLiteral("Connected");
const QString kInitialize = QStringLiteral("Initialize");
const QString kNotConnected = QStringLiteral("Not connected");

QLineEdit* makeEdit(QWidget* parent, const char* name, int id, int x, int y, int w)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setProperty("controlId", id);
    edit->setGeometry(x, y, w, 24);
    return edit;
}

void makeLabel(QWidget* parent, const QString& text, int x, int y, int w)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, w, 22);
}
} // namespace

CLoginPage::CLoginPage(QWidget* parent) : CPage(149, QStringLiteral("LOGIN"), parent)
{
    const int left = 40;
    const int field = 170;
    makeLabel(this, QStringLiteral("User name"), left, 80, 120);
    m_userName = makeEdit(this, "userNameEdit", 1057, left + 130, 80, field);
    m_userName->setMaxLength(kMaxFieldChars);
    makeLabel(this, QStringLiteral("Password"), left, 114, 120);
    m_password = makeEdit(this, "passwordEdit", 1060, left + 130, 114, field);
    m_password->setMaxLength(kMaxFieldChars);
    m_password->setEchoMode(QLineEdit::Password);

    m_save = new QCheckBox(QStringLiteral("Save username and password."), this);
    m_save->setObjectName(QStringLiteral("saveCredentialsCheck"));
    m_save->setProperty("controlId", 1283);
    m_save->setGeometry(left + 130, 148, 260, 22);

    m_login = new QPushButton(QStringLiteral("LOGIN"), this);
    m_login->setObjectName(QStringLiteral("loginButton"));
    m_login->setProperty("controlId", 1061);
    m_login->setDefault(true);
    m_login->setGeometry(left + 130, 182, 100, 28);
    connect(m_login, &QPushButton::clicked, this, &CLoginPage::loginRequested);

    makeLabel(this, QStringLiteral("If IP address of BDE has been changed, it is necessary "), left, 250, 480);
    makeLabel(this, QStringLiteral("to specify IP address."), left, 270, 480);
    makeLabel(this, QStringLiteral("You can change an IP address when you push the \"IP\" button."), left, 290, 480);
    m_ip = new QPushButton(QStringLiteral("IP"), this);
    m_ip->setObjectName(QStringLiteral("ipButton"));
    m_ip->setProperty("controlId", 1167);
    m_ip->setGeometry(left, 320, 80, 28);
    connect(m_ip, &QPushButton::clicked, this, &CLoginPage::ipRequested);

    makeLabel(this, QStringLiteral("CM Connection"), left, 380, 120);
    m_cmState = makeEdit(this, "cmConnectionEdit", 1027, left + 130, 380, field);
    m_cmState->setReadOnly(true);
    makeLabel(this, QStringLiteral("IB Connection"), left, 414, 120);
    m_ibState = makeEdit(this, "ibConnectionEdit", 1028, left + 130, 414, field);
    m_ibState->setReadOnly(true);

    m_cmState->setText(kNotConnected);
    m_ibState->setText(kNotConnected);
    m_userName->setFocus();
}

void CLoginPage::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        CPage::keyPressEvent(event);
        return;
    }
    // The edits and the check box leave Enter to their page.
    event->accept();
    if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && button != m_login)
        button->click();
    else
        emit enterPressed();
}

void CLoginPage::UpdateLoginStatus(bool cmUp, bool ibUp, bool userTableReceived, bool terminalReady)
{
    m_cmState->setText(cmUp ? kConnected : kNotConnected);
    m_ip->setEnabled(!cmUp);
    if (ibUp && userTableReceived)
        m_ibState->setText(terminalReady ? kConnected : kInitialize);
    else
        m_ibState->setText(kNotConnected);
}
