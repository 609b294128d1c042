#include "app/UpgraderOptions.h"

CommandLineSpec UpgraderCommandLine()
{
    CommandLineSpec spec;
    spec.program = QStringLiteral("SatUpgrader");
    spec.summary = QStringLiteral("Firmware upgrader of the maritime satellite terminal; run it in the package "
                                  "folder (the one holding version.txt), or name that folder with --workdir.");
    spec.arguments = QStringLiteral("[/UnitInfo]");
    spec.takesArguments = true;
    spec.options = {
        {QStringLiteral("-m"), {}, QStringLiteral("Leave the terminal's reset to the operator (power it off and on).")},
        {QStringLiteral("--dry-run"),
         {},
         QStringLiteral("Print the upgrade plan (versions, files to upload, delete and keep, size, room on the "
                        "flash) and exit: nothing is written to the terminal. Exit code 1 when the terminal cannot "
                        "be read.")},
        {QStringLiteral("--workdir"), QStringLiteral("DIR"),
         QStringLiteral("The package folder (default: the current one).")},
        {QStringLiteral("--zing-port"), QStringLiteral("PORT"), QStringLiteral("Terminal's command link port (1827).")},
        {QStringLiteral("--ftp-port"), QStringLiteral("PORT"), QStringLiteral("Terminal's FTP port (21).")},
        {QStringLiteral("--oiu-port"), QStringLiteral("PORT"), QStringLiteral("OIU's remote login port (23).")},
        {QStringLiteral("--oiu-ftp-port"), QStringLiteral("PORT"), QStringLiteral("OIU's FTP port (21).")},
        {QStringLiteral("--fallback-address"), QStringLiteral("ADDRESS"),
         QStringLiteral("Address a version request tries once when the typed one does not connect "
                        "(192.168.128.100).")},
    };
    return spec;
}

UpgraderOptions ParseUpgraderOptions(const QStringList& arguments)
{
    UpgraderOptions options;
    const ParsedCommandLine parsed = ParseCommandLine(UpgraderCommandLine(), arguments);
    options.action = parsed.action;
    options.error = parsed.error;
    if (parsed.action != CommandLineAction::Run)
        return options;
    options.startUnitInfo = arguments == QStringList{QStringLiteral("/UnitInfo")};
    options.manualReset = parsed.isSet(QStringLiteral("-m"));
    options.dryRun = parsed.isSet(QStringLiteral("--dry-run"));
    const std::pair<const char*, std::optional<quint16>*> ports[] = {
        {"--zing-port", &options.zingPort},
        {"--ftp-port", &options.ftpPort},
        {"--oiu-port", &options.oiuPort},
        {"--oiu-ftp-port", &options.oiuFtpPort},
    };
    for (const auto& [name, port] : ports) {
        const QString option = QString::fromLatin1(name);
        if (!parsed.isSet(option))
            continue;
        quint16 value = 0;
        if (!ParsePortNumber(parsed.value(option), value, true)) {
            options.action = CommandLineAction::Error;
            options.error = option + QStringLiteral(": not a port: ") + parsed.value(option);
            return options;
        }
        *port = value;
    }
    if (parsed.isSet(QStringLiteral("--fallback-address")))
        options.fallbackAddress = parsed.value(QStringLiteral("--fallback-address"));
    options.workingDirectory = parsed.value(QStringLiteral("--workdir"));
    return options;
}
