#pragma once

#include "link/LinkSocket.h"

#include <QString>

// What the CM and the IB channel share: the socket, the terminal address read
// from "cmip.conf", and where that file lives.
class CLinkChannel : public CLinkSocketOwner {
public:
    CLinkChannel(QString programDir, quint16 port);
    ~CLinkChannel() override = default;
    CLinkChannel(const CLinkChannel&) = delete;
    CLinkChannel& operator=(const CLinkChannel&) = delete;

    void ReadTerminalAddress();
    bool SaveTerminalAddress(int a, int b, int c, int d);
    void GetTerminalAddress(QString& out);

    const QString& terminalAddress() const { return m_terminalAddress; }
    CLinkSocket& socket() { return m_socket; }
    quint16 port() const { return m_port; }

protected:
    void connectSocket() { m_socket.Connect(m_terminalAddress, m_port); }
    // After a close the socket is made anew before the next attempt.
    void recreateSocket();

private:
    QString m_programDir;
    quint16 m_port;
    QString m_terminalAddress;
    CLinkSocket m_socket;
};
