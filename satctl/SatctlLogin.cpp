/*
 * Settles which credentials a run uses and turns them into a menu level on a connected terminal. A
 * user name in the request is paired with a password read for it; without one, the saved login is
 * loaded. Connecting has to come before the level check, because that check reads accounts through
 * the session's store. Failures go back as a message, and from the connecting step also as an exit
 * code.
 */
#include "SatctlLogin.h"

#include "Password.h"
#include "SatctlCommandLine.h"
#include "SatctlRunner.h"
#include "TerminalSession.h"
#include "core/LoginCheck.h"
#include "core/Notices.h"

#include <QStandardPaths>

std::optional<CSavedLogin::Credentials> ReadSatctlLogin(const SatctlRequest& request, const QString& userFilesDir,
                                                        QString* error)
{
    CSavedLogin::Credentials login;
    // A given user name settles the source. If its password cannot be read the call ends here and
    // does not fall back to the saved login, which may belong to a different user.
    if (!request.user.isEmpty()) {
        login.name = request.user;
        const std::optional<QString> password = ReadPassword(request.passwordFile, request.user);
        if (!password) {
            *error = request.passwordFile.isEmpty()
                         ? QStringLiteral("cannot read the password")
                         : QStringLiteral("cannot read the password from ") + request.passwordFile;
            return std::nullopt;
        }
        login.password = *password;
        return login;
    }
    const QString keyDir =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/SatLauncher");
    const CSavedLogin saved(userFilesDir, keyDir, CSavedLogin::KeyPlaces::SecretServiceFirst);
    // A saved record that loads but has an empty name counts as no login.
    if (!saved.Load(login) || login.name.isEmpty()) {
        *error = QStringLiteral("no login: give --user NAME (the password with --password-file, in "
                                "SATCTL_PASSWORD or at the prompt), or save a login in SatLauncher");
        return std::nullopt;
    }
    return login;
}

// Lengths are tested before any account is looked up, so a five-character code gives 0 whatever
// the tables hold.
int SatctlLoginLevel(CTerminalSession& session, const CSavedLogin::Credentials& login)
{
    // The login page's rules: a name of at most 10 characters, a code of 4.
    if (login.name.size() > 10 || login.password.size() != 4)
        return 0;
    return CheckAccounts(session.ibStore(), session.shell().ibUp(), login.name, login.password,
                         session.accounts().fallback)
        .level;
}

SatctlLoginResult ConnectAndLogIn(CTerminalSession& session, const SessionSettings& settings,
                                  const CSavedLogin::Credentials& login, int timeoutMs, int requiredLevel)
{
    SatctlLoginResult result;
    switch (session.Connect(timeoutMs)) {
    case CTerminalSession::ConnectResult::Ready:
        break;
    case CTerminalSession::ConnectResult::Unreachable:
        result.exitCode = SatctlExit::Unreachable;
        result.error = QStringLiteral("terminal not reachable at %1 (CM port %2, IB port %3)")
                           .arg(session.terminalAddress())
                           .arg(settings.link.cmPort)
                           .arg(settings.link.ibPort);
        return result;
    case CTerminalSession::ConnectResult::NoAnswer:
        result.exitCode = SatctlExit::Unreachable;
        result.error =
            QStringLiteral("the terminal at %1 is connected but did not report ready").arg(session.terminalAddress());
        return result;
    }

    result.level = SatctlLoginLevel(session, login);
    if (result.level == 0) {
        result.exitCode = SatctlExit::Failed;
        result.error = Notices::FormatNotice(Notice::AuthenticationError);
        return result;
    }
    // Written before the level test below, so a login that is accepted but too low for the command
    // is logged too.
    session.log().Write(LOG_NORMAL, QStringLiteral("Login level"), result.level);
    // The granted level stays in the result even when it is too low. Callers must go by exitCode,
    // not by a nonzero level.
    if (result.level < requiredLevel) {
        result.exitCode = SatctlExit::Failed;
        result.error = QStringLiteral("%1 may not do this: the settings are for the user in slot 1 and the "
                                      "maintenance accounts")
                           .arg(login.name);
    }
    return result;
}
