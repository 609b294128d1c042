#pragma once

#include "data/IbStore.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The user table as the USER REGISTRATION page lists and exports it, and the
// checks of its SET: pure, so they are tested without a window.
namespace UserRegTable {

constexpr int kManual = 6;
constexpr int kNameChars = 10;
constexpr int kCodeChars = 4;
constexpr int kHighestCode = 8999;

using Profiles = std::array<CIbStore::Profile, CIbStore::kProfiles + 1>;
using Users = std::array<CIbStore::UserSlot, CIbStore::kUserSlots + 1>;

// A code is never shown in the clear, in the list or in the export.
QString MaskedCode(const QString& code);

// "OFF" for 0, the profile's name (empty when it has none) for 1..5,
// "Manual" from 6 up.
QString ProfileSettingText(int setting, const Profiles& profiles);

// The list entries of a profile drop-down: "OFF", each profile by name or as
// "Profile %d", "Manual"; the entry index is the setting.
QStringList ProfileChoices(const Profiles& profiles);

// The MULTI right as the list shows it: "Multi" or "Single".
QString MultiText(bool multi);

// A list row: only the number for an empty slot; otherwise number, level,
// name, masked code, standard, streaming and "Multi" or "Single".
QStringList RowTexts(int number, const CIbStore::UserSlot& slot, const Profiles& profiles);

// The export file, all 50 slots.
QByteArray ExportText(const Users& users, const Profiles& profiles);

// The slot number of the NO. field: 1..50, or nothing.
std::optional<int> SlotNumber(const QString& text);

// What SET reads off the page.
struct Form {
    QString number;
    QString name;
    QString code;
    int standardSetting = 0;
    int streamingSetting = 0;
    bool multi = false;
};

struct Registration {
    int number = 0;
    QString name;
    QString code;
    int standardSetting = 0;
    int streamingSetting = 0;
    bool multi = false;

    bool operator==(const Registration&) const = default;
};

// The registration to send, or nothing when the form breaks a rule: a slot
// 1..50; a code of exactly four characters whose leading digits make 1..8999
// and that no other user has; a name that cannot split the board command.
std::optional<Registration> RegistrationFrom(const Form& form, const Users& users);

} // namespace UserRegTable
