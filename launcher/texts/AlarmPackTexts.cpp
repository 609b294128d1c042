#include "texts/AlarmPackTexts.h"

#include "data/CmData.h"

namespace AlarmPackTexts {

namespace {
constexpr int kDate = 0;
constexpr int kAttenuator = 47;

// In the order of the record's parameters, 0 to 56.
const char* const kParameterLabels[kParameters] = {
    "DATE",
    "LATITUDE",
    "LONGITUDE",
    "ADE ALARM",
    "BDE ALARM",
    "SATELLITE",
    "SPOT BEAM NO.",
    "PLL lock detect",
    "Sensor S/W",
    "Servo S/W",
    "Step/Track",
    "GPS S/W",
    "Firmware",
    "Tracking",
    "GYRO",
    "HD Request",
    "NSK SEL",
    "NSK RATIO",
    "NSK DIR",
    "NSK TIMING",
    "NSK SIMU",
    "NSK ETIMING",
    "BUZZER1",
    "BUZZER2",
    "BUZZER3",
    "BUZZER4",
    "BUTTON1",
    "BUTTON2",
    "GYRO Data",
    "Update Err",
    "ADE Search",
    "SAT AZ",
    "SAT EL",
    "BR",
    "EL",
    "Cross EL",
    "REC",
    "RX MODE",
    "UE Class",
    "GYRO ver",
    "Heading",
    "EIRP",
    "HPA",
    "ADJ",
    "RSSI-1",
    "RSSI-2",
    "Cable loss",
    "ATT",
    "GPS Status",
    "Ext GPS",
    "Ext GPS Data",
    "Delivery",
    "IMSI",
    "MSISDN1",
    "MSISDN2",
    "MSISDN3",
    "BDE Status",
};

QString latin1(const char* text)
{
    return QString::fromLatin1(text);
}
} // namespace

QList<Row> VersionRows(const Versions& versions, const QString& systemVersion)
{
    const auto& t = versions.texts;
    return {
        {QStringLiteral("IMEI NO."), t[Versions::Imei]},
        {QStringLiteral("KRO NO."), t[Versions::Serial]},
        {QStringLiteral("ADE-BOOT"), t[Versions::AdeBoot]},
        {QStringLiteral("ADE-MAIN"), t[Versions::AdeMain]},
        {QStringLiteral("IB-BOOT"), t[Versions::IbBoot]},
        {QStringLiteral("IB-MAIN"), t[Versions::IbMain]},
        {QStringLiteral("CM"), t[Versions::Cm]},
        {QStringLiteral("HS"), t[Versions::Hs]},
        {QStringLiteral("SYS"), systemVersion.left(kSystemVersionChars)},
        {QStringLiteral("OIU-BOOT"), t[Versions::OiuBoot]},
        {QStringLiteral("OIU-KERNEL"), t[Versions::OiuKernel]},
        {QStringLiteral("OIU-RFS"), t[Versions::OiuRfs]},
        {QStringLiteral("OIU-MAIN"), t[Versions::OiuMain]},
    };
}

QList<Row> ListedVersionRows(const Versions& versions, const QString& systemVersion, int model)
{
    QList<Row> rows = VersionRows(versions, systemVersion);
    if (model == ModelMeraS1)
        rows.resize(kSmallTerminalVersionRows);
    return rows;
}

QString ParameterLabel(int index, int model)
{
    if (index < 0 || index >= kParameters)
        return {};
    if (index == kAttenuator && model == ModelMeraS1)
        return QStringLiteral("ADE TEMP");
    return latin1(kParameterLabels[index]);
}

bool IsAbsentOn(int index, int model)
{
    if (model != ModelMeraS1)
        return false;
    return (index >= 22 && index <= 27) || index == 49 || index == 50;
}

QList<Row> ParameterRows(const Entry& entry, int model)
{
    QList<Row> rows;
    rows.reserve(kParameters);
    for (int i = 0; i < kParameters; ++i)
        rows.append({ParameterLabel(i, model), IsAbsentOn(i, model) ? QString() : entry.texts[size_t(i)]});
    return rows;
}

int LoggedCount(const LoggedEntries& logged)
{
    int n = 0;
    while (n < kLogged && logged[size_t(n)].valid)
        ++n;
    return n;
}

QStringList SnapshotChoices(const Entry& current, const LoggedEntries& logged)
{
    QStringList choices{QStringLiteral("CURRENT    - ") + current.texts[kDate]};
    const int count = LoggedCount(logged);
    for (int n = 1; n <= count; ++n)
        choices << QString::asprintf("LOGGING %2d - ", n) + logged[size_t(n - 1)].texts[kDate];
    return choices;
}

QByteArray ExportText(const Versions& versions, const QString& systemVersion, const Entry& current,
                      const LoggedEntries& logged, int model)
{
    QString text = QStringLiteral("ALARMPACK\n");
    if (versions.state == Complete) {
        for (const Row& row : VersionRows(versions, systemVersion))
            text += row.label + QLatin1Char('\t') + row.value + QLatin1Char('\n');
    } else {
        text += QStringLiteral("Version Read error.\n");
    }

    if (!current.valid)
        return (text + QStringLiteral("Log Read Error.\n")).toLatin1();
    const int count = LoggedCount(logged);
    text += QStringLiteral("\tCURRENT");
    for (int n = 1; n <= count; ++n)
        text += QStringLiteral("\tLOGGING %1").arg(n);
    text += QLatin1Char('\n');
    for (int i = 0; i < kParameters; ++i) {
        // The file leaves out what the smaller terminal does not have.
        if (IsAbsentOn(i, model))
            continue;
        text += ParameterLabel(i, model) + QLatin1Char('\t') + current.texts[size_t(i)];
        for (int n = 0; n < count; ++n)
            text += QLatin1Char('\t') + logged[size_t(n)].texts[size_t(i)];
        text += QLatin1Char('\n');
    }
    return text.toLatin1();
}

} // namespace AlarmPackTexts
