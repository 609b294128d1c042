#include "transfer/ImportTexts.h"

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

ImportEnding ImportEndingLines(CImportCommands::Series series, const FilterSeriesResult& seriesResult, bool cut,
                               const std::vector<int>& unanswered)
{
    using Series = CImportCommands::Series;
    using State = FilterSeriesResult::State;
    static const QString kSeriesLabel = QStringLiteral("PACKET FILTER ");
    const auto line = [](const QString& label, const QString& result, const QString& extra = QString()) {
        return extra.isNull() ? QStringLiteral("%1 %2").arg(label, result)
                              : QStringLiteral("%1 %2 [%3]").arg(label, result, extra);
    };
    ImportEnding ending;
    switch (series) {
    case Series::NotAsked:
        break;
    case Series::RefusedNotConnected:
        ending.lines << line(kSeriesLabel, QStringLiteral("not sent"), QStringLiteral("CM not connected"));
        ending.failed = true;
        break;
    case Series::RefusedBusy:
        ending.lines << line(kSeriesLabel, QStringLiteral("not sent"), QStringLiteral("packet filter busy"));
        ending.failed = true;
        break;
    case Series::Started:
        if (seriesResult.state == State::Stored && seriesResult.refused == 0) {
            ending.lines << line(kSeriesLabel, QStringLiteral("OK"));
            break;
        }
        ending.failed = true;
        if (seriesResult.state == State::Stored)
            ending.lines << line(kSeriesLabel, QStringLiteral("ERROR"),
                                 QStringLiteral("%1 refused").arg(seriesResult.refused));
        else
            ending.lines << line(kSeriesLabel, QStringLiteral("no answer"),
                                 QString::asprintf("%sFilter%02d",
                                                   seriesResult.state == State::Cut ? "CM disconnected at " : "",
                                                   seriesResult.entry));
        break;
    }
    // Without a cut, a command the tunnel itself failed never reached the
    // board's command set, and the board answered it with nothing.
    if (cut)
        ending.failed = true;
    for (const int number : unanswered) {
        // Listed as "Start" and "Complete" when answered; unanswered, the
        // import was never confirmed begun or ended.
        if (number == ImportReplies::kBeginImport || number == ImportReplies::kEndImport) {
            ending.failed = true;
            continue;
        }
        ending.lines << ImportReplyLine(number, u"no answer", cut ? QStringView(u"IB disconnected") : QStringView());
        ending.failed = true;
    }
    return ending;
}
