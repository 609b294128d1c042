/*
 * Works out in advance what an upgrade will upload, delete and keep, whether the flash has room
 * for it, and afterwards whether the terminal runs what was planned. BuildUpgradePlan asks the
 * same planning functions as the upload steps and combines their decisions with the terminal's
 * listings. UpgradePlanLines turns the plan into text, and VerifyAgainstPlan holds the versions
 * read back against the plan's expected set. Nothing here talks to the terminal.
 */
#include "app/PreflightPlan.h"

#include "ftp/FlashCleanup.h"
#include "package/UploadPlan.h"
#include "package/VersionText.h"

#include <QRegularExpression>

namespace {
const QString kBinDirectory = QStringLiteral("/tffs0/bin/");
// Indexed by the kComponent constants, so the order must match them. UpgradePlanLines also
// compares with the texts "SYS" and "OIU".
const char* const kNames[kComponentCount] = {"SYS", "CM", "IB", "ADE", "OIU"};

// Gives nothing for text that is no number, for a negative one and for one too large for 64 bits.
std::optional<qint64> SizeField(const QString& text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

// The rest of the line after the first `count` fields, as the name.
QString NameAfterFields(const QString& line, int count)
{
    // Fields are cut off the front of the line instead of being split and joined, so runs of
    // blanks within a name survive: three fields off "01-02-24 10:00AM 12 my  file" leave "my
    // file".
    static const QRegularExpression field(QStringLiteral("^\\s*\\S+"));
    QString rest = line;
    for (int i = 0; i < count; ++i) {
        const QRegularExpressionMatch match = field.match(rest);
        // A line with too few fields gives an empty name, which the callers skip.
        if (!match.hasMatch())
            return {};
        rest = rest.mid(match.capturedEnd());
    }
    return rest.trimmed();
}

QStringList NameLines(const QString& text)
{
    QStringList names;
    // A run of CR and LF counts as one separator, so CR LF gives no empty names.
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
        const QString name = line.trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

QString Bytes(qint64 bytes)
{
    return bytes < 0 ? QStringLiteral("size unknown") : QStringLiteral("%1 bytes").arg(bytes);
}
} // namespace

FlashListing ParseFlashListing(const QString& text)
{
    FlashListing listing;
    // Found anywhere in a line and tested before the file formats: "12345 bytes free" gives 12345.
    // If several lines match, the last readable number stays.
    static const QRegularExpression freeLine(QStringLiteral("(\\d+)\\s+bytes\\s+(free|available)"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression dosDate(QStringLiteral("^\\d{2}-\\d{2}-\\d{2,4}$"));
    for (const QString& raw : text.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
        const QString line = raw.trimmed();
        if (const QRegularExpressionMatch free = freeLine.match(line); free.hasMatch()) {
            if (const auto bytes = SizeField(free.captured(1)))
                listing.freeBytes = *bytes;
            continue;
        }
        const QStringList fields = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // A Unix line needs a ten-character mode starting with '-', which leaves out directories
        // ('d') and links ('l'). The size is the fifth field and the name is what follows the
        // eighth.
        if (fields.size() >= 9 && fields[0].size() == 10 && fields[0].startsWith(u'-')) {
            const auto size = SizeField(fields[4]);
            const QString name = NameAfterFields(line, 8);
            if (size && !name.isEmpty())
                listing.sizes.insert(name, *size);
            continue;
        }
        // In a DOS line the size is the third field and the name follows it, so four fields are
        // the minimum.
        if (fields.size() >= 4 && dosDate.match(fields[0]).hasMatch()) {
            const auto size = SizeField(fields[2]); // "<DIR>" is no size
            const QString name = NameAfterFields(line, 3);
            if (size && !name.isEmpty())
                listing.sizes.insert(name, *size);
        }
    }
    return listing;
}

ComponentVersions::Set UpgradePlan::expected() const
{
    ComponentVersions::Set set = ComponentVersions::AllUnknown();
    // The bounds let a plan without components give a set of unknown versions instead of reading
    // past the list.
    for (int index = 0; index < components.size() && index < kComponentCount; ++index)
        set[index] = components[index].next;
    // The CM reports the image it runs: the new one only when it is uploaded.
    if (components.size() > kComponentCm && !components[kComponentCm].upload)
        set[kComponentCm] = components[kComponentCm].current;
    return set;
}

UpgradePlan BuildUpgradePlan(const PreflightInput& input)
{
    UpgradePlan plan;
    plan.terminalAddress = input.terminalAddress;
    const ComponentVersions& versions = input.versions;
    // Entries are appended in index order, so plan.components can be indexed by the kComponent
    // constants below. Each starts as kept, with unknown size.
    for (int index = 0; index < kComponentCount; ++index)
        plan.components.append({QString::fromLatin1(kNames[index]), versions.current[index], versions.newVersion[index],
                                false, QString(), -1});

    const QString imageName = ImageNameFromFile(input.imageName);
    // Comes first because its deletions head the list and its flashFileList is what the IB and ADE
    // decisions are made from.
    const FlashCleanupPlan cleanup = PlanFlashCleanup(input.nameListing, imageName, input.imageFileFound);
    for (const QString& entry : cleanup.toDelete)
        plan.deletions << QStringLiteral("/tffs0") + entry;

    const auto sizeOf = [&](const QString& file) { return input.packageSizes.value(file, -1); };
    // A decision against an upload adds nothing, not even its deletions, just as RunUpload returns
    // before deleting.
    const auto take = [&](int index, const UploadDecision& decision, const QString& file) {
        if (!decision.upload)
            return;
        for (const QString& entry : decision.deleteFirst)
            plan.deletions << QStringLiteral("/tffs0") + entry;
        PlannedComponent& component = plan.components[index];
        component.upload = true;
        component.file = file;
        component.bytes = sizeOf(file);
        // An unknown size counts as 0 in the transfer, so the total may be too low, while the
        // component keeps -1 and is shown as "size unknown".
        plan.uploads.append({FlashDirectory() + decision.remoteName, qMax<qint64>(0, component.bytes)});
    };
    // CM, IB, ADE, then the image and version files: the order in which PutNewFilesToEet sends
    // them.
    take(kComponentCm, PlanSkylanBinUpload(input.files, versions, input.imageFileFound, input.bootromMode),
         input.files.cmFile);
    take(kComponentIb, PlanGloUpload(input.files, versions, input.bootromMode, cleanup.flashFileList),
         input.files.ibFile);
    take(kComponentAde, PlanKroUpload(input.files, versions, input.bootromMode, cleanup.flashFileList),
         input.files.adeFile);
    // These contents are generated, so their exact sizes are known without a package file.
    for (const WrittenFile& written : {PlanImageFile(input.files), PlanVersionFile(versions)}) {
        if (written.send)
            plan.uploads.append({FlashDirectory() + written.remoteName, written.contents.size()});
    }
    // Only the component is marked. No transfer is added, so the OIU file does not count towards
    // the bytes needed on the terminal's flash.
    if (input.oiuUpdatePending && !input.files.oiuFile.isEmpty()) {
        PlannedComponent& oiu = plan.components[kComponentOiu];
        oiu.upload = true;
        oiu.file = input.files.oiuFile;
        oiu.bytes = sizeOf(oiu.file);
    }

    // Without a long listing the sizes below count as 0 and the room stays Unknown.
    const FlashListing listing = input.longListing ? ParseFlashListing(*input.longListing) : FlashListing{};
    QStringList uploaded;
    for (const PlannedTransfer& transfer : plan.uploads) {
        plan.uploadBytes += transfer.bytes;
        uploaded << transfer.remotePath;
    }
    // Names from the listing are made into full paths because deletions and uploads hold full
    // paths. A file both deleted and overwritten is counted once, and a file that is neither is
    // kept.
    for (const QString& name : NameLines(input.nameListing)) {
        const QString path = kBinDirectory + name;
        const bool deleted = plan.deletions.contains(path);
        const bool overwritten = uploaded.contains(path);
        if (deleted || overwritten)
            plan.freedBytes += listing.sizes.value(name, 0);
        else
            plan.kept << path;
    }
    plan.freeBytes = listing.freeBytes;
    // With 500 bytes free and 300 given back, an upload of 700 fits (800 >= 700) and one of 900
    // does not. An exact fit is enough.
    if (plan.freeBytes)
        plan.room = *plan.freeBytes + plan.freedBytes >= plan.uploadBytes ? FlashRoom::Enough : FlashRoom::NotEnough;
    return plan;
}

QStringList UpgradePlanLines(const UpgradePlan& plan)
{
    QStringList lines;
    lines << QStringLiteral("Upgrade plan for the terminal at %1").arg(plan.terminalAddress);
    for (const PlannedComponent& component : plan.components) {
        QString action;
        // SYS has no firmware file of its own, so its row names version.txt and is decided before
        // the upload flag is looked at.
        if (component.name == u"SYS")
            action = QStringLiteral("version.txt written");
        else if (component.upload)
            action = QStringLiteral("upload %1 (%2)").arg(component.file, Bytes(component.bytes));
        else if (component.name == u"OIU" && component.next != UnknownVersion() &&
                 component.current == UnknownVersion())
            action = QStringLiteral("not uploaded (the OIU was not asked for its version)");
        else
            action = QStringLiteral("kept");
        // One arg() call with four texts fills the places in a single pass, so a "%1" inside a
        // file name is not taken for a place. Padding to four characters lines up the versions.
        lines << QStringLiteral("%1 %2 -> %3: %4")
                     .arg(component.name.leftJustified(4), component.current, component.next, action);
    }
    for (const PlannedTransfer& transfer : plan.uploads)
        lines << QStringLiteral("Upload %1 (%2)").arg(transfer.remotePath, Bytes(transfer.bytes));
    for (const QString& path : plan.deletions)
        lines << QStringLiteral("Delete %1").arg(path);
    for (const QString& path : plan.kept)
        lines << QStringLiteral("Keep %1").arg(path);
    lines << QStringLiteral("Size: %1 to upload to the terminal").arg(Bytes(plan.uploadBytes));
    switch (plan.room) {
    case FlashRoom::Enough:
        // freeBytes can be dereferenced in this case and the next because BuildUpgradePlan leaves
        // Unknown only when it has a value.
        lines << QStringLiteral("Room on the flash: yes (%1 free, %2 given back)")
                     .arg(Bytes(*plan.freeBytes), Bytes(plan.freedBytes));
        break;
    case FlashRoom::NotEnough:
        lines << QStringLiteral("Room on the flash: NO (%1 free, %2 given back, %3 needed)")
                     .arg(Bytes(*plan.freeBytes), Bytes(plan.freedBytes), Bytes(plan.uploadBytes));
        break;
    case FlashRoom::Unknown:
        lines << QStringLiteral("Room on the flash: unknown (the terminal's listing does not give its free space)");
        break;
    }
    return lines;
}

VerificationResult VerifyAgainstPlan(const UpgradePlan& plan, const VersionReadBack& readBack)
{
    VerificationResult result;
    QString oiuNote;
    // The note goes onto both kinds of result, so the operator learns in either case that the OIU
    // was not checked.
    if (plan.components.size() > kComponentOiu && plan.components[kComponentOiu].upload)
        oiuNote = QStringLiteral(" OIU %1 is not read back: the OIU restarts after the terminal.")
                      .arg(plan.components[kComponentOiu].next);
    // Without an answer nothing is compared: verified stays false and mismatches stays empty.
    if (!readBack.answered) {
        result.text = QStringLiteral("Versions not verified: ") + readBack.failure + oiuNote;
        return result;
    }
    const ComponentVersions::Set expected = plan.expected();
    QStringList confirmed;
    // Versions are compared as text. If the CM was at 2.10.4 and not uploaded, expected() asks for
    // 2.10.4 even when the package holds 2.10.5.
    for (int index : {kComponentSys, kComponentCm, kComponentIb, kComponentAde}) {
        const QString name = QString::fromLatin1(kNames[index]);
        if (readBack.reported[index] == expected[index])
            confirmed << name + u' ' + expected[index];
        else
            result.mismatches
                << QStringLiteral("%1 reports %2, expected %3").arg(name, readBack.reported[index], expected[index]);
    }
    // One mismatch is enough to fail; the text then lists the mismatches and leaves out the
    // components that agreed.
    result.verified = result.mismatches.isEmpty();
    result.text = result.verified
                      ? QStringLiteral("Versions verified: ") + confirmed.join(QStringLiteral(", ")) + u'.'
                      : QStringLiteral("Versions not verified: ") + result.mismatches.join(QStringLiteral("; ")) + u'.';
    result.text += oiuNote;
    return result;
}
