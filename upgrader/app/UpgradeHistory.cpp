#include "app/UpgradeHistory.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const char* const kNames[kComponentCount] = {"SYS", "CM", "IB", "ADE", "OIU"};
} // namespace

QByteArray HistoryLine(const UpgradeRecord& record)
{
    QJsonArray components;
    for (int index = 0; index < kComponentCount; ++index)
        components.append(QJsonObject{{QStringLiteral("component"), QString::fromLatin1(kNames[index])},
                                      {QStringLiteral("old"), record.oldVersions[index]},
                                      {QStringLiteral("new"), record.newVersions[index]}});
    const QJsonObject object{
        {QStringLiteral("time"), record.time.toUTC().toString(Qt::ISODate)},
        {QStringLiteral("serial"), record.serial},
        {QStringLiteral("address"), record.address},
        {QStringLiteral("components"), components},
        {QStringLiteral("result"), record.result},
        {QStringLiteral("detail"), record.detail},
        {QStringLiteral("duration_s"), record.durationSec},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<UpgradeRecord> ParseHistoryLine(const QByteArray& line)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    UpgradeRecord record;
    record.time = QDateTime::fromString(object.value(QStringLiteral("time")).toString(), Qt::ISODate);
    record.result = object.value(QStringLiteral("result")).toString();
    if (!record.time.isValid() || record.result.isEmpty())
        return std::nullopt;
    record.serial = object.value(QStringLiteral("serial")).toString(QStringLiteral("unknown"));
    record.address = object.value(QStringLiteral("address")).toString();
    record.detail = object.value(QStringLiteral("detail")).toString();
    record.durationSec = object.value(QStringLiteral("duration_s")).toInteger();
    for (const QJsonValue& value : object.value(QStringLiteral("components")).toArray()) {
        const QJsonObject component = value.toObject();
        const QString name = component.value(QStringLiteral("component")).toString();
        for (int index = 0; index < kComponentCount; ++index) {
            if (name != QLatin1String(kNames[index]))
                continue;
            record.oldVersions[index] = component.value(QStringLiteral("old")).toString(UnknownVersion());
            record.newVersions[index] = component.value(QStringLiteral("new")).toString(UnknownVersion());
        }
    }
    return record;
}

QList<UpgradeRecord> ParseHistory(const QByteArray& contents)
{
    QList<UpgradeRecord> records;
    for (const QByteArray& line : contents.split('\n')) {
        if (const auto record = ParseHistoryLine(line.trimmed()))
            records << *record;
    }
    return records;
}

QString HistoryListText(const UpgradeRecord& record)
{
    QStringList versions;
    for (int index = 0; index < kComponentCount; ++index) {
        if (record.oldVersions[index] == record.newVersions[index] && record.newVersions[index] == UnknownVersion())
            continue;
        versions << QStringLiteral("%1 %2 -> %3")
                        .arg(QLatin1String(kNames[index]), record.oldVersions[index], record.newVersions[index]);
    }
    return QStringLiteral("%1  %2 (serial %3)  %4  %5 s  %6")
        .arg(record.time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC'")), record.address, record.serial,
             record.result)
        .arg(record.durationSec)
        .arg(versions.join(QStringLiteral(", ")));
}

CUpgradeHistory::CUpgradeHistory(const QString& directory)
    : m_path(QDir(directory).filePath(QString::fromLatin1(kFileName)))
{
}

bool CUpgradeHistory::Append(const UpgradeRecord& record) const
{
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray line = HistoryLine(record) + '\n';
    return file.write(line) == line.size();
}

QList<UpgradeRecord> CUpgradeHistory::Read() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return ParseHistory(file.readAll());
}
