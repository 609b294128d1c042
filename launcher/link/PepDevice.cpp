#include "PepDevice.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

CCharPepDevice::~CCharPepDevice()
{
    Close();
}

bool CCharPepDevice::Open(const QString& path)
{
    Close();
    const QByteArray name = QFile::encodeName(path);
    do {
        m_fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    } while (m_fd < 0 && errno == EINTR);
    return m_fd >= 0;
}

bool CCharPepDevice::Control(quint32 code, const qint32* in, qint32* out)
{
    if (m_fd < 0)
        return false;
    // The driver reads its input from and writes its output to the same
    // 4-byte buffer.
    int value = in ? *in : 0;
    if (::ioctl(m_fd, static_cast<unsigned long>(code), &value) < 0)
        return false;
    if (out)
        *out = value;
    return true;
}

void CCharPepDevice::Close()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
}
