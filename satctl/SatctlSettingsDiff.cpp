/*
 * Compares two settings files, or narrows one to the parts an import sends, and turns the outcome
 * into JSON, an exit code and text. CompareFiles reads and parses both files and hands the
 * comparison to Report; ExitCode and Text work from that JSON object alone, so its keys must stay
 * the same in all three. ParseOnly stores the section words in the request, and SelectForRestore
 * plans the restore from them. Failures come back as a false or empty result with the reason in
 * error.
 */
#include "SatctlSettingsDiff.h"
#include "SatctlCommandLine.h"
#include "core/Notices.h"
#include "transfer/SettingsRestore.h"

#include <QFile>
#include <QJsonArray>

namespace SatctlSettingsDiff {

bool ParseOnly(const QString& value, SatctlRequest& request, QString& error)
{
    // The parsed choice is dropped: the parse only rejects bad words early, and SelectForRestore
    // parses the stored list again.
    RestoreChoice choice;
    if (!ParseRestoreWords(value.split(QLatin1Char(','), Qt::SkipEmptyParts), choice, error)) {
        error = QStringLiteral("--only: ") + error;
        return false;
    }
    request.only = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
    return true;
}

QJsonObject Report(const SettingsDiff::Result& result)
{
    // A refused comparison yields this key alone, without equal or rows, so readers of the report
    // must look for it first.
    if (!result.refusal.isEmpty())
        return QJsonObject{
            {QStringLiteral("refusal"), Notices::FormatNotice(result.notice) + QStringLiteral(": ") + result.refusal}};
    QJsonArray rows;
    for (const SettingsDiff::Row& row : result.rows)
        rows.append(QJsonObject{{QStringLiteral("page"), row.page},
                                {QStringLiteral("field"), row.field},
                                {QStringLiteral("old"), row.oldValue},
                                {QStringLiteral("new"), row.newValue},
                                {QStringLiteral("oldRaw"), row.oldRaw},
                                {QStringLiteral("newRaw"), row.newRaw}});
    return QJsonObject{{QStringLiteral("equal"), rows.isEmpty()}, {QStringLiteral("rows"), rows}};
}

int ExitCode(const QJsonObject& report)
{
    // Without this check a refusal would count as a difference, since a missing equal reads as
    // false.
    if (report.contains(QStringLiteral("refusal")))
        return kTrouble;
    return report.value(QStringLiteral("equal")).toBool() ? kEqual : kDifferent;
}

QString Text(const QJsonObject& report)
{
    if (report.contains(QStringLiteral("refusal")))
        return QString();
    QString out;
    const QJsonArray rows = report.value(QStringLiteral("rows")).toArray();
    for (const QJsonValue& value : rows) {
        const QJsonObject row = value.toObject();
        SettingsDiff::Row r;
        r.page = row.value(QStringLiteral("page")).toString();
        r.field = row.value(QStringLiteral("field")).toString();
        r.oldValue = row.value(QStringLiteral("old")).toString();
        r.newValue = row.value(QStringLiteral("new")).toString();
        out += SettingsDiff::RowText(r) + QLatin1Char('\n');
    }
    if (rows.isEmpty())
        out = QStringLiteral("no differences\n");
    return out;
}

std::optional<QJsonObject> CompareFiles(const QString& older, const QString& newer, QString& error)
{
    QByteArray bytes[2];
    const QString paths[2] = {older, newer};
    for (int i = 0; i < 2; ++i) {
        QFile file(paths[i]);
        if (!file.open(QIODevice::ReadOnly)) {
            error = Notices::FormatNotice(Notice::SettingsFileUnreadable) + QStringLiteral(": ") + paths[i];
            return std::nullopt;
        }
        bytes[i] = file.readAll();
    }
    return Report(SettingsDiff::Compare(SettingsDiff::Parse(bytes[0]), SettingsDiff::Parse(bytes[1])));
}

bool SelectForRestore(const SatctlRequest& request, const QByteArray& fileBytes, const CCmStore& cmStore,
                      const CIbStore& ibStore, QByteArray& selected, std::optional<std::set<int>>& users,
                      QString& error)
{
    // Without --only the whole file goes out unchanged, and users is emptied so that no earlier
    // selection remains.
    if (request.only.isEmpty()) {
        selected = fileBytes;
        users.reset();
        return true;
    }
    RestoreChoice choice;
    if (!ParseRestoreWords(request.only, choice, error))
        return false;
    const RestorePlan plan = PlanRestore(fileBytes, choice, cmStore, ibStore);
    if (!plan.refusal.isEmpty()) {
        error = Notices::FormatNotice(plan.notice) + QStringLiteral(": ") + plan.refusal;
        return false;
    }
    // With --only the outputs are set after the last check, so a failed call leaves selected and
    // users as they were.
    selected = plan.file;
    users = plan.users;
    return true;
}

} // namespace SatctlSettingsDiff
