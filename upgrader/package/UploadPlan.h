#pragma once

#include "package/ComponentVersions.h"
#include "package/PackageFiles.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The terminal's flash directory: every remote name below is relative to it.
inline QString FlashDirectory()
{
    return QStringLiteral("/tffs0");
}

// What one upload step of the upgrade does. The caller shows status, sets the
// progress to 0, writes logText (level 3) and, when upload is set, deletes
// deleteFirst from FlashDirectory() (stopping the step when the last deletion
// failed) and uploads localPath to FlashDirectory() + remoteName.
struct UploadDecision {
    bool upload = false;
    QString status;
    QString logText;         // "[ function call ] : Skip updating ..." or "[ function call ] : Update ..."
    QStringList deleteFirst; // flashFileList entries to delete before the upload
    QString localPath;
    QString remoteName; // "/bin/..."
};

// The CM image: skipped when the package has none, or when the versions are
// equal, the terminal's image.txt was read and the terminal is not in BOOTROM
// mode.
UploadDecision PlanSkylanBinUpload(const PackageFiles& files, const ComponentVersions& versions, bool imageFileFound,
                                   bool bootromMode);
// The IB file: skipped when the package has none, or when the versions are
// equal and the terminal is not in BOOTROM mode; otherwise the old ".glo"
// files of flashFileList go first.
UploadDecision PlanGloUpload(const PackageFiles& files, const ComponentVersions& versions, bool bootromMode,
                             const QStringList& flashFileList);
// The ADE file, as the IB file with ".kro".
UploadDecision PlanKroUpload(const PackageFiles& files, const ComponentVersions& versions, bool bootromMode,
                             const QStringList& flashFileList);

// A small file the upgrader writes in the working directory and uploads
// without progress.
struct WrittenFile {
    bool send = false;
    QString status;
    QString localName;
    QByteArray contents;
    QString remoteName;
};
// image.txt naming the new CM image. Not sent when the package has no CM
// image: the terminal would be pointed at an image that does not exist.
WrittenFile PlanImageFile(const PackageFiles& files);
// version_new.txt with the package's versions, sent as version.txt.
WrittenFile PlanVersionFile(const ComponentVersions& versions);
