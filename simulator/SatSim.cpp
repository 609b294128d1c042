#include "SatSim.h"

CSatSim::CSatSim(QObject* parent)
    : QObject(parent), m_cm(QStringLiteral("CM"), this), m_ib(QStringLiteral("IB"), this)
{
    attachLog(m_cm);
    attachLog(m_ib);
}

void CSatSim::attachLog(CSimChannelServer& channel)
{
    const QString name = channel.name();
    connect(&channel, &CSimChannelServer::clientConnected, this, [this, name] {
        if (m_log)
            m_log(name + QStringLiteral(" connected"));
    });
    connect(&channel, &CSimChannelServer::clientDisconnected, this, [this, name] {
        if (m_log)
            m_log(name + QStringLiteral(" disconnected"));
    });
    connect(&channel, &CSimChannelServer::lineReceived, this, [this, name](const QByteArray& line) {
        if (m_log)
            m_log(name + QStringLiteral(" < ") + QString::fromLatin1(line));
    });
}

bool CSatSim::start(const Options& options, QString* error)
{
    for (auto [channel, port] : {std::pair{&m_cm, options.cmPort}, std::pair{&m_ib, options.ibPort}}) {
        if (!channel->listen(options.address, port)) {
            if (error)
                *error = QStringLiteral("%1 port %2: %3").arg(channel->name()).arg(port).arg(channel->errorString());
            return false;
        }
    }
    return true;
}

QString CSatSim::control(const QString& command)
{
    const QStringList words = command.simplified().toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    if (words.size() == 2 && words[0] == QLatin1String("close")) {
        if (words[1] == QLatin1String("cm") || words[1] == QLatin1String("all"))
            m_cm.closeClients();
        if (words[1] == QLatin1String("ib") || words[1] == QLatin1String("all"))
            m_ib.closeClients();
        if (words[1] == QLatin1String("cm") || words[1] == QLatin1String("ib") || words[1] == QLatin1String("all"))
            return QStringLiteral("closed %1").arg(words[1]);
    }
    if (words[0] == QLatin1String("status"))
        return QStringLiteral("CM port %1, %2 client(s); IB port %3, %4 client(s)")
            .arg(m_cm.port())
            .arg(m_cm.clientCount())
            .arg(m_ib.port())
            .arg(m_ib.clientCount());
    if (words[0] == QLatin1String("help"))
        return QStringLiteral("commands: close cm | close ib | close all | status | quit");
    return QStringLiteral("unknown command: %1 (try help)").arg(command.trimmed());
}
