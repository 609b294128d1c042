// libsecret pulls in GLib, whose headers must come before Qt's keyword macros.
#include <libsecret/secret.h>

#include "core/LoginKeyStore.h"

#include <QDir>
#include <QFile>

namespace {
const SecretSchema* keySchema()
{
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "org.kro.SatLauncher.LoginKey";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"file", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}
constexpr const char* kFileAttribute = "KROL.ini";

// Asking D-Bus for a session bus where none runs would try to start one;
// without an address or the per-user bus socket there is no Secret Service.
bool sessionBusKnown()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFile::exists(QDir(runtime).filePath(QStringLiteral("bus")));
}

// Looks the key up; `reachable` says whether the service answered at all.
bool lookup(GCancellable* cancellable, QByteArray& key, bool& reachable)
{
    GError* error = nullptr;
    gchar* text = secret_password_lookup_sync(keySchema(), cancellable, &error, "file", kFileAttribute, nullptr);
    reachable = error == nullptr;
    if (error)
        g_error_free(error);
    if (!text)
        return false;
    key = QByteArray::fromBase64(QByteArray(text));
    secret_password_free(text);
    return !key.isEmpty();
}
GCancellable* cancellableOf(void* object)
{
    return static_cast<GCancellable*>(object);
}
} // namespace

CSecretServiceKeyStore::CSecretServiceKeyStore() : m_cancellable(g_cancellable_new()) {}

CSecretServiceKeyStore::~CSecretServiceKeyStore()
{
    g_object_unref(cancellableOf(m_cancellable));
}

void CSecretServiceKeyStore::Cancel()
{
    g_cancellable_cancel(cancellableOf(m_cancellable));
}

bool CSecretServiceKeyStore::Available()
{
    if (m_state == State::Unknown) {
        bool reachable = false;
        QByteArray ignored;
        if (sessionBusKnown())
            lookup(cancellableOf(m_cancellable), ignored, reachable);
        m_state = reachable ? State::Up : State::Down;
    }
    return m_state == State::Up;
}

bool CSecretServiceKeyStore::Read(QByteArray& key)
{
    bool reachable = false;
    return Available() && lookup(cancellableOf(m_cancellable), key, reachable);
}

bool CSecretServiceKeyStore::Write(const QByteArray& key)
{
    if (!Available())
        return false;
    GError* error = nullptr;
    const QByteArray text = key.toBase64();
    const gboolean stored = secret_password_store_sync(
        keySchema(), SECRET_COLLECTION_DEFAULT, "SatLauncher saved-login key", text.constData(),
        cancellableOf(m_cancellable), &error, "file", kFileAttribute, nullptr);
    if (error)
        g_error_free(error);
    return stored;
}

bool CSecretServiceKeyStore::Clear()
{
    if (!Available())
        return false;
    GError* error = nullptr;
    const gboolean cleared =
        secret_password_clear_sync(keySchema(), cancellableOf(m_cancellable), &error, "file", kFileAttribute, nullptr);
    if (error)
        g_error_free(error);
    return cleared;
}
