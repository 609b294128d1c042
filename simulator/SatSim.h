#pragma once

#include "SimChannelServer.h"

#include <QHostAddress>
#include <QObject>
#include <QTextStream>
#include <functional>

// The terminal simulator: the terminal's side of the CM channel (AT commands)
// and the IB channel (the interface-board tunnel).
class CSatSim final : public QObject {
    Q_OBJECT
public:
    struct Options {
        QHostAddress address = QHostAddress::LocalHost;
        quint16 cmPort = 1829;
        quint16 ibPort = 1840;
    };
    using TrafficLog = std::function<void(const QString& line)>;

    explicit CSatSim(QObject* parent = nullptr);

    bool start(const Options& options, QString* error = nullptr);
    CSimChannelServer& cm() { return m_cm; }
    CSimChannelServer& ib() { return m_ib; }
    void setTrafficLog(TrafficLog log) { m_log = std::move(log); }

    // Control commands as typed on SatSim's console ("close cm", ...). Returns
    // the answer to print.
    QString control(const QString& command);

private:
    void attachLog(CSimChannelServer& channel);

    CSimChannelServer m_cm;
    CSimChannelServer m_ib;
    TrafficLog m_log;
};
