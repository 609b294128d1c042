#include "ftp/FlashCleanup.h"

#include "package/VersionText.h"

namespace {
const QString kBlank = QStringLiteral(" ");
const QString kBinFolder = QStringLiteral("/bin/");
// The factory image: what the terminal boots when image.txt names nothing
// there.
const QString kDefaultImage = QStringLiteral("/bin/skylan.bin");

// Only spaces count as padding here: a CR is a line separator.
QString trimSpaces(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    return text.mid(begin, end - begin);
}

// "/bin/" followed by one plain file name.
bool isPlainBinPath(const QString& path)
{
    return path.startsWith(kBinFolder) && IsSafePathComponent(path.mid(kBinFolder.size()));
}

bool isFirmwareName(const QString& entry)
{
    const QString tail = entry.right(4);
    return tail == u".kro" || tail == u".glo" || tail == u".bin";
}
} // namespace

QString CleanImageName(const QString& raw)
{
    QString name = raw;
    name.replace(u'\n', u' ');
    return trimSpaces(name);
}

FlashCleanupPlan PlanFlashCleanup(const QString& listing, const QString& imageName, bool imageFileFound)
{
    FlashCleanupPlan plan;
    // Lines end in CR LF; a transfer in text mode may have turned them into LF.
    QString text = listing;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
    text = trimSpaces(text);
    text.replace(u'\n', u' ');
    plan.flashFileList = text.split(u'\r');
    for (QString& entry : plan.flashFileList) {
        if (!entry.isEmpty() && entry != kBlank) {
            const QString name = trimSpaces(entry);
            // A name that is not one plain file name is never acted on.
            entry = IsSafePathComponent(name) ? kBinFolder + name : kBlank;
        }
        if (!isFirmwareName(entry))
            entry = kBlank;
    }
    QStringList keep{kDefaultImage};
    if (imageFileFound) {
        const QString image = CleanImageName(imageName);
        if (!isPlainBinPath(image)) {
            // What the terminal boots is not known: no image is deleted.
            plan.imageNameRefused = true;
            return plan;
        }
        // An image.txt naming a file that is not there boots the factory image,
        // which is kept anyway.
        keep << image;
    }
    for (const QString& entry : plan.flashFileList)
        // The flash file system may not tell cases apart: keep on any case.
        if (entry.endsWith(u".bin") && !keep.contains(entry, Qt::CaseInsensitive))
            plan.toDelete << entry;
    return plan;
}
