#pragma once

#include <QString>

// What the FTP chain hands over to the upgrade flow.
class IFtpFlow {
  public:
    virtual ~IFtpFlow() = default;
    // The terminal's version file is in localPath: read the current versions
    // from it and go on with the version retrieval (compatibility, OIU, ready).
    virtual void VersionFileFetched(const QString& localPath) = 0;
    // The terminal has no version file: go on with the version retrieval.
    virtual void VersionFileMissing() = 0;
    // The terminal's image file is in localPath: read the current image name
    // (its lines joined without separators).
    virtual QString ReadImageFile(const QString& localPath) = 0;
    // The clean-up is done (or skipped): upload the new files.
    virtual void PutNewFilesToEet() = 0;
    // After a time-out: ask the terminal for its version again.
    virtual void RunVersionRetrieval() = 0;
};
