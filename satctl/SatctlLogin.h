#pragma once

#include "core/SavedLogin.h"

#include <QString>
#include <optional>

class CTerminalSession;
struct SatctlRequest;
struct SessionSettings;

// Who satctl logs in as: --user with its password (from --password-file,
// SATCTL_PASSWORD, a prompt without echo on a terminal, or a line piped to
// standard input), else the login saved by SatLauncher in userFilesDir.
// None, with the message for standard error, when neither can be read.
std::optional<CSavedLogin::Credentials> ReadSatctlLogin(const SatctlRequest& request, const QString& userFilesDir,
                                                        QString* error);

// What connecting and logging in came to: the exit code (SatctlExit::Done
// when logged in), the message for standard error otherwise, and the menu
// level granted.
struct SatctlLoginResult {
    int exitCode = 0;
    QString error;
    int level = 0;
};

// The menu level the terminal's user table (and this PC's maintenance
// accounts) grant the login in the session as it stands, with the login
// page's rules; 0 refused.
int SatctlLoginLevel(CTerminalSession& session, const CSavedLogin::Credentials& login);

// Connects the session within timeoutMs and logs in, as every command that
// reads the terminal does: unreachable, no answer, a refused login or a
// level below requiredLevel end it with their exit code and message. The
// login is written to the event log.
SatctlLoginResult ConnectAndLogIn(CTerminalSession& session, const SessionSettings& settings,
                                  const CSavedLogin::Credentials& login, int timeoutMs, int requiredLevel);
