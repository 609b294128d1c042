#include "package/TerminalVersionFiles.h"

#include "core/UpgraderShell.h"
#include "package/UploadPlan.h"
#include "package/VersionText.h"

#include <QDir>
#include <QFile>

namespace {

std::optional<QString> ReadLatin1(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromLatin1(file.readAll());
}

} // namespace

void ReadCurrentVersionFile(const QString& localPath, bool bootromMode, ComponentVersions& versions,
                            IUpgraderShell& shell)
{
    const auto text = ReadLatin1(localPath);
    if (!text)
        return;
    const CurrentVersionFile file = ParseCurrentVersionFile(*text, bootromMode);
    const auto take = [&](int index, const std::optional<QString>& value) {
        if (!value)
            return;
        versions.current[index] = *value;
        shell.SetCurrentVersion(index, *value);
    };
    take(kComponentSys, file.sys);
    take(kComponentCm, file.cm);
    take(kComponentIb, file.ib);
    take(kComponentAde, file.ade);
}

QString ReadImageFile(const QString& localPath)
{
    return ImageNameFromFile(ReadLatin1(localPath).value_or(QString()));
}

bool CheckCompatibility(const ComponentVersions& versions, IUpgraderShell& shell)
{
    shell.LogMsg(kLogTrace, QStringLiteral("[ function call ] : Calling CheckCompatibility()"));
    const auto message = IncompatibilityMessage(versions.current[kComponentSys], versions.newVersion[kComponentSys]);
    if (!message)
        return true;
    shell.ShowMessage(*message, MessageIcon::Critical);
    return false;
}

bool WriteLocalFile(const WrittenFile& file, const QString& directory)
{
    QFile out(QDir(directory).filePath(file.localName));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return out.write(file.contents) == file.contents.size();
}
