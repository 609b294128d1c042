#include "PasswordSealer.h"

#include "core/LoginKeyStore.h"

#include <QByteArray>
#include <sodium.h>

namespace {
bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The key of the first usable place; a fresh one is made where none is kept.
bool sealingKey(const std::vector<std::unique_ptr<ILoginKeyStore>>& stores, QByteArray& key)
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
} // namespace

CPasswordSealer::CPasswordSealer(QString keyDirectory, KeyPlaces places)
{
    if (places == KeyPlaces::SecretServiceFirst)
        m_keyStores.push_back(std::make_unique<CBoundedKeyStore>(std::make_shared<CSecretServiceKeyStore>()));
    m_keyStores.push_back(std::make_unique<CKeyFileStore>(std::move(keyDirectory)));
}

CPasswordSealer::CPasswordSealer(std::vector<std::unique_ptr<ILoginKeyStore>> keyStores)
    : m_keyStores(std::move(keyStores))
{
}

CPasswordSealer::~CPasswordSealer() = default;
CPasswordSealer::CPasswordSealer(CPasswordSealer&&) noexcept = default;

QString CPasswordSealer::Seal(const QString& password) const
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

bool CPasswordSealer::Open(const QString& sealedText, QString& password) const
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
