#include "SavedLogin.h"

#include "core/LoginKeyStore.h"

#include <QDir>
#include <QFile>
#include <sodium.h>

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

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}
} // namespace

CSavedLogin::CSavedLogin(QString directory, QString keyDirectory, KeyPlaces places) : m_directory(std::move(directory))
{
    if (places == KeyPlaces::SecretServiceFirst)
        m_keyStores.push_back(std::make_unique<CSecretServiceKeyStore>());
    m_keyStores.push_back(std::make_unique<CKeyFileStore>(std::move(keyDirectory)));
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

// The key of the first usable place; a fresh one is made where none is kept.
static bool sealingKey(const std::vector<std::unique_ptr<ILoginKeyStore>>& stores, QByteArray& key)
{
    for (const auto& store : stores) {
        if (!store->Available())
            continue;
        if (store->Read(key)) {
            if (key.size() == crypto_secretbox_KEYBYTES)
                return true;
            continue; // damaged: never overwritten, it may still open an older file
        }
        QByteArray fresh(crypto_secretbox_KEYBYTES, '\0');
        randombytes_buf(fresh.data(), static_cast<size_t>(fresh.size()));
        if (store->Write(fresh)) {
            key = fresh;
            return true;
        }
    }
    return false;
}

QString CSavedLogin::seal(const QString& password) const
{
    QByteArray k;
    if (!sodiumReady() || !sealingKey(m_keyStores, k))
        return {};
    const QByteArray plain = password.toUtf8();
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<unsigned long long>(plain.size()), nonce,
                          reinterpret_cast<const unsigned char*>(k.constData()));
    sodium_memzero(k.data(), static_cast<size_t>(k.size()));
    return QString::fromLatin1(sealed.toBase64());
}

bool CSavedLogin::open(const QString& sealedText, QString& password) const
{
    if (!sodiumReady())
        return false;
    const auto decoded = QByteArray::fromBase64Encoding(sealedText.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;
    const QByteArray sealed = *decoded;
    if (sealed.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return false;
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
    const qsizetype cipherLength = sealed.size() - crypto_secretbox_NONCEBYTES;
    QByteArray plain(cipherLength - crypto_secretbox_MACBYTES, '\0');
    // The password was sealed with the key of whichever place kept one then.
    for (const auto& store : m_keyStores) {
        QByteArray k;
        if (!store->Available() || !store->Read(k) || k.size() != crypto_secretbox_KEYBYTES)
            continue;
        const bool ok = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                                   nonce + crypto_secretbox_NONCEBYTES,
                                                   static_cast<unsigned long long>(cipherLength), nonce,
                                                   reinterpret_cast<const unsigned char*>(k.constData())) == 0;
        sodium_memzero(k.data(), static_cast<size_t>(k.size()));
        if (ok) {
            password = QString::fromUtf8(plain);
            sodium_memzero(plain.data(), static_cast<size_t>(plain.size()));
            return true;
        }
    }
    return false;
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
    if (!open(readLine(), password))
        return false;
    out = {name, password};
    return true;
}

bool CSavedLogin::Save(const Credentials& credentials) const
{
    QFile file(filePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QString name = Substitute(credentials.name);
    if (name.isEmpty())
        return false;
    if (file.write(name.toLatin1() + '\n') < 0)
        return false;
    const QString sealed = seal(credentials.password);
    if (sealed.isEmpty())
        return false;
    return file.write(sealed.toLatin1() + '\n') > 0;
}

void CSavedLogin::Remove() const
{
    QFile::remove(filePath());
}
