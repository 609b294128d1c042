#include "SetupValues.h"

#include <cstdint>

namespace {
constexpr int kYearChars = SetupSelections::kYearChars;
constexpr int kFirstYear = 2000;
constexpr int kLastYear = 2255;
constexpr int kMonths = 12;
constexpr int kDays = SetupSelections::kDays;

// The year as typed: its leading digits, at most four of them; 0 when it
// starts with anything else.
int yearOf(const QString& text)
{
    QStringView digits = QStringView(text).trimmed().left(kYearChars);
    int year = 0;
    for (QChar c : digits) {
        if (!c.isDigit())
            break;
        year = year * 10 + c.digitValue();
    }
    return year;
}

bool selected(int index, int count)
{
    return index >= 0 && index < count;
}

} // namespace

std::optional<SetupValues> SetupValuesFrom(const SetupSelections& s)
{
    SetupValues values;
    values.year = yearOf(s.yearText);
    if (values.year < kFirstYear || values.year > kLastYear)
        return std::nullopt;
    values.month = s.monthIndex + 1;
    values.day = s.dayIndex + 1;
    if (values.month < 1 || values.month > kMonths || values.day < 1 || values.day > kDays)
        return std::nullopt;
    // The hours and minutes lists always hold a selection once the page has
    // been filled; a missing one must not turn into a wild offset.
    if (!selected(s.signIndex, 2) || !selected(s.ledIndex, 2) ||
        !selected(s.hoursIndex, SetupSelections::kMaxOffsetHours + 1) || !selected(s.minutesIndex, 4))
        return std::nullopt;
    const int quarters = s.hoursIndex * 4 + s.minutesIndex;
    values.timeOffset = std::int8_t(s.signIndex == SetupSelections::kSignMinus ? -quarters : quarters);
    values.panelLed = s.ledIndex == SetupSelections::kLedOn;
    return values;
}

std::optional<int> TrackingValueFrom(int trackingIndex, int gyroIndex)
{
    if (!selected(trackingIndex, 2) || !selected(gyroIndex, SetupSelections::kGyroLan + 1))
        return std::nullopt;
    return trackingIndex == SetupSelections::kTrackingAuto ? 0 : gyroIndex + 1;
}
