#include "Notices.h"

namespace {
struct Entry {
    int code;
    const char* text;
};

constexpr Entry kNotices[] = {
    {Notice::IllegalInput, "Illegal input value"},
    {Notice::StatusError, "Status error"},
    {Notice::NotConnected, "BDE is not connected"},
    {Notice::CmDisconnected, "BDE is disconnected"},
    {Notice::IbDisconnected, "BDE is disconnected"},
    {Notice::SamePriority, "The same priority was specified."},
    {Notice::WaitConnecting, "Wait connecting"},
    {Notice::AuthenticationError, "Authentication error"},
    {Notice::CmError, "CM error"},
    {Notice::CmAtResponse, "CM error [AT response]"},
    {Notice::CmAccessRefused, "CM error [access refused]"},
    {Notice::CmRead, "CM error [read]"},
    {Notice::CmWrite, "CM error [write]"},
    {Notice::CmDelete, "CM error [delete]"},
    {Notice::CmSend, "CM error [send]"},
    {Notice::CmStatusChange, "CM error [status change]"},
    {Notice::IbEchoRefused, "IB error"},
    {Notice::IbRequestRefused, "IB error"},
    {Notice::IbReservedCommand, "IB error [reserved command]"},
    {Notice::IbSettingRefused, "IB error"},
    {Notice::IbIllegalCommand, "IB error [illegal command]"},
    {Notice::IbFewParameters, "IB paramter is few"},
    {Notice::IbCmResponse, "IB error [CM response]"},
    {Notice::AcaDataError, "Data error[ACA]"},
    {Notice::ReadingFailure, "Data reading failure"},
    {Notice::CmSocketError, "CM Socket error"},
    {Notice::IbSocketError, "IB Socket error"},
    {Notice::LogOpenError, "Logfile open error"},
    {Notice::StandardFileOpenError, "Standard file open error"},
    {Notice::StreamingFileOpenError, "Streaming file open error"},
    {Notice::ImportFileOpenError, "Import file open error"},
    {Notice::ExportFileOpenError, "Export file open error"},
    {Notice::ExportFileWriteError, "Export file write error"},
    {Notice::ExportFilterListNotRead, "Export error [packet filter list not read]"},
    {Notice::Error, "Error"},
};

constexpr Entry kPopups[] = {
    {201, "BDE will automatically reboot.\n\nReboot KRO Launcher after BDE disconnects."},
    {9999, "Error"},
};

template <std::size_t N> const char* find(const Entry (&table)[N], int code)
{
    for (const Entry& e : table)
        if (e.code == code)
            return e.text;
    return nullptr;
}
} // namespace

namespace Notices {

QString NoticeText(int code)
{
    const char* text = find(kNotices, code);
    return QString::fromLatin1(text ? text : "Error");
}

QString FormatNotice(int code)
{
    return QString::asprintf("[%04d] ", code) + NoticeText(code);
}

bool PopupText(int id, QString& text)
{
    const char* found = find(kPopups, id);
    if (!found)
        return false;
    text = QString::fromLatin1(found);
    return true;
}

} // namespace Notices
