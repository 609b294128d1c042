#pragma once

#include <QString>

// Every operator-visible failure by its number: the text table and every
// place that posts a notice use these.
namespace Notice {
enum Code : int {
    IllegalInput = 1,
    StatusError = 2,
    NotConnected = 3,
    CmDisconnected = 4,
    IbDisconnected = 5,
    ContextNotOwn = 6, // a context of another PC, or one that is gone: shown as "Error"
    SamePriority = 101,
    WaitConnecting = 998,
    AuthenticationError = 999,
    CmError = 1001,
    CmAtResponse = 1002,
    CmAccessRefused = 1003,
    CmRead = 1004,
    CmWrite = 1005,
    CmDelete = 1006,
    CmSend = 1007,
    CmStatusChange = 1008,
    // An edit the link cut in the middle: what the terminal may be left in.
    PhonebookWriteCut = 1101,
    PhonebookDeleteCut = 1102,
    SmsMaybeSent = 1103,
    SmsReplacedMaybeDeleted = 1104,
    SmsStoreCut = 1105,
    SmsDeleteCut = 1106,
    PinChangeCutBeforeChange = 1107,
    PinChangeCutLockMaybeOn = 1108,
    PinChangeCutPinUnknown = 1109,
    PinChangeCutPinUnknownLockOn = 1110,
    PinChangedLockMaybeOn = 1111,
    PinLockCut = 1112,
    FilterWriteCut = 1113,
    FilterStoreCut = 1114,
    FilterDeleteCut = 1115,
    IbEchoRefused = 2001,
    IbRequestRefused = 2002,
    IbReservedCommand = 2003,
    IbSettingRefused = 2004,
    IbIllegalCommand = 2005,
    IbFewParameters = 2006,
    IbCmResponse = 2007,
    AcaDataError = 3001,
    ReadingFailure = 7001,
    CmSocketError = 9001,
    IbSocketError = 9002,
    LogOpenError = 9003,
    StandardFileOpenError = 9004,
    StreamingFileOpenError = 9005,
    ImportFileOpenError = 9006,
    ExportFileOpenError = 9007,
    ExportFileWriteError = 9008,
    ExportFilterListNotRead = 9009, // the export would have had to write a filter list it never read
    PasswordNotStored = 9010,       // no key place took the key that seals a saved password
    Error = 9999,
};
} // namespace Notice

// The operator-visible failures: a stable number and its text.
namespace Notices {
// "[%04d] %s" with the code's text, or "Error" for a code not in the table.
QString FormatNotice(int code);
QString NoticeText(int code);
// The popup's text; false when the id is not in the table.
bool PopupText(int id, QString& text);
} // namespace Notices
