#pragma once

#include <QString>

// "cmip.conf" in the program directory: its first line is the terminal's
// address in dotted decimal.
namespace TerminalAddressFile {
constexpr const char* kFileName = "cmip.conf";
constexpr const char* kFactoryAddress = "192.168.128.100";
constexpr int kMaxAddressChars = 19;

QString PathIn(const QString& programDir);
// The address on the first line: at most 19 characters, cut at the first CR
// and the first LF, not validated. The factory address when the file is
// missing or empty.
QString Read(const QString& programDir);
// Writes the single line "a.b.c.d" without a line end; false when the file
// cannot be created.
bool Save(const QString& programDir, int a, int b, int c, int d);
} // namespace TerminalAddressFile
