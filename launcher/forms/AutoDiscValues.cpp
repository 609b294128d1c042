#include "AutoDiscValues.h"

namespace {
constexpr int kMinutesChars = AutoDiscEntries::kMinutesChars;

// The minutes as typed: digits only, from `least` to 240; nothing otherwise.
std::optional<int> minutesOf(const QString& text, int least)
{
    if (text.isEmpty() || text.size() > kMinutesChars)
        return std::nullopt;
    int minutes = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        minutes = minutes * 10 + (c.unicode() - u'0');
    }
    if (minutes < least || minutes > AutoDiscEntries::kMaxMinutes)
        return std::nullopt;
    return minutes;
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
