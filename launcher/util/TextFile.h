#pragma once

#include <QByteArray>
#include <QString>

// The launcher's local text files (the exports) hold 8-bit text with CR LF
// line ends: the texts are built with "\n" and written as a text-mode file
// of the terminal's own PC software would write them.
namespace TextFile {
// Every line feed of the text written as CR LF.
QByteArray WithCrLf(const QByteArray& text);
// Creates or truncates the file and writes the text with CR LF line ends;
// false when the file cannot be created or written.
bool Write(const QString& path, const QByteArray& text);
} // namespace TextFile
