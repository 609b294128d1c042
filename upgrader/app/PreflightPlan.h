#pragma once

#include "package/ComponentVersions.h"
#include "package/PackageFiles.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// The terminal's firmware directory as its long listing (LIST) shows it: the
// size of each file, and the free space when the server says it (some flash
// file systems end the listing with "N bytes free"; most say nothing).
struct FlashListing {
    QMap<QString, qint64> sizes; // plain file name -> bytes
    std::optional<qint64> freeBytes;
};

// Unix-style lines ("-rw-r--r-- 1 user group 1234 Jan 01 10:00 name") and
// DOS-style lines ("01-02-24  10:00AM  1234 name"); directories, "total"
// lines and anything else are left out.
FlashListing ParseFlashListing(const QString& text);

// What the plan is built from: the versions read from the terminal and the
// package, and what the terminal's flash holds.
struct PreflightInput {
    QString terminalAddress;
    ComponentVersions versions;
    PackageFiles files;
    QMap<QString, qint64> packageSizes; // package file name -> bytes
    bool imageFileFound = false;
    QString imageName; // as image.txt gives it
    bool bootromMode = false;
    bool oiuUpdatePending = false;
    QString nameListing;                // NLST of /tffs0/bin, one name per line
    std::optional<QString> longListing; // LIST of /tffs0/bin, when it could be read
};

struct PlannedComponent {
    QString name;    // "SYS", "CM", "IB", "ADE", "OIU"
    QString current; // the terminal's
    QString next;    // the package's
    bool upload = false;
    QString file;      // the package file uploaded, when upload
    qint64 bytes = -1; // its size, -1 when unknown
};

struct PlannedTransfer {
    QString remotePath; // "/tffs0/bin/skylan_2_10_5.bin"
    qint64 bytes = 0;
};

enum class FlashRoom { Enough, NotEnough, Unknown };

// What an upgrade is going to do, worked out before anything is written:
// the same decisions the upload steps take.
struct UpgradePlan {
    QString terminalAddress;
    QList<PlannedComponent> components; // SYS, CM, IB, ADE, OIU
    QList<PlannedTransfer> uploads;     // in the order they are sent
    QStringList deletions;              // "/tffs0/bin/..." in the order they are deleted
    QStringList kept;                   // files of /tffs0/bin left as they are
    qint64 uploadBytes = 0;
    qint64 freedBytes = 0; // what the deletions and overwritten files give back (as far as the listing tells)
    std::optional<qint64> freeBytes;
    FlashRoom room = FlashRoom::Unknown;

    // The versions the terminal should report once it is back.
    ComponentVersions::Set expected() const;
};

UpgradePlan BuildUpgradePlan(const PreflightInput& input);

// The plan as text, one line each: the screen, the log and the dry run show
// the same lines.
QStringList UpgradePlanLines(const UpgradePlan& plan);

// The versions read back after the reset.
struct VersionReadBack {
    bool answered = false; // the terminal answered on the command link and FTP
    QString failure;       // why it did not, when not answered
    ComponentVersions::Set reported = ComponentVersions::AllUnknown();
};

struct VerificationResult {
    bool verified = false;
    QStringList mismatches; // "CM reports 2.10.4, expected 2.10.5"
    QString text;           // the line for the success box and the log
};

// Compares what the terminal reports after the reset with the plan. The OIU
// is not read back (it restarts after the terminal): it is named, not counted.
VerificationResult VerifyAgainstPlan(const UpgradePlan& plan, const VersionReadBack& readBack);
