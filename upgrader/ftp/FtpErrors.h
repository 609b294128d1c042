#pragma once

#include <curl/curl.h>

// Error codes of the FTP control, in the numbering the upgrader has always
// shown and logged. Failures without a code of their own keep curl's code.
constexpr int kFtpTimeout = 12002;
constexpr int kFtpRefused = 12003; // the server refused the command (e.g. 550 no such file)
constexpr int kFtpLoginRefused = 12014;
constexpr int kFtpCannotConnect = 12029;
constexpr int kFtpConnectionReset = 12031;

// What a failed request of the FTP control amounts to.
struct FtpControlFailure {
    bool disconnected = false; // the server closed the connection: the "Disconneced" state, no code
    int code = 0;              // otherwise the error code above, or curl's
};

// osErrno: curl's CURLINFO_OS_ERRNO for the request.
FtpControlFailure ClassifyControlFailure(CURLcode result, long osErrno);

// How far a blocking transfer got before it failed.
enum class FtpFailedStage { Connect, OpenRemote, Transfer };

FtpFailedStage ClassifyFailedStage(CURLcode result, bool loggedIn, bool dataStarted);

// The data connection could not be opened in the mode tried (the server
// refused PORT/EPRT or EPSV/PASV, could not connect back, or was not reached
// on the port it offered), after the login worked: worth one try in the
// other mode. refusalCode: the server's last refusing reply (425), or 0.
bool IsRefusedDataConnection(CURLcode result, bool loggedIn, int refusalCode);
