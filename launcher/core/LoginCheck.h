#pragma once

#include <QString>

class CIbStore;

// The launcher's maintenance accounts. They are settings of the program
// directory's "SatLauncher.ini" (group "Maintenance"); without it the
// factory accounts apply.
struct MaintenanceAccount {
    QString name;
    QString code;
    int standardRight = 6;
    int streamingRight = 6;
    bool multiRight = true;
};

struct MaintenanceAccounts {
    MaintenanceAccount first{QStringLiteral("KRO"), QStringLiteral("3517"), 6, 6, true};
    MaintenanceAccount second{QStringLiteral("A"), QStringLiteral("6042"), 6, 6, true};
    MaintenanceAccount fallback{QStringLiteral("KROL"), QStringLiteral("WUDE"), 1, 1, true};

    static constexpr const char* kFileName = "SatLauncher.ini";
    static MaintenanceAccounts Load(const QString& programDir);
    // Puts the first and second account into maintenance slots 1 and 2.
    void ApplyTo(CIbStore& ibStore) const;
};

// The outcome of comparing a name and code with the accounts.
struct LoginCheckResult {
    int level = 0; // 0 refused, 1..3 the menu level
    // Rights to store in the main window; set whenever the check got as far
    // as the fallback account, even when that did not match either.
    bool rightsSet = false;
    int standardRight = 0;
    int streamingRight = 0;
    bool multiRight = false;
};

// The terminal's table counts only while the IB channel is up and the board
// reports itself ready; the fallback account counts always.
LoginCheckResult CheckAccounts(const CIbStore& ibStore, bool ibLinkUp, const QString& name, const QString& code,
                               const MaintenanceAccount& fallback);
