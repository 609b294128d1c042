#include "AutoDiscValues.h"

#include "util/ParseUtils.h"

namespace {
constexpr int kMinutesChars = AutoDiscEntries::kMinutesChars;

// The minutes as typed: digits only, from `least` to 240; nothing otherwise.
std::optional<int> minutesOf(const QString& text, int least)
{
    if (text.isEmpty() || text.size() > kMinutesChars)
        return std::nullopt;
    const std::optional<qint64> minutes = ParseUtils::WholeDecimal(text, AutoDiscEntries::kMaxMinutes + 1);
    if (!minutes || *minutes < least || *minutes > AutoDiscEntries::kMaxMinutes)
        return std::nullopt;
    return static_cast<int>(*minutes);
}

} // namespace

std::optional<AutoDiscValues> AutoDiscValuesFrom(const AutoDiscEntries& e)
{
    AutoDiscValues values;
    for (std::size_t i = 0; i < e.minutesText.size(); ++i) {
        const std::optional<int> minutes = minutesOf(e.minutesText[i], 0);
        if (!minutes)
            return std::nullopt;
        values.minutes[i] = *minutes;
    }
    if (e.modeIndex < 0 || e.modeIndex >= AutoDiscEntries::kModes)
        return std::nullopt;
    values.standardMode = e.modeIndex;
    if (e.modeIndex != AutoDiscEntries::kModeOff) {
        const std::optional<int> minutes = minutesOf(e.standardMinutesText, 1);
        if (!minutes)
            return std::nullopt;
        values.standardMinutes = *minutes;
    }
    return values;
}
