#include "app/UpgraderLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace {
const QString kLineEnd = QStringLiteral("\r\n");
} // namespace

CUpgraderLog::CUpgraderLog(const QString& workingDirectory)
    : m_path(QDir(workingDirectory).filePath(QString::fromLatin1(kFileName)))
{
}

void CUpgraderLog::Append(const QString& lines)
{
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(lines.toLatin1());
}

void CUpgraderLog::InitLog()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString line = QStringLiteral("SKYLAN Software Darudiza logging initilized: ") +
                         now.date().toString(Qt::ISODate) + QStringLiteral(":") +
                         now.time().toString(QStringLiteral("HH:mm:ss"));
    if (!QFile::exists(m_path)) {
        Append(line + kLineEnd);
        return;
    }
    const QString stars(79, QLatin1Char('*'));
    Append(stars + kLineEnd + line + kLineEnd + stars + kLineEnd);
}

void CUpgraderLog::LogMsg(int level, const QString& text)
{
    if (level < kThreshold)
        return;
    Append(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(": ") + text +
           kLineEnd);
}
