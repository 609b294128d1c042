#pragma once

#include "package/PackageFiles.h"

#include <QString>
#include <optional>

// Whether the package read from the working directory can be uploaded.

// True for a version text that can name the package folder and be written to
// the terminal's version file: 1 to 64 printable ASCII characters without a
// space, none of / \ : * ? " < > |, not "." or "..", not "Unknown".
bool IsPlainVersionText(const QString& text);

// What is wrong with the package, as the box shows it; none when it can be
// uploaded. sysVersion: the system version read from version.txt ("Unknown"
// when there was none). Nothing is checked on disk: files holds what the
// package reader found, the names it could not use included.
std::optional<QString> PackageRefusal(const PackageFiles& files, const QString& sysVersion);
