#include "app/UpgraderOptions.h"

namespace {
std::optional<quint16> ParsePort(const QString& text)
{
    bool ok = false;
    const uint value = text.toUInt(&ok);
    if (!ok || value > 65535)
        return std::nullopt;
    return static_cast<quint16>(value);
}
} // namespace

UpgraderOptions ParseUpgraderOptions(const QStringList& arguments)
{
    UpgraderOptions options;
    options.startUnitInfo = arguments == QStringList{QStringLiteral("/UnitInfo")};
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& word = arguments[i];
        if (word == QLatin1String("-m")) {
            options.manualReset = true;
            continue;
        }
        std::optional<quint16>* port = nullptr;
        if (word == QLatin1String("--zing-port"))
            port = &options.zingPort;
        else if (word == QLatin1String("--ftp-port"))
            port = &options.ftpPort;
        else if (word == QLatin1String("--oiu-port"))
            port = &options.oiuPort;
        else if (word == QLatin1String("--oiu-ftp-port"))
            port = &options.oiuFtpPort;
        const bool takesValue =
            port || word == QLatin1String("--fallback-address") || word == QLatin1String("--workdir");
        if (!takesValue)
            continue; // other words are not ours
        if (i + 1 >= arguments.size()) {
            options.errors << word + QStringLiteral(" needs a value");
            continue;
        }
        const QString value = arguments[++i];
        if (port) {
            *port = ParsePort(value);
            if (!*port)
                options.errors << word + QStringLiteral(": not a port: ") + value;
        } else if (word == QLatin1String("--fallback-address")) {
            options.fallbackAddress = value;
        } else {
            options.workingDirectory = value;
        }
    }
    return options;
}
