#include "ftp/FtpErrors.h"

#include <cerrno>

FtpControlFailure ClassifyControlFailure(CURLcode result, long osErrno)
{
    switch (result) {
    case CURLE_OPERATION_TIMEDOUT:
        return {false, kFtpTimeout};
    case CURLE_REMOTE_ACCESS_DENIED: // CWD refused
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_UPLOAD_FAILED:
    case CURLE_QUOTE_ERROR:
        return {false, kFtpRefused};
    case CURLE_LOGIN_DENIED:
        return {false, kFtpLoginRefused};
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return {false, kFtpCannotConnect};
    case CURLE_SEND_ERROR:
        return {false, kFtpConnectionReset};
    case CURLE_RECV_ERROR:
        if (osErrno == ECONNRESET || osErrno == EPIPE)
            return {false, kFtpConnectionReset};
        return {true, 0};
    case CURLE_GOT_NOTHING:
        return {true, 0};
    default:
        return {false, static_cast<int>(result)};
    }
}

FtpFailedStage ClassifyFailedStage(CURLcode result, bool loggedIn, bool dataStarted)
{
    if (result == CURLE_COULDNT_RESOLVE_HOST || result == CURLE_COULDNT_CONNECT || result == CURLE_LOGIN_DENIED ||
        !loggedIn)
        return FtpFailedStage::Connect;
    if (!dataStarted)
        return FtpFailedStage::OpenRemote;
    return FtpFailedStage::Transfer;
}

bool IsRefusedDataConnection(CURLcode result, bool loggedIn, int refusalCode)
{
    if (!loggedIn)
        return false;
    switch (result) {
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_PORT_FAILED:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_COULDNT_CONNECT: // the data port; the control connection stood
        return true;
    default:
        return refusalCode == 425; // "Can't open data connection"
    }
}
