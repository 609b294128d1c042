#pragma once

#include "package/ComponentVersions.h"
#include "package/PackageFiles.h"

#include <QDir>
#include <QString>
#include <QStringList>

class IUpgraderShell;

// Reads the firmware package that lies in the working directory: the system
// version from "version.txt", then one file of each kind from the package
// folder named after it. Fills the new versions; duplicate files are warned
// about through the shell.
class CPackageReader final {
  public:
    CPackageReader(IUpgraderShell& shell, ComponentVersions& versions,
                   const QString& workingDirectory = QDir::currentPath());

    // Reads the package again from the start (the package folder is derived
    // anew from version.txt each time).
    void ReadFileVersions();

    const PackageFiles& files() const { return m_files; }
    const QString& newVersion(int index) const { return m_versions.newVersion.at(index); }

  private:
    QStringList Matches(const QString& pattern) const;
    // Refuses a name that cannot be used in a path; logs the refusal.
    bool Usable(const QString& name, const QString& what);
    void WarnDuplicates(const QString& pattern, const QString& kind);
    void TakeCmFile();
    void TakeIbFile();
    // False when duplicates stop the reading.
    bool TakeAdeFile();
    void TakeOiuFile();

    IUpgraderShell& m_shell;
    ComponentVersions& m_versions;
    QDir m_workingDirectory;
    PackageFiles m_files;
};
