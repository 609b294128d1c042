#pragma once

#include "support/Wait.h"

#include <QByteArray>
#include <QHostAddress>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

// Plays the interface board by hand on a loopback port: records the text of
// every tunnel command in order of arrival and, unless told otherwise,
// acknowledges each with the tunnel's "OK". It sends no command replies of its
// own; the test says what the board reports.
class CIbBoardPeer {
  public:
    CIbBoardPeer()
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                m_socket = socket;
                m_buffer.clear();
                QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] { onReadyRead(socket); });
            }
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    bool connected() const { return m_socket && m_socket->state() == QAbstractSocket::ConnectedState; }

    // A line from the board, framed as the board frames it.
    void say(const QByteArray& line)
    {
        ASSERT_TRUE(m_socket);
        m_socket->write("\r\n" + line + "\r\n");
        m_socket->flush();
    }
    void hangUp()
    {
        if (m_socket)
            m_socket->disconnectFromHost();
    }

    QStringList texts;
    bool acknowledge = true;

  private:
    void onReadyRead(QTcpSocket* socket)
    {
        m_buffer += socket->readAll();
        for (qsizetype end; (end = m_buffer.indexOf("\r\n")) >= 0;) {
            const QByteArray line = m_buffer.left(end);
            m_buffer.remove(0, end + 2);
            static const QByteArray kOpening = "AT_IHIBINFO=\"";
            if (!line.startsWith(kOpening) || !line.endsWith('"'))
                continue;
            const QByteArray body = line.mid(kOpening.size(), line.size() - kOpening.size() - 1);
            texts << QString::fromLatin1(body.mid(body.indexOf(',') + 1));
            if (acknowledge) {
                socket->write("\r\nOK\r\n");
                socket->flush();
            }
        }
    }

    QTcpServer m_server;
    QPointer<QTcpSocket> m_socket;
    QByteArray m_buffer;
};
