#include "TerminalAddressFile.h"

#include <QFile>

namespace TerminalAddressFile {

QString PathIn(const QString& programDir)
{
    return programDir + QLatin1String(kFileName);
}

QString Read(const QString& programDir)
{
    QFile file(PathIn(programDir));
    if (!file.open(QIODevice::ReadOnly))
        return QString::fromLatin1(kFactoryAddress);
    const QByteArray head = file.read(kMaxAddressChars);
    if (head.isEmpty())
        return QString::fromLatin1(kFactoryAddress);
    QString address = QString::fromLatin1(head);
    for (const QChar end : {QChar(u'\r'), QChar(u'\n')}) {
        const qsizetype at = address.indexOf(end);
        if (at >= 0)
            address.truncate(at);
    }
    return address;
}

bool Save(const QString& programDir, int a, int b, int c, int d)
{
    QFile file(PathIn(programDir));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray line = QString::asprintf("%d.%d.%d.%d", a, b, c, d).toLatin1();
    return file.write(line) == line.size();
}

} // namespace TerminalAddressFile
