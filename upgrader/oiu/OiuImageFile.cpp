#include "oiu/OiuImageFile.h"

#include "package/ComponentVersions.h"
#include "package/VersionText.h"

QString DefaultOiuImageName()
{
    return QStringLiteral("RE500_OIU_app.tar.gz");
}

QString OiuImageNameFromFile(const QByteArray& contents)
{
    QString text = QString::fromLatin1(contents);
    text.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    if (text.endsWith(u'\r'))
        text.chop(1);
    const qsizetype lastBreak = text.lastIndexOf(u'\r');
    QString last = lastBreak < 0 ? text : text.mid(lastBreak + 1);
    return last.replace(u'\n', u' ').trimmed();
}

bool IsUsableOiuImageName(const QString& name)
{
    return IsSafePathComponent(name) && !name.contains(QLatin1String(".."));
}

QString OiuVersionOfImageName(const QString& name)
{
    if (name == DefaultOiuImageName())
        return UnknownVersion();
    return OiuVersionFromFileName(name);
}
