#include "Notices.h"

namespace {
struct Entry {
    int code;
    const char* text;
};

constexpr Entry kNotices[] = {
    {1, "Illegal input value"},
    {2, "Status error"},
    {3, "BDE is not connected"},
    {4, "BDE is disconnected"},
    {5, "BDE is disconnected"},
    {101, "The same priority was specified."},
    {998, "Wait connecting"},
    {999, "Authentication error"},
    {1001, "CM error"},
    {1002, "CM error [AT response]"},
    {1003, "CM error [access refused]"},
    {1004, "CM error [read]"},
    {1005, "CM error [write]"},
    {1006, "CM error [delete]"},
    {1007, "CM error [send]"},
    {1008, "CM error [status change]"},
    {2001, "IB error"},
    {2002, "IB error"},
    {2003, "IB error [reserved command]"},
    {2004, "IB error"},
    {2005, "IB error [illegal command]"},
    {2006, "IB paramter is few"},
    {2007, "IB error [CM response]"},
    {3001, "Data error[ACA]"},
    {7001, "Data reading failure"},
    {9001, "CM Socket error"},
    {9002, "IB Socket error"},
    {9003, "Logfile open error"},
    {9004, "Standard file open error"},
    {9005, "Streaming file open error"},
    {9006, "Import file open error"},
    {9007, "Export file open error"},
    {9008, "Export file write error"},
    {9999, "Error"},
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
