#pragma once

#include "link/PepDevice.h"

#include <QStringList>
#include <functional>
#include <memory>

class CEventLog;

// The launcher's contact with the TCP performance-enhancing proxy driver: opens
// its control device once, reads whether the driver spoofs TCP
// acknowledgements, and switches that on or off. Without a driver (no device,
// or a driver generation that answers neither request set) it stays closed and
// the TCP PEP controls stay disabled.
class CTcpPepCtrl {
  public:
    using DeviceFactory = std::function<std::unique_ptr<IPepDevice>()>;

    // devicePaths are tried in order; an empty factory means the character
    // device.
    CTcpPepCtrl(CEventLog& log, DeviceFactory deviceFactory, QStringList devicePaths);
    virtual ~CTcpPepCtrl();
    CTcpPepCtrl(const CTcpPepCtrl&) = delete;
    CTcpPepCtrl& operator=(const CTcpPepCtrl&) = delete;

    // Opens the first device path that opens and reads the spoofing status.
    // True when no usable driver was found; callers ignore it.
    bool Open();
    bool IsOpen() const { return m_device && m_device->IsOpen(); }
    // Last spoofing status read: 1 on, any other value off; 0 while not open.
    qint32 status() const { return m_status; }
    // The driver generation whose requests it answers (5 or 6), 0 when none.
    int generation() const { return m_generation; }

    // The status the driver reports; 0 when the request fails.
    qint32 QuerySpoofing();
    // on: 1 on, 0 off. Returns the status read back, which is also kept.
    qint32 EnableSpoofing(int on);

  private:
    int probeGeneration();
    const PepControl::Codes& codes() const;

    CEventLog& m_log;
    DeviceFactory m_deviceFactory;
    QStringList m_devicePaths;
    std::unique_ptr<IPepDevice> m_device;
    int m_generation = 0;
    qint32 m_status = 0;
};
