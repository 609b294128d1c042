#include "TcpPepCtrl.h"

#include "core/EventLog.h"

CTcpPepCtrl::CTcpPepCtrl(CEventLog& log, DeviceFactory deviceFactory, QStringList devicePaths)
    : m_log(log), m_deviceFactory(std::move(deviceFactory)), m_devicePaths(std::move(devicePaths))
{
    if (!m_deviceFactory)
        m_deviceFactory = [] { return std::make_unique<CCharPepDevice>(); };
}

CTcpPepCtrl::~CTcpPepCtrl()
{
    if (IsOpen())
        m_device->Close();
}

bool CTcpPepCtrl::Open()
{
    if (IsOpen())
        m_device->Close();
    m_device = m_deviceFactory();
    bool opened = false;
    for (const QString& path : m_devicePaths) {
        if (m_device->Open(path)) {
            opened = true;
            break;
        }
    }
    m_generation = opened ? probeGeneration() : 0;
    m_log.Write(LOG_NORMAL, QString::asprintf("[PEP]Create:%d", m_generation));
    // A device that answers neither generation's requests is no driver we know.
    if (m_generation == 0 && m_device->IsOpen())
        m_device->Close();
    m_status = IsOpen() ? QuerySpoofing() : 0;
    return !IsOpen();
}

// The generation is the one whose query request the driver answers, the
// newer one asked first.
int CTcpPepCtrl::probeGeneration()
{
    qint32 ignored = 0;
    if (m_device->Control(PepControl::kGeneration6.query, nullptr, &ignored))
        return 6;
    if (m_device->Control(PepControl::kGeneration5.query, nullptr, &ignored))
        return 5;
    return 0;
}

const PepControl::Codes& CTcpPepCtrl::codes() const
{
    return m_generation == 5 ? PepControl::kGeneration5 : PepControl::kGeneration6;
}

qint32 CTcpPepCtrl::QuerySpoofing()
{
    // A failed request leaves the buffer undefined: take off.
    qint32 value = 0;
    if (!IsOpen() || !m_device->Control(codes().query, nullptr, &value))
        value = 0;
    m_log.Write(LOG_NORMAL, QString::asprintf("[PEP]Spoofing_Status:%d", value));
    return value;
}

qint32 CTcpPepCtrl::EnableSpoofing(int on)
{
    const qint32 in = on;
    qint32 unused = 0;
    // The driver's answer is seen in the status read back, not in this result.
    if (IsOpen())
        m_device->Control(codes().set, &in, &unused);
    m_log.Write(LOG_NORMAL, QString::asprintf("[PEP]PEP_Handle_Spoofing:%d", on));
    m_status = QuerySpoofing();
    return m_status;
}
