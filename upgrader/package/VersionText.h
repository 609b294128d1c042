#pragma once

#include "package/ComponentVersions.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Pure functions over the names and texts of the firmware package and of the
// terminal's version and image files.

// True when name can be spliced into a local or remote path as one component:
// not empty, not "." or "..", no "/" or "\", no control character, no leading
// ":" (which Qt reads as a resource path). Names and version texts from
// outside pass this before they become part of a path.
bool IsSafePathComponent(const QString& name);
// A name fit for a log line or a box: every control character becomes "?",
// and a name longer than 80 characters is cut there and ends in "...".
QString PrintableName(const QString& name);

// The tag of a CM image name "skylan_" + tag + ".bin" (skylan_2_10_4.bin →
// 2_10_4). None when the name does not have that form, the tag is empty or it
// would not be safe in a path.
std::optional<QString> CmTagFromFileName(const QString& fileName);
// The CM version as shown: the tag with every "_" replaced by "." (2.10.4).
QString CmShownVersion(const QString& tag);
// IB and ADE versions: of the last 8 characters of the name, the first 4,
// shown as two, a dot and two (fib0102.glo → 01.02).
QString DottedVersion(const QString& fileName);
// OIU version: the first 5 of the last 12 characters of the package name
// (RE500_OIU_app-01.02.tar.gz → 01.02).
QString OiuVersionFromFileName(const QString& fileName);

// The package's "version.txt": the value of the "SYS" line (the last one when
// there are several), trimmed. Lines are "key, value"; a line without "," ends
// the reading, keeping what was read before it.
std::optional<QString> ParsePackageSysVersion(const QString& text);

// The terminal's version file (local copy "version_current.txt").
struct CurrentVersionFile {
    std::optional<QString> sys;
    std::optional<QString> cm; // only taken while the terminal is in BOOTROM mode
    std::optional<QString> ib;
    std::optional<QString> ade;
};
// Keys "SYS", "CM" (only while bootromMode), "IB" and "ADE"; other keys are
// ignored; a line without "," ends the reading silently.
CurrentVersionFile ParseCurrentVersionFile(const QString& text, bool bootromMode);

// The current image name from the terminal's image.txt: its lines joined
// without separators, every LF left in it turned into a space, trimmed.
QString ImageNameFromFile(const QString& text);

// The terminal model a SYS version belongs to, by its first character: "0"
// MERA-S1, "8" or "1" MERA-L1, anything else "Unknown".
QString ModelOfSysVersion(const QString& sysVersion);
// The message shown when the package is for another model than the terminal;
// none when it fits (or either model is unknown).
std::optional<QString> IncompatibilityMessage(const QString& currentSys, const QString& newSys);

// The terminal's image.txt as written: "/bin/skylan_" + tag + ".bin", no line end.
QByteArray ImageFileContents(const QString& cmTag);
// The terminal's version.txt as written (local name "version_new.txt"): SYS,
// IB, ADE, CM of the package, one "key, value" line each, CR LF ended.
QByteArray VersionFileContents(const ComponentVersions::Set& newVersions);
