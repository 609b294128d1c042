#pragma once

#include <QString>

// The OIU's administrator account, used for its FTP service and its remote
// login. A setting: the main window loads it from the settings file; these
// are the factory values. The password is never logged.
struct OiuAccount {
    QString user = QStringLiteral("mera");
    QString password = QStringLiteral("mera");
};
