#include "transfer/file/ImportTexts.h"

namespace {
struct ReplyLabel {
    int number;
    const char* label;
};
constexpr ReplyLabel kReplyLabels[] = {
    {16, "SETUP         "}, {17, "SETUP-TRACKING"}, {18, "PORT CTRL     "}, {19, "PORT-MSN      "},
    {20, "PORT-HANDSET  "}, {21, "PORT-IP       "}, {22, "USER REG      "}, {23, "AUTO DISC     "},
    {24, "OPT-TEL       "}, {25, "OPT-BUZZER    "}, {26, "OPT-BUTTON    "}, {27, "OPT-GPS       "},
    {28, "OPT-VDR       "}, {29, "OPT-IP        "}, {30, "TC-HPA        "}, {31, "TC-DATE/POS   "},
    {32, "TC-ADU        "}, {33, "TC-STEP/TRACK "}, {34, "TC-HD         "}, {35, "TC-AZ         "},
    {36, "TC-EL         "}, {37, "TC-SERVO      "}, {38, "TC-SENSE      "}, {43, "PROFILE-A     "},
    {44, "PROFILE-B     "}, {45, "ALA-A         "}, {46, "ALA-B         "}, {47, "ALA-C         "},
    {48, "ACA           "},
};

QString replyLabel(int number)
{
    for (const ReplyLabel& entry : kReplyLabels)
        if (entry.number == number)
            return QLatin1String(entry.label);
    return QStringLiteral("ID%1").arg(number);
}

} // namespace

QString ImportReplyLine(int number, QStringView result, QStringView extra)
{
    // An answer without an extra text has no such token at all.
    if (!extra.isNull())
        return QStringLiteral("%1 %2 [%3]").arg(replyLabel(number), result, extra);
    return QStringLiteral("%1 %2").arg(replyLabel(number), result);
}

QString ImportSummaryText(bool committed, bool refused, bool systemRebootNeeded)
{
    if (!committed)
        return QStringLiteral("Import failed.\nConfirm the input file.\nAfterwards, please retry.");
    if (refused)
        return systemRebootNeeded ? QStringLiteral("Import failed.\nRefer to the result column.\nReboot the system and "
                                                   "KRO launcher V2.\nAfterwards, please retry.")
                                  : QStringLiteral("Import failed.\nRefer to the result column.\nReboot KRO launcher "
                                                   "V2.\nAfterwards, please retry.");
    return systemRebootNeeded ? QStringLiteral("Import succeeded.\nReboot the system and KRO launcher V2.")
                              : QStringLiteral("Import succeeded.\nReboot KRO launcher V2.");
}
