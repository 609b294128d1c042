// "KROL.ini": whatever the file holds, loading it gives either nothing or a
// name of the alphabet and a password that opened with this user's key; and
// what is saved loads back unchanged.
//
// Input: a mode byte, then
//   even mode: the file's bytes, loaded;
//   odd mode:  a user name and a password (UTF-8) split at the first zero
//              byte, saved and loaded back.
//
// The key file holds a fixed key made for fuzzing, so seeds written with it
// (fuzz/corpus/fuzz_krol_ini) open and their mutations reach past the seal.

#include "FuzzSupport.h"

#include "core/SavedLogin.h"

#include <QDir>
#include <QFile>

namespace {

// The login page takes at most 16 characters in each field.
constexpr int kMaxField = 16;

QString keyDirectory()
{
    return Fuzz::ScratchDir() + QStringLiteral("config");
}

void writeFuzzKey()
{
    QDir().mkpath(keyDirectory());
    QFile file(keyDirectory() + QStringLiteral("/krol.key"));
    QByteArray key(32, '\0');
    for (int i = 0; i < key.size(); ++i)
        key[i] = static_cast<char>(0xA0 + i);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(key);
}

bool inAlphabet(const QString& name)
{
    static const QString alphabet =
        QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz ,.-");
    for (QChar c : name)
        if (!alphabet.contains(c))
            return false;
    return true;
}

void load(const CSavedLogin& saved, const QByteArray& fileBytes)
{
    QFile file(saved.filePath());
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(fileBytes);
    file.close();
    CSavedLogin::Credentials out{QStringLiteral("stale"), QStringLiteral("stale")};
    if (saved.Load(out)) {
        FUZZ_CHECK(!out.name.isEmpty() && out.name.size() <= CSavedLogin::kMaxLine && inAlphabet(out.name));
    } else {
        FUZZ_CHECK(out.name.isEmpty() && out.password.isEmpty());
    }
}

void saveAndLoad(const CSavedLogin& saved, const QByteArray& input)
{
    const qsizetype split = input.indexOf('\0');
    const QString name = QString::fromUtf8(input.left(split < 0 ? input.size() : split)).left(kMaxField);
    const QString password = QString::fromUtf8(split < 0 ? QByteArray() : input.mid(split + 1)).left(kMaxField);
    // A cut in the middle of a surrogate pair is no text an edit box holds.
    if (!password.isEmpty() && password.back().isHighSurrogate())
        return;
    const bool saveable = !name.isEmpty() && inAlphabet(name);
    FUZZ_CHECK(bool(saved.Save({name, password})) == saveable);
    CSavedLogin::Credentials out;
    FUZZ_CHECK(saved.Load(out) == saveable);
    if (saveable) {
        FUZZ_CHECK(out.name == name);
        FUZZ_CHECK(out.password == password);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::EnsureApplication();
    writeFuzzKey();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const CSavedLogin saved(Fuzz::ScratchDir(), keyDirectory());
    const QByteArray input(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1);
    if (data[0] % 2 == 0)
        load(saved, input);
    else
        saveAndLoad(saved, input);
    saved.Remove();
    return 0;
}
