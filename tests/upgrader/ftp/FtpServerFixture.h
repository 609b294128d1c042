#pragma once

#include "support/Wait.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// A real FTP server (pyftpdlib, scripts/ftp-server.py) on 127.0.0.1, on a
// port of its own, serving a temporary folder laid out like the terminal's
// flash. The account is the factory one and the start directory after login
// is /tffs0, as on the terminal, unless the test names others.
// cutAfterBytes > 0 makes the server reset every upload's data connection
// once that many bytes have arrived. quirks are the script's (for example
// "no-cwd-root,no-passive,log"); with "log", commands() is what the server
// received.
struct FtpServerAccount {
    QString user = QStringLiteral("marolink");
    QString password = QStringLiteral("quietfern");
    QString startDirectory = QStringLiteral("/tffs0");
};

class CFtpServerProcess {
  public:
    explicit CFtpServerProcess(int cutAfterBytes = 0, const FtpServerAccount& account = {}, const QString& quirks = {})
    {
        const QString python =
            QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : "python3";
        QDir(m_root.path()).mkpath(QStringLiteral("tffs0/bin"));
        m_process.setProgram(python);
        m_process.setArguments({QStringLiteral(SAT_FTP_SERVER_SCRIPT), m_root.path(), account.user, account.password,
                                account.startDirectory, QString::number(cutAfterBytes), quirks});
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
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

    ~CFtpServerProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    CFtpServerProcess(const CFtpServerProcess&) = delete;
    CFtpServerProcess& operator=(const CFtpServerProcess&) = delete;

    // Every command line the server has received so far (with "log").
    QStringList commands()
    {
        while (m_process.waitForReadyRead(100))
            m_output += m_process.readAllStandardOutput();
        m_output += m_process.readAllStandardOutput();
        QStringList lines;
        for (const QByteArray& line : m_output.split('\n'))
            if (line.startsWith("CMD "))
                lines << QString::fromUtf8(line.mid(4).trimmed());
        return lines;
    }

    // Ends the server at once, as a cable pulled in the middle of an update.
    void stop()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    bool running() const { return m_port != 0 && m_process.state() == QProcess::Running; }
    quint16 port() const { return m_port; }
    QString errors() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }

    // Paths are relative to the FTP root ("tffs0/bin/a.bin").
    QString path(const QString& relative) const { return QDir(m_root.path()).filePath(relative); }
    void put(const QString& relative, const QByteArray& content) const
    {
        const QString full = path(relative);
        QDir().mkpath(QFileInfo(full).path());
        QFile file(full);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
    }
    QByteArray get(const QString& relative) const
    {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool exists(const QString& relative) const { return QFileInfo::exists(path(relative)); }

  private:
    QTemporaryDir m_root;
    QProcess m_process;
    QByteArray m_output;
    quint16 m_port = 0;
};
