#include "SavedLogin.h"

#include <QDir>
#include <QFile>

namespace {
const QString kAlphabet = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz ,.-");
// A fixed permutation of the alphabet: character i is written as kWriteTable[i].
const QString kWriteTable = QStringLiteral("q7M.Zc2 xK-oE5wAlR9u,FjY0tbPhN3gLXDvnW8sG1dOiHJeB4rkVfTyIz6mSpUaQC");

QString mapThrough(const QString& text, const QString& from, const QString& to)
{
    QString out;
    for (QChar c : text) {
        const qsizetype at = from.indexOf(c);
        if (at < 0)
            return {};
        out += to[at];
    }
    return out;
}
} // namespace

CSavedLogin::CSavedLogin(QString directory, QString keyDirectory, KeyPlaces places)
    : m_directory(std::move(directory)), m_sealer(std::move(keyDirectory), places)
{
}

CSavedLogin::CSavedLogin(QString directory, CPasswordSealer sealer)
    : m_directory(std::move(directory)), m_sealer(std::move(sealer))
{
}

CSavedLogin::~CSavedLogin() = default;

QString CSavedLogin::filePath() const
{
    return QDir(m_directory).filePath(QLatin1String(kFileName));
}

QString CSavedLogin::Substitute(const QString& name)
{
    return mapThrough(name, kAlphabet, kWriteTable);
}

QString CSavedLogin::Restore(const QString& stored)
{
    return mapThrough(stored, kWriteTable, kAlphabet);
}

bool CSavedLogin::Load(Credentials& out) const
{
    out = {};
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    auto readLine = [&file] {
        QByteArray line = file.readLine(kMaxLine + 1);
        const qsizetype end = line.indexOf('\n');
        if (end >= 0)
            line.truncate(end);
        if (line.endsWith('\r'))
            line.chop(1);
        return QString::fromLatin1(line);
    };
    const QString name = Restore(readLine());
    if (name.isEmpty())
        return false;
    QString password;
    if (!m_sealer.Open(readLine(), password))
        return false;
    out = {name, password};
    return true;
}

SealedFileSave CSavedLogin::Save(const Credentials& credentials) const
{
    QFile file(filePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {SealedFileSave::FileNotWritten};
    const QString name = Substitute(credentials.name);
    if (name.isEmpty())
        return {SealedFileSave::FileNotWritten};
    const QString sealed = m_sealer.Seal(credentials.password);
    if (sealed.isEmpty())
        return {SealedFileSave::PasswordNotStored};
    if (file.write(name.toLatin1() + '\n') < 0 || file.write(sealed.toLatin1() + '\n') <= 0)
        return {SealedFileSave::FileNotWritten};
    return {SealedFileSave::Saved};
}

void CSavedLogin::Remove() const
{
    QFile::remove(filePath());
}
