#include "ftp/FlashCleanup.h"

namespace {
const QString kBlank = QStringLiteral(" ");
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
        if (!entry.isEmpty() && entry != kBlank)
            entry = QStringLiteral("/bin/") + trimSpaces(entry);
        if (!isFirmwareName(entry))
            entry = kBlank;
    }
    const QString keep = imageFileFound ? CleanImageName(imageName) : kDefaultImage;
    for (const QString& entry : plan.flashFileList)
        if (entry.endsWith(u".bin") && entry != keep)
            plan.toDelete << entry;
    return plan;
}
