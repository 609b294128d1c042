// The files the upgrader fetches from the terminal and the OIU: the
// terminal's version file (version_current.txt), its image.txt and the OIU's
// image file. Whatever they hold, each version read is one trimmed line, CM
// only in BOOTROM mode, the boxes show what was read; image names are one
// trimmed line; an OIU image name called usable can only name a file of
// /home; the model check speaks only of the two known models.
//
// Input: a control byte (bit 0: the terminal is in BOOTROM mode), then the
// terminal's version file, its image.txt, the OIU's image file and the
// package's SYS version, separated by markers (FE FF).

#include "UpgraderFuzz.h"
#include "ftp/FlashCleanup.h"
#include "oiu/OiuImageFile.h"
#include "package/ComponentVersions.h"
#include "package/TerminalVersionFiles.h"
#include "package/VersionText.h"
#include "upgrader/link/RecordingUpgraderShell.h"

#include <QDir>
#include <QFile>

namespace {

bool OneTrimmedLine(const QString& text)
{
    return text == text.trimmed() && !text.contains(u'\r') && !text.contains(u'\n');
}

QString WriteScratch(const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(UpgraderFuzz::ScratchDir()).filePath(name);
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
    return path;
}

void CheckVersionFile(const QByteArray& bytes, bool bootromMode)
{
    const QString text = QString::fromLatin1(bytes);
    const CurrentVersionFile parsed = ParseCurrentVersionFile(text, bootromMode);
    for (const auto* value : {&parsed.sys, &parsed.cm, &parsed.ib, &parsed.ade}) {
        if (*value)
            FUZZ_CHECK(OneTrimmedLine(**value));
    }
    if (!bootromMode)
        FUZZ_CHECK(!parsed.cm);
    // BOOTROM mode changes only whether CM is taken.
    const CurrentVersionFile other = ParseCurrentVersionFile(text, !bootromMode);
    FUZZ_CHECK(other.sys == parsed.sys && other.ib == parsed.ib && other.ade == parsed.ade);

    // The local copy as the upgrader reads it: each value read is shown.
    CRecordingUpgraderShell shell;
    ComponentVersions versions;
    ReadCurrentVersionFile(WriteScratch(QStringLiteral("version_current.txt"), bytes), bootromMode, versions, shell);
    const std::optional<QString>* read[] = {&parsed.sys, &parsed.cm, &parsed.ib, &parsed.ade};
    for (int index = 0; index < 4; ++index) {
        FUZZ_CHECK(versions.current[index] == read[index]->value_or(UnknownVersion()));
        FUZZ_CHECK(shell.versions.contains(index) == read[index]->has_value());
        if (read[index]->has_value())
            FUZZ_CHECK(shell.versions.value(index) == **read[index]);
    }
    FUZZ_CHECK(versions.current[kComponentOiu] == UnknownVersion());
    FUZZ_CHECK(shell.messages.empty());
}

void CheckImageFile(const QByteArray& bytes)
{
    const QString name = ImageNameFromFile(QString::fromLatin1(bytes));
    FUZZ_CHECK(OneTrimmedLine(name));
    FUZZ_CHECK(ReadImageFile(WriteScratch(QStringLiteral("image.txt"), bytes)) == name);
    FUZZ_CHECK(CleanImageName(name) == name);
}

void CheckOiuImageFile(const QByteArray& bytes)
{
    const QString name = OiuImageNameFromFile(bytes);
    FUZZ_CHECK(OneTrimmedLine(name));
    if (IsUsableOiuImageName(name)) {
        FUZZ_CHECK(IsSafePathComponent(name));
        const QString path = QStringLiteral("/home/") + name;
        FUZZ_CHECK(QDir::cleanPath(path) == path);
    }
    const QString version = OiuVersionOfImageName(name);
    FUZZ_CHECK(version == UnknownVersion() || version.size() <= 5);
}

void CheckModels(const QString& currentSys, const QString& newSys)
{
    const QString known[] = {QStringLiteral("MERA-S1"), QStringLiteral("MERA-L1"), UnknownVersion()};
    const QString currentModel = ModelOfSysVersion(currentSys);
    const QString newModel = ModelOfSysVersion(newSys);
    FUZZ_CHECK(std::find(std::begin(known), std::end(known), currentModel) != std::end(known));
    FUZZ_CHECK(std::find(std::begin(known), std::end(known), newModel) != std::end(known));
    const auto message = IncompatibilityMessage(currentSys, newSys);
    const bool differ = currentModel != UnknownVersion() && newModel != UnknownVersion() && currentModel != newModel;
    FUZZ_CHECK(message.has_value() == differ);
    if (message)
        FUZZ_CHECK(message->contains(currentModel) && message->contains(newModel));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    UpgraderFuzz::EnsureApplication();
    if (size == 0)
        return 0;
    const bool bootromMode = (data[0] & 1) != 0;
    QList<QByteArrayView> parts =
        UpgraderFuzz::Parts(QByteArrayView(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1));
    while (parts.size() < 4)
        parts << QByteArrayView();
    const QByteArray versionFile = parts.at(0).toByteArray();
    CheckVersionFile(versionFile, bootromMode);
    CheckImageFile(parts.at(1).toByteArray());
    CheckOiuImageFile(parts.at(2).toByteArray());

    const CurrentVersionFile current = ParseCurrentVersionFile(QString::fromLatin1(versionFile), bootromMode);
    CheckModels(current.sys.value_or(UnknownVersion()), QString::fromLatin1(parts.at(3).toByteArray()));
    return 0;
}
