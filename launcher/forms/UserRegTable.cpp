#include "UserRegTable.h"

#include "data/IbStore.h"
#include "util/ParseUtils.h"
#include "util/TerminalText.h"

#include <limits>
namespace UserRegTable {

namespace {
// The value of the leading digits, as the terminal reads a code: "12ab" is 12.
int leadingValue(const QString& text)
{
    return static_cast<int>(ParseUtils::LeadingDecimal(text, std::numeric_limits<int>::max()));
}

QString numberText(const QString& text)
{
    return text.trimmed();
}
} // namespace

QString MaskedCode(const QString& code)
{
    return code.isEmpty() ? QString() : QStringLiteral("****");
}

QString ProfileSettingText(int setting, const Profiles& profiles)
{
    if (setting <= 0)
        return QStringLiteral("OFF");
    if (setting >= kManual)
        return QStringLiteral("Manual");
    return profiles[size_t(setting)].name;
}

QStringList ProfileChoices(const Profiles& profiles)
{
    QStringList choices{QStringLiteral("OFF")};
    for (int n = 1; n <= CIbStore::kProfiles; ++n) {
        const QString& name = profiles[size_t(n)].name;
        choices << (name.isEmpty() ? QStringLiteral("Profile %1").arg(n) : name);
    }
    choices << QStringLiteral("Manual");
    return choices;
}

QStringList RowTexts(int number, const CIbStore::UserSlot& slot, const Profiles& profiles)
{
    if (slot.level == 0)
        return {QString::number(number)};
    return {QString::number(number),
            number == 1 ? QStringLiteral("ADMIN") : QStringLiteral("GUEST"),
            TerminalText::Shown(slot.name),
            MaskedCode(slot.code),
            ProfileSettingText(slot.standardRight, profiles),
            ProfileSettingText(slot.streamingRight, profiles),
            MultiText(slot.multiRight)};
}

QString MultiText(bool multi)
{
    return multi ? QStringLiteral("Multi") : QStringLiteral("Single");
}

QByteArray ExportText(const Users& users, const Profiles& profiles)
{
    QString text = QStringLiteral("USER REGISTRATION\nNO.\tLEVEL\tUSER\tCODE\tSTANDARD\tSTREAMING\tMULTI\n");
    for (int n = 1; n <= CIbStore::kUserSlots; ++n)
        text += RowTexts(n, users[size_t(n)], profiles).join(QLatin1Char('\t')) + QLatin1Char('\n');
    return text.toLatin1();
}

std::optional<int> SlotNumber(const QString& text)
{
    bool ok = false;
    const int number = numberText(text).toInt(&ok);
    if (!ok || number < 1 || number > CIbStore::kUserSlots)
        return std::nullopt;
    return number;
}

std::optional<Registration> RegistrationFrom(const Form& form, const Users& users)
{
    const std::optional<int> number = SlotNumber(form.number);
    if (!number)
        return std::nullopt;
    if (form.code.size() != kCodeChars)
        return std::nullopt;
    const int value = leadingValue(form.code);
    if (value < 1 || value > kHighestCode)
        return std::nullopt;
    for (int n = 1; n <= CIbStore::kUserSlots; ++n) {
        if (n != *number && users[size_t(n)].level != 0 && users[size_t(n)].code == form.code)
            return std::nullopt;
    }
    // The name travels as one field of a comma-separated command.
    if (form.name.size() > kNameChars || form.name.contains(QLatin1Char(',')))
        return std::nullopt;
    return Registration{*number, form.name, form.code, form.standardSetting, form.streamingSetting, form.multi};
}

} // namespace UserRegTable
