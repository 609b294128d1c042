#pragma once

#include "support/Wait.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace oiutest {

// A real FTP server (pyftpdlib) on 127.0.0.1 standing for the OIU's: a
// temporary root with /home, one account.
class COiuFtpServer final {
  public:
    COiuFtpServer(const QString& user, const QString& password)
    {
        const QString python =
            QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : "python3";
        QDir(m_root.path()).mkpath(QStringLiteral("home"));
        m_process.setProgram(python);
        m_process.setArguments({QStringLiteral("-c"), QString::fromLatin1(script()), m_root.path(), user, password});
        m_process.start();
        waitUntil(
            [&] {
                m_output += m_process.readAllStandardOutput();
                return m_output.contains('\n') || m_process.state() == QProcess::NotRunning;
            },
            15000);
        const QByteArray line = m_output.left(m_output.indexOf('\n')).trimmed();
        if (line.startsWith("PORT "))
            m_port = static_cast<quint16>(line.mid(5).toUInt());
    }

    ~COiuFtpServer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    COiuFtpServer(const COiuFtpServer&) = delete;
    COiuFtpServer& operator=(const COiuFtpServer&) = delete;

    bool running() const { return m_port != 0 && m_process.state() == QProcess::Running; }
    quint16 port() const { return m_port; }
    QString errors() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }

    // Paths are relative to the server's root ("home/image.txt").
    QString path(const QString& relative) const { return QDir(m_root.path()).filePath(relative); }
    void put(const QString& relative, const QByteArray& content) const
    {
        QDir().mkpath(QFileInfo(path(relative)).path());
        QFile file(path(relative));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
    }
    QByteArray get(const QString& relative) const
    {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool exists(const QString& relative) const { return QFileInfo::exists(path(relative)); }
    QStringList homeFiles() const { return QDir(path(QStringLiteral("home"))).entryList(QDir::Files, QDir::Name); }

  private:
    static QByteArray script()
    {
        return R"PY(
import logging, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

root, user, password = sys.argv[1], sys.argv[2], sys.argv[3]
logging.basicConfig(level=logging.CRITICAL)
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm='elradfmwMT')

class Handler(FTPHandler):
    auth_failed_timeout = 0.01

Handler.authorizer = authorizer
server = FTPServer(('127.0.0.1', 0), Handler)
print('PORT %d' % server.address[1], flush=True)
server.serve_forever()
)PY";
    }

    QTemporaryDir m_root;
    QProcess m_process;
    QByteArray m_output;
    quint16 m_port = 0;
};

} // namespace oiutest
