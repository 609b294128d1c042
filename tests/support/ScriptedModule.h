#pragma once

#include "support/Wait.h"

#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

// A communication module played by the test over loopback: it hands over
// each command line the PC sent and answers with exactly what the test says.
class CScriptedModule {
  public:
    CScriptedModule() { EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0)); }
    quint16 port() const { return m_server.serverPort(); }

    bool accept()
    {
        if (!waitUntil([&] { return m_server.hasPendingConnections(); }))
            return false;
        m_peer = m_server.nextPendingConnection();
        QObject::connect(m_peer, &QTcpSocket::readyRead, [this] { m_buffer += m_peer->readAll(); });
        return true;
    }

    // The next command line, without its CR LF; empty when none arrives.
    QByteArray next()
    {
        if (!waitUntil([&] { return m_buffer.contains("\r\n"); }, 3000))
            return {};
        const qsizetype end = m_buffer.indexOf("\r\n");
        const QByteArray line = m_buffer.left(end);
        m_buffer.remove(0, end + 2);
        return line;
    }
    // True when no further command arrives while the loop runs a little.
    bool quiet()
    {
        settleEvents(8);
        return m_buffer.isEmpty();
    }
    void reply(const QList<QByteArray>& lines)
    {
        QByteArray out;
        for (const QByteArray& line : lines)
            out += "\r\n" + line + "\r\n";
        m_peer->write(out);
        m_peer->flush();
    }
    void ok() { reply({"OK"}); }
    void error() { reply({"ERROR"}); }
    // Answers the next command with lines (the final result last), after
    // checking it is the expected one.
    void expect(const QByteArray& command, const QList<QByteArray>& answer = {"OK"})
    {
        EXPECT_EQ(next(), command);
        reply(answer);
    }
    void hangUp() { m_peer->disconnectFromHost(); }

  private:
    QTcpServer m_server;
    QTcpSocket* m_peer = nullptr;
    QByteArray m_buffer;
};
