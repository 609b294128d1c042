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
    {Notice::PhonebookWriteCut,
     "Link lost while writing the phonebook entry: the entry may be erased. Press SET to write it again."},
    {Notice::PhonebookDeleteCut, "Link lost while deleting the phonebook entry: it may not be deleted."},
    {Notice::SmsMaybeSent,
     "Link lost while sending the message: it may have been sent. It is kept in Draft; check before sending it "
     "again."},
    {Notice::SmsReplacedMaybeDeleted,
     "Link lost before the message was sent or stored: the message it replaces may be deleted. The text is kept on "
     "New Message."},
    {Notice::SmsStoreCut,
     "Link lost while storing the message: it may not be stored. The text is kept on New Message."},
    {Notice::SmsDeleteCut, "Link lost while deleting the message: it may not be deleted."},
    {Notice::PinChangeCutBeforeChange, "Link lost before the PIN was changed: the PIN is not changed."},
    {Notice::PinChangeCutLockMaybeOn,
     "Link lost while changing the PIN: the PIN is not changed, but the PIN lock may be ENABLE."},
    {Notice::PinChangeCutPinUnknown, "Link lost while changing the PIN: the PIN may be the old or the new one."},
    {Notice::PinChangeCutPinUnknownLockOn,
     "Link lost while changing the PIN: the PIN may be the old or the new one, and the PIN lock is ENABLE."},
    {Notice::PinChangedLockMaybeOn, "Link lost while changing the PIN: the PIN is changed, but the PIN lock may be "
                                    "ENABLE. Set PIN STATUS with the new PIN."},
    {Notice::PinLockCut, "Link lost while setting the PIN STATUS: it may not be changed."},
    {Notice::FilterWriteCut,
     "Link lost while writing the packet filter: the rule may be deleted. Press SET to write it again."},
    {Notice::FilterStoreCut,
     "Link lost while storing the packet filters: the change may be lost when the BDE restarts. Press SET or DELETE "
     "again."},
    {Notice::FilterDeleteCut, "Link lost while deleting the packet filter: it may not be deleted."},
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
    {Notice::PasswordNotStored, "could not store the password"},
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
