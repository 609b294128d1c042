#pragma once

#include <QString>
#include <QtGlobal>

// The TCP PEP driver's control requests. Each code is composed from the device
// type, the access the request needs, the function number and the transfer
// method (0, buffered) in the low two bits. The driver generation decides the
// device type and functions; both generations exchange one 32-bit integer in
// each direction.
namespace PepControl {
constexpr quint32 kMethodBuffered = 0;
constexpr quint32 kAccessAny = 0;
constexpr quint32 kAccessReadWrite = 3;

constexpr quint32 Compose(quint32 deviceType, quint32 access, quint32 function, quint32 method)
{
    return deviceType << 16 | access << 14 | function << 2 | method;
}

struct Codes {
    quint32 query; // no input; output: the spoofing status, 1 = on
    quint32 set;   // input: 1 = on, 0 = off; output unused
};

constexpr Codes kGeneration5{Compose(0x12, kAccessReadWrite, 0x204, kMethodBuffered),
                             Compose(0x12, kAccessReadWrite, 0x201, kMethodBuffered)};
constexpr Codes kGeneration6{Compose(0x17, kAccessAny, 0x804, kMethodBuffered),
                             Compose(0x17, kAccessAny, 0x801, kMethodBuffered)};

static_assert(kGeneration5.query == 1230864 && kGeneration5.set == 1230852);
static_assert(kGeneration6.query == 1515536 && kGeneration6.set == 1515524);
} // namespace PepControl

// The driver's control device.
class IPepDevice {
  public:
    virtual ~IPepDevice() = default;
    // Opens the device for reading and writing; false when it does not exist
    // or refuses.
    virtual bool Open(const QString& path) = 0;
    // One request with a 4-byte input (null: none) and a 4-byte output; false
    // when the request failed, out is then left as it was.
    virtual bool Control(quint32 code, const qint32* in, qint32* out) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
};

// The driver's character device, one ioctl per request.
class CCharPepDevice final : public IPepDevice {
  public:
    CCharPepDevice() = default;
    ~CCharPepDevice() override;
    CCharPepDevice(const CCharPepDevice&) = delete;
    CCharPepDevice& operator=(const CCharPepDevice&) = delete;

    bool Open(const QString& path) override;
    bool Control(quint32 code, const qint32* in, qint32* out) override;
    void Close() override;
    bool IsOpen() const override { return m_fd >= 0; }

  private:
    int m_fd = -1;
};
