#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// ftp:// URLs for curl, built so that a name from outside can only ever name
// a path on the given host.
//
// A path starting with "/" is absolute: its first slash is sent as "%2F", so
// curl changes to the root first; any other path is relative to the
// account's start directory. Every byte other than unreserved characters and
// "/" is percent-encoded (";type=" and the like stay part of the name).
// Refused (nullopt): an unusable host, or a path with CR, LF or NUL, which
// would end the FTP command and start another.
std::optional<QByteArray> FtpUrl(const QString& host, quint16 port, const QString& path);

// True when the text can go into one FTP command line (no CR, LF or NUL).
bool IsSafeFtpArgument(const QString& text);
