#pragma once

#include <QString>
#include <QStringList>

// The terminal's firmware directory listing, read into the entries the
// uploads work with, and the old CM images to delete.
struct FlashCleanupPlan {
    // One entry per listing line: "/bin/" + name for a CM image (.bin), IB
    // file (.glo) or ADE file (.kro); a single space for anything else,
    // names that are not one plain file name included.
    QStringList flashFileList;
    // Entries to delete from "/tffs0": every ".bin" but the image in use and
    // the factory image /bin/skylan.bin; none when image.txt names no plain
    // file under /bin/.
    QStringList toDelete;
    // image.txt was read but names no plain file under /bin/.
    bool imageNameRefused = false;
};

// listing: the name listing, one name per line (CR LF or LF ends). imageName: the current image from image.txt (used
// only when imageFileFound; otherwise the image in use is "/bin/skylan.bin").
FlashCleanupPlan PlanFlashCleanup(const QString& listing, const QString& imageName, bool imageFileFound);

// The image name as image.txt gives it: LF replaced by a space, trimmed.
QString CleanImageName(const QString& raw);
