#include "package/VersionText.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

const QString kCmPrefix = QStringLiteral("skylan_");
const QString kCmSuffix = QStringLiteral(".bin");

// The lines of a text file, CR LF, CR or LF ended; a final line end does not
// start another line.
QStringList TextLines(const QString& text)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineEnd);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The lines of image.txt joined without separators: CR LF and CR end a line,
// a lone LF stays in the text.
QString JoinLinesKeepingLf(const QString& text)
{
    QString joined = text;
    joined.remove(QStringLiteral("\r\n"));
    joined.remove(QLatin1Char('\r'));
    return joined;
}

struct KeyValue {
    QString key;
    QString value;
};

// "key, value[, ...]": the first field as it is, the second trimmed. None for
// a line without "," (which ends the reading of a version file).
std::optional<KeyValue> SplitKeyValue(const QString& line)
{
    const QStringList fields = line.split(QLatin1Char(','));
    if (fields.size() < 2)
        return std::nullopt;
    return KeyValue{fields.at(0), fields.at(1).trimmed()};
}

} // namespace

bool IsSafePathComponent(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // QDir takes a path starting with ":" for one of the Qt resources, not
    // for a name in the folder it is joined to.
    if (name.startsWith(QLatin1Char(':')))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QString PrintableName(const QString& name)
{
    constexpr qsizetype kMaxShown = 80;
    QString shown = name.left(kMaxShown);
    for (QChar& c : shown) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    }
    return name.size() > kMaxShown ? shown + QStringLiteral("...") : shown;
}

std::optional<QString> CmTagFromFileName(const QString& fileName)
{
    if (!IsSafePathComponent(fileName) || fileName.size() <= kCmPrefix.size() + kCmSuffix.size())
        return std::nullopt;
    if (!fileName.startsWith(kCmPrefix, Qt::CaseInsensitive) || !fileName.endsWith(kCmSuffix, Qt::CaseInsensitive))
        return std::nullopt;
    const QString tag = fileName.mid(kCmPrefix.size(), fileName.size() - kCmPrefix.size() - kCmSuffix.size());
    // "skylan_..bin" is a usable file name, but its tag "." is not.
    if (!IsSafePathComponent(tag))
        return std::nullopt;
    return tag;
}

QString CmShownVersion(const QString& tag)
{
    QString shown = tag;
    return shown.replace(QLatin1Char('_'), QLatin1Char('.'));
}

QString DottedVersion(const QString& fileName)
{
    const QString digits = fileName.right(8).left(4);
    return digits.left(2) + QLatin1Char('.') + digits.mid(2, 2);
}

QString OiuVersionFromFileName(const QString& fileName)
{
    return fileName.right(12).left(5);
}

std::optional<QString> ParsePackageSysVersion(const QString& text)
{
    std::optional<QString> sys;
    for (const QString& line : TextLines(text)) {
        const auto field = SplitKeyValue(line);
        if (!field)
            break;
        if (field->key == QLatin1String("SYS"))
            sys = field->value;
    }
    return sys;
}

CurrentVersionFile ParseCurrentVersionFile(const QString& text, bool bootromMode)
{
    CurrentVersionFile file;
    for (const QString& line : TextLines(text)) {
        const auto field = SplitKeyValue(line);
        if (!field)
            break;
        if (field->key == QLatin1String("SYS"))
            file.sys = field->value;
        else if (field->key == QLatin1String("CM") && bootromMode)
            file.cm = field->value;
        else if (field->key == QLatin1String("IB"))
            file.ib = field->value;
        else if (field->key == QLatin1String("ADE"))
            file.ade = field->value;
    }
    return file;
}

QString ImageNameFromFile(const QString& text)
{
    QString joined = JoinLinesKeepingLf(text);
    return joined.replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed();
}

QString ModelOfSysVersion(const QString& sysVersion)
{
    if (sysVersion.startsWith(QLatin1Char('0')))
        return QStringLiteral("MERA-S1");
    if (sysVersion.startsWith(QLatin1Char('8')) || sysVersion.startsWith(QLatin1Char('1')))
        return QStringLiteral("MERA-L1");
    return UnknownVersion();
}

std::optional<QString> IncompatibilityMessage(const QString& currentSys, const QString& newSys)
{
    const QString currentModel = ModelOfSysVersion(currentSys);
    const QString newModel = ModelOfSysVersion(newSys);
    if (currentModel == UnknownVersion() || newModel == UnknownVersion() || currentModel == newModel)
        return std::nullopt;
    return QStringLiteral("This upgrader must be used for ") + newModel + QStringLiteral(".") + QStringLiteral("\r\n") +
           QStringLiteral("Please download the upgrader for ") + currentModel + QStringLiteral(".");
}

QByteArray ImageFileContents(const QString& cmTag)
{
    return (QStringLiteral("/bin/skylan_") + cmTag + QStringLiteral(".bin")).toLatin1();
}

QByteArray VersionFileContents(const ComponentVersions::Set& newVersions)
{
    const QString text = QStringLiteral("SYS, ") + newVersions[kComponentSys] + QStringLiteral("\r\n") +
                         QStringLiteral("IB, ") + newVersions[kComponentIb] + QStringLiteral("\r\n") +
                         QStringLiteral("ADE, ") + newVersions[kComponentAde] + QStringLiteral("\r\n") +
                         QStringLiteral("CM, ") + newVersions[kComponentCm] + QStringLiteral("\r\n");
    return text.toLatin1();
}
