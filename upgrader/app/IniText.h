#pragma once

#include <QByteArray>
#include <QString>

// Sets key to value in [section] of a settings file's text and leaves the
// rest of the text as it was: comments, blank lines, the order of sections
// and keys, and the line ends (CR LF, or LF in a file that has only LF; a new
// file gets CR LF). A key line of the section has its value replaced in
// place (a comment after it is kept); a key missing from the section goes
// after the section's last key line; a missing section goes at the end.
// Sections and keys are matched exactly, as QSettings reads them. A value
// that QSettings would not read back as it is goes in double quotes.
QByteArray SetIniValue(const QByteArray& text, const QString& section, const QString& key, const QString& value);
