#include "LinkChannel.h"

#include "link/TerminalAddressFile.h"

CLinkChannel::CLinkChannel(QString programDir, quint16 port) : m_programDir(std::move(programDir)), m_port(port)
{
    m_socket.Create(this);
}

void CLinkChannel::ReadTerminalAddress()
{
    m_terminalAddress = TerminalAddressFile::Read(m_programDir);
}

bool CLinkChannel::SaveTerminalAddress(int a, int b, int c, int d)
{
    return TerminalAddressFile::Save(m_programDir, a, b, c, d);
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
