#pragma once

#include "package/ComponentVersions.h"

#include <QString>

class IUpgraderShell;
struct WrittenFile;

// The local copies of the terminal's files and the files written for it.

// Reads the terminal's version file (local copy "version_current.txt") into
// the current versions and shows each one read. An unreadable file changes
// nothing.
void ReadCurrentVersionFile(const QString& localPath, bool bootromMode, ComponentVersions& versions,
                            IUpgraderShell& shell);

// The current image name from the local copy of the terminal's image.txt;
// empty when it cannot be read.
QString ReadImageFile(const QString& localPath);

// True when the package fits the terminal's model; otherwise shows why
// (critical) and returns false.
bool CheckCompatibility(const ComponentVersions& versions, IUpgraderShell& shell);

// Creates or overwrites file.localName in directory with file.contents.
bool WriteLocalFile(const WrittenFile& file, const QString& directory);
