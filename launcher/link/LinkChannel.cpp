#include "LinkChannel.h"

#include "core/EventLog.h"
#include "core/LauncherShell.h"
#include "link/TerminalAddressFile.h"

#include <cstring>

CLinkChannel::CLinkChannel(CoreContext& context, const Traits& traits) : m_context(context), m_traits(traits)
{
    m_socket.Create(this);
}

void CLinkChannel::ReadTerminalAddress()
{
    m_terminalAddress = m_context.settings.fixedAddress.isEmpty()
                            ? TerminalAddressFile::Read(m_context.settings.programDir)
                            : m_context.settings.fixedAddress;
}

bool CLinkChannel::SaveTerminalAddress(int a, int b, int c, int d)
{
    if (!m_context.settings.fixedAddress.isEmpty())
        return true;
    return TerminalAddressFile::Save(m_context.settings.programDir, a, b, c, d);
}

void CLinkChannel::GetTerminalAddress(QString& out)
{
    ReadTerminalAddress();
    out = m_terminalAddress;
}

void CLinkChannel::recreateSocket()
{
    m_socket.Close();
    m_socket.Create(this);
}

void CLinkChannel::OnReceived(int error)
{
    if (error != 0) {
        m_context.shell.PostNotice(m_traits.noticeSocketError);
        return;
    }
    // Qt reports new data once; everything it holds is taken now.
    for (;;) {
        const qint64 n = m_socket.Receive(m_assembler.readTarget(), m_assembler.readSpace());
        if (n < 0) {
            m_context.shell.PostNotice(m_traits.noticeSocketError);
            return;
        }
        if (n == 0)
            return;
        commitReceived(static_cast<int>(n));
    }
}

void CLinkChannel::FeedReceived(const char* bytes, qint64 count)
{
    while (count > 0) {
        const int n = static_cast<int>(qMin<qint64>(count, m_assembler.readSpace()));
        std::memcpy(m_assembler.readTarget(), bytes, static_cast<size_t>(n));
        commitReceived(n);
        bytes += n;
        count -= n;
    }
}

void CLinkChannel::commitReceived(int count)
{
    const auto outcome = m_assembler.commit(count, [this](QStringView line) {
        if (m_context.log.isOn())
            m_context.log.Write(m_traits.logReceived, ReceivedLogText(line));
        OnLine(line);
    });
    if (outcome == CLineAssembler::Outcome::OverlongDiscarded)
        m_context.log.Write(LOG_HIGH, QString::fromLatin1(m_traits.overlongText), CLineAssembler::kBufferSize - 1);
}
