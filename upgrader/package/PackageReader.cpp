#include "package/PackageReader.h"

#include "core/UpgraderShell.h"
#include "package/VersionText.h"

#include <QFile>

namespace {

const QString kCmPattern = QStringLiteral("skylan*.bin");
const QString kIbPattern = QStringLiteral("fib*.glo");
const QString kAdePattern = QStringLiteral("ade*.kro");
const QString kOiuPattern = QStringLiteral("RE500_OIU_app-*.tar.gz");
// The OIU file itself is taken with this wider pattern.
const QString kOiuTakePattern = QStringLiteral("RE500_OIU_app*.tar.gz");

} // namespace

CPackageReader::CPackageReader(IUpgraderShell& shell, ComponentVersions& versions, const QString& workingDirectory)
    : m_shell(shell), m_versions(versions), m_workingDirectory(workingDirectory)
{
}

void CPackageReader::ReadFileVersions()
{
    m_shell.LogMsg(kLogTrace, QStringLiteral("[ function call ] : Calling ReadFileVersions()"));
    for (int index : {kComponentCm, kComponentIb, kComponentAde, kComponentOiu})
        m_versions.newVersion[index] = UnknownVersion();
    m_files = PackageFiles{};

    QFile versionFile(m_workingDirectory.filePath(QStringLiteral("version.txt")));
    if (versionFile.open(QIODevice::ReadOnly)) {
        if (const auto sys = ParsePackageSysVersion(QString::fromLatin1(versionFile.readAll())))
            m_versions.newVersion[kComponentSys] = *sys;
    }

    // The package folder is named after the system version; a version text
    // that is not a single name would lead outside the working directory.
    const QString folderName = m_versions.newVersion[kComponentSys];
    if (!Usable(folderName, QStringLiteral("package folder")))
        return;
    m_files.folder = m_workingDirectory.absoluteFilePath(folderName);

    TakeCmFile();
    TakeIbFile();
    if (!TakeAdeFile())
        return;
    TakeOiuFile();
}

QStringList CPackageReader::Matches(const QString& pattern) const
{
    return QDir(m_files.folder).entryList({pattern}, QDir::Files, QDir::Name);
}

bool CPackageReader::Usable(const QString& name, const QString& what)
{
    if (IsSafePathComponent(name))
        return true;
    m_files.unusable.append({what, name});
    m_shell.LogMsg(kLogError, QStringLiteral("[ ERROR ] : Unusable ") + what + QStringLiteral(" name: \"") +
                                  PrintableName(name) + QStringLiteral("\""));
    return false;
}

void CPackageReader::WarnDuplicates(const QString& pattern, const QString& kind)
{
    m_shell.ShowMessage(QStringLiteral(" There is more than one ") + pattern + QStringLiteral(" file ") +
                            QStringLiteral("in the application's home directory.") + QStringLiteral("\r\n") +
                            QStringLiteral("Please make sure there is and there is only one ") + kind +
                            QStringLiteral(" in that directory."),
                        MessageIcon::Warning);
}

void CPackageReader::TakeCmFile()
{
    const QStringList matches = Matches(kCmPattern);
    if (matches.size() >= 2) {
        // This one warning has no leading space and speaks of a binary file.
        m_shell.ShowMessage(QStringLiteral("There is more than one skylan*.bin file ") +
                                QStringLiteral("in the application's home directory.") + QStringLiteral("\r\n") +
                                QStringLiteral("Please make sure there is and there is only one binary file in that "
                                               "directory."),
                            MessageIcon::Warning);
        return;
    }
    if (matches.isEmpty() || !Usable(matches.first(), QStringLiteral("CM file")))
        return;
    const auto tag = CmTagFromFileName(matches.first());
    if (!tag) {
        m_shell.LogMsg(kLogError, QStringLiteral("[ ERROR ] : CM file name is not skylan_<version>.bin: \"") +
                                      PrintableName(matches.first()) + QStringLiteral("\""));
        return;
    }
    m_files.cmFile = matches.first();
    m_files.cmTag = *tag;
    m_versions.newVersion[kComponentCm] = CmShownVersion(*tag);
}

void CPackageReader::TakeIbFile()
{
    const QStringList matches = Matches(kIbPattern);
    if (matches.size() >= 2)
        WarnDuplicates(kIbPattern, QStringLiteral("fib*.glo file"));
    // The first match is used even when there are several.
    if (matches.isEmpty() || !Usable(matches.first(), QStringLiteral("IB file")))
        return;
    m_files.ibFile = matches.first();
    m_versions.newVersion[kComponentIb] = DottedVersion(m_files.ibFile);
}

bool CPackageReader::TakeAdeFile()
{
    const QStringList matches = Matches(kAdePattern);
    if (matches.size() >= 2) {
        WarnDuplicates(kAdePattern, QStringLiteral("ade*.kro file"));
        return false;
    }
    if (matches.isEmpty() || !Usable(matches.first(), QStringLiteral("ADE file")))
        return true;
    m_files.adeFile = matches.first();
    m_versions.newVersion[kComponentAde] = DottedVersion(m_files.adeFile);
    return true;
}

void CPackageReader::TakeOiuFile()
{
    if (Matches(kOiuPattern).size() >= 2) {
        WarnDuplicates(kOiuPattern, QStringLiteral("RE500_OIU_app-*.tar.gz file"));
        return;
    }
    const QStringList matches = Matches(kOiuTakePattern);
    if (matches.isEmpty() || !Usable(matches.first(), QStringLiteral("OIU file")))
        return;
    m_files.oiuFile = matches.first();
    m_versions.newVersion[kComponentOiu] = OiuVersionFromFileName(m_files.oiuFile);
}
