#include "LoginCheck.h"

#include "data/IbStore.h"

#include <QSettings>

MaintenanceAccounts MaintenanceAccounts::Load(const QString& programDir)
{
    MaintenanceAccounts accounts;
    QSettings settings(programDir + QLatin1String(kFileName), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Maintenance"));
    auto read = [&settings](MaintenanceAccount& account, const QString& prefix) {
        account.name = settings.value(prefix + QStringLiteral("Name"), account.name).toString();
        account.code = settings.value(prefix + QStringLiteral("Code"), account.code).toString();
    };
    read(accounts.first, QStringLiteral("First"));
    read(accounts.second, QStringLiteral("Second"));
    read(accounts.fallback, QStringLiteral("Fallback"));
    return accounts;
}

void MaintenanceAccounts::ApplyTo(CIbStore& ibStore) const
{
    int slot = 1;
    for (const MaintenanceAccount* account : {&first, &second}) {
        CIbStore::UserSlot& s = ibStore.maintenanceUsers[slot++];
        s.level = 3;
        s.name = account->name;
        s.code = account->code;
        s.standardRight = account->standardRight;
        s.streamingRight = account->streamingRight;
        s.multiRight = account->multiRight;
    }
}

LoginCheckResult CheckAccounts(const CIbStore& ibStore, bool ibLinkUp, const QString& name, const QString& code,
                               const MaintenanceAccount& fallback)
{
    LoginCheckResult result;
    auto take = [&](const CIbStore::UserSlot& slot) {
        result.level = slot.level;
        result.rightsSet = true;
        result.standardRight = slot.standardRight;
        result.streamingRight = slot.streamingRight;
        result.multiRight = slot.multiRight;
    };
    // The table of a board that is not connected now may be out of date.
    const bool tableAvailable = ibLinkUp && ibStore.userRegState != 0 && ibStore.status.ready;
    if (tableAvailable) {
        for (int n = 1; n <= CIbStore::kUserSlots; ++n) {
            const auto& slot = ibStore.users[n];
            if (slot.level != 0 && slot.name == name && slot.code == code) {
                take(slot);
                break;
            }
        }
        // A maintenance slot wins over a registered user of the same name.
        for (int n = 1; n <= CIbStore::kMaintenanceSlots; ++n) {
            const auto& slot = ibStore.maintenanceUsers[n];
            if (slot.level != 0 && slot.name == name && slot.code == code) {
                take(slot);
                break;
            }
        }
    }
    if (result.level == 0) {
        if (name == fallback.name && code == fallback.code)
            result.level = 3;
        result.rightsSet = true;
        result.standardRight = fallback.standardRight;
        result.streamingRight = fallback.streamingRight;
        result.multiRight = fallback.multiRight;
    }
    if (result.standardRight > 6)
        result.standardRight = 0;
    if (result.streamingRight > 6)
        result.streamingRight = 0;
    return result;
}
