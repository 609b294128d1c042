#include "package/UploadPlan.h"

#include "package/VersionText.h"

namespace {

QString Transition(const QString& what, bool update, const ComponentVersions& versions, int index)
{
    return QStringLiteral("[ function call ] : ") +
           (update ? QStringLiteral("Update ") : QStringLiteral("Skip updating ")) + what + QStringLiteral(" from ") +
           versions.current[index] + QStringLiteral(" to ") + versions.newVersion[index];
}

// IB and ADE: the package file replaces every file of its extension.
UploadDecision PlanReplacingUpload(const QString& what, const QString& status, const QString& extension,
                                   const QString& fileName, int index, const PackageFiles& files,
                                   const ComponentVersions& versions, bool bootromMode,
                                   const QStringList& flashFileList)
{
    UploadDecision decision;
    decision.status = status;
    decision.upload = !fileName.isEmpty() && (versions.current[index] != versions.newVersion[index] || bootromMode);
    decision.logText = Transition(what, decision.upload, versions, index);
    if (!decision.upload)
        return decision;
    for (const QString& entry : flashFileList) {
        if (entry.endsWith(extension))
            decision.deleteFirst << entry;
    }
    decision.localPath = files.LocalPath(fileName);
    decision.remoteName = QStringLiteral("/bin/") + fileName;
    return decision;
}

} // namespace

UploadDecision PlanSkylanBinUpload(const PackageFiles& files, const ComponentVersions& versions, bool imageFileFound,
                                   bool bootromMode)
{
    UploadDecision decision;
    decision.status = QStringLiteral("Uploading CM file to Terminal...");
    const bool sameImage =
        versions.current[kComponentCm] == versions.newVersion[kComponentCm] && imageFileFound && !bootromMode;
    decision.upload = !files.cmFile.isEmpty() && !sameImage;
    decision.logText = Transition(QStringLiteral("CM"), decision.upload, versions, kComponentCm);
    if (!decision.upload)
        return decision;
    decision.localPath = files.LocalPath(files.cmFile);
    decision.remoteName = QStringLiteral("/bin/skylan_") + files.cmTag + QStringLiteral(".bin");
    return decision;
}

UploadDecision PlanGloUpload(const PackageFiles& files, const ComponentVersions& versions, bool bootromMode,
                             const QStringList& flashFileList)
{
    return PlanReplacingUpload(QStringLiteral("IB"), QStringLiteral("Uploading IB file to terminal..."),
                               QStringLiteral(".glo"), files.ibFile, kComponentIb, files, versions, bootromMode,
                               flashFileList);
}

UploadDecision PlanKroUpload(const PackageFiles& files, const ComponentVersions& versions, bool bootromMode,
                             const QStringList& flashFileList)
{
    return PlanReplacingUpload(QStringLiteral("ADE"), QStringLiteral("Uploading ADE file to terminal..."),
                               QStringLiteral(".kro"), files.adeFile, kComponentAde, files, versions, bootromMode,
                               flashFileList);
}

WrittenFile PlanImageFile(const PackageFiles& files)
{
    WrittenFile file;
    file.send = !files.cmTag.isEmpty();
    file.status = QStringLiteral("Uploading version file to terminal...");
    file.localName = QStringLiteral("image.txt");
    file.contents = ImageFileContents(files.cmTag);
    file.remoteName = QStringLiteral("/image.txt");
    return file;
}

WrittenFile PlanVersionFile(const ComponentVersions& versions)
{
    WrittenFile file;
    file.send = true;
    file.status = QStringLiteral("Uploading version file to terminal...");
    file.localName = QStringLiteral("version_new.txt");
    file.contents = VersionFileContents(versions.newVersion);
    file.remoteName = QStringLiteral("/version.txt");
    return file;
}
