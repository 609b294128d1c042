#pragma once

#include <QByteArray>
#include <QString>

// The OIU's "/home/image.txt" names the package installed on the OIU.

// The name the OIU's factory package has; it carries no version.
QString DefaultOiuImageName();

// The installed package name from the contents of the OIU's image file: the
// last line (lines end in CR LF or CR; a line end at the very end starts no
// further line), every LF left in it turned into a space, trimmed.
QString OiuImageNameFromFile(const QByteArray& contents);

// True when a name read from the OIU may be joined to "/home/" as one file
// name: not empty, no "/", "\", "..", nor control characters.
bool IsUsableOiuImageName(const QString& name);

// The OIU version a package name carries (RE500_OIU_app-01.02.tar.gz →
// 01.02); "Unknown" for the factory package.
QString OiuVersionOfImageName(const QString& name);
