#pragma once

#include <QString>

// The terminal's FTP account. A setting: the main window loads it from the
// settings file; these are the factory values. The password is never logged.
struct FtpAccount {
    QString user = QStringLiteral("marolink");
    QString password = QStringLiteral("quietfern");
};
