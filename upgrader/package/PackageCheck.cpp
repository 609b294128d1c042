#include "package/PackageCheck.h"

#include "package/ComponentVersions.h"
#include "package/VersionText.h"

namespace {

constexpr int kMaxVersionLength = 64;
const QString kNotAFolderCharacters = QStringLiteral("/\\:*?\"<>|");

QString Refusal(const QString& what)
{
    return QStringLiteral("The package cannot be uploaded: ") + what + QStringLiteral("\r\n\r\n") +
           QStringLiteral("Nothing was written to the terminal.");
}

} // namespace

bool IsPlainVersionText(const QString& text)
{
    if (text.isEmpty() || text.size() > kMaxVersionLength || text == UnknownVersion() || !IsSafePathComponent(text))
        return false;
    for (const QChar c : text) {
        if (c.unicode() <= u' ' || c.unicode() > u'~' || kNotAFolderCharacters.contains(c))
            return false;
    }
    return true;
}

std::optional<QString> PackageRefusal(const PackageFiles& files, const QString& sysVersion)
{
    if (sysVersion == UnknownVersion())
        return Refusal(QStringLiteral("version.txt gives no system version."));
    if (!IsPlainVersionText(sysVersion))
        return Refusal(QStringLiteral("the system version \"") + PrintableName(sysVersion) +
                       QStringLiteral("\" in version.txt is not a plain folder name."));
    for (const PackageFiles::UnusableName& unusable : files.unusable)
        return Refusal(QStringLiteral("the ") + unusable.what + QStringLiteral(" name \"") +
                       PrintableName(unusable.name) + QStringLiteral("\" is not a plain file name."));
    const std::pair<const char*, const QString*> taken[] = {{"CM file", &files.cmFile},
                                                            {"IB file", &files.ibFile},
                                                            {"ADE file", &files.adeFile},
                                                            {"OIU file", &files.oiuFile}};
    for (const auto& [what, name] : taken) {
        if (!name->isEmpty() && !IsSafePathComponent(*name))
            return Refusal(QStringLiteral("the ") + QLatin1String(what) + QStringLiteral(" name \"") +
                           PrintableName(*name) + QStringLiteral("\" is not a plain file name."));
    }
    return std::nullopt;
}
