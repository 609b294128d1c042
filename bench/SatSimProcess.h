#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// The SatSim executable as a process of its own on 127.0.0.1 with free
// ports, read from its --ports-file. Stopped (by its own process id) when
// this object goes.
class CSatSimProcess final {
  public:
    // extraArguments: e.g. {"--status-interval", "0"}.
    explicit CSatSimProcess(const QStringList& extraArguments = {});
    ~CSatSimProcess();
    CSatSimProcess(const CSatSimProcess&) = delete;
    CSatSimProcess& operator=(const CSatSimProcess&) = delete;

    // False, with the reason in error(), when it did not come up.
    bool start();
    quint16 cmPort() const { return m_cmPort; }
    quint16 ibPort() const { return m_ibPort; }
    const QString& error() const { return m_error; }
    // Runs one console command and returns SatSim's answer; empty when none
    // came within timeoutMs. Blocks this thread meanwhile.
    QString command(const QString& line, int timeoutMs = 5000);

    // Where the executable is: $SATSIM, else the one built next to the benchmarks.
    static QString executable();

  private:
    QStringList m_extraArguments;
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_cmPort = 0;
    quint16 m_ibPort = 0;
    QString m_error;
};
