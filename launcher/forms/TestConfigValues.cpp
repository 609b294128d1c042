#include "TestConfigValues.h"

namespace {
constexpr int kNumberChars = 4; // year, heading, azimuth, elevation
constexpr int kFirstYear = 2000;
constexpr int kLastYear = 2255;
constexpr int kMonths = 12;
constexpr int kDays = 31;
constexpr int kHours = 24;
constexpr int kMinutes = 60;
constexpr int kMaxLatitudeDegrees = 90;
constexpr int kMaxLongitudeDegrees = 180;
// Beyond every limit of the page; longer digit runs stop growing here.
constexpr int kNumberCeiling = 10'000'000;

// The number the text starts with, after leading blanks and an optional sign;
// 0 when no digit follows.
int leadingNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    int value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        if (value < kNumberCeiling)
            value = value * 10 + (text[i].unicode() - u'0');
    }
    return negative ? -value : value;
}

bool selected(int index, int count)
{
    return index >= 0 && index < count;
}

// Seconds of arc of a hemisphere list and its degree, minute and second
// edits; negative for the second hemisphere (south, west). Nothing when a
// part or the whole is out of range.
std::optional<int> arcSecondsOf(int hemisphereIndex, const QString& degreesText, const QString& minutesText,
                                const QString& secondsText, int maxDegrees)
{
    if (!selected(hemisphereIndex, 2))
        return std::nullopt;
    const int degrees = leadingNumber(degreesText);
    const int minutes = leadingNumber(minutesText);
    const int seconds = leadingNumber(secondsText);
    if (degrees < 0 || degrees > maxDegrees || minutes < 0 || minutes >= kMinutes || seconds < 0 || seconds >= kMinutes)
        return std::nullopt;
    const int total = degrees * 3600 + minutes * 60 + seconds;
    if (total > maxDegrees * 3600)
        return std::nullopt;
    return hemisphereIndex == 1 ? -total : total;
}

} // namespace

std::optional<TestDateTimeValues> TestDateTimeValuesFrom(const TestDateTimeEntries& e)
{
    TestDateTimeValues values;
    values.year = leadingNumber(QStringView(e.yearText).left(kNumberChars));
    if (values.year < kFirstYear || values.year > kLastYear)
        return std::nullopt;
    if (!selected(e.functionIndex, 2) || !selected(e.monthIndex, kMonths) || !selected(e.dayIndex, kDays) ||
        !selected(e.hourIndex, kHours) || !selected(e.minuteIndex, kMinutes) || !selected(e.secondIndex, kMinutes))
        return std::nullopt;
    values.function = e.functionIndex == TestDateTimeEntries::kOn;
    values.month = e.monthIndex + 1;
    values.day = e.dayIndex + 1;
    values.hour = e.hourIndex;
    values.minute = e.minuteIndex;
    values.second = e.secondIndex;

    const std::optional<int> latitude = arcSecondsOf(e.latitudeHemisphereIndex, e.latitudeDegreesText,
                                                     e.latitudeMinutesText, e.latitudeSecondsText, kMaxLatitudeDegrees);
    const std::optional<int> longitude =
        arcSecondsOf(e.longitudeHemisphereIndex, e.longitudeDegreesText, e.longitudeMinutesText, e.longitudeSecondsText,
                     kMaxLongitudeDegrees);
    if (!latitude || !longitude)
        return std::nullopt;
    values.latitudeSeconds = *latitude;
    values.longitudeSeconds = *longitude;
    return values;
}

std::optional<int> TestAngleFrom(const QString& text, int maximum)
{
    const int degrees = leadingNumber(QStringView(text).left(kNumberChars));
    if (degrees < 0 || degrees > maximum)
        return std::nullopt;
    return degrees;
}
