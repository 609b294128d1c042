#pragma once

#include <QDir>
#include <QList>
#include <QString>

// The package files found by the package reader. An empty name means the
// package has no usable file of that kind.
struct PackageFiles {
    QString folder;  // the package folder (absolute); empty when it could not be used
    QString cmFile;  // skylan_<tag>.bin
    QString cmTag;   // the tag of cmFile (2_10_4)
    QString ibFile;  // fib*.glo
    QString adeFile; // ade*.kro
    QString oiuFile; // RE500_OIU_app*.tar.gz

    // A name the reader found but could not use in a path (the file is then
    // left out): an upload of such a package is refused.
    struct UnusableName {
        QString what; // "IB file"
        QString name;
    };
    QList<UnusableName> unusable;

    // The local path of a file of the package folder.
    QString LocalPath(const QString& fileName) const { return QDir(folder).filePath(fileName); }
};
