// The firmware package as the upgrader reads it: its "version.txt" and the
// names of the files in the folder that version names. Whatever they hold,
// the package folder is one folder inside the working directory, every file
// taken is a plain file of that folder with a name fit for a path, the CM tag
// and versions are what the names give, and nothing but the duplicate
// warnings reaches the operator.
//
// Input: the bytes of version.txt, then the names of the package folder's
// files, each after a marker (FE FF). Names a file system cannot hold are
// left out.

#include "UpgraderFuzz.h"
#include "package/ComponentVersions.h"
#include "package/PackageReader.h"
#include "package/VersionText.h"
#include "upgrader/link/RecordingUpgraderShell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool Trimmed(const QString& text)
{
    return text == text.trimmed();
}

void CheckPureFunctions(const QString& versionText, const QStringList& names)
{
    if (const auto sys = ParsePackageSysVersion(versionText)) {
        FUZZ_CHECK(Trimmed(*sys));
        FUZZ_CHECK(!sys->contains(u'\r') && !sys->contains(u'\n'));
    }
    for (const QString& name : names) {
        if (const auto tag = CmTagFromFileName(name)) {
            FUZZ_CHECK(IsSafePathComponent(*tag));
            FUZZ_CHECK(name.compare(QStringLiteral("skylan_") + *tag + QStringLiteral(".bin"), Qt::CaseInsensitive) ==
                       0);
            FUZZ_CHECK(!CmShownVersion(*tag).contains(u'_'));
        }
        FUZZ_CHECK(DottedVersion(name).size() <= 5);
        FUZZ_CHECK(OiuVersionFromFileName(name).size() <= 5);
    }
}

// The file name a file system can hold: one component of at most 255 bytes.
bool Creatable(const QByteArray& name)
{
    return !name.isEmpty() && name.size() <= 255 && name != "." && name != ".." && !name.contains('/') &&
           !name.contains('\0');
}

void CheckTaken(const PackageFiles& files, const QString& name)
{
    if (name.isEmpty())
        return;
    FUZZ_CHECK(!files.folder.isEmpty());
    FUZZ_CHECK(IsSafePathComponent(name));
    const QFileInfo info(files.LocalPath(name));
    FUZZ_CHECK(info.isFile());
    FUZZ_CHECK(info.absolutePath() == files.folder);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    UpgraderFuzz::EnsureApplication();
    const QList<QByteArrayView> parts =
        UpgraderFuzz::Parts(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QByteArray versionBytes = parts.first().toByteArray();
    const QString versionText = QString::fromLatin1(versionBytes);

    QStringList names;
    for (qsizetype i = 1; i < parts.size(); ++i)
        names << QFile::decodeName(parts.at(i).toByteArray());
    CheckPureFunctions(versionText, names);

    // The working directory: version.txt and, when its SYS names a usable
    // folder, that folder with the named files.
    QDir work(UpgraderFuzz::ScratchDir() + QStringLiteral("/work"));
    work.removeRecursively();
    FUZZ_CHECK(work.mkpath(QStringLiteral(".")));
    {
        QFile file(work.filePath(QStringLiteral("version.txt")));
        FUZZ_CHECK(file.open(QIODevice::WriteOnly));
        file.write(versionBytes);
    }
    const auto sys = ParsePackageSysVersion(versionText);
    if (sys && IsSafePathComponent(*sys) && work.mkdir(*sys)) {
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const QByteArray name = parts.at(i).toByteArray();
            if (!Creatable(name))
                continue;
            QFile file(work.filePath(*sys) + QLatin1Char('/') + QFile::decodeName(name));
            if (file.open(QIODevice::WriteOnly))
                file.write("x");
        }
    }

    CRecordingUpgraderShell shell;
    ComponentVersions versions;
    CPackageReader reader(shell, versions, work.path());
    reader.ReadFileVersions();
    const PackageFiles& files = reader.files();

    FUZZ_CHECK(versions.newVersion[kComponentSys] == sys.value_or(UnknownVersion()));
    if (!files.folder.isEmpty()) {
        // Without a SYS line the folder is the one the "Unknown" box names.
        const QString folderName = versions.newVersion[kComponentSys];
        FUZZ_CHECK(IsSafePathComponent(folderName));
        FUZZ_CHECK(QFileInfo(files.folder).fileName() == folderName);
        FUZZ_CHECK(QFileInfo(files.folder).absolutePath() == QFileInfo(work.path()).absoluteFilePath());
    }
    for (const QString* name : {&files.cmFile, &files.ibFile, &files.adeFile, &files.oiuFile})
        CheckTaken(files, *name);

    if (files.cmFile.isEmpty()) {
        FUZZ_CHECK(files.cmTag.isEmpty());
        FUZZ_CHECK(versions.newVersion[kComponentCm] == UnknownVersion());
    } else {
        FUZZ_CHECK(CmTagFromFileName(files.cmFile) == files.cmTag);
        FUZZ_CHECK(IsSafePathComponent(files.cmTag));
        FUZZ_CHECK(versions.newVersion[kComponentCm] == CmShownVersion(files.cmTag));
    }
    FUZZ_CHECK(versions.newVersion[kComponentIb] ==
               (files.ibFile.isEmpty() ? UnknownVersion() : DottedVersion(files.ibFile)));
    FUZZ_CHECK(versions.newVersion[kComponentAde] ==
               (files.adeFile.isEmpty() ? UnknownVersion() : DottedVersion(files.adeFile)));
    FUZZ_CHECK(versions.newVersion[kComponentOiu] ==
               (files.oiuFile.isEmpty() ? UnknownVersion() : OiuVersionFromFileName(files.oiuFile)));
    for (const auto& message : shell.messages)
        FUZZ_CHECK(message.icon == MessageIcon::Warning);
    return 0;
}
