#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// Checks for what operators type and what the terminal reports.
namespace ParseUtils {
constexpr quint32 kInvalidAddress = 0xFFFFFFFF;

// A complete decimal integer (optional sign, no trailing characters, no
// overflow, not empty) within min..max.
bool ParseInt(int& out, QStringView text, int min, int max);
// The value of the decimal digits at the start of text, 0 when it starts with
// none; a sign or a space is not a digit, callers that allow them skip them
// first. The value is held at ceiling (0..10^17) once it would pass it, so a
// long run of digits never overflows.
qint64 LeadingDecimal(QStringView text, qint64 ceiling);
// The value of text when it is nothing but decimal digits (not empty, no
// sign, no space), held at ceiling as LeadingDecimal holds it; nothing
// otherwise.
std::optional<qint64> WholeDecimal(QStringView text, qint64 ceiling);
// The value of a number as QString::toDouble reads it (0 when it is none).
// Plain decimals ("35.6811", "-0.5") are read without QLocale's general
// path, which costs about a microsecond a number; anything else goes to it.
double ToDouble(QStringView text);
// Dotted IPv4: only digits and at most three dots in the first 15
// characters, the text ending by then; anything else gives kInvalidAddress.
quint32 ParseIpv4(QStringView text);
// "n" or "n-m", shorter than 12 characters, each 0..65535.
bool ParsePortRange(QStringView text, int& low, int& high);
// Only digits and dots, exactly three dots, four non-empty parts below 256.
bool IsDottedIpv4(QStringView text);

enum class HexCase { UpperOnly, Either };
// The value 0..15 of one hexadecimal digit, -1 for any other character.
int HexDigit(QChar c, HexCase letters = HexCase::Either);
} // namespace ParseUtils
